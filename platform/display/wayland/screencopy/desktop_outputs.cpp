/*
 * Finds the compositor's globals and works out where each output lies on the desktop.
 * DiscoverDesktop needs two round trips: the first makes OnGlobal bind the globals, the second
 * delivers the events of the objects bound or created after it. The listeners write straight into
 * the Output objects, which therefore must stay at a fixed address while their proxies live.
 * Positions come from xdg-output when it is offered, otherwise from PlaceSideBySide, which needs
 * mode, scale and transform to have arrived.
 */
#include "platform/display/wayland/screencopy/desktop_outputs.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace z::display::wayland {

namespace {

template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
  // Binding above the offered version is a protocol error, and binding above the wanted one could
  // bring events the listener tables have no handler for.
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void OnGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t transform) {
  // The enum's values follow the protocol's numbers 0 to 7, so the cast is direct; another number
  // leaves the previous transform in place.
  if (transform >= 0 && transform <= 7) static_cast<Output*>(data)->transform = static_cast<Transform>(transform);
}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  // An output may announce modes it is not using; only the current one gives the size.
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* output = static_cast<Output*>(data);
  output->modeWidth = width;
  output->modeHeight = height;
}

// Kept at 1 or more because PlaceSideBySide divides by it.
void OnScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); }

void OnOutputDone(void*, wl_output*) {}
void OnOutputText(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnOutputDone, OnScale, OnOutputText, OnOutputText};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  RECT& place = static_cast<Output*>(data)->place;
  // Moves the rectangle but keeps its size, so position and size may arrive in either order. With
  // {0, 0, 1920, 1080} stored, position (1920, 0) gives {1920, 0, 3840, 1080}.
  place = {x, y, x + (place.right - place.left), y + (place.bottom - place.top)};
}

void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  RECT& place = static_cast<Output*>(data)->place;
  place.right = place.left + width;
  place.bottom = place.top + height;
}

void OnXdgDone(void*, zxdg_output_v1*) {}
void OnXdgName(void*, zxdg_output_v1*, const char*) {}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone, OnXdgName,
                                                    OnXdgDescription};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* desktop = static_cast<Desktop*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    desktop->shm.reset(Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1));
  } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
    desktop->screencopy.reset(
        Bind<zwlr_screencopy_manager_v1>(registry, name, &zwlr_screencopy_manager_v1_interface, version, 3));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    desktop->xdgOutputs.reset(
        Bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 2));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    auto output = std::make_unique<Output>();
    output->output.reset(Bind<wl_output>(registry, name, &wl_output_interface, version, 2));
    // The listener keeps the raw Output pointer. It stays valid when the vector grows, because the
    // vector holds unique_ptrs and only those move.
    wl_output_add_listener(output->output.get(), &kOutputListener, output.get());
    desktop->outputs.push_back(std::move(output));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// Without xdg-output: the outputs side by side, each the size of its mode
// divided by its scale (as the compositor would lay them out by default).
void PlaceSideBySide(Desktop* desktop) {
  int left = 0;
  for (auto& o : desktop->outputs) {
    // Odd transforms are the quarter turns, flipped or not, which swap width and height. A
    // 3840x2160 mode at scale 2 takes {0, 0, 1920, 1080}; a 1920x1080 output turned by 90 degrees
    // then takes {1920, 0, 3000, 1920}.
    const bool turned = static_cast<int>(o->transform) % 2 == 1;
    const int width = (turned ? o->modeHeight : o->modeWidth) / o->scale;
    const int height = (turned ? o->modeWidth : o->modeHeight) / o->scale;
    o->place = {left, 0, left + width, height};
    left += width;
  }
}

}  // namespace

bool DiscoverDesktop(wl_display* display, Desktop* desktop) {
  desktop->registry.reset(wl_display_get_registry(display));
  if (!desktop->registry) return false;
  wl_registry_add_listener(desktop->registry.get(), &kRegistryListener, desktop);
  if (wl_display_roundtrip(display) < 0) return false;  // the globals
  // xdg-output is not required here, since its absence has a fallback. Rejecting an empty output
  // list also keeps DesktopOrigin from returning its INT_MAX start values.
  if (!desktop->shm || !desktop->screencopy || desktop->outputs.empty()) return false;
  if (desktop->xdgOutputs) {
    for (auto& o : desktop->outputs) {
      // Done after the first round trip, because the manager may be announced after some of the
      // outputs.
      o->xdgOutput.reset(zxdg_output_manager_v1_get_xdg_output(desktop->xdgOutputs.get(), o->output.get()));
      zxdg_output_v1_add_listener(o->xdgOutput.get(), &kXdgOutputListener, o.get());
    }
  }
  // Each output's mode, scale and transform, and its place on the desktop.
  if (wl_display_roundtrip(display) < 0) return false;
  if (!desktop->xdgOutputs) PlaceSideBySide(desktop);
  return true;
}

// The origin can be negative: with outputs at left 0 and left -1920, x is -1920, and subtracting
// it puts the leftmost output at 0.
POINT DesktopOrigin(const Desktop& desktop) {
  POINT origin{INT_MAX, INT_MAX};
  for (const auto& o : desktop.outputs) {
    origin.x = std::min<LONG>(origin.x, o->place.left);
    origin.y = std::min<LONG>(origin.y, o->place.top);
  }
  return origin;
}

}  // namespace z::display::wayland
