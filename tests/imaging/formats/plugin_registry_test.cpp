// Discovery and use of codec plug-ins built as separate modules: what is
// registered, what stays loaded, calls through the shared tables in both
// directions, abort requests, and faults and exceptions inside plug-ins.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "imaging/core/base/processing_abort.h"
#include "imaging/formats/codec/fault_guard.h"
#include "imaging/formats/img_format_registry.h"
#include "io/mem_stream.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kAllPlugins[] = {"ZImgTestRaw.dll", "ZImgTestFault.dll", "ZImgTestThrow.dll", "ZImgTestOld.dll",
                                   "ZImgTestNoFormats.dll"};

std::string PluginBuild(const std::string& name) { return std::string(ZERKO_TEST_PLUGIN_DIR) + "/" + name; }

bool Loaded(const char16_t* name) { return GetModuleHandleW(name) != nullptr; }

// Counts the bitmaps made through it; everything else as the default does.
class CountingAlloc final : public MemAlloc {
 public:
  BYTE CreateDib(DibDesc* out, LONG w, LONG h, int bits, const DWORD* e, int n) override {
    ++dibs;
    return GetDefaultMemAlloc()->CreateDib(out, w, h, bits, e, n);
  }
  int FreeDib(DibDesc* d) override { return GetDefaultMemAlloc()->FreeDib(d); }
  void* Alloc(std::size_t n) override { return GetDefaultMemAlloc()->Alloc(n); }
  void* Realloc(void* p, std::size_t n) override { return GetDefaultMemAlloc()->Realloc(p, n); }
  void Free(void* p) override { GetDefaultMemAlloc()->Free(p); }
  void* AllocAligned(std::size_t n, std::size_t a) override { return GetDefaultMemAlloc()->AllocAligned(n, a); }
  void FreeAligned(void* p) override { GetDefaultMemAlloc()->FreeAligned(p); }
  MemAlloc* Release() override { return this; }
  std::atomic<int> dibs{0};
};

class PluginFolder : public testing::Test {
 protected:
  void SetUp() override {
    DestroyRegistry();
    folder_ = z::test::MakeTempDir("plugins");
    SetPluginFolderForTests(z::DevicePath(folder_).c_str());
  }
  void TearDown() override {
    DestroyRegistry();
    SetPluginFolderForTests(nullptr);
    SetMemAlloc(nullptr);
  }
  void Copy(const std::string& name, const std::string& as = "") {
    fs::copy_file(PluginBuild(name), folder_ + "/" + (as.empty() ? name : as));
  }
  void CopyAll() {
    for (const char* p : kAllPlugins) Copy(p);
  }
  std::string folder_;
};

std::u16string Name(const ImgFormatInfo& info) { return info.name; }

std::set<std::u16string> FormatNames() {
  std::set<std::u16string> names;
  ImgFormatTable* table = GetFormatTable();
  table->registry->Scan();
  for (int i = 0; i < table->Count(); ++i) names.insert(Name(table->At(i)));
  return names;
}

TEST_F(PluginFolder, OnlyWellFormedModulesOfThePatternAreRegistered) {
  CopyAll();
  fs::create_directory(folder_ + "/ZImgDirectory.dll");
  std::ofstream(folder_ + "/ZImgJunk.dll") << "not a module";
  Copy("ZImgTestRaw.dll", "NotZImg.dll");
  Copy("ZImgTestRaw.dll", "ZImgTestRaw.so");

  EXPECT_EQ(FormatNames(),
            (std::set<std::u16string>{u"BMP", u"WBMP", u"TRAW", u"TBMP", u"TVID", u"FLT", u"THR"}));
  // The built-in module, then the raw, fault and throw plug-ins.
  EXPECT_EQ(GetRegistry()->PluginCount(), 4);
  // The built-in formats come first and keep "bmp".
  ImgFormatTable* table = GetFormatTable();
  EXPECT_EQ(Name(table->At(0)), u"BMP");
  EXPECT_EQ(FindFormat(table, u"x.bmp", 1)->plugin, GetRegistry()->Plugin(0));
  // Discovery leaves no plug-in loaded.
  for (const char16_t* m : {u"ZImgTestRaw.dll", u"ZImgTestFault.dll", u"ZImgTestThrow.dll", u"ZImgTestOld.dll"}) {
    EXPECT_FALSE(Loaded(m));
  }
}

