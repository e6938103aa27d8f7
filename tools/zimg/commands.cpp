// The table of subcommands: one row each.
#include "tools/zimg/zimg.h"

const ZimgCommand kZimgCommands[] = {
    {"formats", "zimg formats", RunFormats},
    {"info", "zimg info FILE|URL", RunInfo},
    {"convert", "zimg convert IN|URL OUT [--quality N]   (N from 0 to 100)", RunConvert},
};

const int kZimgCommandCount = static_cast<int>(sizeof kZimgCommands / sizeof kZimgCommands[0]);
