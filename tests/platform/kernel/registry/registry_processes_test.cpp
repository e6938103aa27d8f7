// Several processes on one registry database: writers at the same time, and a
// writer killed in the middle of its work.
#include "platform/kernel/registry.h"
#include "platform/kernel/text.h"

#include "tests/platform/kernel/registry/registry_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn so that the writer inherits this process's environment.
extern char** environ;

namespace {

// Every value "<prefix><i>" = i for i in indices must be in HKCU\key.
void ExpectValues(const char* key_path, const std::string& prefix, const std::vector<long>& indices) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, z::WideFromUtf8(key_path).c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  for (long i : indices) {
    const std::u16string name = z::WideFromUtf8(prefix + std::to_string(i));
    DWORD value = 0;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(RegistryTest::GetDword(key, name.c_str(), &value), ERROR_SUCCESS) << prefix << i;
    EXPECT_EQ(value, static_cast<DWORD>(i));
  }
  RegCloseKey(key);
}

// Asks SQLite directly, past the registry code. A sound file gives "ok"; a failed open or query
// leaves the result empty, which callers comparing with "ok" see as a failure. The open flag omits
// creation, so a missing database is not replaced by a new, sound one.
std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
  }
  // SQLite may hand back a connection even when opening fails, so the close stands outside the if.
  sqlite3_close(db);
  return result;
}

using RegistryProcessesTest = RegistryTest;

TEST_F(RegistryProcessesTest, WritersAtTheSameTimeAllSucceed) {
  constexpr int kWriters = 8;
  constexpr long kValuesEach = 40;
  std::vector<int> status(kWriters, -1);
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    // The index is captured by value because the loop changes it. Each thread writes only its own
    // status slot, so no lock is needed, and the joins come before the slots are read.
    threads.emplace_back([&, w] {
      status[w] = z::test::RunCommand({REGISTRY_WRITER, db_path_, "Software\\Shared", "w" + std::to_string(w) + "_",
                                       "1", std::to_string(kValuesEach)});
    });
  }
  for (auto& t : threads) t.join();

  std::vector<long> indices;
  for (long i = 1; i <= kValuesEach; ++i) indices.push_back(i);
  for (int w = 0; w < kWriters; ++w) {
    EXPECT_EQ(status[w], 0) << "writer " << w;
    ExpectValues("Software\\Shared", "w" + std::to_string(w) + "_", indices);
  }
  EXPECT_EQ(IntegrityCheck(db_path_), "ok");
}

// A writer that reports each commit on a pipe.
struct Writer {
  // A value of -1 means no process or no pipe. The receiver must reap the process and close the
  // read end.
  pid_t pid = -1;
  int out = -1;
};

Writer StartEndlessWriter(const std::string& db, long first) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::vector<std::string> args = {REGISTRY_WRITER, db, "Software\\Killed", "v", std::to_string(first), "-"};
  std::vector<char*> argv;
  // These pointers reach into args, which must stay alive and unchanged until the spawn returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  Writer writer;
  if (posix_spawn(&writer.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) writer.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, the pipe never reports its end, and reading on after the
  // writer's death would block forever.
  close(fds[1]);
  writer.out = fds[0];
  return writer;
}

// Reads committed indices until at least `wanted` arrived or the pipe ends.
void ReadCommits(int fd, size_t wanted, std::string* pending, std::vector<long>* committed) {
  char buffer[512];
  while (committed->size() < wanted) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    pending->append(buffer, static_cast<size_t>(n));
    // Only whole lines are taken; a partial one waits in pending. Reads of "12\n1" and "3\n" give
    // 12 and 13. One read may bring more than was wanted, and all of it is kept.
    for (size_t end; (end = pending->find('\n')) != std::string::npos; pending->erase(0, end + 1)) {
      committed->push_back(std::stol(pending->substr(0, end)));
    }
  }
}

TEST_F(RegistryProcessesTest, KilledWriterLosesNothingCommitted) {
  // A fixed seed repeats the chosen counts and delays, though not the exact moment of each kill.
  std::mt19937 random(20240521);
  std::vector<long> committed;
  long next = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Writer writer = StartEndlessWriter(db_path_, next);
    ASSERT_GT(writer.pid, 0);
    std::string pending;
    const size_t before = committed.size();
    // Waits for 1 to 20 new commits, so each round has something to lose.
    ReadCommits(writer.out, before + 1 + random() % 20, &pending, &committed);
    usleep(random() % 2000);  // land the kill anywhere in a write
    kill(writer.pid, SIGKILL);
    int status = 0;
    waitpid(writer.pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
    // The pipe keeps its data after the kill, and this reads to its end.
    ReadCommits(writer.out, SIZE_MAX, &pending, &committed);  // reported before it died
    close(writer.out);
    ASSERT_GT(committed.size(), before);
    // The writer may die between a commit and its report. If 17 was the last reported but 18 was
    // stored, the next round writes 18 again with the same value.
    next = committed.back() + 1;

    // Checks the commits of all rounds so far, so a later kill that damages older data is caught
    // too.
    ExpectValues("Software\\Killed", "v", committed);
    ASSERT_EQ(IntegrityCheck(db_path_), "ok");
  }
}

}  // namespace