// A name the built-in codecs serve needs no plug-in; the first name they do
// not serve searches the folder, and the built-in formats still come first.
TEST_F(PluginFolder, TheFolderIsSearchedForTheFirstNameTheBuiltinsDoNotServe) {
  CopyAll();
  ImgFormatTable* table = GetFormatTable();
  for (const char16_t* builtin : {u"x.bmp", u"WBMP", u"x.2bp"}) ASSERT_NE(FindFormat(table, builtin, 0), nullptr);
  EXPECT_EQ(table->registry->scanned, 0);
  EXPECT_EQ(GetRegistry()->PluginCount(), 1);

  ImgFormatInfo* raw = FindFormat(table, u"x.traw", 0);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(Name(*raw), u"TRAW");
  EXPECT_EQ(GetRegistry()->PluginCount(), 4);
  EXPECT_EQ(Name(table->At(0)), u"BMP");
  // A name nobody serves after the search asks for no second one.
  EXPECT_EQ(FindFormat(table, u"x.none", 0), nullptr);
  EXPECT_EQ(GetRegistry()->PluginCount(), 4);
}

TEST_F(PluginFolder, AFolderWithoutPluginsHasTheBuiltinFormatsOnly) {
  EXPECT_EQ(FormatNames(), (std::set<std::u16string>{u"BMP", u"WBMP"}));
  EXPECT_EQ(GetRegistry()->PluginCount(), 1);
}

// "TRAW", width, height (16-bit), then top-down rows of blue, green, red.
std::vector<std::uint8_t> RawFile(int width, int height) {
  std::vector<std::uint8_t> f = {'T', 'R', 'A', 'W', static_cast<std::uint8_t>(width), 0,
                                 static_cast<std::uint8_t>(height), 0};
  for (int i = 0; i < width * height * 3; ++i) f.push_back(static_cast<std::uint8_t>(i * 7));
  return f;
}

struct Bits {
  ImgBits bits;
  Bits() { bits.Reset(); }
  ~Bits() { bits.ReleasePixels(); }
};

struct Stream {
  ImgStream* s = nullptr;
  explicit Stream(std::vector<std::uint8_t>& data) { OpenMemStream(&s, data.data(), static_cast<INT>(data.size())); }
  ~Stream() { s->Destroy(); }
};

TEST_F(PluginFolder, CodecsOfAPluginWorkThroughTheSharedTables) {
  Copy("ZImgTestRaw.dll");
  CountingAlloc counting;
  SetPluginMemAlloc(&counting);

  ImgLoader* loader = nullptr;
  ASSERT_TRUE(CreateImgLoader(&loader, u"\\pictures\\a.TRAW"));
  EXPECT_EQ(GetMemAlloc(), &counting);  // through the built-in module's entry
  EXPECT_TRUE(Loaded(u"ZImgTestRaw.dll"));

  std::vector<std::uint8_t> file = RawFile(5, 3);
  Bits b;
  {
    Stream in(file);
    ASSERT_EQ(Guarded([&] { return loader->Load(in.s, &b.bits, nullptr); }), IMGERR_OK);
  }
  EXPECT_EQ(counting.dibs.load(), 1);  // the plug-in's pixels come from the program's allocator
  EXPECT_EQ(b.bits.header->biWidth, 5);
  EXPECT_EQ(b.bits.origWidth, 5);
  EXPECT_EQ(std::u16string(b.bits.encoding), u"Test Raw");
  // Top row of the file is the top row of the image (the last in memory).
  const auto* px = static_cast<const std::uint8_t*>(b.bits.bits);
  EXPECT_EQ(px[2 * 16 + 3], file[8 + 3]);

  // And back out through the plug-in's Save.
  std::vector<std::uint8_t> out(file.size());
  {
    Stream o(out);
    EXPECT_EQ(Guarded([&] { return loader->Save(o.s, &b.bits, nullptr, 80); }), IMGERR_OK);
  }
  EXPECT_EQ(out, file);
  loader->Release();
  // Once used, the module stays.
  EXPECT_TRUE(Loaded(u"ZImgTestRaw.dll"));
  SetPluginMemAlloc(GetDefaultMemAlloc());
}

TEST_F(PluginFolder, AbortReachesThePluginsCodec) {
  Copy("ZImgTestRaw.dll");
  ImgLoader* loader = nullptr;
  ASSERT_TRUE(CreateImgLoader(&loader, u"a.traw"));
  std::vector<std::uint8_t> file = RawFile(4, 10);
  ImgLoadOptions o = DefaultLoadOptions();
  static int rows;
  rows = 0;
  o.progress = [](int, const int*, int, void*) {
    if (++rows == 2) AbortLoading();
    return 1;
  };
  Bits b;
  Stream in(file);
  EXPECT_EQ(Guarded([&] { return loader->Load(in.s, &b.bits, &o); }), IMGERR_ABORTED);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(b.bits.bitmap, nullptr);
  loader->Release();
  EXPECT_EQ(processingAbortFlag.exchange(0), 1);
}

