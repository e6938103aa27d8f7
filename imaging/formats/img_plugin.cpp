/*
 * Loads a codec module, checks its version, binds its exports by name and hands it the allocator,
 * in that order, so no other export of a module with the wrong version is called. Calls to those
 * exports here run under Guarded, which turns a fault into a refusal. UnloadPlugin reverses the
 * binding, and the holder's destructor frees a module still held at the end.
 */
#include "imaging/formats/img_plugin.h"

#include "imaging/formats/codec/fault_guard.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/text.h"

ModuleHolder::~ModuleHolder() {
  if (module) FreeLibrary(module);
}

namespace {

// A module is trusted with nothing: a fault in its version entry is a wrong version.
int GuardedVersion(ZGetVersionProc getVersion) {
  int version = 0;
  if (Guarded([&] { version = getVersion(); }) != 0) return 0;
  return version;
}

}  // namespace

bool LoadPlugin(ImgPlugin* plugin, LPCWSTR path, MemAlloc* allocator) {
  if (plugin->createImgLoader) return true;
  if (path) lstrcpynW(plugin->path, path, MAX_PATH);
  // A module held without createImgLoader failed an earlier attempt and is not tried again until
  // UnloadPlugin lets it go.
  if (plugin->module || plugin->path[0] == 0) return false;
  plugin->module = LoadLibraryW(plugin->path);
  if (!plugin->module) return false;

  auto getVersion = FindEntry<ZGetVersionProc>(plugin->module, u"ZGetVersion");
  if (!getVersion || GuardedVersion(getVersion) != ZIMG_PLUGIN_VERSION) return false;

  plugin->createVideoDemux = FindEntry<ZCreateVideoDemuxProc>(plugin->module, u"ZCreateVideoDemux");
  plugin->createVideoCodec = FindEntry<ZCreateVideoCodecProc>(plugin->module, u"ZCreateVideoCodec");
  plugin->createOutput = FindEntry<ZCreateOutputProc>(plugin->module, u"ZCreateOutput");
  plugin->createVideoFormat = FindEntry<ZCreateVideoFormatProc>(plugin->module, u"ZCreateVideoFormat");
  plugin->createImgLoader = FindEntry<ZCreateImgLoaderProc>(plugin->module, u"ZCreateImgLoader");
  plugin->abortLoading = FindEntry<ZAbortLoadingProc>(plugin->module, u"ZAbortLoading");
  plugin->setMemAlloc = FindEntry<ZSetMemAllocProc>(plugin->module, u"ZSetMemAlloc");
  if (!plugin->createImgLoader || !plugin->abortLoading || !plugin->setMemAlloc) {
    // This pointer doubles as the mark of a usable module. Left set, it would make the next call
    // return true at once.
    plugin->createImgLoader = nullptr;
    return false;
  }
  ZSetMemAllocProc setMemAlloc = plugin->setMemAlloc;
  if (Guarded([&] { setMemAlloc(allocator); }) != 0) {
    plugin->createImgLoader = nullptr;
    return false;
  }
  return true;
}

void UnloadPlugin(ImgPlugin* plugin) {
  if (!plugin->module) return;
  FreeLibrary(plugin->module);
  // The entries point into the freed module, so they go with it; LoadPlugin can then start afresh
  // from the kept path.
  plugin->module = nullptr;
  plugin->createVideoDemux = nullptr;
  plugin->createVideoCodec = nullptr;
  plugin->createOutput = nullptr;
  plugin->createVideoFormat = nullptr;
  plugin->createImgLoader = nullptr;
  plugin->abortLoading = nullptr;
  plugin->setMemAlloc = nullptr;
}
