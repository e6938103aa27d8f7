// The process-wide registry of codec modules and their formats. On first use
// it registers the built-in BMP/WBMP codec, and when a name is asked for that
// the built-in formats do not serve, every "ZImg*.dll" plug-in in the
// program's own folder (nothing is loaded from anywhere else); it hands
// each module the current pixel-memory allocator, makes codecs by file or
// format name, and relays abort requests to every module.
#pragma once

#include <mutex>

#include "imaging/core/base/dyn_array.h"
#include "imaging/core/base/mem_alloc.h"
#include "imaging/formats/codec/img_loader.h"
#include "imaging/formats/img_format_table.h"
#include "imaging/formats/img_plugin.h"
#include "platform/kernel/types.h"

class ImgFormatRegistry {
 public:
  ImgFormatRegistry();
  ImgFormatRegistry(const ImgFormatRegistry&) = delete;
  ImgFormatRegistry& operator=(const ImgFormatRegistry&) = delete;

  // path: null for the built-in module, kEndOfSearch after the last file,
  // else a module's full path. A record to keep, or null.
  virtual ImgPlugin* CreatePlugin(LPCWSTR path) = 0;
  virtual ~ImgFormatRegistry();

  // Discovery, once: the built-in module, then the plug-ins of the folder.
  void Scan();
  // Only the first step of discovery (the built-in module), once.
  void ScanBuiltins();
  void Append(ImgPlugin* plugin);
  int PluginCount() const { return plugins.count; }
  ImgPlugin* Plugin(int i) const { return *plugins.At<ImgPlugin*>(i); }

  static inline const LPCWSTR kEndOfSearch = reinterpret_cast<LPCWSTR>(static_cast<INT_PTR>(-1));

  DynArray plugins;           // of ImgPlugin*, deleted with the registry
  LPCWSTR pattern;            // file names of plug-ins
  WCHAR* folder;              // folder to search; null: the program's own
  BYTE scanned;               // discovery has run
  ImgFormatTable formats;
  MemAlloc* allocator;        // handed to every module
  std::mutex listLock;        // the list against an abort request from another thread
  BYTE builtinsScanned = 0;   // the first step of discovery has run
};

// The registry of the image library, whose built-in module is the BMP/WBMP codec.
class ImgCodecRegistry final : public ImgFormatRegistry {
 public:
  ImgPlugin* CreatePlugin(LPCWSTR path) override;

 private:
  ImgPlugin* CreateBuiltinPlugin();
};

// The registry, made on first use; its format table.
ImgFormatRegistry* GetRegistry();
ImgFormatTable* GetFormatTable();
// Deletes the registry with its records, freeing every loaded plug-in.
void DestroyRegistry();

// A codec for a file or format name (through the formats that can read);
// loads the format's module for good when needed.
bool CreateImgLoader(ImgLoader** out, LPCWSTR name);

// Loads the module that writes name's format (a file or format name) now,
// as its first save would; it stays loaded. False when no module writes it.
bool LoadFormatModule(LPCWSTR name);

// Video entries of plug-ins whose format has IMGCAP_VIDEO; the values are
// passed through.
bool CreateVideoDemux(void* value, LPCWSTR name);
bool CreateVideoCodec(void* value, LPCWSTR name);
bool CreateVideoFormat(void* value, LPCWSTR name, void* second, void* third);
// Asks every loaded module with an output entry, in order, until one agrees.
bool CreateOutput(void* first, void* second, void* third);

// Hands allocator (null: the current one) to every module from now on.
int SetPluginMemAlloc(MemAlloc* allocator);
// Raises the abort flags of the image-processing objects and of every
// module's codecs; may be called from another thread.
void AbortLoading();

// A plug-in given by its module's file name (in the program's folder) and
// its formats: at most five, then one with an empty extension list.
constexpr int kPluginEntryFormats = 6;
struct ImgPluginEntry {
  LPCWSTR fileName;
  ImgFormatDesc formats[kPluginEntryFormats];
};
static_assert(sizeof(ImgPluginEntry) == 200);
// Makes the registry from a fixed list instead of a folder search (the
// modules are not loaded until needed). Nothing when it exists already.
void RegisterPlugins(const ImgPluginEntry* entries, int count);

// For tests: the folder searched instead of the program's own, by the
// registry made next (after DestroyRegistry). Null restores the default.
void SetPluginFolderForTests(LPCWSTR folder);
