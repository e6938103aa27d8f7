// A scaler compared bit for bit with its plain reference on one region.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "imaging/processing/img_color_adjust.h"
#include "imaging/processing/img_scaler.h"
#include "imaging/processing/scaler_pixels.h"
#include "tests/imaging/processing/processing_test_util.h"

using ScalerFactory = bool (*)(ImgScaler**, const std::uint8_t*, const std::uint8_t*, const std::uint8_t*);
using ReferenceScale = void (*)(const ImgScaleRegion&, const ImgScaleRegion&, double, const RGBQUAD*,
                                const z::scaling::Tables&, const std::uint8_t*, std::uint8_t*);

// Depths up to 8 bits get a full table, such as 16 colours for 4 bits; deeper ones get none. The
// mask keeps the unused top byte zero.
inline std::vector<DWORD> RandomColors(std::mt19937& random, int bits) {
  std::vector<DWORD> colors(bits <= 8 ? 1 << bits : 0);
  for (DWORD& c : colors) c = random() & 0xFFFFFF;
  return colors;
}

// The scaler and the reference on one source region into a dw x dh
// destination, turned a quarter or not.
template <int SrcBits, int DstBits>
void CompareRegion(ScalerFactory create, ReferenceScale reference, TestDib& src, int fc, int fr, int columns,
                   int rows, int dw, int dh, double zoom, bool turned, const ImgColorAdjust& tables) {
  // The sizes dw and dh follow the source's orientation, so a turned picture swaps them.
  const int outW = turned ? dh : dw, outH = turned ? dw : dh;
  TestDib ours(outW, outH, DstBits), expected(outW, outH, DstBits);
  // Both pictures start with the same bytes, so padding compares equal and a write outside the
  // region shows up.
  ours.Fill(0x5A);
  expected.Fill(0x5A);
  const int b = DstBits / 8, s = ours.stride();
  ImgScaleRegion d{outW, outH, DstBits, b, s, 0, 0, dw, dh, 0};
  // One column on moves a whole storage row, and one row on moves a pixel to the left, starting at
  // the right end of the first row. With outW 2 and 3-byte pixels, the rows start at offsets 3 and
  // 0.
  if (turned) d.columnStep = s, d.rowStep = -b, d.baseOffset = (outW - 1) * b;
  // Below 8 bits a pixel has no byte address of its own, so the column step of 1 counts pixels.
  const ImgScaleRegion sr{src.width(), src.height(), SrcBits, SrcBits >= 8 ? SrcBits / 8 : 1, src.stride(), fc, fr,
                          columns, rows, 0};
  ImgScaler* made = nullptr;
  // A failed ASSERT leaves only this function, so the caller goes on with its next picture.
  ASSERT_TRUE(create(&made, tables.Red(), tables.Green(), tables.Blue()));
  ImgScalerHandle scaler(made);
  const RGBQUAD* table = DibColors(src.bits().header);
  ASSERT_TRUE(scaler->Prepare(sr, d, zoom, table));
  const void* pixels = src.bits().bits;
  ASSERT_TRUE(scaler->Run(ours.bits().bits, &pixels));
  reference(sr, d, zoom, table, {tables.Red(), tables.Green(), tables.Blue()},
            static_cast<const std::uint8_t*>(pixels), static_cast<std::uint8_t*>(expected.bits().bits));
  ASSERT_EQ(std::memcmp(ours.bits().bits, expected.bits().bits, ours.size()), 0)
      << SrcBits << "->" << DstBits << " " << src.width() << "x" << src.height() << " zoom " << zoom << " from "
      << fc << "," << fr << " region " << columns << "x" << rows << (turned ? " turned" : "");
}
