/*
 * Tests the model over Data/Types.NVS, where each section is an extension or a type, its "Params"
 * line holds type and description, and other keys are entries with a command. Load writes the
 * table and calls LoadExtensions; each change returns a TProblem, nullopt on success, and writes
 * the file at once. A change rewrites only the touched section where it stands, keeping comment
 * lines, blank lines and the other sections' text. The tests also cover sorting, moves at the
 * ends, damaged keys, refused names, UTF-16 files and paths that cannot be written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/AppFolderFixture.h"
#include "dialogs/NV_FileTypes.h"

namespace dialogs {
namespace {

class FileTypes : public config::testing::AppFolderTest {
 protected:
  void Load(std::string_view text) {
    WriteFile("Data/Types.NVS", text);
    Model.LoadExtensions();
  }
  std::string Types() const { return ReadFile("Data/Types.NVS"); }
  // The extension must be in the table, since the FindRow result is used as an index without a
  // check.
  std::vector<std::string> IDs(std::string_view ext) const {
    std::vector<std::string> ids;
    for (const TTypeEntry& e : Model.Rows()[size_t(Model.FindRow(ext))].Entries)
      ids.push_back(e.ID);
    return ids;
  }
  TFileTypesModel Model;
};

// "MyParams" is an ordinary entry, because only the exact key "Params" is the parameters line;
// [FILE] has no Params line at all.
constexpr std::string_view kTable =
    "; types\n"
    "[.txt]\n"
    "Params=Type(FILE), Description(Text)\n"
    "Open=CMD(Item.InTab), P1(a=b)\n"
    "MyParams=CMD(Item.Copy)\n"
    "\n"
    "[FILE]\n"
    "Copy=CMD(Item.Copy)\n"
    "[.jpg]\n"
    "Params=Type(FILE), Description(Picture)\n";

TEST_F(FileTypes, ReadsOnlyTheParamsKeyAsTheParametersLine) {
  Load(kTable);
  ASSERT_EQ(Model.Rows().size(), 3u);
  // FindRow ignores case, so ".TXT" finds the ".txt" section.
  const TTypeRow& txt = Model.Rows()[size_t(Model.FindRow(".TXT"))];
  EXPECT_EQ(txt.Description(), "Text");
  EXPECT_EQ(IDs(".txt"), (std::vector<std::string>{"Open", "MyParams"}));
  // Column 2 shows the first entry's value with ItemID_(Open) added after it.
  EXPECT_EQ(txt.Column(2), "CMD(Item.InTab), P1(a=b), ItemID_(Open)");
  const TTypeRow& file = Model.Rows()[size_t(Model.FindRow("FILE"))];
  EXPECT_EQ(file.Column(0), "-");
  EXPECT_EQ(file.Column(1), "Invalid Type!");
  // FILE is the only type section, so it is the only name listed.
  EXPECT_EQ(Model.ListFileTypes(), std::vector<std::string>{"FILE"});
}

TEST_F(FileTypes, SortsByAColumnBothWays) {
  Load(kTable);
  auto captions = [&] {
    std::vector<std::string> c;
    for (const TTypeRow& row : Model.Rows()) c.push_back(row.Caption);
    return c;
  };
  EXPECT_EQ(captions(), (std::vector<std::string>{".jpg", ".txt", "FILE"}));  // ascending at first
  // Column 0 on rows already sorted ascending turns them round: FILE, .txt, .jpg is the first
  // order reversed.
  Model.SortBy(0);
  EXPECT_EQ(captions(), (std::vector<std::string>{"FILE", ".txt", ".jpg"}));
  Model.SortBy(1);  // by description, ascending again: "-" < "Picture" < "Text"
  EXPECT_EQ(captions(), (std::vector<std::string>{"FILE", ".jpg", ".txt"}));
}

// Saving a section rewrites only that section, where it stands, and "Params" only where it was.
TEST_F(FileTypes, ChangesStayInTheirSection) {
  struct TCase {
    const char* Name;
    std::function<TProblem(TFileTypesModel&)> Change;
    const char* Expected;
  };
  const TCase cases[] = {
      {"entry edited keeps the other entries' text",
       [](TFileTypesModel& m) {
         int entry = -1;
         // The key "MyParams" matches an existing entry, so it is edited in place; the fifth field
         // becomes Caption.
         return m.ChangeEntry(".txt", {"MyParams", "Item.Cut", "", "", "Cut it", ""}, entry);
       },
       "; types\n[.txt]\nParams=Type(FILE), Description(Text)\nOpen=CMD(Item.InTab), P1(a=b)\n"
       "MyParams=CMD(Item.Cut), Caption(Cut it)\n\n[FILE]\nCopy=CMD(Item.Copy)\n[.jpg]\n"
       "Params=Type(FILE), Description(Picture)\n"},
      {"a section without Params gets none",
       [](TFileTypesModel& m) {
         int entry = -1;
         // FILE had no Params line, so the new entry is appended and none is made.
         return m.ChangeEntry("FILE", {"Cut", "Item.Cut", "", "", "", ""}, entry);
       },
       "; types\n[.txt]\nParams=Type(FILE), Description(Text)\nOpen=CMD(Item.InTab), P1(a=b)\n"
       "MyParams=CMD(Item.Copy)\n\n[FILE]\nCopy=CMD(Item.Copy)\nCut=CMD(Item.Cut)\n[.jpg]\n"
       "Params=Type(FILE), Description(Picture)\n"},
      {"a new entry never takes Params or another entry's key",
       [](TFileTypesModel& m) {
         int entry = -1;
         TProblem p = m.ChangeEntry(".jpg", {"params", "Item.Copy", "", "", "", ""}, entry);
         // "params" clashes with "Params" ignoring case, so the first call adds "params_1" and
         // sets entry to it; the second call then edits that entry, which is why only one line
         // appears.
         return p ? p : m.ChangeEntry(".jpg", {"params_1", "Item.Cut", "", "", "", ""}, entry);
       },
       "; types\n[.txt]\nParams=Type(FILE), Description(Text)\nOpen=CMD(Item.InTab), P1(a=b)\n"
       "MyParams=CMD(Item.Copy)\n\n[FILE]\nCopy=CMD(Item.Copy)\n[.jpg]\n"
       "Params=Type(FILE), Description(Picture)\nparams_1=CMD(Item.Cut)\n"},
      {"moving an entry down swaps the two lines",
       [](TFileTypesModel& m) {
         int entry = 0;
         // Entry 0 is Open, the first key after Params; Params does not count as an entry.
         return m.MoveEntry(".txt", entry, +1);
       },
       "; types\n[.txt]\nParams=Type(FILE), Description(Text)\nMyParams=CMD(Item.Copy)\n"
       "Open=CMD(Item.InTab), P1(a=b)\n\n[FILE]\nCopy=CMD(Item.Copy)\n[.jpg]\n"
       "Params=Type(FILE), Description(Picture)\n"},
      {"type and description change in the Params line",
       [](TFileTypesModel& m) { return m.AddOrChangeType(".TXT", "FILE", "Plain text"); },
       "; types\n[.txt]\nParams=Type(FILE), Description(Plain text)\nOpen=CMD(Item.InTab), "
       "P1(a=b)\n"
       "MyParams=CMD(Item.Copy)\n\n[FILE]\nCopy=CMD(Item.Copy)\n[.jpg]\n"
       "Params=Type(FILE), Description(Picture)\n"},
      {"a new extension is added at the end",
       [](TFileTypesModel& m) { return m.AddOrChangeType(".md", "FILE", "Notes"); },
       "; types\n[.txt]\nParams=Type(FILE), Description(Text)\nOpen=CMD(Item.InTab), P1(a=b)\n"
       "MyParams=CMD(Item.Copy)\n\n[FILE]\nCopy=CMD(Item.Copy)\n[.jpg]\n"
       "Params=Type(FILE), Description(Picture)\n[.md]\nParams=Type(FILE), Description(Notes)\n"},
      {"removing an extension erases its section",
       [](TFileTypesModel& m) { return m.RemoveExtension(".txt"); },
       "; types\n[FILE]\nCopy=CMD(Item.Copy)\n[.jpg]\nParams=Type(FILE), Description(Picture)\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(kTable);
    // Each case reloads kTable first, so no case sees another's writes.
    EXPECT_EQ(c.Change(Model), std::nullopt);
    EXPECT_EQ(Types(), c.Expected);
  }
}

TEST_F(FileTypes, UpAndDownStopAtTheEndsAndWriteNothing) {
  Load(kTable);
  const auto mtime = std::filesystem::last_write_time(PathOf("Data/Types.NVS"));
  // The last entry moved down, the first moved up, and no entry (-1) each give nullopt and leave
  // the index unchanged; the unchanged mtime shows nothing was written.
  for (auto [start, delta] : {std::pair{1, +1}, std::pair{0, -1}, std::pair{-1, +1}}) {
    int entry = start;
    EXPECT_EQ(Model.MoveEntry(".txt", entry, delta), std::nullopt);
    EXPECT_EQ(entry, start);
  }
  EXPECT_EQ(Types(), kTable);
  EXPECT_EQ(std::filesystem::last_write_time(PathOf("Data/Types.NVS")), mtime);
}

TEST_F(FileTypes, DuplicateKeysOfADamagedFileAreMadeUnique) {
  // "Open" and "open" clash ignoring case; after the move the entry now second is saved as
  // "Open_1".
  Load("[.txt]\nOpen=CMD(a)\nopen=CMD(b)\n");
  int entry = 1;
  EXPECT_EQ(Model.MoveEntry(".txt", entry, -1), std::nullopt);
  EXPECT_EQ(Types(), "[.txt]\nopen=CMD(b)\nOpen_1=CMD(a)\n");
}

TEST_F(FileTypes, RefusesNamesAndValuesThatWouldBreakTheFile) {
  Load(kTable);
  // Empty, blank, brackets, '=', ';' and a line break are refused both as entry keys and as
  // extension names.
  for (const char* name : {"", "  ", "[x", "a]b", "a=b", ";x", "a\nb"}) {
    SCOPED_TRACE(name);
    int entry = -1;
    EXPECT_TRUE(Model.ChangeEntry(".txt", {name, "Item.Cut", "", "", "", ""}, entry).has_value());
    EXPECT_TRUE(Model.AddOrChangeType(name, "FILE", "x").has_value());
  }
  int entry = -1;
  // An unbalanced "(" in a parameter field is refused even with a valid key.
  EXPECT_TRUE(Model.ChangeEntry(".txt", {"Ok", "Item.Cut", "(", "", "", ""}, entry).has_value());
  EXPECT_EQ(Types(), kTable);
}

TEST_F(FileTypes, FilesThatCannotBeWrittenAreReportedAndKept) {
  // A UTF-16 table opens and is written back as UTF-16.
  auto utf16 = [](std::string_view ascii) {
    // A little-endian UTF-16 byte order mark, then each ASCII character followed by a zero byte.
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) bytes += {c, '\0'};
    return bytes;
  };
  Load(utf16("[.a]\nK=CMD(x)\n"));
  ASSERT_EQ(Model.Rows().size(), 1u);
  int entry = 0;
  EXPECT_EQ(Model.ChangeEntry(".a", {"K", "y", "", "", "", ""}, entry), std::nullopt);
  EXPECT_EQ(Types(), utf16("[.a]\nK=CMD(y)\n"));

  // A missing table shows nothing; a write to it says so and makes no file.
  std::filesystem::remove(PathOf("Data/Types.NVS"));
  // A missing table loads as no rows, and a write to it fails without creating the file.
  Model.LoadExtensions();
  EXPECT_TRUE(Model.Rows().empty());
  EXPECT_TRUE(Model.AddOrChangeType(".a", "FILE", "x").has_value());
  EXPECT_FALSE(std::filesystem::exists(PathOf("Data/Types.NVS")));

  // A folder where the table should be cannot be replaced.
  std::filesystem::create_directory(PathOf("Data/Types.NVS"));
  // With a folder at the path, the write fails and the folder stays.
  EXPECT_TRUE(Model.AddOrChangeType(".a", "FILE", "x").has_value());
  EXPECT_TRUE(std::filesystem::is_directory(PathOf("Data/Types.NVS")));
}

}  // namespace
}  // namespace dialogs
