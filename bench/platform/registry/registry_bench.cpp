// The cost of a registry write against a plain SQLite insert into a table of
// the same shape, with the same journal (WAL) and sync (FULL) settings.
// Prints the median time of one write of each kind and their ratio.
//
//   registry_bench [--dir FOLDER] [benchmark options]
// FOLDER holds the databases (default: a new folder under /tmp); a tmpfs
// folder such as /dev/shm takes the disk's sync time out of the comparison.
#include "platform/kernel/registry.h"
#include "shell/regkey.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

std::map<std::string, double>& Medians() {
  static std::map<std::string, double> medians;
  return medians;
}

// Times each pass of the loop; the median goes to the report and Medians().
template <typename Op>
void TimeEach(benchmark::State& state, const char* label, Op op) {
  std::vector<double> micros;
  long i = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    op(i++);
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
  const double median = micros[micros.size() / 2];
  state.counters["median_us"] = median;
  Medians()[label] = median;
}

std::string FreshDatabase(const char* name) {
  const std::string path = Folder() + "/" + name;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  return path;
}

void SqliteInsert(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(FreshDatabase("plain.sqlite3").c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
               "CREATE TABLE vals(key INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL,"
               "  type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, fold)) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO vals VALUES (1, ?1, ?1, 4, ?2)", -1, &insert, nullptr);
  TimeEach(state, "sqlite insert", [&](long i) {
    const std::string name = "v" + std::to_string(i);
    const auto value = static_cast<DWORD>(i);
    sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, &value, sizeof value, SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
    sqlite3_reset(insert);
  });
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// RegSetValueExW of a new 32-bit value on an open key.
void RegistryWrite(benchmark::State& state) {
  ZRegSetDatabasePath(FreshDatabase("registry.sqlite3").c_str());
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zerko\\Lumorax\\Capture", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                  nullptr);
  TimeEach(state, "registry write", [&](long i) {
    const std::string text = "v" + std::to_string(i);
    const std::u16string name(text.begin(), text.end());
    const auto value = static_cast<DWORD>(i);
    if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) !=
        ERROR_SUCCESS) {
      state.SkipWithError("write failed");
    }
  });
  RegCloseKey(key);
}

// What the capture tool does for one setting: a RegKey opened for writing,
// one 32-bit value, closed again.
void RegKeySetting(benchmark::State& state) {
  ZRegSetDatabasePath(FreshDatabase("regkey.sqlite3").c_str());
  TimeEach(state, "RegKey open+SetDword+close", [&](long i) {
    RegKey settings(u"Software\\Zerko\\Lumorax\\Capture", HKEY_LOCAL_MACHINE);
    if (!settings.Open(nullptr, TRUE) || !settings.SetDword(u"LastQuality", static_cast<DWORD>(i))) {
      state.SkipWithError("write failed");
    }
  });
}

BENCHMARK(SqliteInsert);
BENCHMARK(RegistryWrite);
BENCHMARK(RegKeySetting);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
      Folder() = argv[++i];
    } else {
      rest.push_back(argv[i]);
    }
  }
  const bool own_folder = Folder().empty();
  if (own_folder) {
    char pattern[] = "/tmp/registry-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    Folder() = pattern;
  }
  int rest_count = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto& m = Medians();
  const double plain = m["sqlite insert"];
  std::printf("\nmedians in %s (microseconds per write):\n", Folder().c_str());
  for (const auto& [label, median] : m) {
    std::printf("  %-28s %9.1f", label.c_str(), median);
    if (plain > 0 && label != "sqlite insert") std::printf("   ratio to sqlite insert: %.2f", median / plain);
    std::printf("\n");
  }
  ZRegSetDatabasePath(nullptr);
  if (own_folder) std::filesystem::remove_all(Folder());
  return 0;
}
