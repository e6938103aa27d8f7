// Builds dialog templates in memory, in the platform's DLGTEMPLATE form, so
// the framework's tests need no resource script.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/dlgtemplate.h"

namespace z::test {

// Holds the template as one run of WORDs: header first, then the items in call order. Get points
// into that vector, so a later Item call can leave the pointer dangling; take it after the last
// item.
class DialogTemplateBuilder {
 public:
  DialogTemplateBuilder(DWORD style, std::u16string title, SHORT cx, SHORT cy, std::u16string window_class = u"") {
    // DS_SETFONT is forced on because a point size and face name end the header below; without the
    // flag a reader would take them for the first item.
    DLGTEMPLATE head{style | DS_SETFONT, 0, 0, 0, 0, cx, cy};
    Append(&head, sizeof head);
    words_.push_back(0);  // no menu
    String(window_class.empty() ? nullptr : &window_class);
    String(&title);
    words_.push_back(8);
    std::u16string face = u"MS Sans Serif";
    String(&face);
  }

  DialogTemplateBuilder& Item(WORD id, WORD class_atom, std::u16string text, DWORD style, SHORT x, SHORT y, SHORT cx,
                              SHORT cy) {
    BeginItem(id, style, x, y, cx, cy);
    words_.push_back(0xFFFF);
    words_.push_back(class_atom);
    String(&text);
    words_.push_back(0);
    return *this;
  }

  DialogTemplateBuilder& Item(WORD id, std::u16string class_name, std::u16string text, DWORD style, SHORT x, SHORT y,
                              SHORT cx, SHORT cy) {
    BeginItem(id, style, x, y, cx, cy);
    String(&class_name);
    String(&text);
    words_.push_back(0);
    return *this;
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }
  size_t Size() const { return words_.size() * sizeof(WORD); }

 private:
  // Rounds up to whole words: 5 bytes take (5 + 1) / 2 = 3 words, the spare byte staying zero.
  void Append(const void* data, size_t bytes) {
    const size_t at = words_.size();
    words_.resize(at + (bytes + 1) / 2);
    std::memcpy(words_.data() + at, data, bytes);
  }
  void String(const std::u16string* text) {
    if (!text) {
      words_.push_back(0);
      return;
    }
    for (char16_t c : *text) words_.push_back(c);
    words_.push_back(0);
  }
  void BeginItem(WORD id, DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    // Items must start on a DWORD boundary, so an odd count of words, say 33, gets one word of
    // padding.
    if (words_.size() % 2) words_.push_back(0);
    DLGITEMTEMPLATE item{style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
    Append(&item, sizeof item);
    // Looked up after Append, whose resize may have moved the words.
    auto* head = reinterpret_cast<DLGTEMPLATE*>(words_.data());
    head->cdit++;
  }

  std::vector<WORD> words_;
};

}  // namespace z::test
