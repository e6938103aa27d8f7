#include "platform/kernel/registry_db.h"

#include "platform/kernel/errors.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace z::registry {

namespace {

// Long enough for a burst of writers from several processes to drain.
constexpr int kBusyTimeoutMs = 10000;

// FILETIME (100 ns ticks since 1601-01-01) of the current moment.
#define Z_NOW_FILETIME "CAST((julianday('now') - 2305813.5) * 864000000000 AS INTEGER)"

// Names are UTF-16 text as given ("name", shown by any SQLite browser) and a
// case-folded copy ("fold") that lookups and uniqueness use. Roots are the
// fixed rows 1-3; deleting a key cascades to its sub-keys and values.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  written INTEGER NOT NULL,"
    "  UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  PRIMARY KEY(key, fold)) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO keys(id, parent, name, fold, written) VALUES"
    "  (1, NULL, 'HKEY_CLASSES_ROOT', 'hkey_classes_root', 0),"
    "  (2, NULL, 'HKEY_CURRENT_USER', 'hkey_current_user', 0),"
    "  (3, NULL, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine', 0);"
    "CREATE TRIGGER IF NOT EXISTS vals_inserted AFTER INSERT ON vals BEGIN"
    "  UPDATE keys SET written = " Z_NOW_FILETIME " WHERE id = NEW.key; END;"
    "CREATE TRIGGER IF NOT EXISTS vals_updated AFTER UPDATE ON vals BEGIN"
    "  UPDATE keys SET written = " Z_NOW_FILETIME " WHERE id = NEW.key; END;"
    "CREATE TRIGGER IF NOT EXISTS vals_deleted AFTER DELETE ON vals BEGIN"
    "  UPDATE keys SET written = " Z_NOW_FILETIME " WHERE id = OLD.key; END;"
    "PRAGMA user_version = 1;";

const char* SqlText(Sql sql) {
  switch (sql) {
    case Sql::kBegin: return "BEGIN IMMEDIATE";
    case Sql::kCommit: return "COMMIT";
    case Sql::kRollback: return "ROLLBACK";
    case Sql::kFindChild: return "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2";
    case Sql::kInsertKey:
      return "INSERT INTO keys(parent, name, fold, written) VALUES (?1, ?2, ?3, " Z_NOW_FILETIME ")";
    case Sql::kKeyExists: return "SELECT 1 FROM keys WHERE id = ?1";
    case Sql::kDeleteKey: return "DELETE FROM keys WHERE id = ?1";
    case Sql::kGetValue: return "SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2";
    case Sql::kSetValue:
      return "INSERT INTO vals(key, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5)"
             "  ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data";
    case Sql::kDeleteValue: return "DELETE FROM vals WHERE key = ?1 AND fold = ?2";
    case Sql::kSubKeyAt: return "SELECT name, written FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2";
    case Sql::kValueAt: return "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY fold LIMIT 1 OFFSET ?2";
    case Sql::kCount: break;
  }
  return "";
}

#undef Z_NOW_FILETIME

struct Database {
  sqlite3* db = nullptr;
  pid_t owner = 0;  // a forked child must not touch its parent's connection
  sqlite3_stmt* statements[static_cast<int>(Sql::kCount)] = {};
  std::string chosen_path;

  ~Database() {
    if (owner == getpid()) Close();
  }

  void Close() {
    for (auto& s : statements) {
      sqlite3_finalize(s);
      s = nullptr;
    }
    sqlite3_close_v2(db);
    db = nullptr;
  }

  // After fork(): forget the inherited connection without closing it.
  void Forget() {
    for (auto& s : statements) s = nullptr;
    db = nullptr;
  }
};

Database& Current() {
  static Database database;
  return database;
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config";
  const passwd* pw = getpwuid(getuid());
  return std::string(pw && pw->pw_dir ? pw->pw_dir : "") + "/.config";
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Two processes readying a new file at once can each hold a read lock and
// want the write lock (to switch to WAL, to create the tables); SQLite then
// fails one of them at once rather than wait, so the step is tried again.
template <typename Step>
int Retrying(Step step) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  int rc;
  while ((rc = step()) == SQLITE_BUSY && std::chrono::steady_clock::now() < deadline) sqlite3_sleep(5);
  return rc;
}

int CreateSchema(sqlite3* db) {
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  rc = Exec(db, kSchema);
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
  if (rc != SQLITE_OK) Exec(db, "ROLLBACK");
  return rc;
}

// A new database is made whole under a name of its own and only then linked
// to its place, so the database's name never shows an empty or half-made
// file; of two processes making it at once, the second finds the first's.
// UTF-16 text (names are stored as given), WAL so readers never block
// writers.
int CreateDatabase(const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::string temporary = path + ".new-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return SQLITE_CANTOPEN;
  close(fd);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA encoding = 'UTF-16le'; PRAGMA journal_mode = WAL;");
  if (rc == SQLITE_OK) rc = CreateSchema(db);
  if (sqlite3_close_v2(db) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_IOERR;
  if (rc == SQLITE_OK && link(temporary.c_str(), path.c_str()) != 0 && errno != EEXIST) rc = SQLITE_CANTOPEN;
  unlink(temporary.c_str());
  return rc;
}

// The file is one of ours: our schema's version and both tables. Anything
// else (another program's database, an empty or damaged file) is reported
// and never written to.
int CheckSchema(sqlite3* db) {
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db,
                              "SELECT (SELECT user_version FROM pragma_user_version) = 1 AND"
                              " (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('keys', 'vals')) = 2",
                              -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) rc = sqlite3_column_int(check, 0) ? SQLITE_OK : SQLITE_NOTADB;
  sqlite3_finalize(check);
  return rc;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Opens an existing file: for writing where that is allowed, else for
// reading only (writes then fail as read-only). In a folder where the
// shared-memory file of WAL cannot be made, a database without pending
// changes is read as it stands on the disk.
int OpenExisting(Database& d, const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && st.st_size == 0) return SQLITE_NOTADB;
  int rc = sqlite3_open_v2(path.c_str(), &d.db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(d.db);
    rc = sqlite3_open_v2(path.c_str(), &d.db, SQLITE_OPEN_READONLY, nullptr);
  }
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(d.db, kBusyTimeoutMs);
    rc = Retrying([&] { return CheckSchema(d.db); });
  }
  const int primary = rc & 0xFF;
  if ((primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) && !Exists(path + "-wal")) {
    d.Close();
    const std::string uri = "file:" + path + "?immutable=1";
    rc = sqlite3_open_v2(uri.c_str(), &d.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) rc = CheckSchema(d.db);
  }
  return rc;
}

