// The help file tells of the dialogs as they are: every control it names in
// bold in a dialog's section is one that dialog (or a box it leads to) has.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "platform/kernel/dlgtemplate.h"
#include "platform/kernel/kernel.h"
#include "tests/app/app_fixture.h"
#include "ui/app_instance.h"

namespace {

std::set<std::string> DialogTexts(WORD id) {
  std::set<std::string> texts;
  HRSRC found = FindResourceW(AppInstance(), MAKEINTRESOURCEW(id), RT_DIALOG);
  if (!found) return texts;
  const void* data = LockResource(LoadResource(AppInstance(), found));
  z::DialogTemplate dialog;
  if (!z::ParseDialogTemplate(data, SizeofResource(AppInstance(), found), &dialog)) return texts;
  texts.insert(z::Utf8FromWide(std::u16string(dialog.title)));
  for (const z::DialogItem& item : dialog.items) texts.insert(z::Utf8FromWide(std::u16string(item.title.text)));
  return texts;
}

// The bold texts of the section that starts at the heading with this id.
std::vector<std::string> BoldTextsOfSection(const std::string& html, const std::string& id) {
  const auto start = html.find("id=\"" + id + "\"");
  const auto end = html.find("<h2", start + 1);
  const std::string section = html.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::vector<std::string> bold;
  const std::regex tag("<b>([^<]*)</b>");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), tag); it != std::sregex_iterator(); ++it) {
    bold.push_back((*it)[1]);
  }
  return bold;
}

TEST(HelpFile, NamesOnlyControlsTheDialogsHave) {
  SetAppInstance(GetModuleHandleW(nullptr));
  const std::string html = z::test::ReadFile(std::string(ZERKO_SOURCE_DIR) + "/resources/ZLumorax.htm");
  const struct {
    const char* section;
    WORD dialog;
    std::set<std::string> beside;  // windows the dialog leads to
  } sections[] = {
      {"CaptureScreen", 21296, {"Yes", "No", "Save Picture As"}},
      {"SavePictureAs", 21297, {"Save automatically", "Open", "Here"}},  // the capture dialog, the folder chooser
  };
  for (const auto& s : sections) {
    SCOPED_TRACE(s.section);
    const std::set<std::string> texts = DialogTexts(s.dialog);
    ASSERT_FALSE(texts.empty());
    const std::vector<std::string> bold = BoldTextsOfSection(html, s.section);
    ASSERT_FALSE(bold.empty());
    for (const std::string& name : bold) {
      EXPECT_TRUE(texts.count(name) || s.beside.count(name)) << "the help names \"" << name << "\"";
    }
  }
}

}  // namespace
