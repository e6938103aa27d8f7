/*
 * Creates either kind of colour reducer and implements the error-diffusing one. Prepare checks the
 * pictures and sizes a buffer of two error rows, and it has to succeed before Run. Run walks the
 * rows in alternating directions and lets the two error rows swap roles after each. DiffuseRow
 * feeds every channel of a pixel through DiffuseChannel, which returns the reduced level and
 * leaves its error for pixels still to come.
 */
#include "imaging/processing/img_error_diffuser.h"

#include <cstring>
#include <new>

#include "imaging/core/base/mem_alloc.h"
#include "imaging/core/base/processing_abort.h"
#include "imaging/processing/img_palette_mapper.h"

namespace {

// One channel: returns the output level; spreads the error e (in 1/16 of a
// level) over the four neighbours. ahead/behind/below are next-row elements,
// following the current row's next element.
inline unsigned DiffuseChannel(unsigned level, std::int32_t accumulated, std::int32_t* following,
                               std::int32_t* belowAhead, std::int32_t* belowBehind, std::int32_t* below) {
  // Works in sixteenths of a level, so 4080 is 255 * 16. Level 100 with 40 accumulated gives v =
  // 1640, q = 102, output 96 and e = 6.
  std::int32_t v = accumulated + 16 * static_cast<std::int32_t>(level);
  if (v < 0) v = 0;
  if (v > 4080) v = 4080;
  const std::int32_t q = v >> 4;
  // The output is rounded down, so e is 0..15. The weights 1, 3, 5 and 7 add up to 16 and pass on
  // the whole error. The element below and ahead is assigned, not added to, because this is its
  // first use for the new row; that wipes what an earlier row left there.
  const std::int32_t e = q - (q & 0xF0);
  *belowAhead = e;
  *belowBehind += 3 * e;
  *below += 5 * e;
  *following += 7 * e;
  return static_cast<unsigned>(q & 0xF0);
}

}  // namespace

bool ImgCreateColorReducer(int type, ImgColorReducer** out) {
  if (type == IMG_REDUCER_ERROR_DIFFUSION) {
    *out = new (std::nothrow) ImgErrorDiffuser();
  } else if (type == IMG_REDUCER_PALETTE_MAPPING) {
    *out = new (std::nothrow) ImgPaletteMapper();
  } else {
    *out = nullptr;
    return false;
  }
  return true;
}

ImgErrorDiffuser::~ImgErrorDiffuser() { ReleaseBuffer(); }

void ImgErrorDiffuser::Destroy() { delete this; }

void ImgErrorDiffuser::ReleaseBuffer() {
  // secondRow_ points into the same allocation, so one Free covers both rows.
  GetMemAlloc()->Free(errors_);
  errors_ = secondRow_ = nullptr;
  rowLength_ = 0;
}

bool ImgErrorDiffuser::Prepare(const ImgBits& source, const ImgBits& destination, int) {
  const BITMAPINFOHEADER* in = source.header;
  const BITMAPINFOHEADER* out = destination.header;
  if (!in || !out || !source.bits || !destination.bits) return false;
  sourceBits_ = static_cast<const std::uint8_t*>(source.bits);
  destinationBits_ = static_cast<std::uint8_t*>(destination.bits);
  bitCount_ = in->biBitCount;
  width_ = in->biWidth;
  height_ = in->biHeight < 0 ? -in->biHeight : in->biHeight;
  // Heights are compared with their sign: both pictures must be stored the same way up, since Run
  // pairs their rows in memory order.
  if (out->biWidth != in->biWidth || out->biHeight != in->biHeight || width_ <= 0) return false;
  // A destination of another depth would be written past its rows.
  if (out->biBitCount != in->biBitCount) return false;
  grey_ = false;
  colorTableSize_ = bitCount_ <= 8 ? static_cast<int>(in->biClrUsed) : 0;
  // An 8-bit pixel is diffused as though its index were its brightness, so each entry checked must
  // be the grey of its own index. The first that differs ends the loop, and Run then refuses the
  // picture.
  if (bitCount_ == 8) {
    grey_ = true;
    const RGBQUAD* colors = DibColors(in);
    for (int i = 0; i < colorTableSize_ && i < 256 && grey_; ++i) {
      grey_ = colors[i].rgbRed == i && colors[i].rgbGreen == i && colors[i].rgbBlue == i;
    }
  }
  bytesPerPixel_ = bitCount_ / 8;
  sourceStride_ = DibStride(width_, bitCount_);
  destinationStride_ = DibStride(width_, out->biBitCount);
  // One spare element on each side takes the errors that fall off the row's ends. Width 10 gives
  // 36 integers, with the pixels in elements 1 to 10.
  const int rowLength = 3 * (width_ + 2);
  // rowLength_ follows the current picture, not the allocation, so going back to a wider picture
  // after a narrow one allocates again.
  if (errors_ == nullptr || rowLength > rowLength_) {
    ReleaseBuffer();
    errors_ = static_cast<std::int32_t*>(GetMemAlloc()->Alloc(8 * static_cast<std::size_t>(rowLength)));
    if (errors_ == nullptr) return false;
  }
  rowLength_ = rowLength;
  secondRow_ = errors_ + rowLength_;
  lastElementOffset_ = 3 * width_;
  return true;
}

