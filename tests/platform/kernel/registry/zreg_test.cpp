// build/bin/zreg end to end, against a database the test can also read.
#include "platform/kernel/registry.h"

#include "tests/platform/kernel/registry/registry_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// ZERKO_BIN_DIR has to be defined by the build as a string literal; the tests start the built tool
// by this full path, so no search of PATH is involved.
const std::string kZreg = std::string(ZERKO_BIN_DIR) + "/zreg";
const std::string kCapture = "HKLM\\Software\\Zerko\\Lumorax\\Capture";

// One run of the tool and what it must answer. The arguments leave out the program and its
// --registry option, which Expect puts in front. Status and standard output are compared exactly,
// standard error only by a part.
struct Step {
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;  // a part of what stderr must say; empty: stderr stays empty
};

// One user's session, step by step; each step sees what the earlier ones did.
const Step kSession[] = {
    {{"set", kCapture, "AutoSave", "--dword", "1"}, 0, "", ""},
    {{"get", kCapture, "autosave"}, 0, "1\n", ""},
    {{"set", kCapture, "LastFolder", "--string", "\\My Documents\\Bilder \xC3\xA4"}, 0, "", ""},
    {{"get", "hkey_local_machine\\software\\ZERKO\\lumorax\\capture", "LastFolder"},
     0, "\\My Documents\\Bilder \xC3\xA4\n", ""},
    {{"set", kCapture, "LastQuality", "--dword", "0x5f"}, 0, "", ""},
    {{"set", kCapture, "", "--string", "default"}, 0, "", ""},
    {{"list", "HKLM\\Software\\Zerko\\Lumorax"}, 0, "Capture\\\n", ""},
    {{"list", kCapture},
     0,
     "(default)    REG_SZ         default\n"
     "AutoSave     REG_DWORD      1\n"
     "LastFolder   REG_SZ         \\My Documents\\Bilder \xC3\xA4\n"
     "LastQuality  REG_DWORD      95\n",
     ""},
    {{"export", "HKLM\\\\Software\\Zerko\\"},
     0,
     "[HKEY_LOCAL_MACHINE\\Software\\Zerko]\n\n"
     "[HKEY_LOCAL_MACHINE\\Software\\Zerko\\Lumorax]\n\n"
     "[HKEY_LOCAL_MACHINE\\Software\\Zerko\\Lumorax\\Capture]\n"
     "@=\"default\"\n"
     "\"AutoSave\"=dword:00000001\n"
     "\"LastFolder\"=\"\\\\My Documents\\\\Bilder \xC3\xA4\"\n"
     "\"LastQuality\"=dword:0000005f\n\n",
     ""},
    {{"get", kCapture, "Missing"}, 1, "", "not found"},
    {{"get", "HKLM\\Software\\Nothing", "AutoSave"}, 1, "", "not found"},
    {{"delete", kCapture, "AutoSave"}, 0, "", ""},
    {{"get", kCapture, "AutoSave"}, 1, "", "not found"},
    {{"delete", kCapture, "AutoSave"}, 1, "", "not found"},
    {{"delete", "HKLM\\Software\\Zerko"}, 0, "", ""},
    {{"list", kCapture}, 1, "", "not found"},
    {{"delete", "HKLM\\Software\\Zerko"}, 1, "", "not found"},
    {{"delete", "HKLM"}, 1, "", "access denied"},
    {{"export", "HKCU"}, 0, "[HKEY_CURRENT_USER]\n\n", ""},
};

// Mistakes in the command line: status 2, a message and the usage.
const Step kMisuse[] = {
    {{}, 2, "", "no command given"},
    {{"list"}, 2, "", "wrong use of list"},
    {{"frobnicate", kCapture}, 2, "", "unknown command frobnicate"},
    {{"list", "HKXX\\Software"}, 2, "", "unknown root"},
    {{"set", kCapture, "AutoSave"}, 2, "", "--dword N or --string TEXT"},
    {{"set", kCapture, "AutoSave", "--dword", "1", "--string", "x"}, 2, "", "--dword N or --string TEXT"},
    {{"set", kCapture, "AutoSave", "--dword", "abc"}, 2, "", "--dword needs a number"},
    {{"set", kCapture, "AutoSave", "--dword", "-1"}, 2, "", "--dword needs a number"},
    {{"set", kCapture, "AutoSave", "--dword", "4294967296"}, 2, "", "--dword needs a number"},
    {{"get", kCapture, "AutoSave", "--dword", "1"}, 2, "", "go with set"},
    {{"list", kCapture, "--colour"}, 2, "", "unknown option --colour"},
    {{"list", kCapture, "--registry"}, 2, "", "--registry needs a value"},
};

