// main() of every test program: a private HOME and XDG folders, so no test
// reads or writes the user's own settings or documents.
#include <gtest/gtest.h>

#include <cstdlib>

namespace z::test {
void InitTempRoot();
void RemoveTempRoot();
}  // namespace z::test

// Fontconfig keeps a few blocks from parsing its configuration that no
// pointer reaches at exit; OpenSSL (under libcurl) frees a thread's state
// as the thread ends, which a connect worker may not have done yet when the
// process exits; libcups keeps each thread's state in a thread-specific
// block that is freed only as the thread ends; the dynamic loader keeps a
// thread's vector of module TLS blocks, reachable only from TLS, which the
// check below does not walk. None is ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libcrypto.so\nleak:libcups.so\nleak:ld-linux-x86-64.so\n";
}

// Thread-local blocks are not taken as roots of the leak check: once enough
// codec modules with thread-local data have been loaded and unloaded, the
// checker's walk of the dynamic TLS vector reads a stale slot of an unloaded
// module and crashes at exit. Without TLS roots the check can only report
// more, never hide a leak.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  z::test::InitTempRoot();
  unsetenv("DISPLAY");
  // A developer's own Wayland desktop must not take the X tests' screen reads.
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XDG_SESSION_TYPE");
  int rc = RUN_ALL_TESTS();
  z::test::RemoveTempRoot();
  return rc;
}
