# The codec plug-ins' own code under their fuzzers gets coverage and
# sanitizers too, as the image library's does (codec_fuzz.cmake).
include_guard(GLOBAL)
foreach(lib zimg_plugin_common zimg_jpeg_codec zimg_png_codec zimg_gif_codec zimg_tiff_codec zimg_webp_codec)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
endforeach()
