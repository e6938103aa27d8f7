// The internet client against real servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/internet/internet.h"
#include "platform/internet/trust.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/text.h"
#include "tests/support/loopback_data.h"
#include "tests/support/script_server.h"
#include "tests/support/test_support.h"

namespace {

// Drives the internet client through opening, reading, seeking and closing URLs, with local script
// servers that answer well, badly or not at all. One server and its data file are shared by the
// suite, and each test has its own session; the certificate and time-out tests start servers of
// their own. Open turns a server path into a handle and ReadAll drains it, and the bodies of data
// files are compared with the same byte pattern that was written to disk. Failure tests read the
// last error straight after the failing call.
constexpr size_t kDataSize = 300000;

class InternetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Kept for the whole suite because the certificate test starts further servers on the same
    // folder.
    root_ = new std::string(z::test::MakeTempDir("web"));
    z::test::WritePatternFile(*root_ + "/data.bin", kDataSize);
    server_ = new z::test::ScriptServer("http_test_server.py", {"--root", *root_});
  }
  static void TearDownTestSuite() {
    delete server_;
    delete root_;
  }
  void SetUp() override {
    ASSERT_NE(server_->port(), 0);
    session_ = InternetOpenW(u"Zerko HTTP Agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(session_, nullptr);
  }
  void TearDown() override { InternetCloseHandle(session_); }

  HINTERNET Open(const std::string& path) {
    return InternetOpenUrlW(session_, z::WideFromUtf8(server_->Url(path)).c_str(), nullptr, 0, 0, 0);
  }

  // Everything left to read, in pieces of up to `piece` bytes; false when a read failed.
  static bool ReadAll(HINTERNET file, std::string* out, DWORD piece = 40000) {
    // The buffer is reused for each piece, and only the `got` bytes of it are appended, as a read
    // may return fewer than asked for. On a failed read `out` keeps what came before it.
    std::string buffer(piece, '\0');
    for (;;) {
      DWORD got = 0;
      if (!InternetReadFile(file, buffer.data(), piece, &got)) return false;
      // A successful read of zero bytes marks the end of the body.
      if (got == 0) return true;
      out->append(buffer.data(), got);
    }
  }

  static std::string* root_;
  static z::test::ScriptServer* server_;
  HINTERNET session_ = nullptr;
};

std::string* InternetTest::root_ = nullptr;
z::test::ScriptServer* InternetTest::server_ = nullptr;

TEST_F(InternetTest, ReadsAnswersWithAndWithoutLength) {
  struct Case {
    const char* path;
    DWORD size;
  };
  // 0xFFFFFFFF is the failure result of a move: a chunked answer states no length, so its end is
  // unknown.
  const Case cases[] = {{"/file/data.bin", kDataSize}, {"/chunked/data.bin", 0xFFFFFFFF},
                        {"/slow/data.bin", kDataSize}, {"/redirect/3/data.bin", kDataSize}};
  for (const Case& c : cases) {
    HINTERNET file = Open(c.path);
    ASSERT_NE(file, nullptr) << c.path;
    EXPECT_EQ(InternetSetFilePointer(file, 0, nullptr, FILE_END, 0), c.size) << c.path;
    // Back to the start before anything is read. For the chunked answer this also shows that the
    // failed move did no harm.
    EXPECT_EQ(InternetSetFilePointer(file, 0, nullptr, FILE_BEGIN, 0), 0u) << c.path;
    std::string body;
    EXPECT_TRUE(ReadAll(file, &body)) << c.path;
    // Compared inside EXPECT_TRUE so that a mismatch prints the size and not 300000 bytes.
    EXPECT_TRUE(body == z::test::PatternBytes(kDataSize)) << c.path << ": " << body.size() << " bytes";
    EXPECT_TRUE(InternetCloseHandle(file));
  }
}

