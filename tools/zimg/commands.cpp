// The table of subcommands: one row each.
#include "tools/zimg/zimg.h"

const ZimgCommand kZimgCommands[] = {
    {"formats", "zimg formats", RunFormats},
    {"info", "zimg info FILE", RunInfo},
    {"convert", "zimg convert IN OUT [--quality N]   (N from 0 to 100)", RunConvert},
    {"capture",
     "zimg capture [--select | --region X,Y,W,H] [--delay SECONDS] [--format EXT] [--quality N] [OUT]\n"
     "         (OUT: a name, \"%03d\" for the first free number, or strftime fields;\n"
     "          none: the next free ScreenNNN in the capture folder)",
     RunCapture},
};

const int kZimgCommandCount = static_cast<int>(sizeof kZimgCommands / sizeof kZimgCommands[0]);
