// The print library's exports: files and buffers printed as jobs of the
// default destination, and a memory DC of its page that becomes a job when
// it is deleted. Results of at least 0 mean success.
#include <filesystem>
#include <fstream>
#include <string>

#include "companions/zmprint/cups_jobs.h"
#include "imaging/core/image.h"
#include "imaging/formats/codec/img_load_options.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"

#define Z_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Removes a temporary job file when the call ends.
class JobFile {
 public:
  explicit JobFile(const std::string& extension) : path_(TemporaryJobFile(extension)) {}
  JobFile(const JobFile&) = delete;
  JobFile& operator=(const JobFile&) = delete;
  ~JobFile() {
    if (!path_.empty()) std::filesystem::remove(path_);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The image as a BMP page document, fitted to the paper.
int PrintImage(Image& image, const std::string& title) {
  JobFile document(".bmp");
  if (document.Path().empty()) return -1;
  if (image.SaveFile(z::DevicePath(document.Path()).c_str(), nullptr, 100) != 0) return -1;
  return PrintFileToDefault(document.Path(), title, true) ? 0 : -1;
}

}  // namespace

// An image in any format our loader reads, as one page.
Z_EXPORT int ZShellPrintFile(LPCWSTR path) {
  if (!path) return -1;
  Image image;
  // Full colour: the page gets the picture's own 24 bits.
  ImgLoadOptions options{};
  options.size = sizeof options;
  options.flags = IMGOPT_TRUE_COLOR;
  if (image.LoadFile(path, &options) != 0) return -1;
  LPCWSTR name = StrRChrW(path, nullptr, u'\\');
  return PrintImage(image, z::Utf8FromWide(name ? name + 1 : path));
}

// Bytes of a document CUPS can type itself (PDF, PostScript, images, text).
Z_EXPORT int ZShellPrintBuffer(LPCVOID bytes, DWORD size, LPCWSTR jobName) {
  if (!bytes && size) return -1;
  JobFile document(".job");
  if (document.Path().empty()) return -1;
  {
    std::ofstream out(document.Path(), std::ios::binary);
    out.write(static_cast<const char*>(bytes), size);
    if (!out) return -1;
  }
  return PrintFileToDefault(document.Path(), jobName ? z::Utf8FromWide(jobName) : "Document", false) ? 0 : -1;
}

// A white 24-bit page of the default destination at its resolution.
Z_EXPORT HDC ZShellGetPrinterDC() {
  PageFormat page;
  if (!DefaultPageFormat(&page)) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = page.widthPixels;
  info.bmiHeader.biHeight = page.heightPixels;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const LONG pixelsPerMetre = page.dotsPerInch * 10000 / 254;
  info.bmiHeader.biXPelsPerMeter = pixelsPerMetre;
  info.bmiHeader.biYPelsPerMeter = pixelsPerMetre;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = bitmap ? CreateCompatibleDC(nullptr) : nullptr;
  if (!dc) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, page.widthPixels, page.heightPixels, WHITENESS);
  return dc;
}

// Prints what was drawn on the page and frees the DC with its bitmap.
Z_EXPORT void ZShellDeletePrinterDC(HDC dc) {
  if (!dc) return;
  HBITMAP page = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
  DIBSECTION section{};
  if (page && GetObjectW(page, sizeof section, &section) == sizeof section && section.dsBm.bmBits) {
    Image image;
    BITMAPINFOHEADER header = section.dsBmih;
    if (image.Attach(page, &header, section.dsBm.bmBits, 0)) PrintImage(image, "Page");
    image.Empty(false);
  }
  DeleteDC(dc);
  if (page) DeleteObject(page);
}
