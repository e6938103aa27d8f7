// Printing through ZmPrint.dll to a CUPS scheduler started by the test: a
// picture fitted to the page, a drawn page, and the failures without a
// printer. The job's page is checked as pixels (pdftoppm).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "imaging/core/image.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "shell/print_library.h"
#include "tests/companions/zmprint/cups_server.h"
#include "tests/support/test_support.h"

namespace {

struct Raster {
  int width = 0, height = 0;
  std::string rgb;
  // Red, green and blue at a point given in fractions of the page.
  std::tuple<int, int, int> At(double x, double y) const {
    const std::size_t i = (static_cast<std::size_t>(y * (height - 1)) * width + static_cast<std::size_t>(x * (width - 1))) * 3;
    return {static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]),
            static_cast<unsigned char>(rgb[i + 2])};
  }
};

// The first page of a PDF at 20 dots per inch.
Raster RenderFirstPage(const std::string& pdf) {
  const std::string base = z::test::MakeTempDir("page") + "/page";
  Raster raster;
  if (z::test::RunCommand({"pdftoppm", "-r", "20", "-f", "1", "-l", "1", "-singlefile", pdf, base}) != 0) return raster;
  std::ifstream file(base + ".ppm", std::ios::binary);
  std::string magic;
  int maximum = 0;
  file >> magic >> raster.width >> raster.height >> maximum;
  file.get();
  raster.rgb.assign(static_cast<std::size_t>(raster.width) * raster.height * 3, '\0');
  file.read(raster.rgb.data(), static_cast<std::streamsize>(raster.rgb.size()));
  return raster;
}

std::u16string WriteRedBmp() {
  Image image;
  EXPECT_TRUE(image.Create(120, 60, 24, nullptr, 0));
  auto* pixels = static_cast<unsigned char*>(image.bits.bits);
  for (int row = 0; row < 60; ++row) {
    for (int x = 0; x < 120; ++x) {
      unsigned char* p = pixels + row * image.stride + x * 3;
      p[0] = 0;
      p[1] = 0;
      p[2] = 255;  // blue, green, red
    }
  }
  const std::u16string path = z::DevicePath(z::test::MakeTempDir("pic") + "/red.bmp");
  EXPECT_EQ(image.SaveFile(path.c_str(), nullptr, 100), 0);
  return path;
}

bool IsRed(std::tuple<int, int, int> c) { return std::get<0>(c) > 200 && std::get<1>(c) < 60 && std::get<2>(c) < 60; }
bool IsWhite(std::tuple<int, int, int> c) { return std::get<0>(c) > 230 && std::get<1>(c) > 230 && std::get<2>(c) > 230; }

class Printing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new z::test::CupsServer; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static z::test::CupsServer* server_;
};
z::test::CupsServer* Printing::server_ = nullptr;

TEST_F(Printing, WithoutADefaultPrinterEveryCallFails) {
  ASSERT_TRUE(server_->Started());
  EXPECT_TRUE(IsPrintingAvailable());  // the library is there; the printer is not
  EXPECT_FALSE(PrintFile(WriteRedBmp().c_str()));
  EXPECT_FALSE(PrintBuffer("%!PS\n", 5, u"nothing"));
  EXPECT_EQ(GetPrinterDC(), nullptr);
}

TEST_F(Printing, PictureFittedToThePage) {
  ASSERT_TRUE(server_->Started());
  ASSERT_TRUE(server_->AddPdfPrinter(ZERKO_TESTDATA_DIR "/zmprint/pdf-printer.ppd"));
  ASSERT_TRUE(PrintFile(WriteRedBmp().c_str()));
  const Raster page = RenderFirstPage(server_->WaitForOutput());
  ASSERT_GT(page.width, 0);
  EXPECT_LT(page.width, page.height);  // A4 upright
  // A 2:1 picture on an upright page is turned to fill it: red down the
  // middle, paper at the left and right edges.
  EXPECT_TRUE(IsRed(page.At(0.5, 0.5)));
  EXPECT_TRUE(IsRed(page.At(0.5, 0.05)));
  EXPECT_TRUE(IsRed(page.At(0.3, 0.95)));
  EXPECT_TRUE(IsWhite(page.At(0.05, 0.5)));
  EXPECT_TRUE(IsWhite(page.At(0.95, 0.5)));
}

TEST_F(Printing, DrawnPageBecomesAJob) {
  ASSERT_TRUE(server_->Started());
  ASSERT_TRUE(server_->AddPdfPrinter(ZERKO_TESTDATA_DIR "/zmprint/pdf-printer.ppd"));
  std::filesystem::remove(server_->OutputPath());
  HDC dc = GetPrinterDC();
  ASSERT_NE(dc, nullptr);
  BITMAP page{};
  GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof page, &page);
  // A4 at the printer's 100 dots per inch.
  EXPECT_EQ(page.bmWidth, 826);
  EXPECT_EQ(page.bmHeight, 1169);
  // The upper left quarter black.
  PatBlt(dc, 0, 0, page.bmWidth / 2, page.bmHeight / 2, BLACKNESS);
  DeletePrinterDC(dc);
  const Raster printed = RenderFirstPage(server_->WaitForOutput());
  ASSERT_GT(printed.width, 0);
  auto dark = [](std::tuple<int, int, int> c) { return std::get<0>(c) < 40 && std::get<1>(c) < 40 && std::get<2>(c) < 40; };
  EXPECT_TRUE(dark(printed.At(0.25, 0.25)));
  EXPECT_TRUE(IsWhite(printed.At(0.75, 0.25)));
  EXPECT_TRUE(IsWhite(printed.At(0.25, 0.75)));
}

}  // namespace
