// SQLite, opened when the registry first opens its database: a program that
// never reads a setting does not map it. The functions the registry calls
// are defined here under their own names and call through the table.
#include <sqlite3.h>

#include "platform/kernel/host_library.h"

namespace {

struct SqliteTable {
#define Z_SQLITE Z_HOST_SLOT
#include "platform/kernel/sqlite_symbols.def"
#undef Z_SQLITE
  int (*sqlite3_open_v2)(const char* path, sqlite3** db, int flags, const char* vfs) = nullptr;
};

SqliteTable sqlite;

constinit z::HostLibrary sqliteLibrary("libsqlite3.so.0", [](z::HostLibrary& library) {
  SqliteTable& table = sqlite;
#define Z_SQLITE Z_HOST_BIND
#include "platform/kernel/sqlite_symbols.def"
#undef Z_SQLITE
  library.Bind(table.sqlite3_open_v2, "sqlite3_open_v2");
});

}  // namespace

#define Z_SQLITE(...) Z_HOST_FORWARD(sqliteLibrary, sqlite, __VA_ARGS__)
#include "platform/kernel/sqlite_symbols.def"
#undef Z_SQLITE

// Every database is reached through here: without SQLite none can be opened
// (the last error says why), so no other function is called.
extern "C" int sqlite3_open_v2(const char* path, sqlite3** db, int flags, const char* vfs) {
  if (!sqliteLibrary.Ready()) {
    *db = nullptr;
    return SQLITE_CANTOPEN;
  }
  return sqlite.sqlite3_open_v2(path, db, flags, vfs);
}
