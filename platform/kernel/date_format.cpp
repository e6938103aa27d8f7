// Dates and times as text, in the host locale's formats (LC_TIME) or in a
// format picture of the platform's letters.
#include "platform/kernel/datetime.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/locale_output.h"
#include "platform/kernel/text.h"

#include <langinfo.h>
#include <locale.h>

#include <ctime>
#include <string>

namespace {

// The host's time locale for this call ("C" when the named one is missing).
class TimeLocale {
 public:
  TimeLocale() : locale_(newlocale(LC_TIME_MASK, "", nullptr)) {
    if (!locale_) locale_ = newlocale(LC_TIME_MASK, "C", nullptr);
  }
  ~TimeLocale() {
    if (locale_) freelocale(locale_);
  }
  TimeLocale(const TimeLocale&) = delete;
  TimeLocale& operator=(const TimeLocale&) = delete;

  std::string Info(nl_item item) const { return nl_langinfo_l(item, locale_); }

  // strftime_l returns 0 when the text does not fit in out, so an overlong result comes back empty
  // rather than cut off.
  std::u16string Format(const std::string& format, const std::tm& tm) const {
    char out[256];
    std::size_t n = format.empty() ? 0 : strftime_l(out, sizeof out, format.c_str(), &tm, locale_);
    return z::WideFromUtf8(std::string_view(out, n));
  }

