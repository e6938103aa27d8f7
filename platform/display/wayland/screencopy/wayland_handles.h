// Owning handles for wayland-client objects: each proxy goes with its
// interface's destroy request.
#pragma once

#include <memory>

#include "wayland/wlr-screencopy-unstable-v1-client-protocol.h"
#include "wayland/xdg-output-unstable-v1-client-protocol.h"

namespace z::display::wayland {

// The protocol headers' destroy requests are inline functions of their own
// file, so they are called here rather than named as template arguments.
struct ProxyDestroy {
  void operator()(wl_display* p) const { wl_display_disconnect(p); }
  void operator()(wl_registry* p) const { wl_registry_destroy(p); }
  void operator()(wl_shm* p) const { wl_shm_destroy(p); }
  void operator()(wl_buffer* p) const { wl_buffer_destroy(p); }
  void operator()(wl_output* p) const { wl_output_destroy(p); }
  void operator()(zxdg_output_manager_v1* p) const { zxdg_output_manager_v1_destroy(p); }
  void operator()(zxdg_output_v1* p) const { zxdg_output_v1_destroy(p); }
  void operator()(zwlr_screencopy_manager_v1* p) const { zwlr_screencopy_manager_v1_destroy(p); }
  void operator()(zwlr_screencopy_frame_v1* p) const { zwlr_screencopy_frame_v1_destroy(p); }
};

template <typename T>
using Proxy = std::unique_ptr<T, ProxyDestroy>;

using DisplayHandle = Proxy<wl_display>;

}  // namespace z::display::wayland
