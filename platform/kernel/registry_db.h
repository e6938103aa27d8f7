// The registry's SQLite connection: where the database lives, its schema, and
// the prepared statements every registry operation runs. One connection per
// process, used under the registry's lock.
#pragma once

#include "platform/kernel/types.h"

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace z::registry {

// Every statement the registry runs; the texts live in registry_db.cpp.
enum class Sql {
  kBegin,
  kCommit,
  kRollback,
  kFindChild,
  kInsertKey,
  kKeyExists,
  kDeleteKey,
  kGetValue,
  kSetValue,
  kDeleteValue,
  kSubKeyAt,
  kValueAt,
  kCount
};

// A prepared statement borrowed from the connection; reset and unbound when
// it goes out of scope, so it can be borrowed again.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  void Bind(int index, LONGLONG value);
  void Bind(int index, std::u16string_view text);
  void BindBlob(int index, const BYTE* data, DWORD size);

  // Runs one step: true when a row is ready. *rc gets SQLite's result.
  bool Step(int* rc);
  LONGLONG Int(int column) const;
  std::u16string Text(int column) const;
  const BYTE* Blob(int column, DWORD* size) const;

 private:
  sqlite3_stmt* stmt_;
};

// The open connection, opened on first use; null when the database cannot be
// opened (*error then holds the reason).
sqlite3* Connection(LONG* error);

// The statement for sql on the open connection (Connection() must have
// succeeded).
sqlite3_stmt* Prepared(Sql sql);

// Rows changed by the last statement.
int Changes();

// The database file in use: the one chosen, else the default location.
std::string DatabasePath();

// Switches the database file; empty = the default location. The next use
// opens the new file.
void SetDatabasePath(std::string host_path);

// The host path of the database file in use (or to be used on first use).
std::string DatabaseFile();

// The platform code for an SQLite result code.
LONG ErrorFromSqlite(int rc);

}  // namespace z::registry
