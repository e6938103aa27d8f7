/*
 * Checks that resources of the test program, and of a second module loaded at run time, come back
 * with the right bytes, strings and dialog fields. A lookup goes through FindResourceW,
 * LoadResource and LockResource, and SizeofResource supplies the length that the bare pointer
 * lacks; a null module stands for the program itself. Data wraps that path and String wraps
 * LoadStringW, while the dialog tests pass the locked bytes on to the template parser. The
 * expected values are written out here, so they must change together with the resources.
 */
#include "platform/kernel/dlgtemplate.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/text.h"
#include "platform/user/styles.h"
#include "tests/platform/kernel/data/test_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns a copy, which stays valid after the module is unloaded. A resource that is not found
// gives an empty vector, so callers that index the result check its size first or rely on the
// resource being there.
std::vector<BYTE> Data(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(module, name, type);
  if (!found) return {};
  auto* p = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  return std::vector<BYTE>(p, p + SizeofResource(module, found));
}

// The returned count has to match the terminated text in the buffer. This also covers a missing
// string: LoadStringW must then return 0 and still leave an empty, terminated buffer, since
// lstrlenW reads it either way. The buffer holds 127 characters and the terminator.
std::u16string String(HMODULE module, UINT id) {
  WCHAR buffer[128];
  int n = LoadStringW(module, id, buffer, 128);
  EXPECT_EQ(n, lstrlenW(buffer));
  return buffer;
}

TEST(Resources, DialogTemplatesParseBack) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_PROGRAM), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  const void* data = LockResource(LoadResource(nullptr, found));
  // A template holds 32-bit fields, and its items start on 4-byte boundaries, so the block itself
  // has to be aligned as well.
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(data) % 4, 0u);
  z::DialogTemplate d;
  ASSERT_TRUE(z::ParseDialogTemplate(data, SizeofResource(nullptr, found), &d));
  // DS_SETFONT says that a font follows the title in the template; the point size and face checked
  // below depend on it.
  EXPECT_EQ(d.style, DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT);
  EXPECT_EQ(d.exStyle, WS_EX_TOPMOST);
  EXPECT_EQ(d.x, 10);
  EXPECT_EQ(d.cy, 90);
  EXPECT_EQ(d.title, u"Dediruz Er!");
  EXPECT_EQ(d.pointSize, 8);
  EXPECT_EQ(d.face, u"MS Sans Serif");
  EXPECT_FALSE(d.menu.isId || !d.menu.text.empty());

  const DWORD child = WS_CHILD | WS_VISIBLE;
  // The rows stand in the order of the template, because items are compared by position. An id of
  // 0xFFFF is -1 cut to 16 bits.
  const struct {
    WORD id;
    DWORD style;
    DWORD exStyle;
    WORD atom;  // 0: the class is a string
    std::u16string text;  // title, or the class when atom is 0
  } items[] = {
      {0xFFFF, child | SS_LEFT | WS_GROUP, 0, DLG_CLASS_STATIC, u"Switch to desired application"},
      {IDC_NOW, child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, DLG_CLASS_BUTTON, u"Now"},
      {IDC_LATER, child | BS_PUSHBUTTON, 0, DLG_CLASS_BUTTON, u"After 10s."},
      {IDC_AUTO, child | BS_AUTOCHECKBOX | WS_TABSTOP, 0, DLG_CLASS_BUTTON, u"Save automatically"},
      {IDC_EDIT, child | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 0, DLG_CLASS_EDIT, u""},
      {IDC_COMBO, child | CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 0, DLG_CLASS_COMBOBOX, u""},
      {IDC_TRACK, child | TBS_AUTOTICKS | WS_TABSTOP, WS_EX_STATICEDGE, 0, u"msctls_trackbar32"},
      {IDC_CTRL, child | BS_PUSHBUTTON, 0, DLG_CLASS_BUTTON, u"Push"},
      {0xFFFF, child | SS_ICON, 0, DLG_CLASS_STATIC, u""},
      {0xFFFF, child | BS_GROUPBOX, 0, DLG_CLASS_BUTTON, u"Group"},
  };
  // Must stop the test when it fails, as the loop and the checks after it index both lists up to
  // the last item.
  ASSERT_EQ(d.items.size(), std::size(items));
  for (std::size_t i = 0; i < d.items.size(); ++i) {
    const z::DialogItem& got = d.items[i];
    EXPECT_EQ(got.id, items[i].id) << i;
    EXPECT_EQ(got.style, items[i].style) << i;
    EXPECT_EQ(got.exStyle, items[i].exStyle) << i;
    // A window class is either a predefined number or a name, never both. Of these items only the
    // trackbar uses a name, so its row holds the class where the others hold the title.
    EXPECT_EQ(got.windowClass.isId, items[i].atom != 0) << i;
    if (items[i].atom) {
      EXPECT_EQ(got.windowClass.id, items[i].atom) << i;
      EXPECT_EQ(got.title.text, items[i].text) << i;
    } else {
      EXPECT_EQ(got.windowClass.text, items[i].text) << i;
    }
    // No item brings creation data of its own. A parser that misread the size field would also
    // start the next item at the wrong place.
    EXPECT_EQ(got.creationSize, 0) << i;
  }
  EXPECT_TRUE(d.items[8].title.isId);  // ICON's image is a resource id
  EXPECT_EQ(d.items[8].title.id, IDI_APP);
  EXPECT_EQ(d.items[1].x, 5);
  EXPECT_EQ(d.items[1].cy, 14);

  std::vector<BYTE> bytes = Data(nullptr, MAKEINTRESOURCEW(IDD_PROGRAM), RT_DIALOG);
  // Ten bytes end inside the fixed header, and one byte less than the whole ends inside the last
  // item. Both must be refused instead of being read past the given length.
  for (std::size_t cut : {std::size_t{10}, bytes.size() - 1}) {
    EXPECT_FALSE(z::ParseDialogTemplate(bytes.data(), cut, &d)) << cut;
  }
}

