#include "imaging/core/img_error_text.h"

#include <gtest/gtest.h>
#include <string>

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
  for (ImgError code : {IMGERR_OPEN_FAILED, IMGERR_CREATE_FAILED, IMGERR_READ_FAILED, IMGERR_WRITE_FAILED,
                        IMGERR_NO_IMAGE, IMGERR_BAD_FRAME, 0x20000099}) {
    EXPECT_NE(std::u16string(DescribeImgError(code)), u"") << code;
  }
  EXPECT_EQ(std::u16string(DescribeImgError(IMGERR_ABORTED)), u"Loading aborted...");
}

}  // namespace
