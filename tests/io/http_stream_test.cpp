// HTTP streams, their factories and the connect time-out, against real
// servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "io/connect_worker.h"
#include "io/copy_stream.h"
#include "io/file_stream.h"
#include "io/http_stream.h"
#include "io/mem_stream.h"
#include "io/read_ahead_stream.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/text.h"
#include "tests/support/loopback_data.h"
#include "tests/support/script_server.h"
#include "tests/support/test_support.h"

namespace {

// Larger than the 65536-byte copy block and the 32768-byte read-ahead buffer, so transfers take
// several rounds.
constexpr INT kDataSize = 200000;

// The suite shares one server with a single patterned file. The first part of the request path
// selects how the server answers, so the same bytes can arrive whole, chunked, slowly or cut off.
class HttpStreamTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string root = z::test::MakeTempDir("web");
    z::test::WritePatternFile(root + "/data.bin", kDataSize);
    server_ = new z::test::ScriptServer("http_test_server.py", {"--root", root});
  }
  static void TearDownTestSuite() { delete server_; }
  void SetUp() override { ASSERT_NE(server_->port(), 0); }

  static std::u16string Url(const std::string& path) { return z::WideFromUtf8(server_->Url(path)); }

  static ImgStream* Open(const std::string& path) {
    ImgStream* stream = nullptr;
    // A fatal assertion cannot be used in a function that returns a value. The failure is
    // recorded, and callers must still check for null before using the stream.
    EXPECT_EQ(OpenHttpStream(&stream, Url(path).c_str(), 10000), 0) << path;
    return stream;
  }

  // Reads `piece` bytes at a time until a read gives 0.
  static std::string ReadAll(ImgStream* stream, INT piece) {
    std::string out;
    std::string buffer(static_cast<size_t>(piece), '\0');
    while (INT n = stream->Read(buffer.data(), piece)) out.append(buffer.data(), static_cast<size_t>(n));
    return out;
  }

  static z::test::ScriptServer* server_;
};

z::test::ScriptServer* HttpStreamTest::server_ = nullptr;

TEST_F(HttpStreamTest, ReadsAnAnswerOfKnownLength) {
  ImgStream* stream = Open("/file/data.bin");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->GetSize(), kDataSize);
  EXPECT_FALSE(stream->IsEof());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of 200000 bytes.
  EXPECT_TRUE(ReadAll(stream, 10000) == z::test::PatternBytes(kDataSize));
  EXPECT_EQ(stream->Tell(), kDataSize);
  EXPECT_TRUE(stream->IsEof());
  EXPECT_EQ(stream->Write("x", 1), 0);
  stream->Destroy();
}

// An unknown length does not mean the end: only a read that gives nothing does.
TEST_F(HttpStreamTest, ChunkedAnswerEndsOnlyAfterAnEmptyRead) {
  ImgStream* stream = Open("/chunked/data.bin");
  ASSERT_NE(stream, nullptr);
  // Without a declared length the size is -1, so callers cannot use it to allocate or to detect
  // the end.
  EXPECT_EQ(stream->GetSize(), -1);
  EXPECT_FALSE(stream->IsEof());
  std::string first(100, '\0');
  EXPECT_EQ(stream->Read(first.data(), 100), 100);
  EXPECT_FALSE(stream->IsEof());
  // The first 100 bytes are already consumed and must be put in front before comparing with the
  // whole pattern.
  EXPECT_TRUE(first + ReadAll(stream, 30000) == z::test::PatternBytes(kDataSize));
  EXPECT_TRUE(stream->IsEof());
  stream->Destroy();
}

TEST_F(HttpStreamTest, SlowAnswerArrivesWhole) {
  ImgStream* stream = Open("/slow/data.bin");
  ASSERT_NE(stream, nullptr);
  // Reads may return less than the 65536 asked for; ReadAll goes on until one returns 0.
  EXPECT_TRUE(ReadAll(stream, 65536) == z::test::PatternBytes(kDataSize));
  EXPECT_TRUE(stream->IsEof());
  stream->Destroy();
}

TEST_F(HttpStreamTest, FailedOpensGiveMinusOneAndNull) {
  for (const char* path : {"/status/404", "/status/500", "/loop", "/file/missing.bin"}) {
    // Starting from a non-null pointer shows that each failure clears it, whether from an error
    // status, endless redirects or a missing file.
    ImgStream* stream = reinterpret_cast<ImgStream*>(1);
    EXPECT_EQ(OpenHttpStream(&stream, Url(path).c_str(), 10000), -1) << path;
    EXPECT_EQ(stream, nullptr) << path;
  }
}

