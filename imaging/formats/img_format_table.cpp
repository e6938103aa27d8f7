#include "imaging/formats/img_format_table.h"

#include <iterator>

#include "imaging/formats/img_format_registry.h"
#include "platform/kernel/text.h"

namespace {

DWORD CapFor(BYTE forWrite) { return forWrite ? IMGCAP_WRITE : IMGCAP_READ; }

// The text after the last '.', or the whole name.
LPCWSTR ExtensionKey(LPCWSTR name) {
  LPCWSTR dot = StrRChrW(name, nullptr, u'.');
  return dot ? dot + 1 : name;
}

// Extensions of an entry one after another: each is zero-terminated and the
// list ends with an empty one.
template <typename Fn>
void ForEachExtension(const ImgFormatInfo& info, Fn&& fn) {
  for (LPCWSTR e = info.extensions; *e; e += lstrlenW(e) + 1) fn(e);
}

bool Selected(const ImgFormatInfo& info, BYTE forWrite) {
  return (info.caps & CapFor(forWrite)) && info.extensions[0] != 0;
}

// Appends to a caller's buffer of fixed capacity; once something does not
// fit, nothing more is written and the text stays terminated.
class TextOut {
 public:
  TextOut(LPWSTR out, int capacity) : out_(out), capacity_(capacity) {
    if (capacity_ > 0) out_[0] = 0;
  }
  bool Empty() const { return length_ == 0; }
  // Once something did not fit, nothing at all: an empty list.
  bool Finish() {
    if (cut_ && capacity_ > 0) {
      out_[0] = 0;
      if (capacity_ > 1) out_[1] = 0;
    }
    return !cut_;
  }

  void Append(LPCWSTR text) {
    int n = lstrlenW(text);
    if (cut_ || length_ + n + 1 > capacity_) {
      cut_ = true;
      return;
    }
    for (int i = 0; i < n; ++i) out_[length_ + i] = text[i];
    length_ += n;
    out_[length_] = 0;
  }
  // Ends the current string: the next one starts behind its terminator.
  void EndString() {
    if (cut_ || length_ + 2 > capacity_) {
      cut_ = true;
      return;
    }
    out_[++length_] = 0;
  }

 private:
  LPWSTR out_;
  int capacity_;
  int length_ = 0;
  bool cut_ = false;
};

void AppendPattern(TextOut& out, const ImgFormatInfo& info) {
  ForEachExtension(info, [&](LPCWSTR e) {
    out.Append(out.Empty() ? u"*." : u";*.");
    out.Append(e);
  });
}

void CopyCut(LPWSTR field, int fieldLength, LPCWSTR text, int taken) {
  if (!text) return;
  int n = taken < fieldLength - 1 ? taken : fieldLength - 1;
  lstrcpynW(field, text, n + 1);
}

// The whole list when it fits with its final terminator; otherwise as many
// whole extensions as fit.
void CopyExtensions(WCHAR (&field)[64], LPCWSTR list) {
  int used = 0;
  for (LPCWSTR e = list; *e; e += lstrlenW(e) + 1) {
    int n = lstrlenW(e);
    if (used + n + 1 + 1 > static_cast<int>(std::size(field))) break;
    lstrcpyW(field + used, e);
    used += n + 1;
  }
  field[used] = 0;
}

// The first registered format for the name, in table order.
ImgFormatInfo* FirstMatch(ImgFormatTable* table, LPCWSTR name, BYTE forWrite) {
  LPCWSTR key = ExtensionKey(name);
  for (int i = 0; i < table->Count(); ++i) {
    ImgFormatInfo& info = table->At(i);
    if (!(info.caps & CapFor(forWrite))) continue;
    if (lstrcmpiW(name, info.name) == 0) return &info;
    bool match = false;
    ForEachExtension(info, [&](LPCWSTR e) { match = match || lstrcmpiW(key, e) == 0; });
    if (match) return &info;
  }
  return nullptr;
}

}  // namespace

// The built-in formats head the table, so a name they serve is found before
// the plug-in folder is searched (which loads every plug-in once).
ImgFormatInfo* FindFormat(ImgFormatTable* table, LPCWSTR name, BYTE forWrite) {
  if (!name) return nullptr;
  table->registry->ScanBuiltins();
  if (ImgFormatInfo* builtin = FirstMatch(table, name, forWrite); builtin || table->registry->scanned) return builtin;
  table->registry->Scan();
  return FirstMatch(table, name, forWrite);
}

bool HasFormat(ImgFormatTable* table, LPCWSTR name, BYTE forWrite) {
  return name && FindFormat(table, name, forWrite);
}

bool GetExtensionPattern(ImgFormatTable* table, LPWSTR out, int capacity, BYTE forWrite) {
  TextOut text(out, capacity);
  table->registry->Scan();
  for (int i = 0; i < table->Count(); ++i) {
    if (Selected(table->At(i), forWrite)) AppendPattern(text, table->At(i));
  }
  return text.Finish() && !text.Empty();
}

bool GetFilterString(ImgFormatTable* table, LPWSTR out, int capacity, BYTE forWrite) {
  TextOut text(out, capacity);
  table->registry->Scan();
  for (int i = 0; i < table->Count(); ++i) {
    const ImgFormatInfo& info = table->At(i);
    if (!Selected(info, forWrite)) continue;
    WCHAR pattern[256];
    TextOut one(pattern, static_cast<int>(std::size(pattern)));
    AppendPattern(one, info);
    WCHAR title[64];
    wnsprintfW(title, static_cast<int>(std::size(title)), u"%s Formats (", info.name);
    text.Append(title);
    text.Append(pattern);
    text.Append(u")");
    text.EndString();
    text.Append(pattern);
    text.EndString();
  }
  return text.Finish() && table->Count() > 0;
}

int AddFormats(ImgFormatRegistry* registry, const ImgFormatDesc* declarations, ImgPlugin* plugin) {
  ImgFormatTable& table = registry->formats;
  for (const ImgFormatDesc* d = declarations; d && d->extensions && d->extensions[0]; ++d) {
    auto* info = static_cast<ImgFormatInfo*>(table.formats.Append(1, sizeof(ImgFormatInfo)));
    if (!info) break;
    info->plugin = plugin;
    info->caps = d->caps;
    CopyCut(info->description, static_cast<int>(std::size(info->description)), d->description, 64);
    CopyCut(info->name, static_cast<int>(std::size(info->name)), d->name, 23);
    CharUpperW(info->name);
    CopyExtensions(info->extensions, d->extensions);
  }
  return 1;
}
