// The host's language as the platform names it.
#include "platform/kernel/errors.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/locale_output.h"
#include "platform/kernel/text.h"

#include <cstdlib>
#include <string>

namespace {

struct Language {
  const char* code;
  const char16_t* english;
};

// EnglishName searches this in order and compares codes exactly, so they must be lowercase as in
// the host's locale names.
constexpr Language kLanguages[] = {
    {"en", u"English"},   {"de", u"German"},    {"fr", u"French"},     {"it", u"Italian"},
    {"es", u"Spanish"},   {"pt", u"Portuguese"}, {"nl", u"Dutch"},     {"sv", u"Swedish"},
    {"da", u"Danish"},    {"nb", u"Norwegian"}, {"nn", u"Norwegian"},  {"no", u"Norwegian"},
    {"fi", u"Finnish"},   {"pl", u"Polish"},    {"cs", u"Czech"},      {"hu", u"Hungarian"},
    {"ru", u"Russian"},   {"el", u"Greek"},     {"tr", u"Turkish"},    {"ja", u"Japanese"},
    {"zh", u"Chinese"},   {"ko", u"Korean"},
};

// "de_DE.UTF-8@euro" -> language "de", country "DE"; C/POSIX/unset -> en, US.
void HostLanguage(std::string* language, std::string* country) {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    value = std::getenv(name);
    // An empty variable counts as unset and the next one is tried. If none has text, value ends up
    // null or empty, and both lead to the default below.
    if (value && *value) break;
  }
  std::string text = value ? value : "";
  text = text.substr(0, text.find_first_of(".@"));
  // Tested after the encoding is cut off, so "C.UTF-8" is treated like "C".
  if (text.empty() || text == "C" || text == "POSIX") text = "en_US";
  // "de_DE" has its cut at 2 and yields "de" and "DE"; a plain "de" leaves the country empty.
  std::size_t cut = text.find('_');
  *language = text.substr(0, cut);
  *country = cut == std::string::npos ? std::string() : text.substr(cut + 1);
}

std::u16string EnglishName(const std::string& code) {
  for (const Language& l : kLanguages) {
    if (code == l.code) return l.english;
  }
  // Only the name falls back: for "uk_UA" GetLocaleInfoW answers "English" here but still "uk" as
  // the language code.
  return u"English";  // a language outside the table reads as the default
}

}  // namespace

// The locale argument is ignored, so the user's and the system's locale give the same answer. An
// unsupported type fails before data is touched.
int GetLocaleInfoW(LCID, LCTYPE type, LPWSTR data, int size) {
  std::string language, country;
  HostLanguage(&language, &country);
  std::u16string answer;
  switch (type) {
    case LOCALE_SENGLANGUAGE: answer = EnglishName(language); break;
    case LOCALE_SISO639LANGNAME: answer = z::WideFromUtf8(language); break;
    case LOCALE_SISO3166CTRYNAME: answer = z::WideFromUtf8(country); break;
    default:
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
  }
  return z::kernel::DeliverLocaleText(answer, data, size);
}
