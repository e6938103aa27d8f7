/*
 * Runs one screenshot request over the session bus and turns the portal's asynchronous answer into
 * a blocking result. TakeScreenshot predicts the request object's path from the bus name and a
 * fresh token, subscribes to it, makes the call, then iterates a private main context until
 * OnResponse fills a Response on its stack or time runs out. The context must be the thread
 * default before subscribing, because GDBus delivers a signal in the context that was the default
 * at subscription.
 */
#include "platform/display/wayland/portal/screenshot_request.h"

#include <unistd.h>

#include <atomic>
#include <chrono>

#include "platform/display/wayland/portal/glib_handles.h"

namespace z::display::wayland {

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
// Limits only the method call that returns the request handle; the wait for the answer itself has
// the limits below.
constexpr int kCallTimeoutMs = 5000;
// A question put to the user may wait for an answer a while.
constexpr auto kQuietAnswerTimeout = std::chrono::seconds(10);
constexpr auto kAskedAnswerTimeout = std::chrono::seconds(60);

// Written by OnResponse and read by WaitFor and TakeScreenshot. The code starts as a non-zero
// value, since only 0 counts as success.
struct Response {
  bool arrived = false;
  guint32 code = 2;
  std::string uri;
};

// The request object the portal will answer on, from our bus name and token.
std::string RequestPath(GDBusConnection* bus, const std::string& token) {
  // For the unique name ":1.42" and the token "zerko100_1" the path ends in
  // "/request/1_42/zerko100_1".
  std::string sender = g_dbus_connection_get_unique_name(bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

std::string NewToken() {
  // Atomic, so simultaneous requests from several threads get different tokens and do not hear
  // each other's answers.
  static std::atomic<unsigned> counter{0};
  return "zerko" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
  auto* response = static_cast<Response*>(data);
  GVariant* results = nullptr;
  // The "@" format hands over a new reference to the dictionary, released below; "&s" only borrows
  // the string from it, so the URI is copied before that release.
  g_variant_get(parameters, "(u@a{sv})", &response->code, &results);
  const gchar* uri = nullptr;
  if (results && g_variant_lookup(results, "uri", "&s", &uri)) response->uri = uri;
  if (results) g_variant_unref(results);
  response->arrived = true;
}

guint Subscribe(GDBusConnection* bus, const std::string& path, Response* response) {
  return g_dbus_connection_signal_subscribe(bus, kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(),
                                            nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnResponse, response, nullptr);
}

// The call itself; false when there is no portal to take it.
bool Call(GDBusConnection* bus, const std::string& token, bool interactive, std::string* handle) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(interactive));
  GError* raw = nullptr;
  // The call consumes the floating parameters, and the builder with them, so neither is freed
  // here. A reply of another type than "(o)" comes back as an error.
  Variant reply(g_dbus_connection_call_sync(bus, kPortal, kPortalPath, "org.freedesktop.portal.Screenshot",
                                            "Screenshot", g_variant_new("(sa{sv})", "", &options),
                                            G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                                            &raw));
  Error error(raw);
  if (!reply) return false;
  const gchar* path = nullptr;
  g_variant_get(reply.get(), "(&o)", &path);
  *handle = path;
  return true;
}

void WaitFor(GMainContext* context, const Response& response, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!response.arrived && std::chrono::steady_clock::now() < end) {
    // Each pass wakes at least every 100 ms to look at the clock.
    GSource* tick = g_timeout_source_new(100);
    g_source_set_callback(
        tick, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(tick, context);
    g_main_context_iteration(context, TRUE);
    // Removed even when a signal woke the loop first, so unfired timers do not pile up in the
    // context.
    g_source_destroy(tick);
    g_source_unref(tick);
  }
}

}  // namespace

PortalAnswer TakeScreenshot(bool interactive, std::string* path) {
  GError* raw = nullptr;
  Bus bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  Error error(raw);
  if (!bus) return PortalAnswer::NoPortal;
  // The answer is dispatched in a context of our own, never the program's.
  MainContext context(g_main_context_new());
  g_main_context_push_thread_default(context.get());
  Response response;
  const std::string token = NewToken();
  const std::string expected = RequestPath(bus.get(), token);
  // Subscribed before the call, so an answer that comes at once is not missed.
  const guint subscription = Subscribe(bus.get(), expected, &response);
  std::string handle;
  const bool called = Call(bus.get(), token, interactive, &handle);
  guint other = 0;
  // The portal chose another path than the predicted one, so its answer is listened for there too,
  // into the same Response.
  if (called && handle != expected) other = Subscribe(bus.get(), handle, &response);  // a portal before 0.9
  if (called) WaitFor(context.get(), response, interactive ? kAskedAnswerTimeout : kQuietAnswerTimeout);
  // Both subscriptions hold the address of the local response, so they end before this function
  // returns, on success and failure alike.
  g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
  if (other) g_dbus_connection_signal_unsubscribe(bus.get(), other);
  g_main_context_pop_thread_default(context.get());
  if (!called) return PortalAnswer::NoPortal;
  if (!response.arrived || response.code != 0) return PortalAnswer::Refused;
  GString file(g_filename_from_uri(response.uri.c_str(), nullptr, nullptr));
  if (!file) return PortalAnswer::Refused;
  *path = file.get();
  return PortalAnswer::Picture;
}

}  // namespace z::display::wayland
