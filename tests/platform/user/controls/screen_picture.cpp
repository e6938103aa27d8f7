/*
 * Copies a rectangle of the screen into a 24-bit bitmap, writes it as a temporary BMP beside the
 * target, and has the convert command turn that into the PNG. The result tells whether the
 * conversion succeeded.
 */
#include "tests/platform/user/controls/screen_picture.h"

#include <filesystem>
#include <fstream>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "tests/support/test_support.h"

namespace z::test {

bool SaveScreenPicture(const RECT& area, const std::string& pngPath) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A positive height stores the rows bottom up, the order a BMP file uses, so the bits can be
  // written out unchanged.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  // The bitmap must leave the device context before it can be deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
  const DWORD stride = ((static_cast<DWORD>(width) * 24 + 31) / 32) * 4;
  const DWORD size = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + size;
  std::filesystem::create_directories(std::filesystem::path(pngPath).parent_path());
  const std::string bmpPath = pngPath + ".bmp";
  {
    // The inner block closes the stream, so the file is complete before convert reads it.
    std::ofstream out(bmpPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), size);
  }
  DeleteObject(dib);
  const bool converted = RunCommand({"convert", bmpPath, pngPath}) == 0;
  std::filesystem::remove(bmpPath);
  return converted;
}

}  // namespace z::test
