// Folder searches with wildcard patterns.
#include "platform/kernel/find.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/hostfs.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

using namespace z::kernel;

namespace {

// '*' matches any run, '?' one character, without regard to case.
bool Match(const char16_t* pattern, const char16_t* patternEnd, const char16_t* name) {
  // Only the latest '*' is remembered: star is the pattern position just behind it, resume the
  // place in name where the text it covers currently ends. Earlier '*' runs never need another
  // try.
  const char16_t* star = nullptr;
  const char16_t* resume = nullptr;
  while (*name) {
    if (pattern < patternEnd && *pattern == u'*') {
      star = ++pattern;
      resume = name;
    } else if (pattern < patternEnd &&
               (*pattern == u'?' || z::ToLower(*pattern) == z::ToLower(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      // On a mismatch the last '*' takes one more character and the rest is tried again. With
      // "*ab" on "aab", 'b' fails against the second 'a'; resume moves to index 1 and "ab" then
      // matches.
      pattern = star;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (pattern < patternEnd && *pattern == u'*') ++pattern;
  // The name is used up here, so only '*' may be left over: "a*" matches "a", "a?" does not.
  return pattern == patternEnd;
}

bool MatchOne(std::u16string_view pattern, LPCWSTR name) {
  if (pattern == u"*.*") return true;  // every name, with or without a dot
  return Match(pattern.data(), pattern.data() + pattern.size(), name);
}

// Owns the open directory stream, whose read position is the progress of the search, so successive
// calls continue where the last one stopped. The stream closes when the last shared_ptr goes,
// which may be after FindClose if another thread is still inside NextEntry.
class Search : public KernelObject {
 public:
  Search(DIR* dir, std::u16string pattern, bool root)
      : KernelObject(ObjectKind::Search), dir(dir), pattern(std::move(pattern)), root(root),
        listMount(root) {}
  ~Search() override { closedir(dir); }

  DIR* const dir;
  const std::u16string pattern;
  // Set for a search of the host's "/". A host entry named "Windows" there is passed over, or the
  // name would come up twice.
  const bool root;
  bool listMount;  // "\Windows" still to be returned from the root
};

bool Fill(LPWIN32_FIND_DATAW data, const std::u16string& name, const struct stat& st,
          const EntryTimes& times, std::string_view hostName, bool link) {
  // The name must leave room for its terminator, which comes from the memset because copy adds
  // none. NextEntry passes over an entry refused here.
  if (name.size() >= MAX_PATH) return false;
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = AttributesOf(st.st_mode, hostName, link);
  data->ftCreationTime = times.creation;
  data->ftLastAccessTime = times.lastAccess;
  data->ftLastWriteTime = times.lastWrite;
  // Folders report size 0. The size is split into two halves: 0x140000000 bytes gives high 1 and
  // low 0x40000000.
  auto size = static_cast<ULONGLONG>(S_ISDIR(st.st_mode) ? 0 : st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  name.copy(data->cFileName, name.size());
  return true;
}

// The next matching entry of the search into data; false at the end.
bool NextEntry(Search& search, LPWIN32_FIND_DATAW data) {
  if (search.listMount) {
    // Cleared before the attempt, so the mount is considered once even if the pattern or the stat
    // rejects it.
    search.listMount = false;
    struct stat st;
    EntryTimes times;
    std::string folder = z::WindowsFolder();
    if (MatchOne(search.pattern, u"Windows") && StatEntry(AT_FDCWD, folder.c_str(), &st, &times) &&
        Fill(data, u"Windows", st, times, "Windows", false)) {
      return true;
    }
  }
  while (dirent* entry = readdir(search.dir)) {
    std::string_view hostName = entry->d_name;
    if (hostName == "." || hostName == "..") continue;
    std::u16string name = z::WideFromUtf8(hostName);
    if (!MatchOne(search.pattern, name.c_str())) continue;
    if (search.root && lstrcmpiW(name.c_str(), u"Windows") == 0) continue;  // behind the mount
    struct stat st;
    EntryTimes times;
    bool link = false;
    // The name is resolved relative to the open directory, so no full path has to be built.
    if (!StatEntry(dirfd(search.dir), entry->d_name, &st, &times, &link)) continue;  // vanished
    if (Fill(data, name, st, times, hostName, link)) return true;
  }
  return false;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (!pattern || !*pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // "\Docs\*.txt" splits into the folder "\Docs" and the pattern "*.txt". Both "\*" and a bare "*"
  // leave the folder empty, which then stands for the root.
  std::u16string_view full(pattern);
  std::size_t cut = full.find_last_of(u"\\/");
  std::u16string_view folderPath = cut == std::u16string_view::npos ? u"" : full.substr(0, cut);
  std::u16string_view namePattern = cut == std::u16string_view::npos ? full : full.substr(cut + 1);
  std::string folder = z::HostPath(folderPath.empty() ? u"\\" : folderPath);
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  bool root = folder == "/";
  auto search = std::make_shared<Search>(dir, std::u16string(namePattern), root);
  // The first entry is fetched before a handle exists. On failure the local shared_ptr is the sole
  // owner, so returning closes the directory. A path ending in a separator has no name pattern and
  // finds nothing.
  if (namePattern.empty() || !NextEntry(*search, data)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return AddHandle(search);
}

// Reaching the end does not close the search; the handle stays valid until FindClose.
BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW data) {
  auto search = FindHandleOf<Search>(handle, ObjectKind::Search);
  if (!search) return FALSE;
  if (!NextEntry(*search, data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  // RemoveHandle accepts handles of every kind, so the kind is checked first; a file handle passed
  // here is refused and stays open.
  if (!FindHandleOf<Search>(handle, ObjectKind::Search)) return FALSE;
  return z::kernel::RemoveHandle(handle) ? TRUE : FALSE;
}

BOOL PathMatchSpecW(LPCWSTR name, LPCWSTR patterns) {
  if (!name || !patterns) return FALSE;
  std::u16string_view rest(patterns);
  while (!rest.empty()) {
    std::size_t end = rest.find(u';');
    std::u16string_view one = rest.substr(0, end);
    while (!one.empty() && one.front() == u' ') one.remove_prefix(1);
    // Empty pieces, as in "a;;b", are skipped; an empty pattern would otherwise match an empty
    // name.
    if (!one.empty() && MatchOne(one, name)) return TRUE;
    // Needed before the step below: npos + 1 wraps to 0, which would remove nothing and loop
    // forever.
    if (end == std::u16string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return FALSE;
}
