# The image-library code under the codec fuzzers is compiled with coverage
# and sanitizers too: without them libFuzzer would search blind and an
# out-of-bounds read inside a decoder would go unseen.
include_guard(GLOBAL)
foreach(lib imaging_codecs imaging_codec imaging_base io)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
endforeach()
