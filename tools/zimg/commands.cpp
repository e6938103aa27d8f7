// The table of subcommands: one row each.
#include "tools/zimg/zimg.h"

const ZimgCommand kZimgCommands[] = {
    {"formats", "zimg formats", RunFormats},
    {"info", "zimg info FILE", RunInfo},
    {"convert", "zimg convert IN OUT [--quality N]   (N from 0 to 100)", RunConvert},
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

const int kZimgCommandCount = static_cast<int>(sizeof kZimgCommands / sizeof kZimgCommands[0]);
