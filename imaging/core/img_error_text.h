// The texts of the image error codes as the capture tool shows them: each
// code of its string table with the string's resource number and text, kept
// here once for the tool's resources, zimg and tests.
#pragma once

#include <string>

#include "imaging/core/base/img_errors.h"
#include "platform/kernel/types.h"

struct ImgErrorText {
  ImgError code;
  UINT stringId;     // the program's string resource holding the text
  const char16_t* text;
};

// The string table entries, in code order.
const ImgErrorText* ImgErrorTexts(int* count);

// The entry for code, or null for 0 and for codes the string table does not
// hold (the capture tool asks its shell library for those).
const ImgErrorText* FindImgErrorText(ImgError code);

// A text for any code ("" for 0): the string table's, else a short
// description of the code (these are what the shell library gives too).
const char16_t* DescribeImgError(ImgError code);

// Whether code says the file itself failed (open, create, read, write), so
// that the platform's last error tells why.
bool ImgErrorIsAboutTheFile(ImgError code);

// The same, and for a failed open, create, read or write also why, from the
// platform's last error, so the user can act on it ("...: the disk is full.").
std::u16string DescribeImgErrorWithReason(ImgError code, DWORD lastError);
