// The table of subcommands: one row each.
#include "tools/zimg/zimg.h"

// main compares its first argument with each row's name and calls the row's function with the
// words that follow; the help joins the usage texts in this order. UsageText puts only the first
// line of a row in its column, so continuation lines carry their own leading spaces. The ranges in
// the texts are checked by the commands themselves, such as quality 0 to 100, so a changed limit
// has to be changed in both places.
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
     "          with --clipboard, which offers the picture as image/png and image/bmp;\n"
     "          --select: drag a region and press Enter, or click a window)",
     RunCapture},
    {"scale", "zimg scale IN OUT (--fit WxH [--crop] | --zoom F) [--rotate 0|90|180|270] [--smooth] [--565]",
     RunScale},
    {"reduce", "zimg reduce IN OUT --colors 256|4096", RunReduce},
    {"adjust", "zimg adjust IN OUT [--gamma G] [--contrast C] [--brightness B] [--invert]   (G, C, B from -128 to 127)",
     RunAdjust},
    {"render",
     "zimg render IN OUT --view WxH [--zoom F|--fit|--fill] [--rotate A|--auto-rotate] [--scroll X,Y]\n"
     "                   [--background RRGGBB] [--smooth]",
     RunRender},
};

// Derived from the array, so a new row is found and listed without further change.
const int kZimgCommandCount = static_cast<int>(sizeof kZimgCommands / sizeof kZimgCommands[0]);
