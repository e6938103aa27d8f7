// The object through which the system handles one picture: it owns one
// device-independent bitmap (described by an ImgBits record) and remembers
// the file it came from. Loading and saving go through codecs found in the
// format registry; every call into a codec runs under the fault guard.
#pragma once

#include <string>

#include "imaging/core/base/img_bits.h"
#include "imaging/core/base/img_errors.h"
#include "imaging/formats/codec/img_load_options.h"
#include "platform/kernel/types.h"

class ImgLoader;
class ImgStream;
struct ImgAdjustParams;

// Flags of ScaleToFit and ScaleCopy.
constexpr DWORD IMGSCALE_SQUARE_CROP = 0x02;  // ScaleToFit: crop a nearly square picture to a square
constexpr DWORD IMGSCALE_SMOOTH = 0x80;       // shrink by area averaging
constexpr DWORD IMGSCALE_TRUE_COLOR = 0x100;  // a 24-bit copy instead of 5-6-5

class Image {
 public:
  Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  virtual ~Image();

  // Live Image objects in the process.
  static int InstanceCount() { return instanceCount; }

  // Forgets the pixels, freeing them when freePixels is set and they are
  // owned; releases a codec kept open for further frames.
  void Empty(bool freePixels);
  // Takes pixels made elsewhere; owns = 0 leaves them to their maker.
  bool Attach(HBITMAP bitmap, BITMAPINFOHEADER* header, void* pixels, BYTE owns);
  // Moves other's pixels, codec and name into this image; other ends empty.
  void TakeOver(Image* other);
  // A new DIB from the current allocator; a negative height asks for
  // top-down rows. False leaves the image empty.
  bool Create(LONG width, LONG height, int bitCount, const DWORD* entries, int entryCount);
  // After new pixels are in bits: layout fields, stored facts, name (kept
  // only when it has a '.').
  void UpdateLayout(LPCWSTR name);

  // Saving: the codec is chosen by the extension of name (or a format name).
  // quality (0-100) is for codecs that compress with loss.
  ImgError SaveStream(ImgStream* stream, LPCWSTR name, ImgLoadOptions* options, int quality);
  // The file at path holds exactly the picture afterwards.
  ImgError SaveFile(LPCWSTR path, ImgLoadOptions* options, int quality);
  ImgError SaveFileHandle(HANDLE file, LPCWSTR name, ImgLoadOptions* options, int quality);
  // The picture as a BMP file in a moveable local block (its handle is its
  // address; free it with LocalFree); null without pixels or on failure.
  HLOCAL SaveToMemory();

  // Loading: the codec is chosen by the extension of name (or a format name).
  ImgError LoadStream(ImgStream* stream, LPCWSTR name, ImgLoadOptions* options);
  // An unopenable path leaves the image as it was.
  ImgError LoadFile(LPCWSTR path, ImgLoadOptions* options);
  ImgError LoadFileHandle(HANDLE file, LPCWSTR name, ImgLoadOptions* options);
  // A resource of the named type ("BMP" picks the BMP codec) in module.
  ImgError LoadResource(WORD id, LPCWSTR typeName, HMODULE module);
  // A plain bitmap resource: a header and a bitmap, but no pixel pointer.
  ImgError LoadBitmapResource(WORD id, HINSTANCE instance);
  // Stored facts of the file at path without decoding pixels, into info or
  // (null) this image's bits.
  BYTE ReadInfo(LPCWSTR path, ImgBits* info, ImgLoadOptions* options);
  // Further frames of a multi-frame source, through the codec kept open.
  ImgError LoadFrame(ImgLoadOptions* options, int index);
  ImgError LoadFrameStream(ImgStream* stream, ImgLoadOptions* options, int index);

  // Colour reduction: 4096 keeps the depth and limits each channel to 16
  // levels; up to 256 makes an 8-bit picture with an optimised palette.
  // Pictures of 8 bits or fewer, and counts of 8 x bits per pixel or fewer,
  // are left alone. A reduction stopped by the abort request leaves the
  // picture unchanged and gives IMGERR_ABORTED.
  ImgError ReduceColours(int count);
  // A copy no larger than box (null: the same size).
  ImgError ScaleToFit(Image* destination, const SIZE* box, DWORD flags);
  // A 5-6-5 (or, with IMGSCALE_TRUE_COLOR, 24-bit) copy of rect (null: all)
  // at zoom, turned by angle (90: a quarter turn counter-clockwise), with
  // the colours adjusted (null: as they are).
  ImgError ScaleCopy(Image* destination, double zoom, int angle, const RECT* rect, const ImgAdjustParams* adjust,
                     DWORD flags);
  // Adjusts a 16-bit picture in place.
  void AdjustColours(const ImgAdjustParams& adjust);
  // Whether the processing objects shared by all images exist at the moment.
  static bool SharedProcessingExists();

  // The fields, in their fixed order. Operations keep them consistent;
  // callers read them (the capture tool draws into bits.bitmap).
  ImgLoader* loader = nullptr;   // codec kept for further frames, or null
  ImgBits bits;                  // the pixels and the facts about the source
  std::u16string fileName;       // empty: none
  BYTE ownsPixels = 0;           // Empty frees the pixels
  BYTE fromBitmapResource = 0;   // header from Alloc, bitmap from a resource
  int bytesPerPixel = 0;         // bits per pixel / 8, at least 1
  int stride = 0;                // bytes per pixel row

 private:
  void ReleaseLoader();
  // IMGOPT_LARGE_THUMB implies IMGOPT_TRUE_COLOR, in the caller's record.
  static void ApplyImpliedOptions(ImgLoadOptions* options);

  ImgError DiffuseTo4096();
  ImgError MapToPalette(int count);
  // Destroys the shared processing objects; the last Image to go calls it.
  static void ReleaseSharedProcessing();

  static int instanceCount;
};
