// libwebp and libwebpdemux, opened when the module first makes a codec, so
// that reading the plug-ins' formats (which loads every module) maps
// neither. The functions the codec calls are defined here under their own
// names and call through the tables; the codec library itself still links
// both, for the programs that use it directly.
#include "companions/plugins/webp/webp_library.h"

// The headers would mark every function for export; declared plainly, the
// definitions here stay inside the module like the rest of it.
#define WEBP_EXTERN extern
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include "platform/kernel/host_library.h"

namespace {

struct WebpTable {
#define Z_WEBP Z_HOST_SLOT
#include "companions/plugins/webp/webp_symbols.def"
#undef Z_WEBP
};

struct DemuxTable {
#define Z_DEMUX Z_HOST_SLOT
#include "companions/plugins/webp/demux_symbols.def"
#undef Z_DEMUX
};

WebpTable webpCalls;
DemuxTable demuxCalls;

constinit z::HostLibrary webpLibrary("libwebp.so.7", [](z::HostLibrary& library) {
  WebpTable& table = webpCalls;
#define Z_WEBP Z_HOST_BIND
#include "companions/plugins/webp/webp_symbols.def"
#undef Z_WEBP
});

constinit z::HostLibrary demuxLibrary("libwebpdemux.so.2", [](z::HostLibrary& library) {
  DemuxTable& table = demuxCalls;
#define Z_DEMUX Z_HOST_BIND
#include "companions/plugins/webp/demux_symbols.def"
#undef Z_DEMUX
});

}  // namespace

bool WebpLibrariesReady() { return webpLibrary.Ready() && demuxLibrary.Ready(); }

#define Z_WEBP(...) Z_HOST_FORWARD(webpLibrary, webpCalls, __VA_ARGS__)
#include "companions/plugins/webp/webp_symbols.def"
#undef Z_WEBP

#define Z_DEMUX(...) Z_HOST_FORWARD(demuxLibrary, demuxCalls, __VA_ARGS__)
#include "companions/plugins/webp/demux_symbols.def"
#undef Z_DEMUX
