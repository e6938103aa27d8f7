// The entry points of a codec plug-in module ("ZImg*.dll"), looked up by
// these exact names. A plug-in defines the five required ones with
// ZIMG_EXPORT and is built with hidden visibility, so that nothing else
// leaves the module (its copy of the codec library included).
#pragma once

#include "imaging/core/base/mem_alloc.h"
#include "imaging/formats/codec/img_format_desc.h"
#include "imaging/formats/codec/img_loader.h"
#include "platform/kernel/types.h"

#define ZIMG_EXPORT extern "C" __attribute__((visibility("default")))

// What ZGetVersion must answer.
constexpr int ZIMG_PLUGIN_VERSION = 201;

using ZGetVersionProc = int (*)();
using ZGetSupportedFormatsProc = const ImgFormatDesc* (*)();
// The allocator every pixel of the module must come from from now on.
using ZSetMemAllocProc = void (*)(MemAlloc* allocator);
// Non-zero with a codec for the file or format name in *out.
using ZCreateImgLoaderProc = int (*)(ImgLoader** out, LPCWSTR name);
// Raise the module's abort flag (may be called from another thread).
using ZAbortLoadingProc = void (*)();

// Optional video entries; their arguments mean nothing to the registry.
using ZCreateVideoDemuxProc = int (*)(void* value, LPCWSTR name);
using ZCreateVideoCodecProc = int (*)(void* value, LPCWSTR name);
using ZCreateOutputProc = int (*)(void* first, void* second, void* third);
using ZCreateVideoFormatProc = int (*)(void* value, LPCWSTR name, void* second, void* third);
