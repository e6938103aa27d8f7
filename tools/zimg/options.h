// Reading a subcommand's words: options are taken out of the list wherever
// they stand, and what is left are the positional words.
#pragma once

#include <string_view>

#include "tools/zimg/zimg.h"

// Removes "--name" and reports whether it was there.
bool TakeFlag(CommandArgs& args, std::string_view name);

// Removes "--name VALUE" and gives VALUE. False when the option is absent;
// sets *missing when it stands last, without a value.
bool TakeOption(CommandArgs& args, std::string_view name, std::string_view* value, bool* missing);

// Removes "--name N" and puts N, a whole number from lowest to highest, in
// *value (left as it was when the option is absent). False when the option
// stands without a number or with another one.
bool TakeNumber(CommandArgs& args, std::string_view name, long lowest, long highest, long* value);

// A whole decimal number from lowest to highest.
bool ParseNumber(std::string_view text, long lowest, long highest, long* value);

// A decimal number (with an optional fraction) from lowest to highest.
bool ParseReal(std::string_view text, double lowest, double highest, double* value);

// Two whole numbers from lowest to highest joined by separator: "640x480", "10,-20".
bool ParsePair(std::string_view text, char separator, long lowest, long highest, long* first, long* second);

// Exactly count positional words left, none of them looking like an option.
bool OnlyPositional(const CommandArgs& args, std::size_t count);
