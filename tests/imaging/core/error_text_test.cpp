/*
 * Checks the two levels of error texts. FindImgErrorText looks a code up in a fixed table and
 * gives null for codes outside it, while DescribeImgError also has words for those.
 * DescribeImgErrorWithReason adds the cause taken from a system error code.
 */
#include "imaging/core/img_error_text.h"

#include <gtest/gtest.h>
#include <string>

#include "platform/kernel/errors.h"

namespace {

TEST(ImgErrorText, TheStringTableHoldsTheToolsTexts) {
  const ImgErrorText* save = FindImgErrorText(IMGERR_SAVE_UNSUPPORTED);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->stringId, 21314u);
  EXPECT_EQ(std::u16string(save->text), u"Save into the selected image format is not supported.");
  EXPECT_EQ(FindImgErrorText(IMGERR_NO_MEMORY)->stringId, 21316u);
  EXPECT_EQ(FindImgErrorText(IMGERR_CORRUPT)->stringId, 21336u);
  int count = 0;
  ImgErrorTexts(&count);
  EXPECT_EQ(count, 14);
}

TEST(ImgErrorText, CodesOutsideTheTableStillHaveADescription) {
  EXPECT_EQ(FindImgErrorText(IMGERR_OK), nullptr);
  EXPECT_EQ(FindImgErrorText(IMGERR_CREATE_FAILED), nullptr);
  EXPECT_EQ(std::u16string(DescribeImgError(IMGERR_OK)), u"");
  // The last value is no named code, and even it must give some text, so a caller can show the
  // result without checking it first.
  for (ImgError code : {IMGERR_OPEN_FAILED, IMGERR_CREATE_FAILED, IMGERR_READ_FAILED, IMGERR_WRITE_FAILED,
                        IMGERR_NO_IMAGE, IMGERR_BAD_FRAME, IMGERR_TOO_LARGE, 0x20000099}) {
    EXPECT_NE(std::u16string(DescribeImgError(code)), u"") << code;
  }
  EXPECT_EQ(std::u16string(DescribeImgError(IMGERR_ABORTED)), u"Loading aborted...");
}

// The reason depends on both codes: file not found means a missing file when opening but a missing
// folder when creating. ERROR_SUCCESS adds no reason, and IMGERR_TOO_LARGE ignores the disk error
// because it is not a file failure.
TEST(ImgErrorText, FileFailuresTellWhyFromTheLastError) {
  struct Case {
    ImgError code;
    DWORD error;
    std::u16string text;
  } cases[] = {
      {IMGERR_WRITE_FAILED, ERROR_DISK_FULL, u"The image data could not be written: the disk is full."},
      {IMGERR_OPEN_FAILED, ERROR_FILE_NOT_FOUND, u"The image file could not be opened: the file does not exist."},
      {IMGERR_CREATE_FAILED, ERROR_FILE_NOT_FOUND, u"The image file could not be created: the folder does not exist."},
      {IMGERR_CREATE_FAILED, ERROR_SUCCESS, u"The image file could not be created."},
      {IMGERR_TOO_LARGE, ERROR_DISK_FULL, u"The image has more pixels than loading allows."},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeImgErrorWithReason(c.code, c.error), c.text) << c.code;
}

}  // namespace
