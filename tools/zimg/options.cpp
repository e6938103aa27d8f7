/*
 * Picks named options out of a subcommand's word list and parses their values. The Take functions
 * erase what they match, so a command takes the options it knows first and calls OnlyPositional
 * last, which refuses leftovers that look like options. Only the first match is taken, so a
 * repeated option stays behind and is refused there.
 */
#include "tools/zimg/options.h"

#include <algorithm>
#include <charconv>

namespace {

// A bare "--" and words with a single dash, such as "-5", are not options and count as positional.
bool IsOption(std::string_view word) { return word.size() > 2 && word.substr(0, 2) == "--"; }

}  // namespace

bool TakeFlag(CommandArgs& args, std::string_view name) {
  auto at = std::find_if(args.begin(), args.end(),
                         [&](std::string_view w) { return IsOption(w) && w.substr(2) == name; });
  if (at == args.end()) return false;
  args.erase(at);
  return true;
}

bool TakeOption(CommandArgs& args, std::string_view name, std::string_view* value, bool* missing) {
  auto at = std::find_if(args.begin(), args.end(),
                         [&](std::string_view w) { return IsOption(w) && w.substr(2) == name; });
  if (at == args.end()) return false;
  if (at + 1 == args.end()) {
    *missing = true;
    args.erase(at);
    return false;
  }
  *value = at[1];
  args.erase(at, at + 2);
  return true;
}

bool ParseNumber(std::string_view text, long lowest, long highest, long* value) {
  long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops at the first character it cannot use, so the comparison with the end is what
  // refuses "12x".
  if (error != std::errc() || end != text.data() + text.size() || number < lowest || number > highest) return false;
  *value = number;
  return true;
}

bool OnlyPositional(const CommandArgs& args, std::size_t count) {
  return args.size() == count && std::none_of(args.begin(), args.end(), IsOption);
}

bool TakeNumber(CommandArgs& args, std::string_view name, long lowest, long highest, long* value) {
  std::string_view text;
  bool missing = false;
  if (TakeOption(args, name, &text, &missing)) return ParseNumber(text, lowest, highest, value);
  // TakeOption gives false both for an absent option, which is fine here, and for one without a
  // value; missing tells them apart.
  return !missing;
}

bool ParseReal(std::string_view text, double lowest, double highest, double* value) {
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The negated form also refuses NaN, which from_chars accepts and for which both comparisons are
  // false.
  if (error != std::errc() || end != text.data() + text.size() || !(number >= lowest && number <= highest)) {
    return false;
  }
  *value = number;
  return true;
}

bool ParsePair(std::string_view text, char separator, long lowest, long highest, long* first, long* second) {
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return false;
  // *first may already be written when the second number is refused.
  return ParseNumber(text.substr(0, at), lowest, highest, first) &&
         ParseNumber(text.substr(at + 1), lowest, highest, second);
}
