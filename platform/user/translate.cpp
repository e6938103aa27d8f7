// TranslateMessage (characters from keys) and DispatchMessageW.
#include <string>

#include "platform/kernel/threads.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/rect.h"
#include "platform/user/wm_queue.h"

namespace z::user {

namespace {

bool SameMessage(const MSG& a, const MSG& b) {
  return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
         a.time == b.time;
}

// What a key types when the message did not come from the display (posted
// by a program or a test): the keys every layout agrees on.
std::u16string CharsOfKey(UINT vk, bool shift, bool control) {
  if (vk >= 'A' && vk <= 'Z') {
    if (control) return std::u16string(1, static_cast<char16_t>(vk - 'A' + 1));
    return std::u16string(1, static_cast<char16_t>(shift ? vk : vk - 'A' + 'a'));
  }
  if (vk >= '0' && vk <= '9' && !shift) return std::u16string(1, static_cast<char16_t>(vk));
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return std::u16string(1, static_cast<char16_t>('0' + vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return u" ";
    case VK_RETURN: return u"\r";
    case VK_BACK: return u"\b";
    case VK_TAB: return u"\t";
    case VK_ESCAPE: return u"\x1b";
    default: return u"";
  }
}

}  // namespace

}  // namespace z::user

using namespace z::user;

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  Guard hold(Lock());
  auto q = CurrentQueue();
  std::u16string chars;
  if (SameMessage(q->translatable, *msg)) {
    chars = q->translatableChars;
  } else {
    chars = CharsOfKey(static_cast<UINT>(msg->wParam), (q->keys[VK_SHIFT] & 0x80) != 0,
                       (q->keys[VK_CONTROL] & 0x80) != 0);
  }
  if (chars.empty()) return FALSE;
  const UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The characters come next, ahead of anything queued after the key.
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
    QueuedMessage m;
    m.msg = MSG{msg->hwnd, charMsg, static_cast<WPARAM>(*it), msg->lParam, msg->time, msg->pt};
    q->posted.push_front(std::move(m));
  }
  Wake(*q);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, static_cast<UINT_PTR>(msg->wParam), GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (msg->message != WM_PAINT) return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  RECT before{};
  GetUpdateRect(msg->hwnd, &before, FALSE);
  const LRESULT result = CallProc(msg->hwnd, WM_PAINT, 0, 0);
  // A procedure that leaves the same area invalid would get WM_PAINT for
  // ever; the area counts as painted.
  RECT after{};
  if (GetUpdateRect(msg->hwnd, &after, FALSE) && EqualRect(&before, &after)) ValidateRect(msg->hwnd, nullptr);
  return result;
}
