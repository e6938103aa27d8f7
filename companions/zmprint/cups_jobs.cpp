/*
 * Sends files to the default CUPS destination and works out its page size in pixels. Printing and
 * page queries each look the destination up afresh through DefaultDestination, so a changed
 * default is noticed on the next call. TemporaryJobFile stands apart and only makes an empty file,
 * whose path can later be given to PrintFileToDefault.
 */
#include "companions/zmprint/cups_jobs.h"

#include <cups/cups.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int kDefaultDpi = 300;
// A4 in hundredths of millimetres, for a destination that names no media.
constexpr int kA4Width = 21000;
constexpr int kA4Length = 29700;

// The default destination, owned with the list it came from.
class DefaultDestination {
 public:
  // cupsGetDests2 stores the list through dests_, so dests_ must be declared before count_;
  // otherwise its null initialiser would run later and wipe the pointer. dest_ points into that
  // list and is valid only as long as this object.
  DefaultDestination() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {
    dest_ = cupsGetDest(nullptr, nullptr, count_, dests_);
  }
  DefaultDestination(const DefaultDestination&) = delete;
  DefaultDestination& operator=(const DefaultDestination&) = delete;
  ~DefaultDestination() { cupsFreeDests(count_, dests_); }
  cups_dest_t* Get() const { return dest_; }

 private:
  cups_dest_t* dests_ = nullptr;
  int count_;
  cups_dest_t* dest_ = nullptr;
};

// An inch is 2540 hundredths of a millimetre. A4 at 300 dpi gives 21000 * 300 / 2540 = 2480 by
// 3507 pixels, fractions dropped. The product is formed in long long so that it cannot overflow
// int.
int Pixels(int hundredthsOfMm, int dpi) {
  return static_cast<int>(static_cast<long long>(hundredthsOfMm) * dpi / 2540);
}

}  // namespace

bool PrintFileToDefault(const std::string& hostPath, const std::string& title, bool fitToPage) {
  DefaultDestination destination;
  if (!destination.Get()) return false;
  cups_option_t* options = nullptr;
  int optionCount = 0;
  if (fitToPage) optionCount = cupsAddOption("fit-to-page", "true", optionCount, &options);
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, destination.Get()->name, hostPath.c_str(), title.c_str(),
                                 optionCount, options);
  cupsFreeOptions(optionCount, options);
  // CUPS numbers jobs from 1 and returns 0 for a refused one.
  return job > 0;
}

bool DefaultPageFormat(PageFormat* page) {
  DefaultDestination destination;
  if (!destination.Get()) return false;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, destination.Get());
  cups_size_t size{};
  // Without destination information or default media, sized is false and A4 is used, so only a
  // missing destination or an empty page makes the function fail.
  const bool sized = info && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, destination.Get(), info, 0, &size);
  int dpi = kDefaultDpi;
  if (ipp_attribute_t* resolution =
          info ? cupsFindDestDefault(CUPS_HTTP_DEFAULT, destination.Get(), info, "printer-resolution") : nullptr) {
    int vertical = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int horizontal = ippGetResolution(resolution, 0, &vertical, &units);
    // Dots per centimetre are turned into dots per inch in whole numbers: 118 becomes 118 * 254 /
    // 100 = 299. A value of 0 or less keeps the default.
    if (horizontal > 0) dpi = units == IPP_RES_PER_CM ? horizontal * 254 / 100 : horizontal;
  }
  if (info) cupsFreeDestInfo(info);
  page->dotsPerInch = dpi;
  page->widthPixels = Pixels(sized ? size.width : kA4Width, dpi);
  page->heightPixels = Pixels(sized ? size.length : kA4Length, dpi);
  return page->widthPixels > 0 && page->heightPixels > 0;
}

std::string TemporaryJobFile(const std::string& extension) {
  std::string name = (std::filesystem::temp_directory_path() / "zmprint-XXXXXX").string() + extension;
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  // mkstemps replaces the six X characters in place, hence the writable, null-terminated copy. It
  // needs the extension's length to find them in front of it, and creates the file as it picks the
  // name, so two callers cannot get the same one.
  const int fd = mkstemps(buffer.data(), static_cast<int>(extension.size()));
  if (fd < 0) return {};
  close(fd);
  return buffer.data();
}
