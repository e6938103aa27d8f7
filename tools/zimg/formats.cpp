// zimg formats: one line per registered format.
#include <cstdio>
#include <string>

#include "imaging/formats/img_format_registry.h"
#include "imaging/formats/img_format_table.h"
#include "imaging/formats/img_plugin.h"
#include "platform/kernel/text.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

// "2bp,bmp" from the double-zero-terminated list.
std::string Extensions(const WCHAR* list) {
  std::string text;
  // Each step skips one extension and its terminating zero; the empty string after the last one
  // ends the walk, so the list must have its second zero.
  for (const WCHAR* e = list; *e; e += lstrlenW(e) + 1) {
    if (!text.empty()) text += ',';
    text += z::Utf8FromWide(e);
  }
  return text;
}

const char* Capabilities(DWORD caps) {
  const bool read = caps & IMGCAP_READ, write = caps & IMGCAP_WRITE;
  return read && write ? "read/write" : read ? "read" : write ? "write" : "-";
}

// The file name of the providing module, or "built-in".
std::string Module(const ImgPlugin* plugin) {
  if (plugin == nullptr || plugin->path[0] == 0) return "built-in";
  std::string path = z::Utf8FromWide(plugin->path);
  // Either kind of slash ends the folder part; a path without one is given whole.
  std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int RunFormats(CommandArgs& args) {
  if (!OnlyPositional(args, 0)) return kUsageError;
  // Scan runs before the table is walked, so that formats it registers are listed too.
  GetRegistry()->Scan();
  ImgFormatTable* table = GetFormatTable();
  for (int i = 0; i < table->Count(); ++i) {
    const ImgFormatInfo* format = &table->At(i);
    // The temporary strings behind the c_str pointers live until printf has returned. The widths
    // are minimums: a long extension list pushes the later columns to the right and is not cut.
    std::printf("%-8s %-24s %-10s %s\n", z::Utf8FromWide(format->name).c_str(),
                Extensions(format->extensions).c_str(), Capabilities(format->caps), Module(format->plugin).c_str());
  }
  return 0;
}
