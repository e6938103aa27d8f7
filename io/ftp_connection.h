// An FTP connection made through the platform's internet client; its handle
// is what FileFinder lists FTP folders with. The connect runs on a worker
// thread bounded by a time-out (io/connect_worker.h).
#pragma once

#include "platform/internet/internet.h"
#include "platform/kernel/types.h"

class FtpConnection {
 public:
  FtpConnection() = default;
  // Starts with a connection the creator keeps (not closed here).
  explicit FtpConnection(HINTERNET connection) : connection_(connection), ownsConnection_(0) {}
  virtual ~FtpConnection();
  FtpConnection(const FtpConnection&) = delete;
  FtpConnection& operator=(const FtpConnection&) = delete;

  // Replaces the connection with a new one to server (port 0: 21), logged in
  // as user (null: anonymous), with passive data connections when passive is
  // set. True when connected within timeoutMs; otherwise no connection is left.
  bool Connect(LPCWSTR server, INTERNET_PORT port, LPCWSTR user, LPCWSTR password, bool passive,
               DWORD timeoutMs);

  HINTERNET Handle() const { return connection_; }

 private:
  void CloseConnection();

  HINTERNET internet_ = nullptr;
  HINTERNET connection_ = nullptr;
  BOOL ownsConnection_ = 1;
};
