/*
 * Turns registry operations on keys and values into SQL statements, and SQLite's outcomes into
 * platform error codes. A database operation first passes Ready, which opens the connection and
 * with it the statements Prepared hands out; then it binds row ids and folded names and steps.
 * Paths are walked one part at a time from a starting row id. Creating missing keys runs in an
 * explicit transaction because it may insert several rows; the other writes are single statements
 * that SQLite commits by itself. An empty result leads to a check of the key itself, so a deleted
 * key is told apart from a missing name.
 */
#include "platform/kernel/registry_store.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/registry_db.h"
#include "platform/kernel/text.h"

#include <sqlite3.h>

namespace z::registry {

namespace {

// The form names are compared in: lower case, letter by letter.
std::u16string Fold(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = z::ToLower(c);
  return folded;
}

// Prepared reads the statement table that opening the connection fills, so this has to succeed
// before a Statement is built.
LONG Ready() {
  LONG error = ERROR_SUCCESS;
  return Connection(&error) ? ERROR_SUCCESS : error;
}

LONG Done(int rc) { return rc == SQLITE_DONE || rc == SQLITE_ROW ? ERROR_SUCCESS : ErrorFromSqlite(rc); }

bool KeyExists(KeyId key) {
  Statement s(Prepared(Sql::kKeyExists));
  s.Bind(1, key);
  int rc;
  return s.Step(&rc);
}

// What a search that found nothing under key means.
LONG Missing(KeyId key, LONG when_present) { return KeyExists(key) ? when_present : ERROR_KEY_DELETED; }

LONG FindChild(KeyId parent, std::u16string_view name, KeyId* child) {
  Statement s(Prepared(Sql::kFindChild));
  s.Bind(1, parent);
  // Bind passes SQLite the pointer without a copy, so the folded text needs a name: a temporary
  // would be gone before Step reads it.
  const std::u16string folded = Fold(name);
  s.Bind(2, folded);
  int rc;
  if (s.Step(&rc)) {
    *child = s.Int(0);
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : ErrorFromSqlite(rc);
}

// A parent deleted in the meantime breaks the foreign key, which comes back as ERROR_KEY_DELETED.
LONG InsertChild(KeyId parent, std::u16string_view name, KeyId* child) {
  Statement s(Prepared(Sql::kInsertKey));
  s.Bind(1, parent);
  s.Bind(2, name);
  const std::u16string folded = Fold(name);
  s.Bind(3, folded);
  int rc;
  s.Step(&rc);
  if (rc != SQLITE_DONE) return ErrorFromSqlite(rc);
  *child = sqlite3_last_insert_rowid(sqlite3_db_handle(Prepared(Sql::kInsertKey)));
  return ERROR_SUCCESS;
}

// Walks parts from `from`; stops at the first missing one, whose index goes
// to *missing_at (parts.size() when all exist).
LONG Walk(KeyId from, const PathParts& parts, KeyId* last, size_t* missing_at) {
  *last = from;
  for (size_t i = 0; i < parts.size(); ++i) {
    KeyId child = 0;
    const LONG error = FindChild(*last, parts[i], &child);
    if (error == ERROR_FILE_NOT_FOUND) {
      *missing_at = i;
      return ERROR_SUCCESS;
    }
    if (error != ERROR_SUCCESS) return error;
    *last = child;
  }
  *missing_at = parts.size();
  return ERROR_SUCCESS;
}

// BEGIN IMMEDIATE: takes the write lock up front, so the busy timeout covers
// the whole transaction and two writers never deadlock on an upgrade.
class WriteTransaction {
 public:
  LONG Begin() {
    Statement s(Prepared(Sql::kBegin));
    int rc;
    s.Step(&rc);
    open_ = rc == SQLITE_DONE;
    return Done(rc);
  }
  LONG Commit() {
    Statement s(Prepared(Sql::kCommit));
    int rc;
    s.Step(&rc);
    // A commit that fails leaves open_ set, so the destructor rolls back and frees the write lock.
    open_ = rc != SQLITE_DONE;
    return Done(rc);
  }
  ~WriteTransaction() {
    if (!open_) return;
    Statement s(Prepared(Sql::kRollback));
    int rc;
    s.Step(&rc);
  }

 private:
  bool open_ = false;
};

// Needs a connection already opened, which CreateKey gets through FindKey. *created means
// something only on ERROR_SUCCESS.
LONG CreateMissing(KeyId from, const PathParts& parts, KeyId* found, bool* created) {
  WriteTransaction transaction;
  LONG error = transaction.Begin();
  size_t missing_at = 0;
  // Walked again under the write lock, since another process may have created some or all of the
  // parts after FindKey looked. If all exist by now, nothing is inserted and *created ends up
  // false.
  if (error == ERROR_SUCCESS) error = Walk(from, parts, found, &missing_at);
  // With Software present and A\B missing below it, missing_at is 1: A goes under Software, then B
  // under A. An error on B skips the commit, and the rollback takes A away too.
  for (size_t i = missing_at; error == ERROR_SUCCESS && i < parts.size(); ++i) {
    // The parent is passed by value, so found can be both the parent read and the child written.
    error = InsertChild(*found, parts[i], found);
  }
  if (error == ERROR_SUCCESS) error = transaction.Commit();
  *created = missing_at < parts.size();
  return error;
}

}  // namespace

PathParts SplitPath(std::u16string_view path) {
  PathParts parts;
  size_t start = 0;
  // "\Software\\Zerko\" has 17 characters: the empty stretches at 0, 10 and 17 are dropped,
  // leaving Software and Zerko. Without a further backslash, end becomes path.size() and start
  // moves one past it, which ends the loop.
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

LONG FindKey(KeyId from, const PathParts& parts, KeyId* found) {
  LONG error = Ready();
  if (error == ERROR_SUCCESS && parts.empty()) {
    *found = from;
    return KeyExists(from) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
  }
  size_t missing_at = 0;
  if (error == ERROR_SUCCESS) error = Walk(from, parts, found, &missing_at);
  if (error != ERROR_SUCCESS) return error;
  if (missing_at == parts.size()) return ERROR_SUCCESS;
  // A miss at a later part proves that from exists, as a child was found under it; a miss at part
  // 0 may also mean from was deleted.
  return missing_at == 0 ? Missing(from, ERROR_FILE_NOT_FOUND) : ERROR_FILE_NOT_FOUND;
}

LONG CreateKey(KeyId from, const PathParts& parts, bool may_create, KeyId* found, bool* created) {
  // Most calls open a key that exists; only a missing one takes the write lock.
  *created = false;
  const LONG error = FindKey(from, parts, found);
  if (error != ERROR_FILE_NOT_FOUND) return error;
  // The right to create matters only once the key is known to be missing; opening an existing one
  // passes without it.
  if (!may_create) return ERROR_ACCESS_DENIED;
  return CreateMissing(from, parts, found, created);
}

LONG ReadValue(KeyId key, std::u16string_view name, Value* value) {
  if (const LONG error = Ready(); error != ERROR_SUCCESS) return error;
  Statement s(Prepared(Sql::kGetValue));
  s.Bind(1, key);
  const std::u16string folded = Fold(name);
  s.Bind(2, folded);
  int rc;
  if (!s.Step(&rc)) return rc == SQLITE_DONE ? Missing(key, ERROR_FILE_NOT_FOUND) : ErrorFromSqlite(rc);
  value->type = static_cast<DWORD>(s.Int(0));
  DWORD size = 0;
  const BYTE* data = s.Blob(1, &size);
  // The blob belongs to the statement and is gone once s is reset, so it is copied out here. An
  // empty value gives size 0 and clears the vector.
  value->data.assign(data, data + size);
  return ERROR_SUCCESS;
}

// Inserts or overwrites in one statement. Overwriting changes type and data but keeps the name's
// first spelling. No check for the key is needed beforehand: a deleted one breaks the foreign key
// and gives ERROR_KEY_DELETED.
LONG WriteValue(KeyId key, std::u16string_view name, DWORD type, const BYTE* data, DWORD size) {
  if (const LONG error = Ready(); error != ERROR_SUCCESS) return error;
  Statement s(Prepared(Sql::kSetValue));
  s.Bind(1, key);
  s.Bind(2, name);
  const std::u16string folded = Fold(name);
  s.Bind(3, folded);
  s.Bind(4, static_cast<LONGLONG>(type));
  s.BindBlob(5, data, size);
  int rc;
  s.Step(&rc);
  return Done(rc);
}

LONG RemoveValue(KeyId key, std::u16string_view name) {
  if (const LONG error = Ready(); error != ERROR_SUCCESS) return error;
  Statement s(Prepared(Sql::kDeleteValue));
  s.Bind(1, key);
  const std::u16string folded = Fold(name);
  s.Bind(2, folded);
  int rc;
  s.Step(&rc);
  if (rc != SQLITE_DONE) return ErrorFromSqlite(rc);
  // Deleting nothing is no error to SQLite, so the row count decides. It is read before Missing
  // runs another statement.
  return Changes() > 0 ? ERROR_SUCCESS : Missing(key, ERROR_FILE_NOT_FOUND);
}

// Sub-keys and values go with the row through the schema's cascade, which relies on foreign_keys
// being on for the connection. Root ids are not refused here; that is up to the caller.
LONG RemoveKey(KeyId key) {
  if (const LONG error = Ready(); error != ERROR_SUCCESS) return error;
  Statement s(Prepared(Sql::kDeleteKey));
  s.Bind(1, key);
  int rc;
  s.Step(&rc);
  if (rc != SQLITE_DONE) return ErrorFromSqlite(rc);
  return Changes() > 0 ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// The index is a position in the current folded order, worked out afresh on each call. With a, B
// and c, index 1 gives B; once B is deleted, index 1 gives c, so deleting while counting upwards
// skips entries.
LONG SubKeyAt(KeyId key, DWORD index, std::u16string* name, LONGLONG* written) {
  if (const LONG error = Ready(); error != ERROR_SUCCESS) return error;
  Statement s(Prepared(Sql::kSubKeyAt));
  s.Bind(1, key);
  s.Bind(2, static_cast<LONGLONG>(index));
  int rc;
  if (!s.Step(&rc)) return rc == SQLITE_DONE ? Missing(key, ERROR_NO_MORE_ITEMS) : ErrorFromSqlite(rc);
  *name = s.Text(0);
  *written = s.Int(1);
  return ERROR_SUCCESS;
}

LONG ValueAt(KeyId key, DWORD index, std::u16string* name, Value* value) {
  if (const LONG error = Ready(); error != ERROR_SUCCESS) return error;
  Statement s(Prepared(Sql::kValueAt));
  s.Bind(1, key);
  s.Bind(2, static_cast<LONGLONG>(index));
  int rc;
  if (!s.Step(&rc)) return rc == SQLITE_DONE ? Missing(key, ERROR_NO_MORE_ITEMS) : ErrorFromSqlite(rc);
  *name = s.Text(0);
  value->type = static_cast<DWORD>(s.Int(1));
  DWORD size = 0;
  const BYTE* data = s.Blob(2, &size);
  value->data.assign(data, data + size);
  return ERROR_SUCCESS;
}

}  // namespace z::registry
