// The updater's parameters and its absence.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/kernel.h"
#include "shell/updater.h"

namespace {

TEST(LaunchUpdater, ParametersHoldTextsOfAnyLength) {
  // 500 digits are longer than MAX_PATH, so a builder that used a path-sized buffer would cut the
  // text and fail the comparison.
  const std::u16string version(500, u'9');
  EXPECT_EQ(UpdaterParameters(u"Viewer", u"\\a\\b.cab", version.c_str()),
            u"-app=\"Viewer\" -file=\"\\a\\b.cab\" -version=" + version);
}

// Each of the first three calls leaves out one text, so each null argument is checked by itself.
TEST(LaunchUpdater, MissingTextsOrUpdaterGiveZero) {
  EXPECT_FALSE(LaunchUpdater(nullptr, u"\\x", u"1"));
  EXPECT_FALSE(LaunchUpdater(u"Viewer", nullptr, u"1"));
  EXPECT_FALSE(LaunchUpdater(u"Viewer", u"\\x", nullptr));
  // No ZUpdate.exe lies beside the program.
  EXPECT_FALSE(LaunchUpdater(u"Viewer", z::DevicePath(ZERKO_BIN_DIR).c_str(), u"1"));
}

}  // namespace