 private:
  locale_t locale_;
};

// std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. The weekday
// is reduced modulo 7 because a time's date fields have not been checked.
std::tm ToTm(const SYSTEMTIME& t) {
  std::tm tm{};
  tm.tm_year = t.wYear - 1900;
  tm.tm_mon = t.wMonth - 1;
  tm.tm_mday = t.wDay;
  tm.tm_wday = t.wDayOfWeek % 7;
  tm.tm_hour = t.wHour;
  tm.tm_min = t.wMinute;
  tm.tm_sec = t.wSecond;
  return tm;
}

// The time given, or now. A date's time fields and a time's date fields are
// not looked at; a date's day of the week is recomputed.
bool ResolveTime(const SYSTEMTIME* given, bool date, SYSTEMTIME* out) {
  if (!given) {
    GetLocalTime(out);
    return true;
  }
  *out = *given;
  if (!date) return given->wHour < 24 && given->wMinute < 60 && given->wSecond < 60;
  SYSTEMTIME day = *given;
  // Leftover time fields, such as an hour of 99, would make SystemTimeToFileTime refuse a good
  // date.
  day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = 0;
  FILETIME ft;
  // Going to a file time and back checks the date, so 30 February fails, and yields its true
  // weekday.
  if (!SystemTimeToFileTime(&day, &ft)) return false;
  FileTimeToSystemTime(&ft, &day);
  out->wDayOfWeek = day.wDayOfWeek;
  return true;
}

// The search resumes after the inserted text, so a replacement that itself contains from cannot
// loop forever.
void Replace(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Removes a conversion (like "%S") with the separator before it.
void RemoveField(std::string& format, std::string_view field) {
  // On "%H:%M:%S", removing "%S" takes the colon before it too and leaves "%H:%M".
  for (std::size_t at; (at = format.find(field)) != std::string::npos;) {
    std::size_t start = at;
    if (start > 0 && (format[start - 1] == ':' || format[start - 1] == '.' || format[start - 1] == ' ')) --start;
    format.erase(start, at + field.size() - start);
  }
}

// Composite conversions are opened first because the later steps look for single ones. With T_FMT
// "%r" and T_FMT_AMPM "%I:%M:%S %p", TIME_FORCE24HOURFORMAT gives "%H:%M:%S", and TIME_NOSECONDS
// on top of it gives "%H:%M". TIME_NOTIMEMARKER alone keeps the 12-hour clock and drops just the
// marker.
std::string HostTimeFormat(const TimeLocale& locale, DWORD flags) {
  std::string format = locale.Info(T_FMT);
  Replace(format, "%r", locale.Info(T_FMT_AMPM));
  Replace(format, "%T", "%H:%M:%S");
  Replace(format, "%R", "%H:%M");
  if (flags & TIME_FORCE24HOURFORMAT) {
    Replace(format, "%I", "%H");
    Replace(format, "%l", "%k");
  }
  if (flags & (TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER)) RemoveField(format, "%p");
  if (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) RemoveField(format, "%S");
  if (flags & TIME_NOMINUTESORSECONDS) RemoveField(format, "%M");
  return format;
}

std::string HostDateFormat(const TimeLocale& locale, DWORD flags) {
  // The names come from the locale but the order is fixed: "Tuesday, 5 March 2024" in the C
  // locale. The "-" in "%-d" leaves the day unpadded.
  if (flags & DATE_LONGDATE) return "%A, %-d %B %Y";
  return locale.Info(D_FMT);
}

// Pads with zeros but never cuts: 7 with two digits gives 07, and 12 with one digit stays 12.
std::u16string Number(int value, std::size_t digits) {
  std::u16string text = z::WideFromUtf8(std::to_string(value));
  if (text.size() < digits) text.insert(0, digits - text.size(), u'0');
  return text;
}

// Expands one run of a picture letter; false when the letter is not one of
// this call's (date or time) letters.
bool ExpandRun(char16_t letter, std::size_t run, const SYSTEMTIME& t, const TimeLocale& locale,
               bool date, std::u16string& out) {
  std::size_t two = run >= 2 ? 2 : 1;
  // Hours 0 and 12 both show as 12, and 13 as 1.
  int hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
  if (date) {
    switch (letter) {
      case u'd':
        // For Tuesday the 5th in the C locale, d gives 5, dd 05, ddd Tue, and longer runs Tuesday.
        // wDayOfWeek counts from Sunday as 0, just as DAY_1 is Sunday.
        if (run <= 2) out += Number(t.wDay, two);
        else out += z::WideFromUtf8(locale.Info(static_cast<nl_item>((run == 3 ? ABDAY_1 : DAY_1) + t.wDayOfWeek % 7)));
        return true;
      case u'M':
        if (run <= 2) out += Number(t.wMonth, two);
        else out += z::WideFromUtf8(locale.Info(static_cast<nl_item>((run == 3 ? ABMON_1 : MON_1) + t.wMonth - 1)));
        return true;
      case u'y':
        // 2005 gives 5 for y, 05 for yy and 2005 for longer runs.
        out += run <= 2 ? Number(t.wYear % 100, two) : Number(t.wYear, 4);
        return true;
      case u'g':
        return true;  // no eras in this calendar
    }
    return false;
  }
  switch (letter) {
    case u'h': out += Number(hour12, two); return true;
    case u'H': out += Number(t.wHour, two); return true;
    case u'm': out += Number(t.wMinute, two); return true;
    case u's': out += Number(t.wSecond, two); return true;
    case u't': {
      std::u16string marker = z::WideFromUtf8(locale.Info(t.wHour < 12 ? AM_STR : PM_STR));
      out += run == 1 ? marker.substr(0, 1) : marker;
      return true;
    }
  }
  return false;
}

// Works through runs of equal characters, since the length of a run picks the form. A run that
// ExpandRun does not know is copied as it is: "HH:mm" at 9:05 gives "09:05", with the colon
// copied.
std::u16string ExpandPicture(std::u16string_view picture, const SYSTEMTIME& t, const TimeLocale& locale,
                             bool date) {
  std::u16string out;
  for (std::size_t i = 0; i < picture.size();) {
    char16_t c = picture[i];
    if (c == u'\'') {
      std::size_t end = picture.find(u'\'', i + 1);
      if (end == i + 1) out += u'\'';  // '' is a quote
      else out += picture.substr(i + 1, end == std::u16string_view::npos ? end : end - i - 1);
      i = end == std::u16string_view::npos ? picture.size() : end + 1;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    if (!ExpandRun(c, run, t, locale, date, out)) out.append(run, c);
    i += run;
  }
  return out;
}

// Checks the arguments before any formatting; a size of 0 asks for the length, so out may then be
// null. When a picture is given the flags have no effect.
int FormatTime(DWORD flags, const SYSTEMTIME* given, LPCWSTR picture, LPWSTR out, int size,
               bool date) {
  SYSTEMTIME t;
  if (size < 0 || (size > 0 && !out) || !ResolveTime(given, date, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  TimeLocale locale;
  std::u16string text;
  if (picture) text = ExpandPicture(picture, t, locale, date);
  else text = locale.Format(date ? HostDateFormat(locale, flags) : HostTimeFormat(locale, flags), ToTm(t));
  return z::kernel::DeliverLocaleText(text, out, size);
}

}  // namespace

namespace z::kernel {

// The count includes the ending null, so "12:30" needs 6. Size 0 only reports that number, and a
// buffer that is too small is left untouched.
int DeliverLocaleText(const std::u16string& text, LPWSTR out, int size) {
  int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (!out || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(out, text.size());
  out[text.size()] = 0;
  return needed;
}

}  // namespace z::kernel

// The locale argument is ignored: names and formats come from the host's locale.
int GetDateFormatW(LCID, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out, int size) {
  return FormatTime(flags, date, format, out, size, true);
}

int GetTimeFormatW(LCID, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int size) {
  return FormatTime(flags, time, format, out, size, false);
}
