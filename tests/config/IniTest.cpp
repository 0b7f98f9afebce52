/*
 * Tests TIniFile, the in-memory model of an INI file, and the file functions IniReadString,
 * IniWriteString and SaveIniFile. In-memory cases cover the lookup rules, byte-exact round trips
 * across encodings, edits that keep the surrounding text, and the refusal of writes that would not
 * read back. File cases run in a fresh application folder. They cover when a file may be made,
 * saves that change nothing, outside changes seen through a cached parse, replacing through links
 * while keeping permissions, and leaving the file intact when a write fails.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "../platform/OrdinaryUser.h"
#include "AppFolderFixture.h"
#include "config/NV_Ini.h"

namespace config {
namespace {

// One text gathers CRLF endings, a comment, a key before any section, a line with no "=", an empty
// value, a repeated key in other case and a section repeated in lower case, so most read rules
// meet in one place.
const char* const kSample =
    "; leading comment\r\n"
    "orphan=before any section\r\n"
    "[Norvo]\r\n"
    "  Mouse  =   ClickDelay(250), WheelScroll(5)   \r\n"
    "this line is neither\r\n"
    "Empty=\r\n"
    "mouse=second occurrence\r\n"
    "\r\n"
    "[Other]\r\n"
    "Key=value with = inside\r\n"
    "[norvo]\r\n"
    "Late=in a repeated section\r\n";

TEST(Ini, ReadRules) {
  TIniFile ini = TIniFile::FromBytes(kSample);
  struct Case {
    const char* Section;
    const char* Key;
    const char* Expected;
  } cases[] = {
      {"Norvo", "Mouse", "ClickDelay(250), WheelScroll(5)"},  // trimmed; the first occurrence
      {"NORVO", "mOUSE", "ClickDelay(250), WheelScroll(5)"},  // names compare without case
      {"Norvo", "Empty", ""},
      {"Other", "Key", "value with = inside"},
      {"Norvo", "Late", "in a repeated section"},
      {"Norvo", "orphan", "<default>"},  // before any section: in none
      {"Norvo", "this line is neither", "<default>"},
      {"Missing", "Mouse", "<default>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<default>"), c.Expected) << c.Key;

  // Only key lines inside sections are listed, in file order and with repeats kept: Mouse, Empty,
  // mouse, Key, Late, five in all. Each entry keeps its own spelling, so entries[4] has the
  // lower-case header.
  std::vector<TIniEntry> entries = ini.Entries();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[2].Key, "mouse");
  EXPECT_EQ(entries[2].Value, "second occurrence");
  EXPECT_EQ(entries[4].Section, "norvo");
}

TEST(Ini, BytesComeBackExactly) {
  const std::string cases[] = {
      kSample,
      "[A]\nk=v",                                             // no line end at the end
      "\xEF\xBB\xBF[A]\nk=v\n",                               // UTF-8 with its mark
      std::string("\xFF\xFE[\0A\0]\0\n\0", 10),               // UTF-16 little endian
      std::string("\xFE\xFF\0[\0A\0]\0\r\0\n", 10),           // UTF-16 big endian
      std::string("\xFF\xFE\x00\xD8k\0=\0\x00\xDC", 10),      // lone surrogates
      std::string("\xFF\xFEk\0=\0v", 7),                      // an odd last byte
      "k=\xC0\xAF\xFF\xFE garbage \x01\x02\r\r\n[\n]]\n=\n",  // not UTF-8, odd lines
      std::string("[A]\0\nk\0=v\0\n", 11),
      "",
  };
  // With no edit, ToBytes must give back the input byte for byte, including marks, mixed endings,
  // invalid sequences, NUL bytes and empty input.
  for (const std::string& bytes : cases) EXPECT_EQ(TIniFile::FromBytes(bytes).ToBytes(), bytes);
}

TEST(Ini, WriteKeepsEverythingElse) {
  TIniFile ini = TIniFile::FromBytes(kSample);
  // The differently cased write updates the first occurrence in place. It keeps the leading blanks
  // and the spacing around "=", but drops the old value's trailing blanks. A new key goes after
  // the section's last key and before the blank line. A new section is appended, and both use the
  // file's CRLF endings.
  ASSERT_TRUE(ini.WriteString("norvo", "MOUSE", "ClickDelay(300)"));
  ASSERT_TRUE(ini.WriteString("Norvo", "New", "1"));
  ASSERT_TRUE(ini.WriteString("Fresh", "K", "v"));
  EXPECT_EQ(ini.ToBytes(),
            "; leading comment\r\n"
            "orphan=before any section\r\n"
            "[Norvo]\r\n"
            "  Mouse  =   ClickDelay(300)\r\n"
            "this line is neither\r\n"
            "Empty=\r\n"
            "mouse=second occurrence\r\n"
            "New=1\r\n"
            "\r\n"
            "[Other]\r\n"
            "Key=value with = inside\r\n"
            "[norvo]\r\n"
            "Late=in a repeated section\r\n"
            "[Fresh]\r\n"
            "K=v\r\n");
}

TEST(Ini, AClearedSectionKeepsItsPlace) {
  TIniFile ini = TIniFile::FromBytes("[A]\na=1\n[Bar.Items]\n; my buttons\nx=1\ny=2\n\n[C]\nc=3\n");
  // ClearSection removes the keys but keeps the header and the comment. Later writes go straight
  // under the header in the order written, so y comes before x.
  ini.ClearSection("bar.items");
  ASSERT_TRUE(ini.WriteString("Bar.Items", "y", "2"));
  ASSERT_TRUE(ini.WriteString("Bar.Items", "x", "1"));
  // The keys written go right under the header; the comment stays in the section.
  EXPECT_EQ(ini.ToBytes(), "[A]\na=1\n[Bar.Items]\ny=2\nx=1\n; my buttons\n\n[C]\nc=3\n");
}

// Each line keeps its own form around "=", and a write that changes no value changes no byte.
TEST(Ini, LinesKeepTheirFormAndUnchangedValuesLeaveTheBytes) {
  struct TCase {
    const char* Before;
    std::function<void(TIniFile&)> Write;
    const char* After;
  };
  auto write = [](const char* section, const char* key, const char* value) {
    // Turns one WriteString call into a case action that must succeed.
    return [=](TIniFile& ini) { ASSERT_TRUE(ini.WriteString(section, key, value)); };
  };
  // A bar's items written back whole, in the same order.
  auto rewriteItems = [](TIniFile& ini) {
    // The entries are copied before the section is cleared, because clearing removes the keys that
    // are written back.
    const std::vector<TIniEntry> entries = ini.Entries();
    ini.ClearSection("Bar.Items");
    for (const TIniEntry& e : entries)
      if (e.Section == "Bar.Items") ASSERT_TRUE(ini.WriteString(e.Section, e.Key, e.Value));
  };
  // The rows show two rules. A new key copies the spacing of an existing line ("k = v" gives "n =
  // x"). A value that is equal after trimming leaves its whole line, trailing blanks included,
  // untouched.
  const TCase cases[] = {
      // A value as a parameter string made from nothing has it, with a blank in front.
      {"[Bar.Items]\n33653=CMD(a)\n", write("Bar.Items", "33653", " CMD(b)"),
       "[Bar.Items]\n33653=CMD(b)\n"},
      {"[Bar.Items]\n1=CMD(a)\n", write("Bar.Items", "33653", " CMD(b)"),
       "[Bar.Items]\n1=CMD(a)\n33653=CMD(b)\n"},
      {"", write("Norvo", "Window", " Maximized(0)"), "[Norvo]\nWindow=Maximized(0)\n"},
      {"[S]\nk = v\n", write("S", "k", "w"), "[S]\nk = w\n"},
      {"[S]\nk = v\n", write("S", "n", "x"), "[S]\nk = v\nn = x\n"},
      {"[S]\nk=v   \n", write("S", "k", "v"), "[S]\nk=v   \n"},
      {"[S]\nk =  v\n", write("S", "K", " v "), "[S]\nk =  v\n"},
      {"[Bar.Items]\na=CMD(1)\nb = CMD(2)\nc\t=\tCMD(3)\n", rewriteItems,
       "[Bar.Items]\na=CMD(1)\nb = CMD(2)\nc\t=\tCMD(3)\n"},
      {"[LastSession]\nTab(0) = Path(/a)\n[Z]\n",
       [](TIniFile& ini) {
         // EraseSection removes the header as well, so the rewrite adds the section after [Z].
         // Even so, the key comes back in the " = " form it had before.
         ini.EraseSection("LastSession");
         ASSERT_TRUE(ini.WriteString("LastSession", "Tab(0)", "Path(/a)"));
       },
       "[Z]\n[LastSession]\nTab(0) = Path(/a)\n"},
  };
  for (const TCase& c : cases) {
    TIniFile ini = TIniFile::FromBytes(c.Before);
    c.Write(ini);
    EXPECT_EQ(ini.ToBytes(), c.After) << c.Before;
  }
}

TEST(Ini, WriteAfterALastLineWithoutEnd) {
  // After a last line with no ending, the write first adds the missing line end and then ends its
  // own line. An empty TIniFile accepts a write too.
  TIniFile ini = TIniFile::FromBytes("[A]\nk=v");
  ASSERT_TRUE(ini.WriteString("A", "n", "w"));
  EXPECT_EQ(ini.ToBytes(), "[A]\nk=v\nn=w\n");
  EXPECT_TRUE(TIniFile().WriteString("S", "k", "v"));
}

TEST(Ini, Utf16StaysUtf16) {
  std::u16string text = u"[Norvo]\r\nName=Grüße 𝄞\r\n";
  std::string bytes = "\xFF\xFE";
  // Builds little-endian UTF-16 by hand after the FF FE mark, low byte first. The last character
  // lies outside the basic plane, so it takes two code units.
  for (char16_t unit : text) {
    bytes += char(unit & 0xFF);
    bytes += char(unit >> 8);
  }
  TIniFile ini = TIniFile::FromBytes(bytes);
  EXPECT_EQ(ini.Encoding(), TTextEncoding::teUtf16LE);
  EXPECT_EQ(ini.ReadString("Norvo", "Name", ""), "Grüße 𝄞");
  ASSERT_TRUE(ini.WriteString("Norvo", "Name", "Ä"));
  TIniFile back = TIniFile::FromBytes(ini.ToBytes());
  EXPECT_EQ(back.Encoding(), TTextEncoding::teUtf16LE);
  EXPECT_EQ(back.ReadString("Norvo", "Name", ""), "Ä");
  // The output still begins with the mark and a two-byte "[", so a write keeps the file in UTF-16
  // instead of converting it.
  EXPECT_EQ(ini.ToBytes().substr(0, 4), std::string("\xFF\xFE[\0", 4));
}

TEST(Ini, WritesThatWouldNotReadBackAreRefused) {
  const char* const bad[][3] = {{"S", "k", "a\nb"}, {"S", "k", "a\rb"}, {"S\n", "k", "v"},
                                {"S]", "k", "v"},   {"S", "", "v"},     {"S", "  ", "v"},
                                {"S", "a=b", "v"},  {"S", "[k", "v"},   {"S", ";k", "v"}};
  // Each triple would read back differently if stored: a line break in any part, "]" in a section
  // name, or a key that is empty, blank, contains "=" or starts with "[" or ";". The bytes must
  // stay unchanged.
  for (const auto& b : bad) {
    TIniFile ini = TIniFile::FromBytes("[S]\nk=old\n");
    EXPECT_FALSE(ini.WriteString(b[0], b[1], b[2])) << b[0] << "/" << b[1] << "/" << b[2];
    EXPECT_EQ(ini.ToBytes(), "[S]\nk=old\n");
  }
}

using IniFiles = testing::AppFolderTest;

TEST_F(IniFiles, WriteNeedsTheFileUnlessAskedToMakeIt) {
  // The default mode never creates a file. icInExistingFolder creates one only when its folder
  // exists, and the new file has LF endings with no blanks around "=".
  EXPECT_FALSE(IniWriteString(Settings, "Norvo", "K", "v"));
  EXPECT_FALSE(std::filesystem::exists(Settings));
  EXPECT_FALSE(
      IniWriteString(PathOf("NoFolder/x.NVS"), "S", "K", "v", TIniCreate::icInExistingFolder));
  EXPECT_TRUE(
      IniWriteString(PathOf("Data/New.NVS"), "S", "K", "v", TIniCreate::icInExistingFolder));
  EXPECT_EQ(ReadFile("Data/New.NVS"), "[S]\nK=v\n");
  EXPECT_EQ(IniReadString(PathOf("Data/New.NVS"), "s", "k", "d"), "v");
  EXPECT_EQ(IniReadString(PathOf("Data/Gone.NVS"), "s", "k", "d"), "d");
  EXPECT_EQ(IniReadString(PathOf("Data"), "s", "k", "d"), "d");  // a folder is no file
}

TEST_F(IniFiles, SavingTheSameBytesLeavesTheFileAndItsTimeAlone) {
  const std::string text = "[Norvo]\nWindow=Maximized(0)\n";
  WriteFile("Data/Settings.NVS", text);
  // The file time is set back 24 hours, so an unneeded rewrite would show as a newer time as well
  // as a new inode.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::filesystem::last_write_time(Settings, old);
  const struct stat before = [&] {
    struct stat st;
    EXPECT_EQ(stat(Settings.c_str(), &st), 0);
    return st;
  }();
  TIniFile ini = TIniFile::FromBytes(text);
  // The same value is written again. The save, and the differently cased and padded IniWriteString
  // that follows, must then leave the file as it was.
  ASSERT_TRUE(ini.WriteString("Norvo", "Window", "Maximized(0)"));
  EXPECT_TRUE(SaveIniFile(Settings, ini));
  EXPECT_TRUE(IniWriteString(Settings, "norvo", "WINDOW", " Maximized(0) "));
  struct stat after;
  ASSERT_EQ(stat(Settings.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
  EXPECT_EQ(std::filesystem::last_write_time(Settings), old);

  ASSERT_TRUE(ini.WriteString("Norvo", "Window", "Maximized(1)"));
  EXPECT_TRUE(SaveIniFile(Settings, ini));
  EXPECT_EQ(ReadFile("Data/Settings.NVS"), "[Norvo]\nWindow=Maximized(1)\n");
  EXPECT_TRUE(SaveIniFile(PathOf("Data/Made.NVS"), ini));  // as a plain write, it may make one
  EXPECT_FALSE(SaveIniFile(PathOf("NoFolder/x.NVS"), ini));
  // Nothing to keep makes no file.
  EXPECT_TRUE(SaveIniFile(PathOf("Data/Empty.NVS"), TIniFile()));
  EXPECT_FALSE(std::filesystem::exists(PathOf("Data/Empty.NVS")));
}

// Values are read from a parsed copy of a file that has not changed for a while; every way
// another program changes the file must show at the next read all the same.
TEST_F(IniFiles, ReadsFollowTheFileAsOtherProgramsChangeIt) {
  const std::string path = PathOf("Data/Theme.NVS");
  WriteFile("Data/Theme.NVS", "[S]\nK=1\n");
  WriteFile("Data/Light.NVS", "[S]\nK=L\n");
  WriteFile("Data/Dark.NVS", "[S]\nK=D\n");
  std::filesystem::create_symlink("Light.NVS", PathOf("Data/Current.NVS"));
  // Old enough to be kept parsed.
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  while (time(nullptr) <= st.st_ctim.tv_sec + 1) usleep(50000);
  ASSERT_EQ(IniReadString(path, "S", "K", "d"), "1");
  ASSERT_EQ(IniReadString(path, "S", "K", "d"), "1");

  // A link turned to another file that has not changed for as long.
  ASSERT_EQ(IniReadString(PathOf("Data/Current.NVS"), "S", "K", "d"), "L");
  std::filesystem::create_symlink("Dark.NVS", PathOf("Data/Next.NVS"));
  // The rename swaps the link to a new target in one step. The next read must follow the new
  // target, not the parse kept for the old one.
  std::filesystem::rename(PathOf("Data/Next.NVS"), PathOf("Data/Current.NVS"));
  EXPECT_EQ(IniReadString(PathOf("Data/Current.NVS"), "S", "K", "d"), "D");

  WriteFile("Data/Theme.NVS.tmp", "[S]\nK=2\n");  // saved anew: written aside and renamed
  ASSERT_EQ(rename(PathOf("Data/Theme.NVS.tmp").c_str(), path.c_str()), 0);
  EXPECT_EQ(IniReadString(path, "S", "K", "d"), "2");

  {  // written over in place, the same size, at once
    // Overwritten in place with text of the same length, so the path, inode and size stay the same
    // and only the content differs.
    FILE* f = fopen(path.c_str(), "r+");
    ASSERT_NE(f, nullptr);
    fputs("[S]\nK=3\n", f);
    fclose(f);
  }
  EXPECT_EQ(IniReadString(path, "S", "K", "d"), "3");
  {
    // A second overwrite at once checks that a change made straight after the previous read is
    // also seen.
    FILE* f = fopen(path.c_str(), "r+");
    ASSERT_NE(f, nullptr);
    fputs("[S]\nK=4\n", f);
    fclose(f);
  }
  EXPECT_EQ(IniReadString(path, "S", "K", "d"), "4");

  ASSERT_TRUE(IniWriteString(path, "S", "K", "5"));
  EXPECT_EQ(IniReadString(path, "S", "K", "d"), "5");

  // After the file is removed, the default comes back rather than a stale value.
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(IniReadString(path, "S", "K", "d"), "d");
}

TEST_F(IniFiles, ReplaceKeepsPermissionsAndLinks) {
  WriteFile("Data/Real.NVS", "[S]\nK=1\n");
  // With mode 0640 (owner read and write, group read), the replacement must keep both the link and
  // the target's mode.
  ASSERT_EQ(chmod(PathOf("Data/Real.NVS").c_str(), 0640), 0);
  std::filesystem::create_symlink("Real.NVS", PathOf("Data/Link.NVS"));
  ASSERT_TRUE(IniWriteString(PathOf("Data/Link.NVS"), "S", "K", "2"));
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("Data/Link.NVS")));
  EXPECT_EQ(ReadFile("Data/Real.NVS"), "[S]\nK=2\n");
  struct stat st;
  ASSERT_EQ(stat(PathOf("Data/Real.NVS").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Nothing but the two files is left in the folder.
  size_t count = 0;
  // Counting every entry but Language shows that no temporary file is left beside the two files.
  for (const auto& entry : std::filesystem::directory_iterator(PathOf("Data")))
    count += entry.path().filename() != "Language";
  EXPECT_EQ(count, 2u);
}

TEST_F(IniFiles, FailedWriteLeavesTheFileAsItWas) {
  const std::string original = "; keep me\n[Norvo]\nMouse=ClickDelay(250)\n";
  WriteFile("Data/Settings.NVS", original);
  // The file-size limit makes the write fail halfway, as a full disk would.
  struct sigaction ignore {
  }, old{};
  // SIGXFSZ is ignored, so going past the limit makes the write call fail instead of ending the
  // process. The limit is 4096 bytes and the value is 100000, so the write fails partway.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit oldLimit;
  getrlimit(RLIMIT_FSIZE, &oldLimit);
  rlimit small = oldLimit;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = IniWriteString(Settings, "Norvo", "Mouse", std::string(100000, 'x'));
  // The limit and the handler are restored straight after the write, before any check runs.
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  sigaction(SIGXFSZ, &old, nullptr);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile("Data/Settings.NVS"), original);
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PathOf("Data")))
    count += entry.path().filename() != "Language";
  EXPECT_EQ(count, 1u);  // no temporary file left behind
}

TEST_F(IniFiles, ReadOnlyFileIsNotReplaced) {
  // The folder stays writable: a replacement through a temporary file would succeed there.
  WriteFile("Data/Settings.NVS", "[S]\nK=1\n");
  // The file is made read-only (0444) and the write runs as an ordinary user, since a privileged
  // process would bypass the mode. The test is skipped when that is not possible.
  ASSERT_EQ(chmod(Settings.c_str(), 0444), 0);
  std::string why;
  const bool ran = fstest::RunAsOrdinaryUser(
      Root, [&] { EXPECT_FALSE(IniWriteString(Settings, "S", "K", "2")); }, why);
  if (!ran) GTEST_SKIP() << why;
  EXPECT_EQ(ReadFile("Data/Settings.NVS"), "[S]\nK=1\n");
}

}  // namespace
}  // namespace config
