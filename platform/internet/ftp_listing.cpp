/*
 * Turns the text of an FTP folder listing into find records. ParseMlsd and ParseUnixList both go
 * through ParseLines, which cuts the text into lines and hands each to the parser for that format;
 * a line the parser turns down is dropped without an error. The parsers work on views into the
 * caller's text and copy what they need into the record, so no record points into the listing
 * afterwards.
 */
#include "platform/internet/ftp_listing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>

#include "platform/kernel/datetime.h"
#include "platform/kernel/files.h"
#include "platform/kernel/text.h"

namespace z::internet {

namespace {

// The views point into text, which must outlive them. Blank lines are dropped, and a last line
// without a newline still counts: "a\r\n\r\nb" gives "a" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// True only when the whole text is one number in range: "12x", "" and, for unsigned types, "-1"
// fail.
template <class T>
bool Number(std::string_view text, T* value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

void SetSize(WIN32_FIND_DATAW* entry, ULONGLONG size) {
  entry->nFileSizeLow = static_cast<DWORD>(size);
  entry->nFileSizeHigh = static_cast<DWORD>(size >> 32);
}

// "YYYYMMDDHHMMSS", optionally with fractions, in UTC.
void SetModified(WIN32_FIND_DATAW* entry, std::string_view stamp) {
  if (stamp.size() < 14) return;
  SYSTEMTIME time{};
  WORD* fields[] = {&time.wYear, &time.wMonth, &time.wDay, &time.wHour, &time.wMinute, &time.wSecond};
  const size_t widths[] = {4, 2, 2, 2, 2, 2};
  size_t at = 0;
  for (int i = 0; i < 6; ++i) {
    // A field that is not a number leaves the record's time untouched, because it is written only
    // after all six have been read.
    if (!Number(stamp.substr(at, widths[i]), fields[i])) return;
    at += widths[i];
  }
  SystemTimeToFileTime(&time, &entry->ftLastWriteTime);
}

bool SetName(WIN32_FIND_DATAW* entry, std::string_view name) {
  const std::u16string wide = z::WideFromUtf8(name);
  // cFileName holds MAX_PATH units with the terminator, so 259 is the longest name that fits; a
  // longer one is refused, not cut.
  if (wide.empty() || wide.size() >= MAX_PATH) return false;
  std::memcpy(entry->cFileName, wide.data(), wide.size() * sizeof(char16_t));
  entry->cFileName[wide.size()] = 0;
  return true;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// One MLSD line: "fact=value;fact=value; name".
bool ParseMlsdLine(std::string_view line, WIN32_FIND_DATAW* entry) {
  // The first space ends the facts, so the name may itself hold spaces and semicolons:
  // "type=file;size=5; a b.txt" gives the name "a b.txt".
  const size_t space = line.find(' ');
  // Every fact ends with ';': a line without them is no entry.
  if (space == std::string_view::npos || space == 0 || line[space - 1] != ';') return false;
  std::string_view facts = line.substr(0, space);
  *entry = WIN32_FIND_DATAW{};
  entry->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
  while (!facts.empty()) {
    const size_t end = facts.find(';');
    const std::string_view fact = facts.substr(0, end);
    facts = end == std::string_view::npos ? std::string_view() : facts.substr(end + 1);
    const size_t equals = fact.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key = Lower(fact.substr(0, equals));
    const std::string_view value = fact.substr(equals + 1);
    ULONGLONG size = 0;
    if (key == "type") {
      const std::string type = Lower(value);
      if (type == "cdir" || type == "pdir") return false;
      if (type == "dir") entry->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    } else if (key == "size" && Number(value, &size)) {
      SetSize(entry, size);
    } else if (key == "modify") {
      SetModified(entry, value);
    }
  }
  return SetName(entry, line.substr(space + 1));
}

// The next blank-separated word of line, consumed.
std::string_view Word(std::string_view* line) {
  size_t start = line->find_first_not_of(' ');
  if (start == std::string_view::npos) {
    *line = {};
    return {};
  }
  size_t end = line->find(' ', start);
  std::string_view word = line->substr(start, end - start);
  *line = end == std::string_view::npos ? std::string_view() : line->substr(end);
  return word;
}

bool ParseUnixLine(std::string_view line, WIN32_FIND_DATAW* entry) {
  const std::string_view mode = Word(&line);
  // The length test also turns away the "total 12" line that ls puts first.
  if (mode.size() < 10 || (mode[0] != '-' && mode[0] != 'd' && mode[0] != 'l')) return false;
  std::string_view fields[7];  // links, owner, group, size, month, day, time or year
  for (std::string_view& field : fields) field = Word(&line);
  ULONGLONG size = 0;
  if (fields[6].empty() || !Number(fields[3], &size)) return false;
  // Word stops at the blank after the last field, so what is left is the name with its inner
  // spaces; the min keeps substr in range when no name follows.
  std::string_view name = line.substr(std::min(line.find_first_not_of(' '), line.size()));
  // Links are listed as "name -> target"; only the name is kept, and the entry counts as a file
  // even if the target is a folder.
  if (mode[0] == 'l') name = name.substr(0, name.find(" -> "));
  if (name == "." || name == "..") return false;
  *entry = WIN32_FIND_DATAW{};
  entry->dwFileAttributes = mode[0] == 'd' ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  SetSize(entry, size);
  return SetName(entry, name);
}

template <class Parse>
std::vector<WIN32_FIND_DATAW> ParseLines(std::string_view listing, Parse parse) {
  std::vector<WIN32_FIND_DATAW> entries;
  for (std::string_view line : Lines(listing)) {
    WIN32_FIND_DATAW entry;
    if (parse(line, &entry)) entries.push_back(entry);
  }
  return entries;
}

}  // namespace

std::vector<WIN32_FIND_DATAW> ParseMlsd(std::string_view listing) { return ParseLines(listing, ParseMlsdLine); }

std::vector<WIN32_FIND_DATAW> ParseUnixList(std::string_view listing) {
  return ParseLines(listing, ParseUnixLine);
}

}  // namespace z::internet
