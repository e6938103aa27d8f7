// Host libraries opened on first use: a library that is there with every
// function listed, one that is not there, and one without a listed function.
#include <gtest/gtest.h>

#include "platform/kernel/errors.h"
#include "platform/kernel/host_library.h"

namespace {

struct MathTable {
  double (*cos)(double) = nullptr;
  double (*missing)(double) = nullptr;
};

MathTable math;
MathTable other;
MathTable absent;

constinit z::HostLibrary mathLibrary("libm.so.6", [](z::HostLibrary& library) { library.Bind(math.cos, "cos"); });
constinit z::HostLibrary incompleteLibrary("libm.so.6", [](z::HostLibrary& library) {
  library.Bind(other.cos, "cos");
  library.Bind(other.missing, "zerko_no_such_function");
});
constinit z::HostLibrary absentLibrary("libzerko-no-such-library.so.0",
                                       [](z::HostLibrary& library) { library.Bind(absent.cos, "cos"); });

TEST(HostLibrary, ALibraryWithEveryFunctionIsReadyAndCalled) {
  SetLastError(0);
  ASSERT_TRUE(mathLibrary.Ready());
  EXPECT_EQ(GetLastError(), 0u);
  ASSERT_NE(math.cos, nullptr);
  EXPECT_DOUBLE_EQ(math.cos(0.0), 1.0);
}

// The answer is kept: every later call gives the same one and its error.
TEST(HostLibrary, MissingLibraryOrFunctionIsAnErrorEveryTime) {
  struct Case {
    z::HostLibrary* library;
    DWORD error;
  } cases[] = {{&absentLibrary, ERROR_MOD_NOT_FOUND}, {&incompleteLibrary, ERROR_PROC_NOT_FOUND}};
  for (const Case& c : cases) {
    for (int call = 0; call < 2; ++call) {
      SetLastError(0);
      EXPECT_FALSE(c.library->Ready());
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  EXPECT_EQ(absent.cos, nullptr);
  EXPECT_EQ(other.missing, nullptr);
}

}  // namespace
