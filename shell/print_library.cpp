/*
 * Reaches an optional library by name at run time, so the program works without it. A small owner
 * object loads the library for the length of a call and hands out its exports; a missing library
 * and a missing export both show up as a null function, which the callers turn into failure or no
 * action.
 */
#include "shell/print_library.h"

#include "platform/kernel/kernel.h"
#include "shell/module_sibling.h"

namespace {

constexpr LPCWSTR kSharedPrintLibrary = u"\\Windows\\Shared\\ZmPrint.dll";

using PrintFileFn = int (*)(LPCWSTR path);
using PrintBufferFn = int (*)(LPCVOID bytes, DWORD size, LPCWSTR jobName);
using GetPrinterDCFn = HDC (*)();
using DeletePrinterDCFn = void (*)(HDC printerDC);

// -1 until first asked, then 0 or 1 for the rest of the run; a failed load is remembered too.
LONG printAnswer = -1;

// Owns the library for one call.
class PrintLibrary {
 public:
  PrintLibrary() : module_(LoadPrintLibrary()) {}
  // A copy would free the same module handle a second time.
  PrintLibrary(const PrintLibrary&) = delete;
  PrintLibrary& operator=(const PrintLibrary&) = delete;
  ~PrintLibrary() {
    if (module_) FreeLibrary(module_);
  }
  template <typename Fn> Fn Export(LPCSTR name) const {
    // Fn must match the export's real signature, since the cast checks nothing.
    return module_ ? reinterpret_cast<Fn>(GetProcAddress(module_, name)) : nullptr;
  }

 private:
  HMODULE module_;
};

}  // namespace

HMODULE LoadPrintLibrary() {
  // The shared copy wins whenever the file exists; if it then fails to load, the one beside the
  // program is not tried.
  if (GetFileAttributesW(kSharedPrintLibrary) != INVALID_FILE_ATTRIBUTES) return LoadLibraryW(kSharedPrintLibrary);
  WCHAR beside[MAX_PATH];
  return GetModuleSiblingPath(beside, u"ZmPrint.dll", nullptr) ? LoadLibraryW(beside) : nullptr;
}

BOOL IsPrintingAvailable() {
  if (printAnswer < 0) {
    HMODULE library = LoadPrintLibrary();
    printAnswer = library ? 1 : 0;
    // Only the answer is kept, so the reference taken by the test load is given back.
    if (library) FreeLibrary(library);
  }
  return printAnswer;
}

BOOL PrintFile(LPCWSTR path) {
  PrintLibrary library;
  auto print = library.Export<PrintFileFn>("ZShellPrintFile");
  // Zero counts as success; only negative results are failures.
  return print && print(path) >= 0;
}

BOOL PrintBuffer(LPCVOID bytes, DWORD size, LPCWSTR jobName) {
  PrintLibrary library;
  auto print = library.Export<PrintBufferFn>("ZShellPrintBuffer");
  return print && print(bytes, size, jobName) >= 0;
}

HDC GetPrinterDC() {
  PrintLibrary library;
  auto get = library.Export<GetPrinterDCFn>("ZShellGetPrinterDC");
  return get ? get() : nullptr;
}

void DeletePrinterDC(HDC printerDC) {
  PrintLibrary library;
  if (auto release = library.Export<DeletePrinterDCFn>("ZShellDeletePrinterDC")) release(printerDC);
}
