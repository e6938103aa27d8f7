// The table of subcommands: one row each.
#include "tools/zimg/zimg.h"

const ZimgCommand kZimgCommands[] = {
    {"formats", "zimg formats", RunFormats},
    {"info", "zimg info FILE", RunInfo},
    {"convert", "zimg convert IN OUT [--quality N] [--frame F]   (N from 0 to 100; F from 0)", RunConvert},
    {"frames", "zimg frames IN OUTPATTERN [--quality N]   (OUTPATTERN with one %d, e.g. frame%03d.png)",
     RunFrames},
};

const int kZimgCommandCount = static_cast<int>(sizeof kZimgCommands / sizeof kZimgCommands[0]);