TEST_F(InternetTest, FailedAnswersAreFailedOpens) {
  struct Case {
    const char* path;
    DWORD error;
  };
  const Case cases[] = {{"/status/404", ERROR_FILE_NOT_FOUND},
                        {"/status/403", ERROR_ACCESS_DENIED},
                        {"/status/500", ERROR_HTTP_INVALID_SERVER_RESPONSE},
                        {"/file/missing.bin", ERROR_FILE_NOT_FOUND},
                        {"/loop", ERROR_HTTP_REDIRECT_FAILED}};
  for (const Case& c : cases) {
    // Cleared so that an error left by the previous case cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(Open(c.path), nullptr) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
}

TEST_F(InternetTest, RefusesOtherSchemesAndClosedPorts) {
  EXPECT_EQ(InternetOpenUrlW(session_, u"file:///etc/passwd", nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  // Nothing is expected to listen on port 1, so the connection itself fails.
  EXPECT_EQ(InternetOpenUrlW(session_, u"http://127.0.0.1:1/x", nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_CANNOT_CONNECT);
}

TEST_F(InternetTest, SendsTheSessionsAgent) {
  // The server answers this path with the agent name it was sent, which must be the one given to
  // InternetOpenW in SetUp.
  HINTERNET file = Open("/agent");
  ASSERT_NE(file, nullptr);
  std::string body;
  EXPECT_TRUE(ReadAll(file, &body));
  EXPECT_EQ(body, "Zerko HTTP Agent");
  InternetCloseHandle(file);
}

TEST_F(InternetTest, CutShortBodyIsAFailedRead) {
  for (const char* path : {"/cut/data.bin", "/cutchunked/data.bin"}) {
    HINTERNET file = Open(path);
    // The open succeeds because the answer starts normally; the break only shows while the body is
    // read.
    ASSERT_NE(file, nullptr) << path;
    std::string body;
    EXPECT_FALSE(ReadAll(file, &body)) << path;
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_CONNECTION_ABORTED) << path;
    // No more than 150000 bytes may be handed out before the failure.
    EXPECT_LE(body.size(), kDataSize / 2) << path;
    InternetCloseHandle(file);
  }
}

TEST_F(InternetTest, MovesBackWithRangedRequestsWhereTheServerTakesThem) {
  const std::string expected = z::test::PatternBytes(kDataSize);
  HINTERNET file = Open("/file/data.bin");
  ASSERT_NE(file, nullptr);
  // Larger than any single read below; `got` tells how much of it is valid.
  std::string head(200000, '\0');
  DWORD got = 0;
  ASSERT_TRUE(InternetReadFile(file, head.data(), 100, &got));
  // Relative to the 100 bytes already read: 100 + 1000 = 1100.
  EXPECT_EQ(InternetSetFilePointer(file, 1000, nullptr, FILE_CURRENT, 0), 1100u);  // skipped over
  ASSERT_TRUE(InternetReadFile(file, head.data(), 10, &got));
  // Building the string from `got` also checks that all 10 bytes came.
  EXPECT_EQ(std::string(head.data(), got), expected.substr(1100, 10));
  EXPECT_EQ(InternetSetFilePointer(file, 5, nullptr, FILE_BEGIN, 0), 5u);  // back: a ranged request
  std::string rest;
  EXPECT_TRUE(ReadAll(file, &rest));
  EXPECT_TRUE(rest == expected.substr(5));
  // 300000 - 10 = 299990, so the next read asks for 100 bytes and gets the last 10.
  EXPECT_EQ(InternetSetFilePointer(file, -10, nullptr, FILE_END, 0), kDataSize - 10);
  ASSERT_TRUE(InternetReadFile(file, head.data(), 100, &got));
  EXPECT_EQ(std::string(head.data(), got), expected.substr(kDataSize - 10));
  // One past the end is refused.
  EXPECT_EQ(InternetSetFilePointer(file, 1, nullptr, FILE_END, 0), 0xFFFFFFFF);
  InternetCloseHandle(file);
}

TEST_F(InternetTest, MovesOnlyForwardWhereTheServerTakesNoRanges) {
  const std::string expected = z::test::PatternBytes(kDataSize);
  HINTERNET file = Open("/plain/data.bin");
  ASSERT_NE(file, nullptr);
  std::string piece(100, '\0');
  DWORD got = 0;
  ASSERT_TRUE(InternetReadFile(file, piece.data(), 100, &got));
  // The position is 100, so 10 lies behind it, and going back would need a range the server does
  // not give.
  EXPECT_EQ(InternetSetFilePointer(file, 10, nullptr, FILE_BEGIN, 0), 0xFFFFFFFF);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_OPERATION);
  // The refused move must leave the position where it was.
  EXPECT_EQ(InternetSetFilePointer(file, 0, nullptr, FILE_CURRENT, 0), 100u);
  // Forward still works, since the 249900 bytes between can be read and dropped. The last 50000
  // are then left for ReadAll.
  EXPECT_EQ(InternetSetFilePointer(file, 250000, nullptr, FILE_BEGIN, 0), 250000u);
  std::string rest;
  EXPECT_TRUE(ReadAll(file, &rest));
  EXPECT_TRUE(rest == expected.substr(250000));
  InternetCloseHandle(file);
}

TEST_F(InternetTest, ChunkedAnswerHasNoEndToMoveTo) {
  HINTERNET file = Open("/chunked/data.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(InternetSetFilePointer(file, 0, nullptr, FILE_END, 0), 0xFFFFFFFF);
  // The failed move leaves the position at the start.
  EXPECT_EQ(InternetSetFilePointer(file, 0, nullptr, FILE_CURRENT, 0), 0u);
  InternetCloseHandle(file);
}

TEST_F(InternetTest, ClosingTheSessionLeavesItsUrlsReadable) {
  HINTERNET file = Open("/file/data.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(InternetCloseHandle(session_));
  // A new session replaces the closed one so that TearDown has a live handle to close.
  session_ = InternetOpenW(u"again", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  std::string body;
  EXPECT_TRUE(ReadAll(file, &body));
  EXPECT_EQ(body.size(), kDataSize);
  EXPECT_TRUE(InternetCloseHandle(file));
  // The first close ended the handle, so a second one must fail and not be ignored.
  EXPECT_FALSE(InternetCloseHandle(file));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(InternetTest, HttpsVerifiesCertificates) {
  const std::string certs = z::test::MakeTempDir("certs");
  // The server script doubles as the certificate maker: this run writes the files that the two
  // servers below load.
  ASSERT_EQ(z::test::RunCommand({"/usr/bin/python3", std::string(ZERKO_SOURCE_DIR) + "/tests/support/http_test_server.py",
                                 "--make-certs", certs}),
            0);
  z::test::ScriptServer selfSigned("http_test_server.py",
                                   {"--root", *root_, "--cert", certs + "/self.pem", "--key", certs + "/self.key"});
  z::test::ScriptServer signedByCa("http_test_server.py",
                                   {"--root", *root_, "--cert", certs + "/server.pem", "--key", certs + "/server.key"});
  ASSERT_NE(selfSigned.port(), 0);
  ASSERT_NE(signedByCa.port(), 0);
  const std::u16string selfUrl = z::WideFromUtf8(selfSigned.Url("/file/data.bin", true));
  const std::u16string caUrl = z::WideFromUtf8(signedByCa.Url("/file/data.bin", true));

  // No authority has been added yet, so both servers must be refused.
  EXPECT_EQ(InternetOpenUrlW(session_, selfUrl.c_str(), nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_CA);
  EXPECT_EQ(InternetOpenUrlW(session_, caUrl.c_str(), nullptr, 0, 0, 0), nullptr);  // CA not trusted yet

  z::internet::SetCertificateAuthorityFile(certs + "/ca.pem");
  HINTERNET file = InternetOpenUrlW(session_, caUrl.c_str(), nullptr, 0, 0, 0);
  // Adding the authority must admit only what it signed; the self-signed server stays refused.
  EXPECT_EQ(InternetOpenUrlW(session_, selfUrl.c_str(), nullptr, 0, 0, 0), nullptr);
  // Done before the assertion, because a failed ASSERT leaves the test at once and the test
  // authority would stay set for later tests. The URL opened above must still be readable
  // afterwards.
  z::internet::SetCertificateAuthorityFile("");
  ASSERT_NE(file, nullptr);
  std::string body;
  EXPECT_TRUE(ReadAll(file, &body));
  EXPECT_TRUE(body == z::test::PatternBytes(kDataSize));
  InternetCloseHandle(file);
}

TEST_F(InternetTest, SilentServerTimesOutAfterTheReceiveTimeOut) {
  z::test::ScriptServer silent("http_test_server.py", {"--mode", "silent"});
  ASSERT_NE(silent.port(), 0);
  DWORD timeout = 1000;
  // Set on the session, and must hold for URLs opened from it afterwards.
  ASSERT_TRUE(InternetSetOptionW(session_, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(InternetOpenUrlW(session_, z::WideFromUtf8(silent.Url("/x")).c_str(), nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
  // The limit is 1000 ms; the wider bound leaves 2500 ms for a slow machine while still catching a
  // wait that ignores the option.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
}

}  // namespace