TEST(Resources, StringTables) {
  EXPECT_EQ(String(nullptr, IDS_TITLE), u"Zerko Screen Capture");
  EXPECT_EQ(String(nullptr, IDS_SAVED), u"Captured screen was saved successfully.");
  EXPECT_EQ(String(nullptr, IDS_QUOTE), u"Say \"hi\"\tnow");
  EXPECT_EQ(String(nullptr, IDS_UNICODE), u"Gr\u00fc\u00dfe \u20ac");
  EXPECT_EQ(String(nullptr, 778), u"");  // missing
  EXPECT_EQ(String(nullptr, IDS_TITLE + 1), u"");  // missing, in an existing block

  // The size includes the terminator: five elements take four characters, and the return value
  // counts what was copied, not the full length.
  WCHAR small[5];
  EXPECT_EQ(LoadStringW(nullptr, IDS_TITLE, small, 5), 4);
  EXPECT_EQ(std::u16string(small), u"Zerk");
  // With a size of 0 LoadStringW copies nothing. It stores a pointer to the text inside the
  // resource in the variable passed as the buffer. That text has no terminator, so only the
  // returned length of 20 says where it ends.
  const WCHAR* direct = nullptr;
  EXPECT_EQ(LoadStringW(nullptr, IDS_TITLE, reinterpret_cast<LPWSTR>(&direct), 0), 20);
  EXPECT_EQ(std::u16string(direct, 20), u"Zerko Screen Capture");
}

