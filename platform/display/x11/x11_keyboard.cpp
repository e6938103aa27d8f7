// Keysyms to the platform's virtual-key codes; the typed character from the
// keysym (Latin-1 and Unicode keysyms) or the control character X gives.
#include "platform/display/x11/x11_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace z::display::x11 {

namespace {

struct KeyMapping {
  KeySym keysym;
  UINT vk;
};

// Virtual-key codes by keysym for the keys that are not letters or digits.
constexpr KeyMapping kKeys[] = {
    {XK_BackSpace, 0x08}, {XK_Tab, 0x09},        {XK_ISO_Left_Tab, 0x09}, {XK_Clear, 0x0C},
    {XK_Return, 0x0D},    {XK_KP_Enter, 0x0D},   {XK_Shift_L, 0x10},      {XK_Shift_R, 0x10},
    {XK_Control_L, 0x11}, {XK_Control_R, 0x11},  {XK_Alt_L, 0x12},        {XK_Alt_R, 0x12},
    {XK_Meta_L, 0x12},    {XK_Meta_R, 0x12},     {XK_ISO_Level3_Shift, 0x12}, {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14}, {XK_Escape, 0x1B},     {XK_space, 0x20},        {XK_Prior, 0x21},
    {XK_Next, 0x22},      {XK_End, 0x23},        {XK_Home, 0x24},         {XK_Left, 0x25},
    {XK_Up, 0x26},        {XK_Right, 0x27},      {XK_Down, 0x28},         {XK_Select, 0x29},
    {XK_Print, 0x2C},     {XK_Execute, 0x2B},    {XK_Insert, 0x2D},       {XK_Delete, 0x2E},
    {XK_Help, 0x2F},      {XK_Super_L, 0x5B},    {XK_Super_R, 0x5C},      {XK_Menu, 0x5D},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},   {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F}, {XK_KP_Home, 0x24},      {XK_KP_End, 0x23},
    {XK_KP_Left, 0x25},   {XK_KP_Up, 0x26},      {XK_KP_Right, 0x27},     {XK_KP_Down, 0x28},
    {XK_KP_Prior, 0x21},  {XK_KP_Next, 0x22},    {XK_KP_Insert, 0x2D},    {XK_KP_Delete, 0x2E},
    {XK_Num_Lock, 0x90},  {XK_Scroll_Lock, 0x91}, {XK_semicolon, 0xBA},   {XK_equal, 0xBB},
    {XK_comma, 0xBC},     {XK_minus, 0xBD},      {XK_period, 0xBE},       {XK_slash, 0xBF},
    {XK_grave, 0xC0},     {XK_bracketleft, 0xDB}, {XK_backslash, 0xDC},   {XK_bracketright, 0xDD},
    {XK_apostrophe, 0xDE},
};

// Takes the key's unshifted keysym, so the result names the key and not what it types: XK_c gives
// 'A' + 2 = 0x43, XK_F5 gives 0x70 + 4 = 0x74. 0 means the key has no code here.
UINT VirtualKey(KeySym base) {
  if (base >= XK_a && base <= XK_z) return static_cast<UINT>('A' + (base - XK_a));
  if (base >= XK_A && base <= XK_Z) return static_cast<UINT>(base);
  if (base >= XK_0 && base <= XK_9) return static_cast<UINT>(base);
  if (base >= XK_F1 && base <= XK_F24) return static_cast<UINT>(0x70 + (base - XK_F1));
  if (base >= XK_KP_0 && base <= XK_KP_9) return static_cast<UINT>(0x60 + (base - XK_KP_0));
  // Keysyms outside the runs above are looked up one by one; left and right Shift, Control and Alt
  // share a code.
  for (const KeyMapping& k : kKeys) {
    if (k.keysym == base) return k.vk;
  }
  return 0;
}

// The character a keysym types: Latin-1 keysyms are their own code, and
// Unicode keysyms carry it; a few keys type control characters.
char32_t CharOf(KeySym keysym) {
  // These keysyms lie outside the Latin-1 and Unicode ranges tested below and would otherwise give
  // 0, which means no text.
  switch (keysym) {
    case XK_Return:
    case XK_KP_Enter: return U'\r';
    case XK_BackSpace: return U'\b';
    case XK_Tab:
    case XK_ISO_Left_Tab: return U'\t';
    case XK_Escape: return U'\x1b';
    default: break;
  }
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return U'0' + static_cast<char32_t>(keysym - XK_KP_0);
  // 0x7F to 0x9F are control codes, not characters, and are left out.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<char32_t>(keysym);
  // A Unicode keysym is 0x01000000 plus the code point: 0x010020AC gives U+20AC.
  if ((keysym & 0xFF000000) == 0x01000000) return static_cast<char32_t>(keysym & 0x00FFFFFF);
  return 0;
}

// Writes one UTF-16 unit, or a surrogate pair above U+FFFF: U+1F600 leaves 0xF600, whose upper
// bits give 0xD83D and lower ten bits 0xDE00. No terminator is written; textLength tells how much
// of the text counts.
void PutText(char32_t c, Event* out) {
  if (c < 0x10000) {
    out->text[0] = static_cast<char16_t>(c);
    out->textLength = 1;
    return;
  }
  c -= 0x10000;
  out->text[0] = static_cast<char16_t>(0xD800 + (c >> 10));
  out->text[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  out->textLength = 2;
}

}  // namespace

void TranslateKey(XKeyEvent* key, Event* out) {
  // Group 0, level 0 is the keysym without Shift or a second layout, so a and Shift+a give the
  // same vk.
  const KeySym base = XkbKeycodeToKeysym(key->display, static_cast<KeyCode>(key->keycode), 0, 0);
  char bytes[8] = {};
  KeySym typed = NoSymbol;
  // Here the modifiers do count: `typed` is the keysym after Shift, and Ctrl+C puts the single
  // byte 3 into `bytes`.
  const int n = XLookupString(key, bytes, sizeof bytes, &typed, nullptr);
  out->vk = VirtualKey(base);
  // X keycodes start at 8, so keycode 38 becomes scan code 30.
  out->scanCode = key->keycode >= 8 ? key->keycode - 8 : 0;
  out->modifiers = ((key->state & ShiftMask) ? kModShift : 0) | ((key->state & ControlMask) ? kModControl : 0) |
                   ((key->state & Mod1Mask) ? kModAlt : 0);
  // Cleared first, so a key that types nothing leaves no text from an earlier use of `out`.
  out->textLength = 0;
  // Return goes on to CharOf, which gives '\r' whatever byte X produced.
  if (n == 1 && static_cast<unsigned char>(bytes[0]) < 0x20 && typed != XK_Return && typed != XK_KP_Enter) {
    PutText(static_cast<unsigned char>(bytes[0]), out);  // Ctrl+letter and friends
    return;
  }
  if (char32_t c = CharOf(typed)) PutText(c, out);
}

}  // namespace z::display::x11
