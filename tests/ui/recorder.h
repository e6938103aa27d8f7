// Window and dialog objects that write down which of their operations ran,
// in order, so the tests can check how messages are routed.
#pragma once

#include <string>
#include <vector>

#include "platform/user/user.h"
#include "ui/dialog.h"
#include "ui/wnd.h"

namespace z::test {

using Log = std::vector<std::string>;

// Overrides sit between the framework and Base, noting each call before any work is passed on. The
// log is borrowed and must outlive the object, including calls made while its window is destroyed.
template <typename Base>
class Recording : public Base {
 public:
  template <typename... Args>
  explicit Recording(Log* log, Args... args) : Base(args...), log_(log) {}

  // Answers a test sets before it triggers the message; an OnCreate result of -1 refuses the
  // window.
  int create_result = 0;
  BOOL command_result = 0;
  BOOL notify_handled = 0;
  LRESULT notify_value = 0;

  void OnFinalMessage() override {
    // Written first, because Base may delete this object, as a modeless Dialog does.
    log_->push_back("OnFinalMessage");
    Base::OnFinalMessage();
  }
  // Does not call Base. The result is stored only when the notification is reported as handled.
  BOOL OnNotify(WPARAM, LPARAM, LRESULT* result) override {
    log_->push_back("OnNotify");
    if (notify_handled && result) *result = notify_value;
    return notify_handled;
  }
  LRESULT OnSettingChange(WPARAM wparam, LPARAM lparam) override {
    log_->push_back("OnSettingChange:" + std::to_string(wparam));
    return Base::OnSettingChange(wparam, lparam);
  }
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    log_->push_back("OnCommand:" + std::to_string(LOWORD(wparam)));
    // Base runs even when command_result then replaces its answer, so its side effects still
    // happen.
    const BOOL base = Base::OnCommand(wparam, lparam);
    return command_result ? command_result : base;
  }
  void OnSipChange(const RECT&, DWORD) override { log_->push_back("OnSipChange"); }
  void OnCreated(const CREATESTRUCTW*) override { log_->push_back("OnCreated"); }
  int OnCreate(const CREATESTRUCTW* create) override {
    // The record is null when the object is attached to an existing window.
    log_->push_back(create ? "OnCreate" : "OnCreate(attached)");
    return create_result;
  }
  BOOL OnInitDialog() override {
    log_->push_back("OnInitDialog");
    return Base::OnInitDialog();
  }
  void OnDestroy() override {
    log_->push_back("OnDestroy");
    Base::OnDestroy();
  }

 private:
  Log* log_;
};

}  // namespace z::test
