/*
 * Encodes a bitmap as JPEG, either in one piece straight to the stream or in bands on several
 * threads. Encode picks the pixel layout, builds one RowFeed over the bitmap and asks for a band
 * plan, which decides between EncodeWhole and EncodeBands. Bands are compressed into memory as
 * separate files and joined in order afterwards. All threads share the RowFeed, which is
 * read-only, while each band has its own work buffer and encoder.
 */
#include <algorithm>

#include "companions/plugins/common/dib_view.h"
#include "companions/plugins/common/row_expander.h"
#include "companions/plugins/common/worker_threads.h"
#include "companions/plugins/jpeg/jpeg_write_bands.h"
#include "companions/plugins/jpeg/jpeg_codec.h"
#include "companions/plugins/jpeg/jpeg_encoder_settings.h"
#include "companions/plugins/jpeg/jpeg_steps.h"
#include "imaging/core/base/mem_alloc.h"
#include "imaging/core/base/mem_block.h"

namespace {

// Rows handed to the library per call.
constexpr int kBatch = 16;

// How the image's rows reach the library: straight from the bitmap when the
// library takes its layout, else converted a row at a time.
enum class Feed { Direct, GreyLevels, Expanded };

struct Input {
  Feed feed;
  J_COLOR_SPACE space;
  int components;
};

// In memory these masks mean blue, green, red and an unused byte, the layout of JCS_EXT_BGRX. Any
// other masks go through the expander.
bool StandardMasks(const DibView& dib) {
  return dib.masks[0] == 0xFF0000 && dib.masks[1] == 0x00FF00 && dib.masks[2] == 0x0000FF;
}

// The order matters: the identity palette is tested before the general grey one, because there the
// index is already the level and the rows need no conversion.
Input ChooseInput(const DibView& dib, const RowExpander& expander) {
  if (dib.bitCount == 24) return {Feed::Direct, JCS_EXT_BGR, 3};
  if (dib.bitCount == 32 && StandardMasks(dib)) return {Feed::Direct, JCS_EXT_BGRX, 4};
  if (expander.IdentityGreyPalette()) return {Feed::Direct, JCS_GRAYSCALE, 1};
  if (expander.GreyPalette()) return {Feed::GreyLevels, JCS_GRAYSCALE, 1};
  return {Feed::Expanded, JCS_EXT_BGR, 3};
}

// A grey palette image: each pixel's grey level (the red of its entry).
void GreyLevels(const RowExpander& expander, int width, const BYTE* row, BYTE* scratch, BYTE* out) {
  expander.Expand(row, scratch);
  // The three channels of a grey entry are equal, so the first byte of each triple is the level.
  for (int x = 0; x < width; ++x) out[x] = scratch[3 * x];
}

// Hands rows of the image to an encoder, converted when they must be.
class RowFeed {
 public:
  RowFeed(const DibView& dib, const RowExpander& expander, const Input& input)
      : dib_(dib), expander_(expander), input_(input), rowBytes_(static_cast<std::size_t>(dib.width) * 3) {}

  // The converted rows of a batch, plus a colour row for grey levels.
  std::size_t WorkBytes() const { return input_.feed == Feed::Direct ? 0 : rowBytes_ * (kBatch + 1); }

  // Each row of a batch gets its own slot in work, because the library reads them all in one call.
  // Rows 0 to 40 go out as 16, 16 and 8.
  bool Write(JpegEncoder* e, int firstRow, int endRow, BYTE* work) const {
    JSAMPROW rows[kBatch];
    for (int y = firstRow; y < endRow; y += kBatch) {
      const int count = std::min(kBatch, endRow - y);
      for (int i = 0; i < count; ++i) rows[i] = Row(y + i, work, i);
      if (!JpegWriteRows(e, rows, count)) return false;
    }
    return true;
  }

 private:
  JSAMPROW Row(int y, BYTE* work, int slot) const {
    const BYTE* row = dib_.Row(y);
    // The library's row type isn't const, though compression only reads the samples.
    if (input_.feed == Feed::Direct) return const_cast<BYTE*>(row);
    // Direct rows have no work buffer: no offset may be taken from null.
    BYTE* converted = work + rowBytes_ * static_cast<std::size_t>(slot);
    if (input_.feed == Feed::GreyLevels) {
      // The slot after the batch's 16 serves as the colour scratch row, so it never overlaps a
      // converted row.
      GreyLevels(expander_, dib_.width, row, work + rowBytes_ * kBatch, converted);
    } else {
      expander_.Expand(row, converted);
    }
    return converted;
  }

