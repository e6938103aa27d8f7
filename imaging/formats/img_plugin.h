// One codec module: a "ZImg*.dll" plug-in or the built-in codecs. A plug-in
// is loaded at discovery to read its formats, unloaded again, and loaded for
// good the first time one of its codecs is needed.
#pragma once

#include "imaging/formats/codec/plugin_exports.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/types.h"

// Frees the module it holds when it goes.
struct ModuleHolder {
  HMODULE module = nullptr;  // null while not loaded, and for the built-in module
  ModuleHolder() = default;
  ModuleHolder(const ModuleHolder&) = delete;
  ModuleHolder& operator=(const ModuleHolder&) = delete;
  virtual ~ModuleHolder();
};

struct ImgPlugin : ModuleHolder {
  WCHAR path[MAX_PATH] = {};  // full device path; empty for the built-in module
  ZCreateVideoDemuxProc createVideoDemux = nullptr;
  ZCreateVideoCodecProc createVideoCodec = nullptr;
  ZCreateOutputProc createOutput = nullptr;
  ZCreateVideoFormatProc createVideoFormat = nullptr;
  ZCreateImgLoaderProc createImgLoader = nullptr;  // set: the module is loaded and usable
  ZAbortLoadingProc abortLoading = nullptr;
  ZSetMemAllocProc setMemAlloc = nullptr;
};

// Loads the module (from path, or from the path it has) and binds its
// entries; hands it the allocator. True when it is usable. A module of the
// wrong version or without a required entry stays loaded until the record
// goes.
bool LoadPlugin(ImgPlugin* plugin, LPCWSTR path, MemAlloc* allocator);
// Frees the module and forgets its entries; the path stays.
void UnloadPlugin(ImgPlugin* plugin);

// An export of a loaded module as the function type it is declared with
// (through void (*)(), the type that stands for any function); null if missing.
template <typename Proc>
Proc FindEntry(HMODULE module, LPCWSTR name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddressW(module, name)));
}
