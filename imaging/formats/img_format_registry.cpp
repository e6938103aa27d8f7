/*
 * Builds the list of codec modules and calls into them on behalf of the image library. Scan loads
 * each plug-in just long enough to read its formats and keeps a record of it; ModuleFor loads it
 * again when a codec or video object is wanted. Calls to plug-in entries made here go through the
 * fault guard, so a crashing module counts as refusing. registryLock covers making and deleting
 * the registry, while listLock covers appending to the module list against AbortLoading.
 */
#include "imaging/formats/img_format_registry.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>

#include "imaging/codecs/bmp_codec.h"
#include "imaging/core/base/processing_abort.h"
#include "imaging/formats/codec/fault_guard.h"
#include "imaging/formats/file_finder.h"
#include "platform/kernel/files.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/text.h"
#include "platform/kernel/threads.h"

namespace {

// Registered before any plug-in, so no plug-in can take these extensions.
constexpr ImgFormatDesc kBuiltinFormats[] = {
    {u"Window and OS2 Bitmap Format", u"BMP", u"2bp\0bmp\0", IMGCAP_READ | IMGCAP_WRITE},
    {u"WAP Bitmap Format", u"WBMP", u"wbmp\0", IMGCAP_READ},
    {nullptr, nullptr, nullptr, 0},
};

// The internet library's "reload" flag: an FTP folder listing is fetched
// afresh, never from a cache. A local search ignores it.
constexpr DWORD kFtpFindFlags = 0x80000000;

// Not recursive, and GetRegistry takes it, so code that holds it must use the registry pointer
// directly.
std::mutex registryLock;
ImgFormatRegistry* registry = nullptr;
WCHAR* testFolder = nullptr;

void DeletePluginRecord(void* element) { delete *static_cast<ImgPlugin**>(element); }

WCHAR* CopyText(LPCWSTR text) {
  if (!text) return nullptr;
  auto* copy = static_cast<WCHAR*>(std::malloc((lstrlenW(text) + 1) * sizeof(WCHAR)));
  if (copy) lstrcpyW(copy, text);
  return copy;
}

// The folder plug-ins are taken from, with its final backslash.
bool PluginFolder(const ImgFormatRegistry& r, WCHAR (&out)[MAX_PATH]) {
  if (r.folder) {
    // The 2 stands for the added backslash and the terminating zero.
    if (lstrlenW(r.folder) + 2 > static_cast<int>(MAX_PATH)) return false;
    lstrcpyW(out, r.folder);
    lstrcatW(out, u"\\");
    return true;
  }
  DWORD n = GetModuleFileNameW(nullptr, out, MAX_PATH);
  // A result equal to the buffer size means the path was cut short, so it cannot be used.
  if (n == 0 || n >= MAX_PATH) return false;
  LPWSTR slash = StrRChrW(out, nullptr, u'\\');
  if (!slash) return false;
  slash[1] = 0;
  return true;
}

// The strict comparison leaves one character for the terminating zero.
bool Fits(LPCWSTR a, LPCWSTR b) { return lstrlenW(a) + lstrlenW(b) < static_cast<int>(MAX_PATH); }

}  // namespace

ImgFormatRegistry::ImgFormatRegistry()
    : pattern(u"ZImg*.dll"), folder(CopyText(testFolder)), scanned(0), allocator(GetMemAlloc()) {
  plugins.Init(DeletePluginRecord);
  formats.formats.Init();
  formats.registry = this;
}

// Format entries point at plug-in records, so they are cleared before the records are deleted.
ImgFormatRegistry::~ImgFormatRegistry() {
  formats.formats.Clear(sizeof(ImgFormatInfo));
  plugins.Clear(sizeof(ImgPlugin*));
  std::free(folder);
}

void ImgFormatRegistry::Append(ImgPlugin* plugin) {
  if (!plugin) return;
  std::lock_guard lock(listLock);
  auto* slot = static_cast<ImgPlugin**>(plugins.Append(1, sizeof(ImgPlugin*)));
  // Without room the record is kept alive: format entries may point at it.
  if (slot) *slot = plugin;
}

