/*
 * Gives a dialog its title line: SetupTitle places the item, has SetBoldFont apply the shared bold
 * font, and may add a separator below. The font is made once, from the font of the first dialog
 * that asks, and kept in title_font until ReleaseDialogTitleFont deletes it.
 */
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "ui/dialog.h"
#include "ui/dialog_font.h"
#include "ui/display_info.h"

namespace {
HFONT title_font = nullptr;
}  // namespace

void ReleaseDialogTitleFont() {
  if (title_font) DeleteObject(title_font);
  title_font = nullptr;
}

HFONT Dialog::CreateDialogFont(bool bold, int size_steps, bool clear_type) {
  auto base = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
  if (!base) {
    base = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    --size_steps;
  }
  LOGFONTW font{};
  if (!GetObjectW(base, sizeof font, &font)) return nullptr;
  if (clear_type && SupportsClearType()) font.lfQuality = CLEARTYPE_COMPAT_QUALITY;
  const int border = GetSystemMetrics(SM_CXBORDER);
  // A negative lfHeight gives the character height, so subtracting enlarges it: -24 with one step
  // and a border of 2 becomes -26, then -25 after the correction below.
  font.lfHeight -= size_steps * border;
  if (border > 1) font.lfHeight += 1;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  return CreateFontIndirectW(&font);
}

BOOL Dialog::SetBoldFont(int item_id) {
  HWND item = Item(item_id);
  if (!item) return 0;
  if (!title_font) title_font = CreateDialogFont(true, 0, false);
  if (title_font) SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(title_font), TRUE);
  return 1;
}

BOOL Dialog::SetupTitle(int item_id, bool with_separator) {
  title_ = Item(item_id);
  if (!title_) return 0;
  const int border = GetSystemMetrics(SM_CXBORDER);
  SetBoldFont(item_id);
  SetWindowPos(title_, nullptr, 8 * border, 5 * border, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (!with_separator) return 1;
  // A repeated call replaces the earlier separator instead of stacking a second one.
  if (separator_) DestroyWindow(separator_);
  RECT title_client{};
  GetClientRect(title_, &title_client);
  // With a border of 1 and a title 16 pixels high, the title ends at 5 + 16 = 21 and the line sits
  // at 23.
  separator_ = CreateWindowExW(0, u"static", nullptr, WS_CHILD | WS_VISIBLE, 0,
                               title_client.bottom - title_client.top + 7 * border,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYBORDER), window_, nullptr,
                               instance_, nullptr);
  return 1;
}
