// The table of subcommands: one row each.
#include "tools/zimg/zimg.h"

const ZimgCommand kZimgCommands[] = {
    {"formats", "zimg formats", RunFormats},
    {"info", "zimg info FILE|URL", RunInfo},
    {"convert", "zimg convert IN|URL OUT [--quality N] [--max-pixels N] [--frame F]\n"
     "         (quality 0 to 100; max-pixels 0: no limit; F from 0)",
     RunConvert},
    {"frames", "zimg frames IN OUTPATTERN [--quality N]   (OUTPATTERN with one %d, e.g. frame%03d.png)",
     RunFrames},
    {"capture",
     "zimg capture [--select | --region X,Y,W,H | --active | --window ID|TITLE | --monitor N|pointer]\n"
     "         [--no-frame] [--cursor] [--delay SECONDS] [--format EXT] [--quality N] [--clipboard] [OUT]\n"
     "         (OUT: a name, \"%03d\" for the first free number, or strftime fields;\n"
     "          none: the next free ScreenNNN in the capture folder, or only the clipboard\n"
     "          with --clipboard, which offers the picture as image/png and image/bmp)",
     RunCapture},
};

const int kZimgCommandCount = static_cast<int>(sizeof kZimgCommands / sizeof kZimgCommands[0]);
