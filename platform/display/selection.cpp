// Which back end runs: chosen once, on first use, from the bootstrap table.
#include <cstring>
#include <mutex>

#include "platform/display/driver.h"

namespace z::display {

namespace {

const Bootstrap* const kBootstraps[] = {&kX11Bootstrap, &kHeadlessBootstrap};

std::mutex selection_lock;
const Driver* current = nullptr;
const Driver* serving = nullptr;  // current, with the desktop's screen reads

const Driver* OpenFirstAvailable() {
  for (const Bootstrap* b : kBootstraps) {
    const Driver* driver = DriverOf(*b);
    if (driver && driver->Open()) return driver;
  }
  return nullptr;
}

}  // namespace

const Driver& CurrentDriver() {
  std::lock_guard<std::mutex> hold(selection_lock);
  if (!current) {
    current = OpenFirstAvailable();  // headless always opens; the table ends with it
    serving = &WithCompositorScreen(*current);
  }
  return *serving;
}

bool UseDriver(const char* name) {
  std::lock_guard<std::mutex> hold(selection_lock);
  for (const Bootstrap* b : kBootstraps) {
    if (std::strcmp(b->name, name) != 0) continue;
    const Driver* driver = DriverOf(*b);
    if (!driver) return false;
    if (current == driver) return true;
    if (!driver->Open()) return false;
    if (current) current->Close();
    current = driver;
    serving = &WithCompositorScreen(*current);
    return true;
  }
  return false;
}

}  // namespace z::display
