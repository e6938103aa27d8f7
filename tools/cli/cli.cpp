/*
 * Prints what the command-line tools tell their user and returns the exit status to go with it, so
 * a caller can return the result directly. Requested text goes to stdout with status 0; complaints
 * go to stderr with a non-zero status. FileError adds the reason that SystemReason finds for a
 * platform error.
 */
#include "tools/cli/cli.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/errors.h"

namespace cli {

namespace {

// Writes by length, since a string_view need not end in a zero.
void Write(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

}  // namespace

bool IsHelpOption(std::string_view word) { return word == "--help" || word == "-h"; }

bool IsVersionOption(std::string_view word) { return word == "--version"; }

int PrintHelp(std::string_view usage) {
  Write(stdout, usage);
  return 0;
}

int PrintVersion(std::string_view tool) {
  // The precision of %.*s must be an int, hence the cast.
  std::printf("%.*s (Lumorax) %s\n", static_cast<int>(tool.size()), tool.data(), ZERKO_VERSION);
  return 0;
}

int UsageError(std::string_view tool, std::string_view complaint, std::string_view usage) {
  if (!complaint.empty()) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tool.size()), tool.data(), static_cast<int>(complaint.size()),
                 complaint.data());
  }
  Write(stderr, usage);
  return kUsageError;
}

std::string SystemReason(DWORD error) {
  const int err = ErrnoFromError(error);
  // Code 0 is caught here because strerror(0) would return a text for success.
  return err == 0 ? std::string() : std::strerror(err);
}

int FileError(std::string_view tool, std::string_view file, std::string_view text, DWORD error) {
  // Gives, for example, "tool: a.bin: cannot read (Permission denied)", or the same without the
  // brackets when there is no reason.
  std::string line = std::string(tool) + ": " + std::string(file) + ": " + std::string(text);
  if (const std::string reason = SystemReason(error); !reason.empty()) line += " (" + reason + ")";
  line += '\n';
  Write(stderr, line);
  return kFailed;
}

}  // namespace cli
