// The table of subcommands: one row each.
#include "tools/zimg/zimg.h"

const ZimgCommand kZimgCommands[] = {
    {"formats", "zimg formats", RunFormats},
    {"info", "zimg info FILE", RunInfo},
    {"convert", "zimg convert IN OUT [--quality N] [--max-pixels N]   (quality 0 to 100; max-pixels 0: no limit)",
     RunConvert},
};

const int kZimgCommandCount = static_cast<int>(sizeof kZimgCommands / sizeof kZimgCommands[0]);