  // Held by reference: the view and the expander must outlive the feed and every band that uses
  // it.
  const DibView& dib_;
  const RowExpander& expander_;
  const Input input_;
  const std::size_t rowBytes_;
};

ImgError EncodeWhole(ImgStream* stream, const RowFeed& feed, const JpegEncodeSettings& settings) {
  MemBlock work(feed.WorkBytes());
  if (feed.WorkBytes() && !work.get()) return IMGERR_NO_MEMORY;
  JpegEncoder e;
  ImgError result = IMGERR_OK;
  if (!JpegBeginCompress(&e, stream, settings) || !feed.Write(&e, 0, settings.height, work.get()) ||
      !JpegEndCompress(&e)) {
    result = IMGERR_SAVE_FAILED;
  }
  // A failed destination also makes the steps above fail, so this comes last to report the more
  // exact error.
  if (e.destination.failed) result = IMGERR_WRITE_FAILED;
  JpegCloseCompress(&e);
  return result;
}

struct Band {
  const RowFeed* feed;
  JpegEncodeSettings settings;  // the band's height and the restart interval
  int firstRow;
  BYTE* bytes;  // the band as a file of its own, from the MemAlloc
  std::size_t size;
  ImgError result;
};

// Compressed pictures are rarely more than an eighth of their input at the
// qualities screens are saved at; a band that needs more grows.
std::size_t FirstCapacity(const JpegEncodeSettings& s) {
  // Widened before multiplying, so large pictures don't overflow int. A band of 1920 x 256 pixels
  // with 3 components starts at 184,320 bytes.
  return static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) *
         static_cast<std::size_t>(s.inputComponents) / 8;
}

// Runs on a worker thread and touches only the Band at its index, so no lock is needed.
void EncodeBand(void* bands, int index) {
  Band& band = static_cast<Band*>(bands)[index];
  MemBlock work(band.feed->WorkBytes());
  if (band.feed->WorkBytes() && !work.get()) {
    band.result = IMGERR_NO_MEMORY;
    return;
  }
  JpegEncoder e;
  const bool ok = JpegBeginCompressInMemory(&e, band.settings, FirstCapacity(band.settings)) &&
                  band.feed->Write(&e, band.firstRow, band.firstRow + band.settings.height, work.get()) &&
                  JpegEndCompress(&e);
  JpegCloseCompress(&e);
  // Taken over even after a failure: EncodeBands frees the bytes of every band, whatever its
  // result.
  band.bytes = e.memory.bytes;
  band.size = e.memory.size;
  band.result = ok ? IMGERR_OK : IMGERR_SAVE_FAILED;
}

ImgError EncodeBands(ImgStream* stream, const RowFeed& feed, JpegEncodeSettings settings, const JpegBandPlan& plan,
                     int threads) {
  // Raw memory without constructors, so every Band and JpegBandFile is assigned whole before it is
  // read.
  MemBlock bandBlock(sizeof(Band) * static_cast<std::size_t>(plan.count));
  MemBlock fileBlock(sizeof(JpegBandFile) * static_cast<std::size_t>(plan.count));
  auto* bands = reinterpret_cast<Band*>(bandBlock.get());
  auto* files = reinterpret_cast<JpegBandFile*>(fileBlock.get());
  if (!bands || !files) return IMGERR_NO_MEMORY;
  settings.restartInterval = plan.restartInterval;
  for (int i = 0; i < plan.count; ++i) {
    JpegEncodeSettings own = settings;
    // The last band takes what is left: 1000 rows in bands of 272 give 272, 272, 272 and 184.
    own.height = std::min(plan.rows, settings.height - i * plan.rows);
    // The result starts as an error, so a band that was never encoded can't pass for a finished
    // one.
    bands[i] = Band{&feed, own, i * plan.rows, nullptr, 0, IMGERR_INTERNAL};
  }
  RunTasks(plan.count, threads, EncodeBand, bands);

  ImgError result = IMGERR_OK;
  for (int i = 0; i < plan.count; ++i) {
    // The topmost failing band decides the error, but the loop goes on so that files is filled for
    // every band.
    if (result == IMGERR_OK) result = bands[i].result;
    files[i] = JpegBandFile{bands[i].bytes, bands[i].size};
  }
  if (result == IMGERR_OK) result = WriteJoinedJpeg(stream, files, plan.count, settings.height);
  // The joined file is written by now, or given up, so the bands' bytes are no longer needed on
  // either path.
  for (int i = 0; i < plan.count; ++i) GetMemAlloc()->Free(bands[i].bytes);
  return result;
}

}  // namespace

ImgError JpegCodec::Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int quality) {
  if (!image->header || !image->bits) return IMGERR_NO_IMAGE;
  BeginDecode(destination, image, opts, false, true);
  return EndDecode(Encode(*image, quality));
}

ImgError JpegCodec::Encode(const ImgBits& image, int quality) {
  DibView dib;
  if (!ViewDib(image, &dib)) return IMGERR_COLOR_MODE;
  const RowExpander expander(dib, ChannelOrder::Bgr);
  const Input input = ChooseInput(dib, expander);
  // Clamped before the settings are built, so the chroma choice and the library see the same
  // value; 120 becomes 100.
  quality = std::clamp(quality, 0, 100);
  const JpegEncodeSettings settings{.width = dib.width,
                                    .height = dib.height,
                                    .inputSpace = input.space,
                                    .inputComponents = input.components,
                                    .quality = quality,
                                    .fullChroma = quality >= kFullChromaQuality,
                                    .restartInterval = 0,
                                    .optimizedHuffman = JpegOptimizedHuffman()};
  const RowFeed feed(dib, expander, input);
  const int threads = WorkerThreads(JpegEncoderThreads());
  // The plan counts the components stored in the file: four-byte BGRX input still gives three.
  const JpegBandPlan plan =
      PlanJpegBands(dib.width, dib.height, input.components == 1 ? 1 : 3, settings.fullChroma, threads);
  if (plan.count == 1 || settings.optimizedHuffman) return EncodeWhole(stream, feed, settings);
  return EncodeBands(stream, feed, settings, plan, threads);
}
