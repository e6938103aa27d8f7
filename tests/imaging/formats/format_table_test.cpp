// The format table with the built-in formats only, and its declarations.
#include <gtest/gtest.h>

#include <string>

#include "imaging/core/base/processing_abort.h"
#include "imaging/formats/img_format_registry.h"
#include "io/mem_stream.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_support.h"

namespace {

// Checks lookup, pattern lists and codec creation when no plug-ins are there to be found. Each
// test starts without a registry and with an empty plug-in folder, so GetFormatTable begins
// unfilled and the first lookup brings in the built-in formats. Text and Strings turn the table's
// zero-terminated text into values that can be compared, with null read as empty by Text.
std::u16string Text(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(); }

// Zero-terminated strings up to the empty one.
std::vector<std::u16string> Strings(const WCHAR* s) {
  std::vector<std::u16string> out;
  // Each step skips the string just stored and its terminator, so the list must end with an empty
  // string.
  for (; *s; s += out.back().size() + 1) out.emplace_back(s);
  return out;
}

// The registry is shared by the whole process, so it is destroyed on both sides of a test;
// otherwise formats found under one folder would show up under another.
class BuiltinFormats : public testing::Test {
 protected:
  void SetUp() override {
    DestroyRegistry();
    SetPluginFolderForTests(z::DevicePath(z::test::MakeTempDir("noplugins")).c_str());
  }
  void TearDown() override {
    DestroyRegistry();
    SetPluginFolderForTests(nullptr);
  }
};

TEST_F(BuiltinFormats, OnlyBmpAndWbmp) {
  ImgFormatTable* table = GetFormatTable();
  EXPECT_EQ(table->registry->scanned, 0);
  // This lookup fills the table, so the counts below must come after it.
  ASSERT_NE(FindFormat(table, u"x.bmp", 0), nullptr);
  EXPECT_EQ(GetRegistry()->PluginCount(), 1);
  ASSERT_EQ(table->Count(), 2);
  EXPECT_EQ(Text(table->At(0).name), u"BMP");
  EXPECT_EQ(Text(table->At(0).description), u"Window and OS2 Bitmap Format");
  EXPECT_EQ(table->At(0).caps, IMGCAP_READ | IMGCAP_WRITE);
  EXPECT_EQ(Text(table->At(1).name), u"WBMP");
  EXPECT_EQ(table->At(1).caps, IMGCAP_READ);
  EXPECT_EQ(table->At(0).plugin, GetRegistry()->Plugin(0));
}

TEST_F(BuiltinFormats, FindFormatByExtensionOrName) {
  struct Case {
    const char16_t* name;
    BYTE forWrite;
    const char16_t* found;  // null: none
  } cases[] = {
      {u"picture.BMP", 0, u"BMP"},   {u"bmp", 0, u"BMP"},          {u"BMP", 1, u"BMP"},
      {u"\\Storage Card\\x.2bp", 1, u"BMP"}, {u"image.WBMP", 1, nullptr}, {u"image.WBMP", 0, u"WBMP"},
      {u"WBMP", 0, u"WBMP"},         {u"x.bmp.gz", 0, nullptr},     {u"x.jpg", 1, nullptr},
      {u"", 0, nullptr},
  };
  ImgFormatTable* table = GetFormatTable();
  for (const Case& c : cases) {
    ImgFormatInfo* info = FindFormat(table, c.name, c.forWrite);
    // A missing format and a null expectation both become empty text, so one comparison serves
    // both. Only the last extension counts (x.bmp.gz finds nothing), and WBMP is hidden from
    // writers because it can only be read.
    EXPECT_EQ(info ? Text(info->name) : u"", Text(c.found)) << std::string(c.name, c.name + Text(c.name).size());
    EXPECT_EQ(HasFormat(table, c.name, c.forWrite), c.found != nullptr);
  }
}

// A null name is answered before any discovery starts.
TEST_F(BuiltinFormats, HasFormatOfNoNameStartsNoDiscovery) {
  ImgFormatTable* table = GetFormatTable();
  EXPECT_FALSE(HasFormat(table, nullptr, 0));
  EXPECT_EQ(table->registry->scanned, 0);
}

TEST_F(BuiltinFormats, ExtensionPatterns) {
  WCHAR out[128];
  ASSERT_TRUE(GetExtensionPattern(GetFormatTable(), out, 128, 0));
  EXPECT_EQ(Text(out), u"*.2bp;*.bmp;*.wbmp");
  ASSERT_TRUE(GetExtensionPattern(GetFormatTable(), out, 128, 1));
  EXPECT_EQ(Text(out), u"*.2bp;*.bmp");
  // What does not fit is not written at all.
  EXPECT_FALSE(GetExtensionPattern(GetFormatTable(), out, 10, 0));
  EXPECT_EQ(Text(out), u"");
}

// The list holds pairs of label and pattern, each zero-terminated, with an empty string at the
// end. The first label alone has 25 characters, so a buffer of 20 yields an empty list.
TEST_F(BuiltinFormats, FilterStrings) {
  WCHAR out[256];
  ASSERT_TRUE(GetFilterString(GetFormatTable(), out, 256, 1));
  EXPECT_EQ(Strings(out), (std::vector<std::u16string>{u"BMP Formats (*.2bp;*.bmp)", u"*.2bp;*.bmp"}));
  ASSERT_TRUE(GetFilterString(GetFormatTable(), out, 256, 0));
  EXPECT_EQ(Strings(out), (std::vector<std::u16string>{u"BMP Formats (*.2bp;*.bmp)", u"*.2bp;*.bmp",
                                                       u"WBMP Formats (*.wbmp)", u"*.wbmp"}));
  EXPECT_FALSE(GetFilterString(GetFormatTable(), out, 20, 0));
  EXPECT_TRUE(Strings(out).empty());
}

TEST_F(BuiltinFormats, DeclarationsAreCopiedAndCut) {
  ImgFormatRegistry* r = GetRegistry();
  r->Scan();
  const int before = r->formats.Count();
  const ImgFormatDesc empty[] = {{u"Nothing", u"NIL", u"\0", IMGCAP_READ}, {u"Later", u"LTR", u"ltr\0", IMGCAP_READ}};
  // An entry with no extensions ends the declarations, so the valid one after it is not added
  // either.
  AddFormats(r, empty, nullptr);
  EXPECT_EQ(r->formats.Count(), before);

  const std::u16string longText(100, u'd');
  const ImgFormatDesc declared[] = {
      {longText.c_str(), u"averyveryverylongformatname", u"aaaaaaaaaaaaaaaaaaaa\0bbbbbbbbbbbbbbbbbbbb\0cccccccccccccccccccc\0dd\0",
       IMGCAP_READ | 0x1234},
      {nullptr, nullptr, nullptr, 0}};
  AddFormats(r, declared, nullptr);
  ASSERT_EQ(r->formats.Count(), before + 1);
  const ImgFormatInfo& info = r->formats.At(before);
  // The description is cut to 64 characters, the name to 23 and put in capitals. Three extensions
  // of 20 with their terminators take 63, and the final one makes 64; "dd" would need 67.
  EXPECT_EQ(Text(info.description), longText.substr(0, 64));
  EXPECT_EQ(Text(info.name), u"AVERYVERYVERYLONGFORMAT");
  EXPECT_EQ(info.caps, IMGCAP_READ | 0x1234);
  // Whole extensions as long as they fit with the final terminator.
  EXPECT_EQ(Strings(info.extensions),
            (std::vector<std::u16string>{u"aaaaaaaaaaaaaaaaaaaa", u"bbbbbbbbbbbbbbbbbbbb", u"cccccccccccccccccccc"}));
  // The cut name is the one that finds the format, in either case.
  EXPECT_EQ(FindFormat(&r->formats, u"averyveryverylongformat", 0), &r->formats.At(before));
}

// WBMP mode needs a name whose extension is wbmp; the format name alone
// gives the codec in BMP mode.
TEST_F(BuiltinFormats, BuiltinCodecsAreMadeByName) {
  struct Case {
    const char16_t* name;
    int readsWbmp;
  } cases[] = {{u"\\x\\picture.wbmp", 1}, {u"WBMP", 0}, {u"x.bmp", 0}};
  for (const Case& c : cases) {
    ImgLoader* loader = nullptr;
    ASSERT_TRUE(CreateImgLoader(&loader, c.name));
    ASSERT_NE(loader, nullptr);
    BYTE wbmp[14] = {0, 0, 8, 1, 0xFF};
    ImgStream* stream = nullptr;
    OpenMemStream(&stream, wbmp, sizeof wbmp);
    ImgBits info;
    info.Reset();
    // All the codecs get the same bytes, so only the name they were made with can change the
    // answer.
    EXPECT_EQ(loader->ReadInfo(stream, &info, nullptr), c.readsWbmp);
    stream->Destroy();
    loader->Release();
  }
  ImgLoader* loader = nullptr;
  EXPECT_FALSE(CreateImgLoader(&loader, u"picture.jpg"));
  EXPECT_EQ(loader, nullptr);
}

TEST_F(BuiltinFormats, AbortBeforeAnyRegistryRunsNoDiscovery) {
  DestroyRegistry();
  AbortLoading();
  EXPECT_EQ(GetRegistry()->scanned, 0);
  // The flag is shared by the process; reading it with exchange also clears it, so the request
  // does not reach later tests.
  EXPECT_EQ(processingAbortFlag.exchange(0), 1);
}

}  // namespace
