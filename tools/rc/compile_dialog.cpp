/*
 * Lays out parsed dialogs and string tables as the byte streams the platform loads. CompileDialog
 * writes a fixed header, the dialog's variable-length fields and then one item per control, in the
 * order a template reader walks them. CompileStringTables groups strings by id and emits a
 * resource for each block that holds at least one.
 */
#include "platform/kernel/dlgtemplate.h"
#include "tools/rc/compile.h"

namespace zrc {
namespace {

// The first word tells the form: 0xFFFF announces an id, 0 an absent field, anything else starts a
// text.
void WriteField(ByteWriter& out, const Field& field) {
  if (field.isId) {
    out.Word(0xFFFF);
    out.Word(field.id);
  } else if (field.text.empty()) {
    out.Word(0);
  } else {
    out.String(field.text);
  }
}

void WriteCoordinates(ByteWriter& out, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  for (SHORT v : {x, y, cx, cy}) out.Word(static_cast<WORD>(v));
}

}  // namespace

std::vector<std::uint8_t> CompileDialog(const DialogSpec& d) {
  ByteWriter out;
  static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);
  out.Dword(d.style);
  out.Dword(d.exStyle);
  out.Word(static_cast<WORD>(d.controls.size()));
  WriteCoordinates(out, d.x, d.y, d.cx, d.cy);
  WriteField(out, d.menu);
  WriteField(out, d.windowClass);
  out.String(d.caption);
  if (d.hasFont) {
    out.Word(d.pointSize);
    out.String(d.face);
  }
  for (const DialogControl& c : d.controls) {
    // Texts vary in length, so each item is padded to the DWORD boundary where readers look for
    // it.
    out.Align(4);
    out.Dword(c.style);
    out.Dword(c.exStyle);
    WriteCoordinates(out, c.x, c.y, c.cx, c.cy);
    out.Word(c.id);
    WriteField(out, c.windowClass);
    WriteField(out, c.title);
    out.Word(0);  // no creation data
  }
  return std::move(out.bytes());
}

std::vector<Resource> CompileStringTables(const std::map<WORD, std::u16string>& strings) {
  std::map<WORD, std::vector<const std::u16string*>> blocks;
  for (const auto& [id, text] : strings) {
    // Id 35 gives 35 >> 4 = 2, so block 3, and slot 35 & 15 = 3.
    auto& block = blocks[static_cast<WORD>((id >> 4) + 1)];
    block.resize(16, nullptr);
    block[id & 15] = &text;
  }
  std::vector<Resource> out;
  for (const auto& [number, block] : blocks) {
    ByteWriter data;
    for (const std::u16string* text : block) {
      // An unused slot still takes a zero length word; without it later strings would shift.
      data.Word(text ? static_cast<WORD>(text->size()) : 0);
      if (text) {
        for (char16_t c : *text) data.Word(c);
      }
    }
    out.push_back(Resource{ResId::Number(6), ResId::Number(number), std::move(data.bytes())});
  }
  return out;
}

}  // namespace zrc
