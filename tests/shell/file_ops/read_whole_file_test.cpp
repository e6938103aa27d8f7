// A whole file read into memory with two zero bytes after it.
#include <gtest/gtest.h>

#include <memory>

#include "shell/read_whole_file.h"
#include "tests/shell/file_ops/file_ops_fixture.h"

namespace {

TEST(ReadWholeFile, ContentsFollowedByTwoZeroBytes) {
  std::filesystem::path folder = z::test::MakeTempDir("whole");
  // The length 7 is needed: built from the literal alone, the string would end at the zero byte
  // after "abc".
  z::test::WriteFile(folder / "data.bin", std::string("abc\0def", 7));
  DWORD read = 99;
  // The caller owns the buffer and frees it with delete[], which the array form of unique_ptr
  // does.
  std::unique_ptr<BYTE[]> bytes(ReadWholeFile(z::test::Device(folder / "data.bin").c_str(), &read));
  ASSERT_TRUE(bytes);
  ASSERT_EQ(read, 7u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), 7), std::string("abc\0def", 7));
  EXPECT_EQ(bytes[7], 0);
  EXPECT_EQ(bytes[8], 0);

  z::test::WriteFile(folder / "empty.bin", "");
  bytes.reset(ReadWholeFile(z::test::Device(folder / "empty.bin").c_str(), &read));
  // An empty file still gives a buffer, so null stands for failure alone.
  ASSERT_TRUE(bytes);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(bytes[0], 0);

  EXPECT_EQ(ReadWholeFile(z::test::Device(folder / "missing").c_str(), &read), nullptr);
  EXPECT_EQ(read, 0u);
}

}  // namespace
