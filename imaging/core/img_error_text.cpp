/*
 * Turns image error codes into English sentences, and for file failures adds the cause from the
 * platform's last error. A code is looked up first in the table of numbered strings, then in a
 * smaller list without numbers, and at last gets a general text. The reason is a lower-case
 * fragment spliced in before the sentence's full stop, so the texts and fragments have to keep
 * that form. The tables are constant, and the lookups return pointers into them that callers must
 * not free.
 */
#include "imaging/core/img_error_text.h"

#include <iterator>

#include "platform/kernel/errors.h"

namespace {

// Looked up by code from the start, so a code entered twice would only ever show its first text.
constexpr ImgErrorText kStringTable[] = {
    {IMGERR_NO_MEMORY, 21316, u"Not enough memory to load image."},
    {IMGERR_INTERNAL, 21322,
     u"An internal error occurred. Possible causes are that image data file is corrupted or you are out of "
     u"memory."},
    {IMGERR_CORRUPT, 21336, u"Image data file corrupted or file has a unknown data format."},
    {IMGERR_NEWER_VERSION, 21331, u"Image file is corrupted or contain newer and not supported image version."},
    {IMGERR_FORMAT_VERSION, 21325, u"Image contain not supported format version."},
    {IMGERR_COMPRESSION, 21327, u"Image compressed by not supported compression algorithm."},
    {IMGERR_LZW, 21329, u"LZW compression no supported due to Unisys patent enforcement."},
    {IMGERR_CMYK_LAB, 21333, u"Image file contain CMYK or LAB color model."},
    {IMGERR_32BIT, 21334, u"File contain 32bit image format. Device support maximally 24 bits per color."},
    {IMGERR_ABORTED, 21323, u"Loading aborted..."},
    {IMGERR_SAVE_UNSUPPORTED, 21314, u"Save into the selected image format is not supported."},
    {IMGERR_COLOR_MODE, 21328, u"Color mode not supported"},
    {IMGERR_SAVE_NO_MEMORY, 21321, u"Out of memory. Operation SAVE need more memory."},
    {IMGERR_SAVE_FAILED, 21332, u"Save operation failed."},
};

struct Description {
  ImgError code;
  const char16_t* text;
};

// The codes the string table leaves to the shell library.
constexpr Description kOtherCodes[] = {
    {IMGERR_OPEN_FAILED, u"The image file could not be opened."},
    {IMGERR_CREATE_FAILED, u"The image file could not be created."},
    {IMGERR_READ_FAILED, u"The image data could not be read."},
    {IMGERR_WRITE_FAILED, u"The image data could not be written."},
    {IMGERR_NO_IMAGE, u"There is no image."},
    {IMGERR_BAD_FRAME, u"The image has no such frame."},
    {IMGERR_TOO_LARGE, u"The image has more pixels than loading allows."},
};

// Returns a fragment without capital or full stop, or null for an error not listed, in which case
// the caller leaves its text unchanged.
LPCWSTR ReasonOf(ImgError code, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      // Only a file to read must exist; one to make lacks its folder.
      return code == IMGERR_OPEN_FAILED ? u"the file does not exist" : u"the folder does not exist";
    case ERROR_PATH_NOT_FOUND:
      return u"the folder does not exist";
    case ERROR_ACCESS_DENIED:
      return u"permission denied";
    case ERROR_WRITE_PROTECT:
      return u"the disk is read-only";
    case ERROR_DISK_FULL:
      return u"the disk is full";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return u"the name is not valid";
    case ERROR_FILENAME_EXCED_RANGE:
      return u"the name is too long";
    case ERROR_SHARING_VIOLATION:
      return u"the file is in use";
    default:
      return nullptr;
  }
}

}  // namespace

// Writes through count without a check, so it must not be null.
const ImgErrorText* ImgErrorTexts(int* count) {
  *count = static_cast<int>(std::size(kStringTable));
  return kStringTable;
}

const ImgErrorText* FindImgErrorText(ImgError code) {
  for (const ImgErrorText& entry : kStringTable) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

// Never returns null: an unknown code ends at the general text, so the result can go straight into
// a string.
const char16_t* DescribeImgError(ImgError code) {
  if (code == IMGERR_OK) return u"";
  if (const ImgErrorText* entry = FindImgErrorText(code)) return entry->text;
  for (const Description& d : kOtherCodes) {
    if (d.code == code) return d.text;
  }
  return u"Unknown image error.";
}

bool ImgErrorIsAboutTheFile(ImgError code) {
  return code == IMGERR_OPEN_FAILED || code == IMGERR_CREATE_FAILED || code == IMGERR_READ_FAILED ||
         code == IMGERR_WRITE_FAILED;
}

// lastError should be read right after the failure, as later platform calls may overwrite it. For
// other codes it is ignored.
std::u16string DescribeImgErrorWithReason(ImgError code, DWORD lastError) {
  std::u16string text = DescribeImgError(code);
  LPCWSTR reason = ImgErrorIsAboutTheFile(code) ? ReasonOf(code, lastError) : nullptr;
  // The full stop moves behind the reason: "The image data could not be written." with
  // ERROR_DISK_FULL becomes "The image data could not be written: the disk is full."
  if (reason && text.ends_with(u'.')) {
    text.pop_back();
    text = text + u": " + reason + u".";
  }
  return text;
}
