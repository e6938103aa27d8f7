// The subcommands of zimg. Each takes the words after its name and returns
// the process's exit status: 0 on success, 1 when the work failed (the
// reason on stderr), kUsageError when the words do not fit its usage.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "imaging/core/base/img_errors.h"
#include "tools/cli/cli.h"

constexpr int kUsageError = cli::kUsageError;

using CommandArgs = std::vector<std::string_view>;

struct ZimgCommand {
  const char* name;
  const char* usage;  // the synopsis lines, each starting with "zimg NAME"
  int (*run)(CommandArgs& args);
};

// Every subcommand, in the order usage lists them (commands.cpp).
extern const ZimgCommand kZimgCommands[];
extern const int kZimgCommandCount;

int RunFormats(CommandArgs& args);
int RunInfo(CommandArgs& args);
int RunConvert(CommandArgs& args);
int RunCapture(CommandArgs& args);
int RunFrames(CommandArgs& args);
int RunScale(CommandArgs& args);
int RunReduce(CommandArgs& args);
int RunAdjust(CommandArgs& args);
int RunRender(CommandArgs& args);

// The device path for a path given on the command line (relative to the
// current directory of the shell that started zimg).
std::u16string DevicePathOf(const std::string& hostPath);

// What an input word names: a network address ("http://", "https://") as
// it is, anything else as DevicePathOf gives it.
std::u16string SourceOf(const std::string& word);

class Image;

// Loads the file at a command-line path at full colour depth.
ImgError LoadFullColour(Image* image, std::string_view hostPath);
// Saves through the codec that the path's extension selects.
ImgError SaveAs(Image* image, std::string_view hostPath, int quality = 95);

// "zimg: FILE: " and the text of an image error code on stderr, with the
// system's reason when the code is about the file itself; returns 1.
int Fail(ImgError code, std::string_view file);
