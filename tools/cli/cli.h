// The conventions of our command-line tools: usage on stdout for --help
// (status 0), on stderr for a wrong command (status 2); status 1 when the
// work failed, with "tool: FILE: text (system reason)" on stderr.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/types.h"

namespace cli {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// The words that ask for help or for the version, wherever they stand.
bool IsHelpOption(std::string_view word);
bool IsVersionOption(std::string_view word);

// The usage on stdout; returns 0.
int PrintHelp(std::string_view usage);

// "tool (Lumorax) VERSION" on stdout; returns 0.
int PrintVersion(std::string_view tool);

// "tool: complaint" (when there is one) and the usage on stderr; returns
// kUsageError.
int UsageError(std::string_view tool, std::string_view complaint, std::string_view usage);

// The host's text for a platform error code (GetLastError), "" when the code
// has no host counterpart.
std::string SystemReason(DWORD error);

// "tool: file: text" on stderr, with " (reason)" when error has one;
// returns kFailed.
int FileError(std::string_view tool, std::string_view file, std::string_view text, DWORD error);

}  // namespace cli