TEST(Resources, TypedAndRawData) {
  EXPECT_EQ(Data(nullptr, u"HI_RES_AWARE", u"CEUX"), (std::vector<BYTE>{1, 0}));
  // Names and types given as strings are found regardless of case.
  EXPECT_EQ(Data(nullptr, u"hi_res_aware", u"ceux"), (std::vector<BYTE>{1, 0}));
  EXPECT_EQ(Data(nullptr, u"MIXED", RT_RCDATA), (std::vector<BYTE>{2, 1, 3, 0, 0, 0, 'a', 'b', 'c', 0}));
  // A string of # and decimal digits means the number, so this is the same lookup as with
  // MAKEINTRESOURCEW; type 5 is RT_DIALOG.
  EXPECT_EQ(Data(nullptr, u"#21296", u"#5").size(), Data(nullptr, MAKEINTRESOURCEW(IDD_PROGRAM), RT_DIALOG).size());

  std::vector<BYTE> bitmap = Data(nullptr, MAKEINTRESOURCEW(IDB_BLUE), RT_BITMAP);
  ASSERT_GE(bitmap.size(), 40u);
  EXPECT_EQ(bitmap[0], 40);  // BITMAPINFOHEADER first: the file header is gone
  // The same image as plain data is 14 bytes longer, the size of the BITMAPFILEHEADER that a
  // bitmap resource goes without.
  EXPECT_EQ(Data(nullptr, u"FILEDATA", u"CEUX").size(), bitmap.size() + 14);

  // The error tells the two misses apart: CEUX exists but has no such name, while NOTYPE does not
  // exist at all.
  EXPECT_EQ(FindResourceW(nullptr, u"NOTHING", u"CEUX"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceW(nullptr, u"HI_RES_AWARE", u"NOTYPE"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

// An icon is stored in two levels. The group lists sizes and depths, and each entry's nId names an
// RT_ICON resource with the image, whose length must equal dwBytesInRes.
TEST(Resources, IconGroups) {
  std::vector<BYTE> group = Data(nullptr, MAKEINTRESOURCEW(IDI_APP), RT_GROUP_ICON);
  ASSERT_GE(group.size(), sizeof(GRPICONDIR));
  auto* dir = reinterpret_cast<const GRPICONDIR*>(group.data());
  EXPECT_EQ(dir->idType, 1);
  ASSERT_EQ(dir->idCount, 2);
  // Exactly one header and two entries, so the casts and both reads below stay inside the vector.
  ASSERT_EQ(group.size(), sizeof(GRPICONDIR) + 2 * sizeof(GRPICONDIRENTRY));
  auto* entries = reinterpret_cast<const GRPICONDIRENTRY*>(group.data() + sizeof(GRPICONDIR));
  const BYTE sizes[] = {16, 32};
  const WORD bits[] = {32, 32};
  for (int i = 0; i < 2; ++i) {
    GRPICONDIRENTRY entry = entries[i];  // a copy: the packed fields are not aligned
    EXPECT_EQ(entry.bWidth, sizes[i]);
    EXPECT_EQ(entry.wBitCount, bits[i]);  // from the image's header when the file leaves it 0
    EXPECT_EQ(entry.wPlanes, 1);
    std::vector<BYTE> image = Data(nullptr, MAKEINTRESOURCEW(entry.nId), RT_ICON);
    EXPECT_EQ(image.size(), entry.dwBytesInRes);
  }
  WORD first = entries[0].nId, second = entries[1].nId;
  EXPECT_EQ(Data(nullptr, MAKEINTRESOURCEW(first), RT_ICON)[0], 40);   // a DIB
  EXPECT_EQ(Data(nullptr, MAKEINTRESOURCEW(second), RT_ICON)[1], 'P');  // a PNG
}

TEST(Resources, LowestNumberOfAType) {
  EXPECT_EQ(z::LowestResourceId(nullptr, RT_GROUP_ICON), IDI_APP);
  EXPECT_EQ(z::LowestResourceId(nullptr, u"#14"), IDI_APP);
  // Strings are stored in blocks of 16, and block numbers start at 1: ids 0 to 15 are in block 1,
  // 16 to 31 in block 2. The result is thus a block number, not a string id.
  EXPECT_EQ(z::LowestResourceId(nullptr, RT_STRING), IDS_UNICODE / 16 + 1);  // the first of three blocks
  EXPECT_EQ(z::LowestResourceId(nullptr, u"CEUX"), 0);                       // named ones only
  // Zero also stands for a type the module does not have, so callers cannot tell that from a type
  // with named resources only.
  EXPECT_EQ(z::LowestResourceId(nullptr, RT_MENU), 0);
  HMODULE module = LoadLibraryW(z::DevicePath(ZERKO_BIN_DIR "/ZKernelTestModule.dll").c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(z::LowestResourceId(module, RT_DIALOG), IDD_MODULE);
  // Asked again while the module is loaded: a null module must still mean the program, not the
  // module loaded last.
  EXPECT_EQ(z::LowestResourceId(nullptr, RT_DIALOG), IDD_PROGRAM);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(Resources, EachModuleFindsOnlyItsOwn) {
  HMODULE module = LoadLibraryW(z::DevicePath(ZERKO_BIN_DIR "/ZKernelTestModule.dll").c_str());
  ASSERT_NE(module, nullptr);
  // Both modules have a resource of this name and type, differing in the first byte, so a lookup
  // in the wrong module shows at once.
  EXPECT_EQ(Data(module, u"HI_RES_AWARE", u"CEUX"), (std::vector<BYTE>{2, 0}));
  EXPECT_EQ(Data(nullptr, u"HI_RES_AWARE", u"CEUX"), (std::vector<BYTE>{1, 0}));
  EXPECT_EQ(String(module, IDS_MODULE), u"module string");
  EXPECT_EQ(String(nullptr, IDS_MODULE), u"");
  EXPECT_EQ(String(module, IDS_TITLE), u"");
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(IDD_MODULE), RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_MODULE), RT_DIALOG), nullptr);
  HRSRC programs = FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_PROGRAM), RT_DIALOG);
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(IDD_PROGRAM), RT_DIALOG), nullptr);
  // A resource handle only goes with the module it was found in; paired with another one it gives
  // null.
  EXPECT_EQ(LoadResource(module, programs), nullptr);  // another module's resource

  z::DialogTemplate d;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDD_MODULE), RT_DIALOG);
  ASSERT_TRUE(z::ParseDialogTemplate(LockResource(LoadResource(module, found)), SizeofResource(module, found), &d));
  EXPECT_EQ(d.style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION);
  EXPECT_EQ(d.title, u"Module");
  ASSERT_EQ(d.items.size(), 1u);
  EXPECT_EQ(d.items[0].style, WS_CHILD | WS_VISIBLE | SS_CENTER | WS_GROUP);

  EXPECT_TRUE(FreeLibrary(module));
  // The handle is stale now, and the lookup must fail. Loads are counted, so this holds only if
  // every earlier load of the module was matched by a FreeLibrary.
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(IDD_MODULE), RT_DIALOG), nullptr);  // unloaded
}

}  // namespace
