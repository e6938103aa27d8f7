// Idle time-outs replaced while the device must stay awake, and put back.
#include <gtest/gtest.h>

#include "platform/kernel/kernel.h"
#include "shell/idle_timeouts.h"

namespace {

// Holds the three idle time-outs, which Set and Current write and read through
// SystemParametersInfoW. Each test sets the user's values, switches SuspendIdleTimeouts on and
// off, and compares the whole set at once.
struct Timeouts {
  DWORD battery, external, wakeup;
  bool operator==(const Timeouts&) const = default;
};

Timeouts Current() {
  Timeouts t{};
  SystemParametersInfoW(SPI_GETBATTERYIDLETIMEOUT, 0, &t.battery, 0);
  SystemParametersInfoW(SPI_GETEXTERNALIDLETIMEOUT, 0, &t.external, 0);
  SystemParametersInfoW(SPI_GETWAKEUPIDLETIMEOUT, 0, &t.wakeup, 0);
  return t;
}

void Set(const Timeouts& t) {
  SystemParametersInfoW(SPI_SETBATTERYIDLETIMEOUT, t.battery, nullptr, 0);
  SystemParametersInfoW(SPI_SETEXTERNALIDLETIMEOUT, t.external, nullptr, 0);
  SystemParametersInfoW(SPI_SETWAKEUPIDLETIMEOUT, t.wakeup, nullptr, 0);
}

constexpr Timeouts kAwake{32000, 32000, 32000};

TEST(SuspendIdleTimeouts, AnyNonZeroTimeoutIsReplacedAndPutBack) {
  // One non-zero value is enough to replace all three: {0, 300, 0} becomes 32000 three times and
  // then {0, 300, 0} again.
  const Timeouts cases[] = {{180, 300, 60}, {0, 300, 0}, {0, 0, 45}, {200, 0, 0}};
  for (const Timeouts& user : cases) {
    Set(user);
    EXPECT_TRUE(SuspendIdleTimeouts(TRUE));
    EXPECT_EQ(Current(), kAwake) << user.battery << " " << user.external << " " << user.wakeup;
    EXPECT_TRUE(SuspendIdleTimeouts(FALSE));
    EXPECT_EQ(Current(), user);
  }
}

TEST(SuspendIdleTimeouts, SecondOnKeepsTheUsersValues) {
  const Timeouts user{180, 300, 60};
  Set(user);
  EXPECT_TRUE(SuspendIdleTimeouts(TRUE));
  // If this call saved again, it would store 32000 as the user's values.
  EXPECT_TRUE(SuspendIdleTimeouts(TRUE));
  EXPECT_TRUE(SuspendIdleTimeouts(FALSE));
  EXPECT_EQ(Current(), user);
}

TEST(SuspendIdleTimeouts, AllZeroChangesNothingAndWritesNothingBack) {
  Set({0, 0, 0});
  EXPECT_TRUE(SuspendIdleTimeouts(TRUE));
  EXPECT_EQ(Current(), (Timeouts{0, 0, 0}));
  Set({5, 0, 0});  // the user changes a setting meanwhile
  // Nothing was saved while all were zero, so switching off must leave the new 5 alone.
  EXPECT_TRUE(SuspendIdleTimeouts(FALSE));
  EXPECT_EQ(Current(), (Timeouts{5, 0, 0}));
}

TEST(SuspendIdleTimeouts, OnResetsTheIdleTimer) {
  Set({180, 300, 60});
  // Lets some idle time build up, so that a reset shows as a smaller number.
  Sleep(20);
  const DWORD before = z::IdleMilliseconds();
  EXPECT_TRUE(SuspendIdleTimeouts(TRUE));
  EXPECT_LT(z::IdleMilliseconds(), before);
  SuspendIdleTimeouts(FALSE);
}

}  // namespace