// A short read is normal over a network; a copy ends at the end of the data
// and reports a transfer that broke off.
TEST_F(HttpStreamTest, CopyGoesOnPastShortReadsAndReportsABrokenTransfer) {
  // Ten bytes of spare room ensure that a failed copy is not caused by a full target, and that
  // surplus bytes would show in the sink's position.
  std::string target(kDataSize + 10, '\0');
  struct Case {
    const char* path;
    bool ok;
  };
  // The first two sources deliver everything, with and without a known length. The last two break
  // off early, once for each kind, and both must be reported as failures.
  for (const Case c : {Case{"/slow/data.bin", true}, Case{"/chunked/data.bin", true},
                       Case{"/cut/data.bin", false}, Case{"/cutchunked/data.bin", false}}) {
    ImgStream* source = Open(c.path);
    ASSERT_NE(source, nullptr) << c.path;
    ImgStream* sink = nullptr;
    // The sink writes straight into the string's storage, so target must neither be resized nor
    // destroyed before the sink is.
    ASSERT_EQ(OpenMemStream(&sink, target.data(), static_cast<INT>(target.size())), 0);
    EXPECT_EQ(CopyStream(source, sink), c.ok) << c.path;
    if (c.ok) {
      EXPECT_EQ(sink->Tell(), kDataSize) << c.path;
      EXPECT_TRUE(target.substr(0, kDataSize) == z::test::PatternBytes(kDataSize)) << c.path;
    }
    sink->Destroy();
    source->Destroy();
  }
}

TEST_F(HttpStreamTest, SeeksWithRangesAndRestarts) {
  const std::string expected = z::test::PatternBytes(kDataSize);
  // Opened through redirects, so the later seeks must also work for an address that was not the
  // final one.
  ImgStream* stream = Open("/redirect/2/data.bin");
  ASSERT_NE(stream, nullptr);
  std::string piece(10, '\0');
  EXPECT_EQ(stream->Read(piece.data(), 10), 10);
  EXPECT_EQ(stream->Seek(150000, kSeekBegin), 150000);
  EXPECT_EQ(stream->Read(piece.data(), 10), 10);
  EXPECT_EQ(piece, expected.substr(150000, 10));
  // Ten bytes were read after the jump to 150000, so 150010 - 20 = 149990.
  EXPECT_EQ(stream->Seek(-20, kSeekCurrent), 149990);
  EXPECT_EQ(stream->Read(piece.data(), 10), 10);
  EXPECT_EQ(piece, expected.substr(149990, 10));
  EXPECT_EQ(stream->Seek(0, kSeekEnd), kDataSize);
  // Seeking to the end is enough to report it; no empty read is needed when the length is known.
  EXPECT_TRUE(stream->IsEof());
  EXPECT_EQ(stream->Read(piece.data(), 10), 0);
  // A restart goes back to the first byte, and the full read below shows that the stream is usable
  // again even after its end was reached.
  EXPECT_EQ(stream->Seek(0, kSeekRestart), 0);
  EXPECT_EQ(stream->Tell(), 0);
  EXPECT_TRUE(ReadAll(stream, 50000) == expected);
  stream->Destroy();
}

TEST_F(HttpStreamTest, SeekBackFailsWhereTheServerTakesNoRanges) {
  ImgStream* stream = Open("/plain/data.bin");
  ASSERT_NE(stream, nullptr);
  std::string piece(10, '\0');
  EXPECT_EQ(stream->Read(piece.data(), 10), 10);
  // Going back would need a range, which this server does not give. The failed seek must leave the
  // position at 10 and the stream readable.
  EXPECT_EQ(stream->Seek(0, kSeekBegin), -1);
  EXPECT_EQ(stream->Tell(), 10);
  // Forward seeks still work without ranges: 10 + 100 = 110, and the bytes read next confirm the
  // place.
  EXPECT_EQ(stream->Seek(100, kSeekCurrent), 110);
  EXPECT_EQ(stream->Read(piece.data(), 10), 10);
  EXPECT_EQ(piece, z::test::PatternBytes(kDataSize).substr(110, 10));
  stream->Destroy();
}

TEST_F(HttpStreamTest, AnAddressTooLongToKeepIsRefused) {
  ImgStream* stream = nullptr;
  // The 300 added letters make the address too long. It has to be refused outright, since a
  // shortened copy would ask for something else.
  const std::u16string longer = Url("/file/data.bin?" + std::string(300, 'a'));
  EXPECT_EQ(OpenHttpStream(&stream, longer.c_str(), 10000), -1);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_URL);
}