// Opens the file, making it first when it is missing; full sync so a commit
// survives a crash of the machine as well as of the process.
int Open(Database& d, const std::string& path) {
  int rc = Exists(path) ? SQLITE_OK : CreateDatabase(path);
  if (rc == SQLITE_OK) rc = OpenExisting(d, path);
  if (rc == SQLITE_OK) rc = Exec(d.db, "PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
  for (int i = 0; rc == SQLITE_OK && i < static_cast<int>(Sql::kCount); ++i) {
    rc = sqlite3_prepare_v3(d.db, SqlText(static_cast<Sql>(i)), -1, SQLITE_PREPARE_PERSISTENT, &d.statements[i],
                            nullptr);
  }
  if (rc != SQLITE_OK) d.Close();
  return rc;
}

}  // namespace

std::string DatabasePath() {
  const std::string& chosen = Current().chosen_path;
  return chosen.empty() ? ConfigHome() + "/zerko/registry.sqlite3" : chosen;
}

Statement::~Statement() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

void Statement::Bind(int index, LONGLONG value) { sqlite3_bind_int64(stmt_, index, value); }

void Statement::Bind(int index, std::u16string_view text) {
  const char16_t* data = text.data() ? text.data() : u"";
  sqlite3_bind_text16(stmt_, index, data, static_cast<int>(text.size() * sizeof(char16_t)), SQLITE_STATIC);
}

void Statement::BindBlob(int index, const BYTE* data, DWORD size) {
  // A null pointer would bind NULL; an empty value is an empty blob.
  if (size == 0) {
    sqlite3_bind_zeroblob(stmt_, index, 0);
  } else {
    sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_STATIC);
  }
}

bool Statement::Step(int* rc) {
  *rc = sqlite3_step(stmt_);
  return *rc == SQLITE_ROW;
}

LONGLONG Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::u16string Statement::Text(int column) const {
  auto text = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, column));
  const int bytes = sqlite3_column_bytes16(stmt_, column);
  return text ? std::u16string(text, static_cast<size_t>(bytes) / sizeof(char16_t)) : std::u16string();
}

const BYTE* Statement::Blob(int column, DWORD* size) const {
  auto data = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, column));
  *size = static_cast<DWORD>(sqlite3_column_bytes(stmt_, column));
  return data;
}

sqlite3* Connection(LONG* error) {
  Database& d = Current();
  if (d.db && d.owner != getpid()) d.Forget();
  if (!d.db) {
    const int rc = Open(d, DatabasePath());
    if (rc != SQLITE_OK) {
      *error = ErrorFromSqlite(rc);
      return nullptr;
    }
    d.owner = getpid();
  }
  return d.db;
}

std::string DatabaseFile() { return DatabasePath(); }

sqlite3_stmt* Prepared(Sql sql) { return Current().statements[static_cast<int>(sql)]; }

int Changes() { return sqlite3_changes(Current().db); }

void SetDatabasePath(std::string host_path) {
  Database& d = Current();
  if (d.db && d.owner == getpid()) {
    d.Close();
  } else {
    d.Forget();
  }
  d.chosen_path = std::move(host_path);
}

LONG ErrorFromSqlite(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_SHARING_VIOLATION;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_NOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_READONLY: return ERROR_WRITE_PROTECT;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return ERROR_BADDB;
    case SQLITE_PERM:
    case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
    case SQLITE_CANTOPEN: return ERROR_CANTOPEN;
    case SQLITE_IOERR: return ERROR_CANTWRITE;
    // The only constraint a write can break is the reference to its key.
    case SQLITE_CONSTRAINT: return ERROR_KEY_DELETED;
    default: return ERROR_CANTREAD;  // corrupt, not a database, ...
  }
}

}  // namespace z::registry