class ZregTest : public RegistryTest {
 protected:
  // Starts the tool as a process of its own on the fixture's database, so whatever a step leaves
  // behind has to travel through the file. The checks are non-fatal: after a failed step the rest
  // of a table still runs.
  void Expect(const Step& step) {
    std::vector<std::string> argv = {kZreg, "--registry", db_path_};
    argv.insert(argv.end(), step.args.begin(), step.args.end());
    // No expected status is -1, so a run that never stores one cannot pass by chance.
    int status = -1;
    std::string err;
    const std::string out = z::test::CaptureCommand(argv, &status, &err);
    EXPECT_EQ(status, step.status);
    EXPECT_EQ(out, step.out);
    // An empty expectation needs its own branch, because find("") succeeds at position 0 in
    // whatever text it searches and would let unexpected messages through.
    if (step.err.empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(step.err), std::string::npos) << err;
    }
  }
};

// The rows depend on their order. LastQuality is set as 0x5f, so the later list must show 95 and
// the export 0000005f; AutoSave has to exist for its first delete to succeed and be gone for the
// second to fail. Moving or removing a row can therefore break rows further down.
TEST_F(ZregTest, Session) {
  for (const Step& step : kSession) {
    // Each failure is reported from the same lines of Expect, so the arguments in the trace are
    // what tells the steps apart.
    SCOPED_TRACE(testing::PrintToString(step.args));
    Expect(step);
  }
}

// Each row must leave standard output empty. The number rows mark the range of a DWORD: 4294967296
// is one more than 32 bits hold, and -1 must be refused rather than wrapped to 4294967295.
TEST_F(ZregTest, Misuse) {
  for (const Step& step : kMisuse) {
    SCOPED_TRACE(testing::PrintToString(step.args));
    Expect(step);
  }
}

