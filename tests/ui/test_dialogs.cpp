/*
 * Builds two dialog templates in memory and registers them under kFullDialog and kPlainDialog. The
 * builders are filled first, then their addresses and sizes go into a resource table, which is
 * handed over last. Builders and table are static, so the bytes stay valid after the function
 * returns.
 */
#include "tests/ui/test_dialogs.h"

#include <deque>

#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "tests/ui/dialog_template.h"

namespace z::test {

void RegisterTestDialogs() {
  // More than one test suite asks for registration; the flag turns later calls into no-ops, so no
  // id is registered twice.
  static bool done = false;
  if (done) return;
  done = true;
  // A deque keeps its elements in place when it grows, so the reference full stays valid after the
  // second builder is added.
  static std::deque<DialogTemplateBuilder> templates;
  DialogTemplateBuilder& full = templates.emplace_back(WS_POPUP | WS_CAPTION, u"Full", 160, 120);
  full.Item(700, DLG_CLASS_STATIC, u"Title", SS_LEFT, 2, 2, 100, 8)
      .Item(706, DLG_CLASS_STATIC, u"", SS_LEFT, 0, 14, 20, 1)
      .Item(708, DLG_CLASS_STATIC, u"", SS_LEFT, 0, 18, 20, 1)
      .Item(10, DLG_CLASS_EDIT, u"", WS_BORDER, 4, 24, 60, 12)
      .Item(11, DLG_CLASS_EDIT, u"", WS_BORDER | ES_READONLY, 4, 40, 60, 12)
      .Item(12, DLG_CLASS_COMBOBOX, u"", CBS_DROPDOWN, 70, 24, 60, 50)
      .Item(13, DLG_CLASS_COMBOBOX, u"", CBS_DROPDOWNLIST, 70, 40, 60, 50)
      .Item(1, DLG_CLASS_BUTTON, u"OK", BS_DEFPUSHBUTTON, 4, 100, 40, 12)
      .Item(14, DLG_CLASS_BUTTON, u"Other", BS_PUSHBUTTON, 50, 100, 40, 12)
      .Item(20, DLG_CLASS_STATIC, u"a", SS_LEFT, 10, 60, 20, 10)
      .Item(21, DLG_CLASS_STATIC, u"b", SS_LEFT, 40, 70, 21, 10)
      .Item(22, DLG_CLASS_STATIC, u"c", SS_LEFT, 80, 80, 20, 10);
  DialogTemplateBuilder& plain = templates.emplace_back(WS_POPUP | WS_CAPTION, u"Plain", 80, 40);
  plain.Item(1, DLG_CLASS_BUTTON, u"OK", BS_DEFPUSHBUTTON, 4, 20, 40, 12);

  // Filled in after the last Item call, since adding an item can move a template's words and
  // changes its size.
  static const ResourceEntry entries[] = {
      {nullptr, 5, nullptr, static_cast<WORD>(kFullDialog), reinterpret_cast<const BYTE*>(full.Get()),
       static_cast<DWORD>(full.Size())},
      {nullptr, 5, nullptr, static_cast<WORD>(kPlainDialog), reinterpret_cast<const BYTE*>(plain.Get()),
       static_cast<DWORD>(plain.Size())},
  };
  RegisterModuleResources(reinterpret_cast<const void*>(&RegisterTestDialogs), entries, std::size(entries));
}

}  // namespace z::test