void ImgFormatRegistry::Scan() {
  if (scanned || !pattern) return;
  // Set first: a module that asks for the table while being read must not restart this.
  scanned = 1;
  ScanBuiltins();

  WCHAR folderPath[MAX_PATH];
  // If the folder is unusable, the built-in formats remain and no later call searches again,
  // because scanned is already set.
  if (!PluginFolder(*this, folderPath) || !Fits(folderPath, pattern)) return;
  WCHAR search[MAX_PATH];
  lstrcpyW(search, folderPath);
  lstrcatW(search, pattern);

  FileFinder finder;
  for (bool found = finder.FindFirst(search, kFtpFindFlags); found; found = finder.FindNext()) {
    const WIN32_FIND_DATAW& entry = finder.data;
    if (entry.cFileName[0] == u'.' || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (!Fits(folderPath, entry.cFileName)) continue;
    WCHAR path[MAX_PATH];
    lstrcpyW(path, folderPath);
    lstrcatW(path, entry.cFileName);
    Append(CreatePlugin(path));
  }
  // Tells an implementation of CreatePlugin that the search is over; the answer is not a record to
  // keep.
  CreatePlugin(kEndOfSearch);
}

void ImgFormatRegistry::ScanBuiltins() {
  if (builtinsScanned) return;
  builtinsScanned = 1;
  Append(CreatePlugin(nullptr));
}

ImgPlugin* ImgCodecRegistry::CreatePlugin(LPCWSTR path) {
  if (!path) return CreateBuiltinPlugin();
  // The marker is compared as a pointer and must be caught before path is read as text, since it
  // does not point at any.
  if (path == kEndOfSearch) return nullptr;

  auto* plugin = new (std::nothrow) ImgPlugin;
  if (!plugin) return nullptr;
  bool registered = false;
  if (LoadPlugin(plugin, path, allocator)) {
    auto getFormats = FindEntry<ZGetSupportedFormatsProc>(plugin->module, u"ZGetSupportedFormats");
    // New entries go at the end of the table, so cutting the count back to this value removes just
    // those of the failed module, before its record is deleted.
    const int before = formats.formats.count;
    registered = getFormats && Guarded([&] { AddFormats(this, getFormats(), plugin); }) == 0;
    // Entries of a module that faulted while declaring them go with it.
    if (!registered && formats.formats.count > before) formats.formats.count = before;
  }
  if (!registered) {
    delete plugin;
    return nullptr;
  }
  // Discovery needs only the declarations, so the module is let go while its record and formats
  // stay.
  UnloadPlugin(plugin);
  return plugin;
}

ImgPlugin* ImgCodecRegistry::CreateBuiltinPlugin() {
  auto* plugin = new (std::nothrow) ImgPlugin;
  if (!plugin) return nullptr;
  // With createImgLoader set from the start, ModuleFor finds this record ready and does not try to
  // load a file for it.
  plugin->createImgLoader = CreateBuiltinLoader;
  plugin->abortLoading = RaiseCodecAbort;
  plugin->setMemAlloc = SetMemAlloc;
  SetMemAlloc(allocator);
  AddFormats(this, kBuiltinFormats, plugin);
  return plugin;
}

ImgFormatRegistry* GetRegistry() {
  std::lock_guard lock(registryLock);
  if (!registry) registry = new ImgCodecRegistry;
  return registry;
}

ImgFormatTable* GetFormatTable() { return &GetRegistry()->formats; }

// Pointers obtained earlier from GetRegistry or GetFormatTable are invalid after this.
void DestroyRegistry() {
  std::lock_guard lock(registryLock);
  delete registry;
  registry = nullptr;
}

namespace {

// The module of the first readable format for name, loaded when needed.
ImgPlugin* ModuleFor(LPCWSTR name, DWORD requiredCaps) {
  ImgFormatRegistry* r = GetRegistry();
  ImgFormatInfo* info = FindFormat(&r->formats, name, 0);
  // All the required bits must be present: an entry with only IMGCAP_READ fails a request for
  // IMGCAP_WRITE, and 0 asks for nothing.
  if (!info || (info->caps & requiredCaps) != requiredCaps) return nullptr;
  ImgPlugin* plugin = info->plugin;
  if (!plugin->createImgLoader) LoadPlugin(plugin, nullptr, r->allocator);
  // A set createImgLoader is the sign of a loaded module, so video requests also fail for a module
  // that lacks it.
  return plugin->createImgLoader ? plugin : nullptr;
}

// A module's entry under the fault guard: a fault counts as a refusal.
template <typename Call>
bool AskModule(Call&& call) {
  int answer = 0;
  // The answer travels through a captured variable because the guard's own result reports only
  // whether the call faulted.
  return Guarded([&] { answer = call(); }) == 0 && answer != 0;
}

}  // namespace

bool CreateImgLoader(ImgLoader** out, LPCWSTR name) {
  *out = nullptr;
  ImgPlugin* plugin = ModuleFor(name, 0);
  if (!plugin) return false;
  ZCreateImgLoaderProc create = plugin->createImgLoader;
  // Agreement without a codec counts as failure, and anything a refusing or faulting module left
  // in *out is cleared, so callers see either a codec or null.
  if (AskModule([&] { return create(out, name); }) && *out) return true;
  *out = nullptr;
  return false;
}

bool LoadFormatModule(LPCWSTR name) { return ModuleFor(name, IMGCAP_WRITE) != nullptr; }

bool CreateVideoDemux(void* value, LPCWSTR name) {
  ImgPlugin* plugin = ModuleFor(name, IMGCAP_VIDEO);
  if (!plugin || !plugin->createVideoDemux) return false;
  return AskModule([&] { return plugin->createVideoDemux(value, name); });
}

bool CreateVideoCodec(void* value, LPCWSTR name) {
  ImgPlugin* plugin = ModuleFor(name, IMGCAP_VIDEO);
  if (!plugin || !plugin->createVideoCodec) return false;
  return AskModule([&] { return plugin->createVideoCodec(value, name); });
}

bool CreateVideoFormat(void* value, LPCWSTR name, void* second, void* third) {
  ImgPlugin* plugin = ModuleFor(name, IMGCAP_VIDEO);
  if (!plugin || !plugin->createVideoFormat) return false;
  return AskModule([&] { return plugin->createVideoFormat(value, name, second, third); });
}

bool CreateOutput(void* first, void* second, void* third) {
  ImgFormatRegistry* r = GetRegistry();
  // Modules are not loaded for this; a record without the entry is passed over, and a fault moves
  // on to the next one.
  for (int i = 0; i < r->PluginCount(); ++i) {
    ZCreateOutputProc create = r->Plugin(i)->createOutput;
    if (create && AskModule([&] { return create(first, second, third); })) return true;
  }
  return false;
}

int SetPluginMemAlloc(MemAlloc* allocator) {
  if (!allocator) {
    {
      // The inner block releases the lock before GetRegistry takes it again. With no registry
      // there is no module to tell, so none is made just for a null allocator.
      std::lock_guard lock(registryLock);
      if (!registry) return 1;
    }
    allocator = GetMemAlloc();
  }
  ImgFormatRegistry* r = GetRegistry();
  // Kept in the registry as well, since modules loaded later receive it from there.
  r->allocator = allocator;
  for (int i = 0; i < r->PluginCount(); ++i) {
    ZSetMemAllocProc set = r->Plugin(i)->setMemAlloc;
    if (set) Guarded([&] { set(allocator); });
  }
  return 1;
}

void AbortLoading() {
  processingAbortFlag.exchange(1);
  ImgFormatRegistry* r = GetRegistry();
  {
    // Held during the calls so that Append cannot change the list meanwhile; an abort entry must
    // therefore not cause an Append.
    std::lock_guard lock(r->listLock);
    for (int i = 0; i < r->PluginCount(); ++i) {
      ZAbortLoadingProc abort = r->Plugin(i)->abortLoading;
      if (abort) Guarded([&] { abort(); });
    }
  }
  // Offers the rest of the time slice to other threads, which may be the ones that have to notice
  // the flags.
  Sleep(0);
}

void RegisterPlugins(const ImgPluginEntry* entries, int count) {
  std::lock_guard lock(registryLock);
  // Has an effect only before the first GetRegistry, or after DestroyRegistry.
  if (registry) return;
  registry = new ImgCodecRegistry;
  // Marks discovery as done, so a later Scan returns at once and the folder is not searched.
  registry->scanned = 1;
  registry->ScanBuiltins();
  WCHAR folderPath[MAX_PATH];
  bool haveFolder = PluginFolder(*registry, folderPath);
  for (int i = 0; i < count; ++i) {
    auto* plugin = new (std::nothrow) ImgPlugin;
    if (!plugin) break;
    // When the path cannot be built, the record and its formats are registered all the same, with
    // path left unfilled.
    if (haveFolder && entries[i].fileName && Fits(folderPath, entries[i].fileName)) {
      lstrcpyW(plugin->path, folderPath);
      lstrcatW(plugin->path, entries[i].fileName);
    }
    // At most six declarations are read, whatever the entry holds.
    ImgFormatDesc declarations[kPluginEntryFormats + 1] = {};
    // The array is one longer than the entry's, so its last element stays zero and ends the list
    // even when all six declarations are in use.
    std::copy(std::begin(entries[i].formats), std::end(entries[i].formats), declarations);
    AddFormats(registry, declarations, plugin);
    registry->Append(plugin);
  }
}

void SetPluginFolderForTests(LPCWSTR folder) {
  std::lock_guard lock(registryLock);
  std::free(testFolder);
  testFolder = CopyText(folder);
}
