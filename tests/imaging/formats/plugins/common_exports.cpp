// The entry points every well-formed test plug-in shares.
#include "imaging/formats/codec/plugin_exports.h"

ZIMG_EXPORT int ZGetVersion() { return ZIMG_PLUGIN_VERSION; }
ZIMG_EXPORT void ZSetMemAlloc(MemAlloc* allocator) { SetMemAlloc(allocator); }
ZIMG_EXPORT void ZAbortLoading() { RaiseCodecAbort(); }
