/*
 * Decodes a dialog template held in memory into a DialogTemplate whose strings and creation data
 * still point into that memory. ParseDialogTemplate drives one Reader from front to back: header,
 * menu, class, title, optional font, then ReadItem for each of the cdit items. The offset is the
 * only position kept, so the order of the calls must match the layout. A read that would pass the
 * end makes the whole parse return false.
 */
#include "platform/kernel/dlgtemplate.h"

#include <cstring>

namespace z {
namespace {

constexpr DWORD kSetFont = 0x40;  // DS_SETFONT: the template carries a font

// Reads WORDs and strings of a template, refusing to run past its end.
class Reader {
 public:
  Reader(const BYTE* data, std::size_t size) : base_(data), size_(size) {}

  bool Record(void* out, std::size_t bytes) {
    if (offset_ + bytes > size_) return false;
    std::memcpy(out, base_ + offset_, bytes);
    offset_ += bytes;
    return true;
  }

  bool Word(WORD* out) { return Record(out, sizeof *out); }

  bool String(std::u16string_view* out) {
    auto* start = reinterpret_cast<const char16_t*>(base_ + offset_);
    std::size_t length = 0;
    for (WORD c;; ++length) {
      if (!Word(&c)) return false;
      if (c == 0) break;
    }
    *out = std::u16string_view(start, length);
    return true;
  }

  // 0 = none; 0xFFFF, id = a number; else a string.
  bool Field(DialogField* out) {
    WORD first;
    std::size_t at = offset_;
    if (!Word(&first)) return false;
    if (first == 0xFFFF) {
      out->isId = true;
      return Word(&out->id);
    }
    if (first == 0) return true;
    // The WORD just read was the first character of a string, so the offset goes back and String
    // counts it again.
    offset_ = at;
    return String(&out->text);
  }

  bool Bytes(WORD count, const BYTE** out) {
    if (offset_ + count > size_) return false;
    *out = base_ + offset_;
    offset_ += count;
    return true;
  }

  // Rounds the offset up to a multiple of 4: 18 becomes 20, and 20 stays. The result may lie past
  // the end, which the next Record then refuses.
  void AlignDword() { offset_ = (offset_ + 3) & ~std::size_t{3}; }

 private:
  const BYTE* base_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// The fields a template and its items share.
template <class Record, class Parsed>
void CopyFrame(const Record& record, Parsed* out) {
  out->style = record.style;
  out->exStyle = record.dwExtendedStyle;
  out->x = record.x;
  out->y = record.y;
  out->cx = record.cx;
  out->cy = record.cy;
}

bool ReadItem(Reader& in, DialogItem* item) {
  DLGITEMTEMPLATE record;
  in.AlignDword();
  if (!in.Record(&record, sizeof record)) return false;
  CopyFrame(record, item);
  item->id = record.id;
  if (!in.Field(&item->windowClass) || !in.Field(&item->title)) return false;
  if (!in.Word(&item->creationSize)) return false;
  return item->creationSize == 0 || in.Bytes(item->creationSize, &item->creationData);
}

}  // namespace

bool ParseDialogTemplate(const void* data, std::size_t size, DialogTemplate* out) {
  // The strings are viewed as char16_t in place, so an odd address is refused.
  if (!data || (reinterpret_cast<UINT_PTR>(data) & 1)) return false;
  Reader in(static_cast<const BYTE*>(data), size);
  DLGTEMPLATE record;
  if (!in.Record(&record, sizeof record)) return false;
  *out = DialogTemplate{};
  // From here on a failure leaves out partly filled.
  CopyFrame(record, out);
  if (!in.Field(&out->menu) || !in.Field(&out->windowClass) || !in.String(&out->title)) return false;
  if ((record.style & kSetFont) && (!in.Word(&out->pointSize) || !in.String(&out->face))) {
    return false;
  }
  out->items.resize(record.cdit);
  for (DialogItem& item : out->items) {
    if (!ReadItem(in, &item)) return false;
  }
  return true;
}

}  // namespace z