// Signals (the fault module) and C++ exceptions (the throwing module) inside
// every entry of a codec, and in creating one.
TEST_F(PluginFolder, FaultsAndExceptionsInsideAPluginBecomeInternalErrors) {
  Copy("ZImgTestFault.dll");
  Copy("ZImgTestThrow.dll");
  for (const char16_t* name : {u"segv.flt", u"ill.flt", u"fpe.flt", u"bus.flt", u"stack.flt", u"x.thr"}) {
    SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
    ImgLoader* loader = nullptr;
    ASSERT_TRUE(CreateImgLoader(&loader, name));
    std::vector<std::uint8_t> file(16, 0);
    Bits b;
    Stream in(file);
    EXPECT_EQ(Guarded([&] { return loader->Load(in.s, &b.bits, nullptr); }), IMGERR_INTERNAL);
    EXPECT_EQ(Guarded([&] { return loader->ReadInfo(in.s, &b.bits, nullptr); }), IMGERR_INTERNAL);
    EXPECT_EQ(Guarded([&] { return loader->Save(in.s, &b.bits, nullptr, 90); }), IMGERR_INTERNAL);
    loader->Release();
  }
  for (const char16_t* name : {u"create.flt", u"create.thr"}) {
    ImgLoader* loader = nullptr;
    EXPECT_FALSE(CreateImgLoader(&loader, name));
    EXPECT_EQ(loader, nullptr);
  }
}

TEST_F(PluginFolder, VideoEntriesNeedTheVideoCapability) {
  Copy("ZImgTestRaw.dll");
  int value = 0;
  EXPECT_FALSE(CreateVideoDemux(&value, u"x.traw"));
  EXPECT_FALSE(CreateOutput(&value, nullptr, nullptr));  // no module with that entry is loaded yet
  EXPECT_TRUE(CreateVideoDemux(&value, u"x.tvid"));
  EXPECT_EQ(value, 42);
  EXPECT_FALSE(CreateVideoCodec(&value, u"x.tvid"));  // the module has no such entry
  EXPECT_TRUE(CreateOutput(&value, nullptr, nullptr));
  EXPECT_EQ(value, 7);
  int second = 3, third = 5;
  EXPECT_FALSE(CreateVideoFormat(&value, u"x.traw", &second, &third));
  EXPECT_TRUE(CreateVideoFormat(&value, u"x.tvid", &second, &third));
  EXPECT_EQ(value, 8);  // all four values reach the module
}

TEST_F(PluginFolder, AModuleThatCannotBeLoadedLaterGivesNoCodec) {
  Copy("ZImgTestRaw.dll");
  EXPECT_TRUE(HasFormat(GetFormatTable(), u"a.traw", 0));
  fs::remove(folder_ + "/ZImgTestRaw.dll");
  ImgLoader* loader = nullptr;
  EXPECT_FALSE(CreateImgLoader(&loader, u"a.traw"));
  EXPECT_TRUE(HasFormat(GetFormatTable(), u"a.traw", 0));
}

TEST_F(PluginFolder, RegisteredListsNeedNoSearch) {
  Copy("ZImgTestRaw.dll");
  ImgPluginEntry entry{u"ZImgTestRaw.dll", {{u"Listed Raw", u"TRAW", u"traw\0", IMGCAP_READ | IMGCAP_WRITE}}};
  RegisterPlugins(&entry, 1);
  EXPECT_EQ(FormatNames(), (std::set<std::u16string>{u"BMP", u"WBMP", u"TRAW"}));
  EXPECT_FALSE(Loaded(u"ZImgTestRaw.dll"));
  ImgLoader* loader = nullptr;
  ASSERT_TRUE(CreateImgLoader(&loader, u"a.traw"));
  loader->Release();
  RegisterPlugins(&entry, 1);  // the registry exists: nothing happens
  EXPECT_EQ(GetRegistry()->PluginCount(), 2);
}

TEST_F(PluginFolder, AllocatorBeforeAnyRegistry) {
  DestroyRegistry();
  EXPECT_EQ(SetPluginMemAlloc(nullptr), 1);
  CountingAlloc counting;
  EXPECT_EQ(SetPluginMemAlloc(&counting), 1);
  EXPECT_EQ(GetRegistry()->allocator, &counting);
  // The built-in module takes it at discovery.
  FormatNames();
  EXPECT_EQ(GetMemAlloc(), &counting);
  SetPluginMemAlloc(GetDefaultMemAlloc());
}

// Everything else of a module stays inside it.
TEST(PluginModules, ExportOnlyTheirEntryPoints) {
  for (const char* name : kAllPlugins) {
    std::string out = z::test::CaptureCommand({"nm", "-D", "--defined-only", PluginBuild(name)});
    std::istringstream lines(out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      std::string symbol = line.substr(line.rfind(' ') + 1);
      // Section bounds the linker defines in every module.
      if (symbol == "__bss_start" || symbol == "_edata" || symbol == "_end") continue;
      EXPECT_EQ(symbol.rfind("Z", 0), 0u) << name << ": " << symbol;
      ++count;
    }
    EXPECT_GE(count, 1) << name;
  }
}

}  // namespace
