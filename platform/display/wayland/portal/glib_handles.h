// Owning handles for the GLib objects of a portal request.
#pragma once

#include <gio/gio.h>

#include <memory>

namespace z::display::wayland {

// These deleters let std::unique_ptr release GLib objects through the matching call. unique_ptr
// skips its deleter when it holds null, so a failed GLib call can be wrapped without a check.
struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
// Drops one reference, so the handle must own one: a floating or borrowed variant does not belong
// in it.
struct GVariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
struct GMainContextUnref {
  void operator()(GMainContext* c) const { g_main_context_unref(c); }
};
struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};

using Bus = std::unique_ptr<GDBusConnection, GObjectUnref>;
using Error = std::unique_ptr<GError, GErrorFree>;
using Variant = std::unique_ptr<GVariant, GVariantUnref>;
using MainContext = std::unique_ptr<GMainContext, GMainContextUnref>;
using GString = std::unique_ptr<char, GFree>;

}  // namespace z::display::wayland
