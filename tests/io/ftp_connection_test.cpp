// FTP connections made on a bounded worker, against pyftpdlib on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "io/ftp_connection.h"
#include "platform/kernel/errors.h"
#include "tests/support/loopback_data.h"
#include "tests/support/script_server.h"
#include "tests/support/test_support.h"

namespace {

// One server and one folder serve the whole suite, so tests must not change what the server holds.
// Each test makes its own connections.
class FtpConnectionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string root = z::test::MakeTempDir("ftp");
    z::test::WritePatternFile(root + "/one.bin", 10);
    server_ = new z::test::ScriptServer("ftp_test_server.py", {"--root", root});
  }
  static void TearDownTestSuite() { delete server_; }
  // A server that failed to start has port 0. Stopping here keeps that from looking like a
  // connection fault.
  void SetUp() override { ASSERT_NE(server_->port(), 0); }

  static INTERNET_PORT Port() { return static_cast<INTERNET_PORT>(server_->port()); }
  // Proves a connection is usable by listing the server's folder, which holds one.bin. The reload
  // flag asks the server and not the cache, and the search is closed because an FTP connection
  // allows one open search at a time.
  static bool Lists(HINTERNET connection) {
    WIN32_FIND_DATAW data;
    HINTERNET search = FtpFindFirstFileW(connection, u"*.bin", &data, INTERNET_FLAG_RELOAD, 0);
    if (search != nullptr) InternetCloseHandle(search);
    return search != nullptr;
  }

  static z::test::ScriptServer* server_;
};

z::test::ScriptServer* FtpConnectionTest::server_ = nullptr;

TEST_F(FtpConnectionTest, ConnectsPassiveAndActive) {
  for (bool passive : {true, false}) {
    // Made anew in each round, so the active connection does not inherit anything from the passive
    // one.
    FtpConnection connection;
    ASSERT_TRUE(connection.Connect(u"127.0.0.1", Port(), u"tester", u"secret", passive, 10000)) << passive;
    EXPECT_TRUE(Lists(connection.Handle())) << passive;
  }
}

TEST_F(FtpConnectionTest, FailedLoginLeavesNoConnection) {
  FtpConnection connection;
  EXPECT_FALSE(connection.Connect(u"127.0.0.1", Port(), u"tester", u"wrong", true, 10000));
  // Error codes are kept per thread, so the caller would not see the worker's code unless it was
  // set again here.
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_LOGIN_FAILURE);  // carried over from the worker
  EXPECT_EQ(connection.Handle(), nullptr);
}

// A failed reconnect closes the old connection once and forgets it; nothing
// else is closed on its behalf.
TEST_F(FtpConnectionTest, FailedReconnectClosesTheOldConnectionOnce) {
  FtpConnection connection;
  ASSERT_TRUE(connection.Connect(u"127.0.0.1", Port(), nullptr, nullptr, true, 10000));
  // The raw handle is kept so that its closing can be checked after the connection has forgotten
  // it.
  HINTERNET first = connection.Handle();
  FtpConnection other;
  ASSERT_TRUE(other.Connect(u"127.0.0.1", Port(), nullptr, nullptr, true, 10000));

  // Port 1 is expected to have no listener, which makes the reconnect fail after a good connection
  // existed.
  EXPECT_FALSE(connection.Connect(u"127.0.0.1", 1, nullptr, nullptr, true, 5000));
  EXPECT_EQ(connection.Handle(), nullptr);
  EXPECT_FALSE(InternetCloseHandle(first));  // already closed
  // A second close of the old handle could hit an unrelated one that had taken over its value. The
  // other connection still listing shows that it was left alone.
  EXPECT_TRUE(Lists(other.Handle()));
}

TEST_F(FtpConnectionTest, AGivenConnectionStaysTheCreators) {
  HINTERNET session = InternetOpenW(u"test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET given = InternetConnectW(session, u"127.0.0.1", Port(), nullptr, nullptr, INTERNET_SERVICE_FTP,
                                     INTERNET_FLAG_PASSIVE, 0);
  ASSERT_NE(given, nullptr);
  {
    FtpConnection connection(given);
    // Connecting replaces the given handle with one the object owns. The inner scope then destroys
    // the object, and the given connection must still list afterwards.
    EXPECT_TRUE(connection.Connect(u"127.0.0.1", Port(), nullptr, nullptr, true, 10000));
    EXPECT_NE(connection.Handle(), given);
  }
  EXPECT_TRUE(Lists(given));
  // The connection is closed before its session, since closing a session also ends the connections
  // made from it.
  EXPECT_TRUE(InternetCloseHandle(given));
  InternetCloseHandle(session);
}

TEST_F(FtpConnectionTest, AServerThatNeverAnswersTimesOut) {
  // An HTTP script can stand in for an FTP server here, because the test needs a port that never
  // sends a greeting.
  z::test::ScriptServer silent("http_test_server.py", {"--mode", "silent"});
  ASSERT_NE(silent.port(), 0);
  FtpConnection connection;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(connection.Connect(u"127.0.0.1", static_cast<INTERNET_PORT>(silent.port()), nullptr, nullptr, true,
                                  500));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
  // The limit is 500 ms, and one second more is allowed for a busy machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_EQ(connection.Handle(), nullptr);
}

}  // namespace