TEST_F(ZregTest, SeesWhatTheProgramWroteAndTheOtherWayRound) {
  HKEY key = Create(HKEY_CLASSES_ROOT, u".png");
  // A null value name means the key's default value; the tool is asked for the same value below
  // with an empty name, and export writes it as @.
  SetString(key, nullptr, u"Zerko_pngfile");
  // Three bytes cannot be a DWORD, which has four. The API still stores them under REG_DWORD, and
  // the tool must fall back to bytes: get prints 01 02 03 and export writes hex(4) instead of
  // dword.
  const BYTE odd[] = {1, 2, 3};
  ASSERT_EQ(RegSetValueExW(key, u"Odd", 0, REG_DWORD, odd, sizeof odd), ERROR_SUCCESS);
  // UTF-16 in little-endian order, written out by hand: "a" and its terminator, "b" and its
  // terminator, then one more terminator that ends the list. That makes ten bytes, and get prints
  // one string on each line.
  const BYTE multi[] = {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0};
  ASSERT_EQ(RegSetValueExW(key, u"Multi", 0, REG_MULTI_SZ, multi, sizeof multi), ERROR_SUCCESS);
  RegCloseKey(key);

  Expect({{"get", "HKCR\\.png", ""}, 0, "Zerko_pngfile\n", ""});
  Expect({{"get", "HKCR\\.png", "Odd"}, 0, "01 02 03\n", ""});
  Expect({{"get", "HKCR\\.png", "Multi"}, 0, "a\nb\n", ""});
  // Multi comes before Odd although it was set later, so the export does not follow the order of
  // writing. The digit in hex(n) is the value's type, 7 for REG_MULTI_SZ and 4 for REG_DWORD.
  Expect({{"export", "HKCR\\.png"},
          0,
          "[HKEY_CLASSES_ROOT\\.png]\n"
          "@=\"Zerko_pngfile\"\n"
          "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
          "\"Odd\"=hex(4):01,02,03\n\n",
          ""});

  // Now the other direction: the tool writes and the API reads. The space in the name needs no
  // quoting, since the arguments are passed as a vector.
  Expect({{"set", "HKCR\\.png", "Content Type", "--string", "image/png"}, 0, "", ""});
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u".png", 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR text[32];
  // The size counts bytes, not characters. It goes in as 64 for the 32 elements and comes back as
  // 20: nine characters of image/png and the terminator, two bytes each.
  DWORD size = sizeof text;
  ASSERT_EQ(RegQueryValueExW(key, u"content type", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"image/png");
  EXPECT_EQ(size, 20u);
  RegCloseKey(key);
}

TEST_F(ZregTest, DefaultDatabaseIsTheUsersOwn) {
  int status = -1;
  // Called directly because Expect would add --registry, and this test is about the path chosen
  // without it.
  z::test::CaptureCommand({kZreg, "set", "HKCU\\Software\\Zerko", "Mode", "--dword", "7"}, &status);
  ASSERT_EQ(status, 0);
  ZRegSetDatabasePath(nullptr);  // the same default as zreg's, from the private XDG_CONFIG_HOME
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Zerko", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0;
  EXPECT_EQ(GetDword(key, u"Mode", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  RegCloseKey(key);
}

TEST(Zreg, OnlySetMakesANewDatabase) {
  // Only the folder is made here. The database file itself must not exist yet, or the first
  // command would have nothing to complain about.
  const std::string db = z::test::MakeTempDir("zreg") + "/new.sqlite3";
  int status = -1;
  std::string err;
  z::test::CaptureCommand({kZreg, "--registry", db, "list", "HKLM"}, &status, &err);
  EXPECT_EQ(status, 1);
  // The whole message is compared, including the system's own text for the error, so the test
  // expects English error texts.
  EXPECT_EQ(err, "zreg: " + db + ": no such registry database (No such file or directory)\n");
  z::test::CaptureCommand({kZreg, "--registry", db, "set", "HKLM\\Software", "v", "--dword", "1"}, &status);
  EXPECT_EQ(status, 0);
  // A third process reads the value back, which shows that set stored it in the new file and did
  // not merely report success.
  EXPECT_EQ(z::test::CaptureCommand({kZreg, "--registry", db, "get", "HKLM\\Software", "v"}, &status), "1\n");
}

// Reads without any translation of line ends, so that two results can be compared byte for byte. A
// file that cannot be opened gives an empty string, the same as an empty file.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file that is not a registry database is named and left as it is,
// never replaced by a new, empty registry.
TEST(Zreg, DamagedDatabaseIsReportedAndLeftAlone) {
  const std::string dir = z::test::MakeTempDir("damaged");
  const std::string foreign = dir + "/foreign.sqlite3";
  // Python's sqlite3 module makes a well-formed SQLite database whose only table is not one of the
  // registry's. The path goes in as sys.argv[1] and so needs no quoting inside the script.
  ASSERT_EQ(z::test::RunCommand({"/usr/bin/python3", "-c",
                                 "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute('create table t(x)');"
                                 " c.commit()",
                                 foreign}),
            0);
  struct Case {
    std::string path;
    std::string bytes;  // written unless empty and the file exists
  };
  // In the half.sqlite3 case the length 16 keeps the NUL that ends SQLite's signature; with 84
  // filler bytes the file has 100, the size of a full SQLite header. It thus starts like a
  // database but holds no usable one.
  const Case cases[] = {{dir + "/empty.sqlite3", ""},
                        {dir + "/text.sqlite3", "this is not a database, only text long enough for a header\n"},
                        {dir + "/half.sqlite3", std::string("SQLite format 3\0", 16) + std::string(84, '\x7f')},
                        {foreign, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The empty file is really created, with zero bytes, because it does not exist yet. The
    // foreign database does exist by now and is kept as Python wrote it.
    if (!std::filesystem::exists(c.path)) std::ofstream(c.path, std::ios::binary) << c.bytes;
    const std::string before = FileBytes(c.path);
    // A read and a write are both tried, since set is the command that may create a database. The
    // first element spells out its type so that the type of the braced list can be deduced.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"get", "HKLM\\Software", "v"}, {"set", "HKLM\\Software", "v", "--dword", "1"}}) {
      std::vector<std::string> argv = {kZreg, "--registry", c.path};
      argv.insert(argv.end(), command.begin(), command.end());
      int status = -1;
      std::string err;
      z::test::CaptureCommand(argv, &status, &err);
      EXPECT_EQ(status, 1);
      EXPECT_NE(err.find(c.path + ": "), std::string::npos) << err;
      EXPECT_NE(err.find("not a registry database"), std::string::npos) << err;
    }
    // Compared after both commands, so neither may have touched the file, not even the set.
    EXPECT_EQ(FileBytes(c.path), before);
  }
}

// Runs a command as a user without rights on what this test made (root may
// write anything, so it cannot see a read-only file as one).
std::vector<std::string> WithoutRights(std::vector<std::string> argv) {
  // setpriv changes the ids and then runs the rest of the arguments in its place. Clearing the
  // groups matters too, as root's extra groups could still grant access. For other users the
  // command stays as it was.
  if (geteuid() == 0) argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  return argv;
}

// A database its user may only read is read; writes fail, naming it.
TEST(Zreg, ReadOnlyDatabaseFileOrFolderIsReadAndRefusesWrites) {
  chmod(z::test::TempRoot().c_str(), 0711);  // reachable for the user without rights
  // The file is read-only in both rounds; only the folder differs. In the first round anyone may
  // create files beside the database, in the second nobody without root's rights can, and reading
  // has to work in both.
  for (const bool wholeFolder : {false, true}) {
    SCOPED_TRACE(wholeFolder ? "read-only folder" : "read-only file");
    const std::string dir = z::test::MakeTempDir("readonly");
    const std::string db = dir + "/registry.sqlite3";
    int status = -1;
    // The database is made with the test's own rights, before the permissions are taken away,
    // because a later set could not create it.
    z::test::CaptureCommand({kZreg, "--registry", db, "set", "HKLM\\Software\\Zerko", "v", "--dword", "7"}, &status);
    ASSERT_EQ(status, 0);
    chmod(db.c_str(), 0444);
    chmod(dir.c_str(), wholeFolder ? 0555 : 0777);
    const std::string before = FileBytes(db);

    std::string err;
    EXPECT_EQ(z::test::CaptureCommand(WithoutRights({kZreg, "--registry", db, "get", "HKLM\\Software\\Zerko", "v"}),
                                      &status, &err),
              "7\n");
    EXPECT_EQ(status, 0) << err;
    // Writes 8 over the stored 7, so a write that got through in spite of the error would show in
    // the comparison of bytes below.
    z::test::CaptureCommand(WithoutRights({kZreg, "--registry", db, "set", "HKLM\\Software\\Zerko", "v", "--dword", "8"}),
                            &status, &err);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find(db + ": "), std::string::npos) << err;
    EXPECT_NE(err.find("read-only"), std::string::npos) << err;
    // Gives the owner write permission on the folder back; without it an ordinary user could not
    // delete the file inside.
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(FileBytes(db), before);
  }
}

// Asking for help or the version is a success, so the text belongs on standard output and standard
// error stays empty. Only the beginnings are compared, which leaves the rest of the wording and
// the version number free to change.
TEST(Zreg, HelpAndVersionGoToStandardOutput) {
  int status = -1;
  std::string err;
  std::string out = z::test::CaptureCommand({kZreg, "--help"}, &status, &err);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(out.starts_with("usage: zreg")) << out;
  EXPECT_EQ(err, "");
  out = z::test::CaptureCommand({kZreg, "--version"}, &status, &err);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(out.starts_with("zreg (Lumorax) ")) << out;
  EXPECT_EQ(err, "");
}

// Checks the order on standard error, which the Misuse table does not: first the line naming the
// mistake, then the usage. No database is named here.
TEST(Zreg, WrongCommandShowsTheUsageOnStandardError) {
  int status = -1;
  std::string err;
  const std::string out = z::test::CaptureCommand({kZreg, "frobnicate"}, &status, &err);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(err.starts_with("zreg: unknown command frobnicate\nusage: zreg")) << err;
}

}  // namespace
