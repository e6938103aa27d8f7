/*
 * Loads a small test module and checks its handles, load counts, function lookup and names, then
 * where bare names are searched and how bad files are refused. Each successful load must be
 * matched by one FreeLibrary, because the counts live in the process and later tests load the same
 * module again.
 */
#include "platform/kernel/errors.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

const std::string kModuleHost = ZERKO_BIN_DIR "/ZKernelTestModule.dll";

using IntFunction = int (*)();
using HandleFunction = HMODULE (*)();

TEST(Modules, LoadByFullPathWithCounts) {
  std::u16string path = z::DevicePath(kModuleHost);
  HMODULE module = LoadLibraryW(path.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(LoadLibraryW(path.c_str()), module);  // counted, same handle

  auto answer = reinterpret_cast<IntFunction>(GetProcAddressW(module, u"ZTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(reinterpret_cast<IntFunction>(GetProcAddress(module, "ZTestAnswer")), answer);
  auto own = reinterpret_cast<HandleFunction>(GetProcAddressW(module, u"ZTestOwnHandle"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own(), module);  // the handle is the module's own address
  // A number in place of a name asks for the function by its ordinal, here 7.
  auto seventh = reinterpret_cast<IntFunction>(GetProcAddressW(module, MAKEINTRESOURCEW(7)));
  ASSERT_NE(seventh, nullptr);
  EXPECT_EQ(seventh(), 7);

  EXPECT_EQ(GetProcAddressW(module, u"ZGetVersion"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // Found in the platform library the module links, but not the module's own.
  EXPECT_EQ(GetProcAddress(module, "LoadLibraryW"), nullptr);

  WCHAR name[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(module, name, MAX_PATH), 0u);
  EXPECT_EQ(std::u16string(name), path);
  // Lookup by bare name ignores case. It adds no load either: two loads were made, and the third
  // FreeLibrary below fails.
  EXPECT_EQ(GetModuleHandleW(u"zkerneltestmodule.DLL"), module);
  EXPECT_EQ(GetModuleHandleW(path.c_str()), module);

  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_NE(GetModuleHandleW(u"ZKernelTestModule.dll"), nullptr);  // one load left
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(module));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Modules, BareNamesComeFromTheProgramsFolderOnly) {
  HMODULE module = LoadLibraryW(u"ZKernelTestModule.dll");
  ASSERT_NE(module, nullptr);
  FreeLibrary(module);

  std::string folder = z::test::MakeTempDir("cwd");
  // The copy has a name that the program's folder lacks, so only a search of the current folder
  // could find it.
  std::filesystem::copy_file(kModuleHost, folder + "/CwdOnly.dll");
  std::string previous = std::filesystem::current_path();
  ASSERT_EQ(chdir(folder.c_str()), 0);
  EXPECT_EQ(LoadLibraryW(u"CwdOnly.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // The current folder belongs to the whole process and is put back before the load by full path.
  ASSERT_EQ(chdir(previous.c_str()), 0);
  HMODULE byPath = LoadLibraryW(z::DevicePath(folder + "/CwdOnly.dll").c_str());
  EXPECT_NE(byPath, nullptr);
  EXPECT_TRUE(FreeLibrary(byPath));
}

TEST(Modules, RefuseWhatIsNotAModule) {
  EXPECT_EQ(LoadLibraryW(u"NoSuchModule.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // The file exists but is no library, which gives ERROR_BAD_EXE_FORMAT instead of the not-found
  // error above.
  std::string text = z::test::MakeTempDir("text") + "/Fake.dll";
  FILE* f = fopen(text.c_str(), "w");
  fputs("not a module", f);
  fclose(f);
  EXPECT_EQ(LoadLibraryW(z::DevicePath(text).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  EXPECT_EQ(GetModuleHandleW(u"NoSuchModule.dll"), nullptr);
}

TEST(Modules, TheProgramIsModuleNull) {
  HMODULE program = GetModuleHandleW(nullptr);
  ASSERT_NE(program, nullptr);
  // The constant lies in the program's own image, so its address must lead to the program's
  // handle.
  EXPECT_EQ(z::ModuleFromAddress(reinterpret_cast<const void*>(&kModuleHost)), program);
  EXPECT_EQ(GetModuleHandleW(u"kernel_modules_test"), program);
}

}  // namespace
