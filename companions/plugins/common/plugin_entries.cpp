// The entry points every codec module shares: its interface version, the
// allocator hand-off and the abort request. Compiled into each module (not
// archived), so the exports survive the module's hidden visibility.
#include "imaging/formats/codec/plugin_exports.h"

ZIMG_EXPORT int ZGetVersion() { return ZIMG_PLUGIN_VERSION; }
ZIMG_EXPORT void ZSetMemAlloc(MemAlloc* allocator) { SetMemAlloc(allocator); }
ZIMG_EXPORT void ZAbortLoading() { RaiseCodecAbort(); }
