// Builds dialog templates in memory, in the form the resource compiler writes.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/dlgtemplate.h"
#include "platform/user/user.h"

namespace z::test {

// Appends a header and then items to one byte vector, keeping the header's item count up to date
// as they come. The template can therefore be used after any call to Item, and calls can be
// chained.
class DialogTemplateBuilder {
 public:
  DialogTemplateBuilder(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, std::u16string title,
                        std::u16string face = u"MS Sans Serif", WORD points = 8) {
    // The flag must be set before the header is copied, since it tells the reader that a point
    // size and a face name follow the title.
    if (!face.empty()) style |= DS_SETFONT;
    const DLGTEMPLATE t{style, exStyle, 0, x, y, cx, cy};
    Put(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Text(title);
    if (style & DS_SETFONT) {
      Word(points);
      Text(face);
    }
  }

  // A control of a predefined class (DLG_CLASS_*) or of a class named by text.
  DialogTemplateBuilder& Item(WORD classAtom, std::u16string text, WORD id, DWORD style, short x, short y, short cx,
                              short cy, DWORD exStyle = 0) {
    BeginItem(style, exStyle, x, y, cx, cy, id);
    // 0xFFFF says that a class atom follows; any other first word begins a class name.
    Word(0xFFFF);
    Word(classAtom);
    EndItem(text);
    return *this;
  }
  DialogTemplateBuilder& Item(std::u16string className, std::u16string text, WORD id, DWORD style, short x, short y,
                              short cx, short cy, DWORD exStyle = 0) {
    BeginItem(style, exStyle, x, y, cx, cy, id);
    Text(className);
    EndItem(text);
    return *this;
  }

  // Points into the vector: another Item call may move the bytes, and the builder must outlive the
  // pointer's use.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }
  const std::vector<BYTE>& Bytes() const { return bytes_; }

 private:
  void Put(const void* p, std::size_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void Word(WORD w) { Put(&w, sizeof w); }
  void Text(const std::u16string& s) {
    // The extra character is the terminating zero that ends each string in the template.
    Put(s.c_str(), (s.size() + 1) * sizeof(char16_t));
  }
  // Items must start on a 4-byte boundary, so zeros are added before the record. Each item becomes
  // a visible child whatever style was passed.
  void BeginItem(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    const DLGITEMTEMPLATE item{style | WS_CHILD | WS_VISIBLE, exStyle, x, y, cx, cy, id};
    Put(&item, sizeof item);
    // The item count lies at byte 8, behind the two 4-byte styles.
    WORD count = 0;
    std::memcpy(&count, bytes_.data() + 8, sizeof count);
    ++count;
    std::memcpy(bytes_.data() + 8, &count, sizeof count);
  }
  void EndItem(const std::u16string& text) {
    Text(text);
    Word(0);  // no creation data
  }

  std::vector<BYTE> bytes_;
};

}  // namespace z::test
