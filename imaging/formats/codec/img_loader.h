// The codec interface and its decoding sink. Every codec, built in or made by
// a plug-in module, derives from ImgLoader; the image object calls it through
// the table of virtual operations, whose order is a binary contract between
// separately built modules. Each module links its own copy of this class and
// so has its own codecAbortFlag.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "imaging/core/base/img_bits.h"
#include "imaging/core/base/img_errors.h"
#include "imaging/formats/codec/img_load_options.h"

class ImgStream;

// Raised (possibly from another thread) by the module's abort entry; cleared
// by BeginDecode; polled by decoders between rows.
extern std::atomic<std::int32_t> codecAbortFlag;
void RaiseCodecAbort();
inline bool CodecAbortRequested() { return codecAbortFlag.load(std::memory_order_relaxed) != 0; }

struct FittedSize {
  int width;
  int height;
};

class ImgLoader {
 public:
  ImgLoader();
  ImgLoader(const ImgLoader&) = delete;
  ImgLoader& operator=(const ImgLoader&) = delete;

  // The table, in slot order.
  virtual ImgError Load(ImgStream* stream, ImgBits* target, ImgLoadOptions* options) = 0;  // 0
  // Frame 0 is Load; a codec of single-frame sources has no other.
  virtual ImgError LoadFrame(ImgStream* stream, ImgBits* target, ImgLoadOptions* options, int index);  // 1
  // Fills encoding, origWidth, origHeight, origBitCount (and frameCount) without decoding pixels.
  virtual int ReadInfo(ImgStream* stream, ImgBits* info, ImgLoadOptions* options) = 0;  // 2
  virtual ImgError Save(ImgStream* stream, ImgBits* source, ImgLoadOptions* options, int quality);  // 3
  // Frees the partly made target of the current operation, unless saving.
  virtual void Discard();  // 4
  virtual void Release();  // 5: deletes the codec in the module that made it
  virtual ~ImgLoader();    // 6 (complete) and 7 (deleting): runs Discard

  // The size a w x h picture is decoded at to cover the requested box; nothing
  // is reduced by less than 20 percent.
  static FittedSize FitSize(int width, int height, int requestedWidth, int requestedHeight);

 protected:
  // The decoding sink, for the codec's own Load, LoadFrame and Save.
  void BeginDecode(ImgStream* stream, ImgBits* target, ImgLoadOptions* options,
                   bool keepReserved, bool keepPixels);
  bool AllocateTarget(int width, int height, int bitCount, const DWORD* colors, int colorCount);
  bool AllocateReduced(int width, int height, int bitCount, const DWORD* colors, int colorCount);
  bool AllocateForDepth(int width, int height, int sourceBitCount, const DWORD* colors, int colorCount);
  bool FitDecoded();
  int Progress(int row, int rowCount);
  ImgError EndDecode(ImgError result);

  bool TakeStretchedCopy(int width, int height);
  // False (and the load ends in IMGERR_TOO_LARGE) for a picture of more
  // pixels than the options allow; the Allocate operations ask it first.
  bool WithinPixelBudget(int width, int height);
  bool Fitting() const { return (options.flags & IMGOPT_FIT) != 0 && options.width > 0; }

  ImgLoadOptions options;  // copy of the caller's options for the current operation
  ImgStream* stream;
  ImgBits* target;         // null when there is nothing to discard
  int minWidth;            // lower limits when reducing for lack of memory; 0: none
  int minHeight;
  int keepPixels;          // non-zero: Discard never frees the target's pixels
  BYTE smallTarget;        // a small size was requested

 private:
  bool overBudget_ = false;  // the current load asked for more pixels than allowed
};