// current: the current row's element of the first pixel; below: the next
// row's element under it. Walking forwards the next-row elements run from
// element width down, so that one row later the opposite walk meets them
// under the same pixels.
template <int Bits>
void ImgErrorDiffuser::DiffuseRow(const std::uint8_t* source, std::uint8_t* destination, int direction,
                                  std::int32_t* current, std::int32_t* below) {
  const std::int64_t step = static_cast<std::int64_t>(direction) * bytesPerPixel_;
  // The first pixel's element below was never anyone's element ahead, so nothing has reset it yet;
  // without this, old errors would leak in.
  below[0] = below[1] = below[2] = 0;
  for (int x = 0; x < width_; ++x, current += 3, below -= 3, source += step, destination += step) {
    // below - 3: ahead in walk direction; below + 3: behind.
    auto channel = [&](int c, unsigned level) {
      return DiffuseChannel(level, current[c], current + 3 + c, below - 3 + c, below + 3 + c, below + c);
    };
    if constexpr (Bits == 24) {
      destination[0] = static_cast<std::uint8_t>(channel(0, source[0]));
      destination[1] = static_cast<std::uint8_t>(channel(1, source[1]));
      destination[2] = static_cast<std::uint8_t>(channel(2, source[2]));
    } else if constexpr (Bits == 16) {
      const unsigned p = source[0] | (source[1] << 8);
      const unsigned red = channel(0, ((p >> 11) & 0x1F) * 8);
      const unsigned green = channel(1, ((p >> 5) & 0x3F) * 4);
      const unsigned blue = channel(2, (p & 0x1F) * 8);
      // Each channel has only its upper four bits set. White comes in as 248, 252, 248, leaves as
      // 240 three times and packs to 0xF79E.
      const unsigned out = (red << 8) | (green << 3) | (blue >> 3);
      destination[0] = static_cast<std::uint8_t>(out);
      destination[1] = static_cast<std::uint8_t>(out >> 8);
    } else {
      destination[0] = static_cast<std::uint8_t>(channel(0, source[0]));
    }
  }
}

bool ImgErrorDiffuser::Run() {
  // Clears an abort raised before this call, so only one raised from here on stops the rows.
  processingAbortFlag.exchange(0);
  if (errors_ == nullptr || !(bitCount_ == 24 || bitCount_ == 16 || (bitCount_ == 8 && grey_))) return false;
  std::memset(errors_, 0, 2 * sizeof(std::int32_t) * rowLength_);
  const std::uint8_t* sourceRow = sourceBits_;
  std::uint8_t* destinationRow = destinationBits_;
  const std::int64_t lastPixel = static_cast<std::int64_t>(width_ - 1) * bytesPerPixel_;
  for (int y = 0; y < height_ && processingAbortFlag.load() == 0; ++y) {
    const bool forwards = y % 2 == 0;
    std::int32_t* current = (forwards ? secondRow_ : errors_) + 3;
    // The next row is filled from its far end. At width 3 a forward walk puts pixel 0's error in
    // element 3, and the backward walk that starts at element 1 reaches pixel 0 at element 3.
    std::int32_t* below = (forwards ? errors_ : secondRow_) + lastElementOffset_;
    const std::uint8_t* source = forwards ? sourceRow : sourceRow + lastPixel;
    std::uint8_t* destination = forwards ? destinationRow : destinationRow + lastPixel;
    const int direction = forwards ? 1 : -1;
    if (bitCount_ == 24) DiffuseRow<24>(source, destination, direction, current, below);
    else if (bitCount_ == 16) DiffuseRow<16>(source, destination, direction, current, below);
    else DiffuseRow<8>(source, destination, direction, current, below);
    sourceRow += sourceStride_;
    destinationRow += destinationStride_;
  }
  return true;
}
