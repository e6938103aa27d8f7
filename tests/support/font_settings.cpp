// The font rendering every test runs under: a fontconfig configuration of
// the tests' own, read after the machine's, so that neither the machine's nor
// a user's settings change what text looks like.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/test_support.h"

namespace z::test {

namespace {

const char* HintStyleName(int style) {
  switch (style) {
    case FC_HINT_NONE:
      return "hintnone";
    case FC_HINT_MEDIUM:
      return "hintmedium";
    case FC_HINT_FULL:
      return "hintfull";
    default:
      return "hintslight";
  }
}

void WriteConfiguration(const std::string& path, const FontSettings& s) {
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      << "<fontconfig>\n  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                      << "  <match target=\"font\">\n"
                      << "    <edit name=\"antialias\" mode=\"assign\"><bool>" << (s.antialias ? "true" : "false")
                      << "</bool></edit>\n"
                      << "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
                      << "    <edit name=\"hintstyle\" mode=\"assign\"><const>" << HintStyleName(s.hintStyle)
                      << "</const></edit>\n"
                      << "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>\n"
                      << "  </match>\n</fontconfig>\n";
}

}  // namespace

void PinFontSettings(const FontSettings& settings) {
  static bool pinned = false;
  const std::string path = TempRoot() + "/fonts.conf";
  WriteConfiguration(path, settings);
  if (!pinned) {
    setenv("FONTCONFIG_FILE", path.c_str(), 1);  // read when fontconfig first starts
    pinned = true;
  } else {
    FcInitReinitialize();  // fonts realized from now on follow the new settings
  }
}

}  // namespace z::test
