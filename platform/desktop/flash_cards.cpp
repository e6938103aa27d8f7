#include "platform/desktop/flash_cards.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/paths.h"

namespace {

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

std::string& TableFile() {
  static std::string file;
  return file;
}

std::string MountTable() {
  std::lock_guard guard(TableLock());
  return TableFile().empty() ? std::string("/proc/mounts") : TableFile();
}

std::string UserName() {
  if (const passwd* user = getpwuid(getuid()); user && user->pw_name) return user->pw_name;
  const char* name = std::getenv("USER");
  return name ? name : "";
}

// Mount points are written with \040 for a blank, \011 for a tab, \012 for a
// line break and \134 for a backslash.
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// A mount point directly inside one of the card folders.
bool IsCardMount(const std::string& mount, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (mount.size() <= folder.size() + 1 || mount.compare(0, folder.size(), folder) != 0) continue;
    const std::string rest = mount.substr(folder.size());
    if (rest[0] == '/' && rest.find('/', 1) == std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> CardMounts() {
  const std::string user = UserName();
  std::vector<std::string> folders = {"/mnt"};
  if (!user.empty()) {
    folders.push_back("/media/" + user);
    folders.push_back("/run/media/" + user);
  }
  std::vector<std::string> mounts;
  std::ifstream table(MountTable());
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string device, mount;
    if (!(fields >> device >> mount)) continue;
    mount = Unescape(mount);
    if (mount.find('\\') != std::string::npos) continue;  // no device path reaches it
    if (IsCardMount(mount, folders) && std::find(mounts.begin(), mounts.end(), mount) == mounts.end()) {
      mounts.push_back(mount);
    }
  }
  return mounts;
}

// The card's entry: its folder's own find data where it can be read, then
// the card's name and attributes.
bool FillEntry(const std::string& mount, LPWIN32_FIND_DATAW data) {
  const std::u16string device = z::DevicePath(mount);
  if (device.size() < 2 || device.size() > MAX_PATH) return false;
  WIN32_FIND_DATAW found{};
  HANDLE probe = FindFirstFileW(device.c_str(), &found);
  if (probe != INVALID_HANDLE_VALUE) FindClose(probe);
  else found = WIN32_FIND_DATAW{};
  found.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
  std::fill(std::begin(found.cFileName), std::end(found.cFileName), u'\0');
  device.copy(found.cFileName, device.size() - 1, 1);
  *data = found;
  return true;
}

// A card search: a snapshot of the mount table.
class CardSearch {
 public:
  explicit CardSearch(std::vector<std::string> mounts) : mounts_(std::move(mounts)) {}

  bool Next(LPWIN32_FIND_DATAW data) {
    while (next_ < mounts_.size()) {
      if (FillEntry(mounts_[next_++], data)) return true;
    }
    return false;
  }

 private:
  std::vector<std::string> mounts_;
  size_t next_ = 0;
};

// The handle of a card search is a kernel search handle (of the root
// folder), so that FindClose ends it like any search; the snapshot belongs
// to that handle and is dropped once the handle is closed (kernel handles
// are never reused, so a closed one is never mistaken for a new one).
std::mutex& SearchesLock() {
  static std::mutex lock;
  return lock;
}

std::map<HANDLE, CardSearch>& OpenSearches() {
  static std::map<HANDLE, CardSearch> searches;
  return searches;
}

void ForgetClosedSearches() {
  std::erase_if(OpenSearches(), [](const auto& entry) { return !z::kernel::FindHandle(entry.first); });
}

}  // namespace

HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  CardSearch search(CardMounts());
  if (!search.Next(data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return INVALID_HANDLE_VALUE;
  }
  WIN32_FIND_DATAW root;
  HANDLE handle = FindFirstFileW(u"\\*", &root);
  if (handle == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  std::lock_guard guard(SearchesLock());
  ForgetClosedSearches();
  OpenSearches().emplace(handle, std::move(search));
  return handle;
}

BOOL FindNextFlashCard(HANDLE handle, LPWIN32_FIND_DATAW data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(SearchesLock());
  ForgetClosedSearches();
  auto found = OpenSearches().find(handle);
  if (found == OpenSearches().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!found->second.Next(data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

namespace z {

void SetMountTableFile(std::string path) {
  std::lock_guard guard(TableLock());
  TableFile() = std::move(path);
}

}  // namespace z