TEST_F(HttpStreamTest, FactoriesSendAddressesToTheNetwork) {
  ImgStream* stream = nullptr;
  // Cuts the seven characters of the lower-case scheme and its slashes and puts capitals in their
  // place, so the check for addresses must ignore case.
  const std::u16string capitals = u"HTTP://" + Url("/file/data.bin").substr(7);
  ASSERT_EQ(OpenStream(&stream, capitals.c_str(), 0), 0);
  EXPECT_NE(dynamic_cast<HttpStream*>(stream), nullptr);
  stream->Destroy();
  // A read-ahead size of 0 gives the bare network stream; the same factory wraps it when a size is
  // passed, as the next test shows.
  ASSERT_EQ(OpenReadStream(&stream, Url("/file/data.bin").c_str(), 0, 0), 0);
  EXPECT_NE(dynamic_cast<HttpStream*>(stream), nullptr);
  stream->Destroy();
  // With read-ahead requested, the failure happens beneath the wrapper and must still yield -1 and
  // null.
  EXPECT_EQ(OpenReadStream(&stream, Url("/status/404").c_str(), 32768, 0), -1);
  EXPECT_EQ(stream, nullptr);
}

TEST_F(HttpStreamTest, ReadAheadServesSmallReadsOverTheNetwork) {
  ImgStream* stream = nullptr;
  ASSERT_EQ(OpenReadStream(&stream, Url("/chunked/data.bin").c_str(), 32768, 0), 0);
  auto* readAhead = dynamic_cast<ReadAheadStream*>(stream);
  ASSERT_NE(readAhead, nullptr);
  EXPECT_EQ(readAhead->Capacity(), 32768u);
  // Reading 10 bytes at a time makes 20000 small reads, which cross the buffer's edge many times.
  EXPECT_TRUE(ReadAll(stream, 10) == z::test::PatternBytes(kDataSize));
  stream->Destroy();
}

TEST_F(HttpStreamTest, ConnectionOverAGivenSessionLeavesItOpen) {
  HINTERNET session = InternetOpenW(u"mine", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  ASSERT_NE(session, nullptr);
  WIN32_FIND_DATAW data{};
  {
    // The inner scope destroys the connection before the session is closed, so the final close
    // shows whether the session survived.
    HttpConnection connection(session, Url("/file/data.bin").c_str());
    // Size and time come from the server's answer, so there is nothing to report before
    // connecting.
    EXPECT_FALSE(connection.GetFindData(&data));
    ASSERT_TRUE(connection.Connect(nullptr, 10000));
    EXPECT_EQ(connection.Size(), kDataSize);
    ASSERT_TRUE(connection.GetFindData(&data));
    EXPECT_EQ(data.nFileSizeLow, static_cast<DWORD>(kDataSize));
    // A non-zero high half means that a real modification time was filled in.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    std::string piece(10, '\0');
    EXPECT_EQ(connection.Read(piece.data(), 10), 10);
  }
  EXPECT_TRUE(InternetCloseHandle(session));  // still open: the connection did not own it
}

TEST_F(HttpStreamTest, AServerThatNeverAnswersTimesOut) {
  z::test::ScriptServer silent("http_test_server.py", {"--mode", "silent"});
  ASSERT_NE(silent.port(), 0);
  const std::u16string url = z::WideFromUtf8(silent.Url("/picture.png"));
  // Two different limits show that the caller's value is used and not a fixed one. The lower bound
  // proves the call waited, the upper one that it returned within a second after that.
  for (DWORD timeout : {300u, 800u}) {
    ImgStream* stream = nullptr;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OpenHttpStream(&stream, url.c_str(), timeout), -1);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(stream, nullptr);
    EXPECT_GE(took, std::chrono::milliseconds(timeout));
    EXPECT_LT(took, std::chrono::milliseconds(timeout + 1000));
  }
  // The abandoned workers end by themselves, bounded by the client's own time-outs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // A caller that times out leaves its worker running. The wait is polled and has a deadline, so a
  // worker that never ends fails the check below and does not hang the test.
  while (RunningConnectWorkers() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(RunningConnectWorkers(), 0);
}

TEST_F(HttpStreamTest, ARefusedConnectFailsAtOnce) {
  ImgStream* stream = nullptr;
  const auto start = std::chrono::steady_clock::now();
  // Port 1 is expected to have no listener, so the connection is turned down and not left
  // unanswered as in the test before.
  EXPECT_EQ(OpenHttpStream(&stream, u"http://127.0.0.1:1/x.png", 5000), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
}

}  // namespace
