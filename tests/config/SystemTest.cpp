/*
 * Checks the path helpers of config/NV_System against a temporary application folder and the
 * fixture's fake volume and shell tables. Each test writes real files under the fixture's folder,
 * fills Volumes.List or the Shell maps, and then compares each helper's answer with the expected
 * one. The table state must be set before the calls that read it. For example, the volume is
 * marked not ready between the two rounds of existence checks, so the second round sees a disc
 * that does not answer.
 */
#include <sys/stat.h>

#include <filesystem>

#include "AppFolderFixture.h"
#include "config/NV_System.h"

namespace config {
namespace {

using PathFunctions = testing::AppFolderTest;

// A path counts as existing only while the volume whose root covers it is ready, and the kind
// argument narrows what is accepted.
TEST_F(PathFunctions, ExistenceNeedsAnAnsweringVolume) {
  WriteFile("Media/Disc/file.txt", "x");
  // One volume entry holds a root folder, a label and a ready flag, which is flipped below to take
  // the disc offline.
  Volumes.List = {{PathOf("Media/Disc"), "DISC", true}};
  // pkAny and pkFile both accept a file, while pkFolder rejects it.
  EXPECT_TRUE(PathExists(PathOf("Media/Disc/file.txt"), TPathKind::pkAny));
  EXPECT_TRUE(PathExists(PathOf("Media/Disc/file.txt"), TPathKind::pkFile));
  EXPECT_FALSE(PathExists(PathOf("Media/Disc/file.txt"), TPathKind::pkFolder));
  EXPECT_TRUE(PathExists(PathOf("Media/Disc"), TPathKind::pkFolder));
  EXPECT_FALSE(PathExists(PathOf("Media/Disc"), TPathKind::pkFile));
  EXPECT_FALSE(PathExists(PathOf("Media/Disc/none"), TPathKind::pkAny));
  EXPECT_TRUE(PathExists("AppPath:\\Media\\Disc\\file.txt",
                         TPathKind::pkFile));  // macro paths resolve first
  // A name that is no file system path is never reported as existing, whatever kind is asked for.
  EXPECT_FALSE(PathExists("QDrive:\\", TPathKind::pkAny));
  EXPECT_FALSE(PathExists("\\\\server\\share\\x", TPathKind::pkAny));  // no volume names it
  EXPECT_FALSE(PathExists("Media/Disc/file.txt", TPathKind::pkAny));   // relative

  Volumes.List[0].Ready = false;  // the disc does not answer
  // The file is still on disk, yet it is reported missing once its volume stops answering.
  EXPECT_FALSE(PathExists(PathOf("Media/Disc/file.txt"), TPathKind::pkAny));
  EXPECT_FALSE(DriveReady(PathOf("Media/Disc")));
  EXPECT_TRUE(PathExists(PathOf("Media"), TPathKind::pkAny));  // its parent lies on "/"
  EXPECT_TRUE(DriveReady("/"));
  // An empty path lies on no volume, so it is not ready.
  EXPECT_FALSE(DriveReady(""));
}

// FileOrFolderExists accepts a folder with a trailing slash, and FolderHasEntries is true for any
// existing folder, even an empty one, but false for files and missing paths.
TEST_F(PathFunctions, FileOrFolderAndEntries) {
  WriteFile("Data/a.txt", "x");
  std::filesystem::create_directories(PathOf("Empty"));
  EXPECT_TRUE(FileOrFolderExists(PathOf("Data/a.txt")));
  EXPECT_TRUE(FileOrFolderExists(PathOf("Data/")));
  EXPECT_FALSE(FileOrFolderExists(PathOf("none")));
  EXPECT_TRUE(FolderHasEntries(PathOf("Empty")));  // an ordinary folder lists its "." entry
  EXPECT_FALSE(FolderHasEntries(PathOf("Data/a.txt")));
  EXPECT_FALSE(FolderHasEntries(PathOf("none")));
}

// A volume root gains a trailing slash in both caption and display name, a file displays only its
// own name, and a folder displays its name without the slash.
TEST_F(PathFunctions, DriveRootsAndNames) {
  WriteFile("Stick/x.txt", "x");
  Volumes.List = {{PathOf("Stick"), "USB STICK", true}};
  struct Case {
    std::string Text;
    bool Root;
    std::string Caption;
    std::string Display;
  } cases[] = {
      {"/", true, "/", "/"},
      {PathOf("Stick"), true, PathOf("Stick/"), PathOf("Stick/")},
      {PathOf("Stick/"), true, PathOf("Stick/"), PathOf("Stick/")},
      {PathOf("Stick/x.txt"), false, PathOf("Stick/x.txt"), "x.txt"},
      {PathOf("Data/"), false, PathOf("Data/"), "Data"},
      {"\\\\server\\share", false, "\\\\server\\share", "\\\\server\\share"},
      {"QDrive:\\", false, "Quick Drive", "QDrive:\\"},
      {"*105*", false, "Search...", "*105*"},
  };
  // All three helpers run on each text, and streaming c.Text names the failing row.
  for (const Case& c : cases) {
    EXPECT_EQ(IsDriveRoot(c.Text), c.Root) << c.Text;
    EXPECT_EQ(PathCaption(c.Text), c.Caption) << c.Text;
    EXPECT_EQ(PathDisplayName(c.Text), c.Display) << c.Text;
  }
  // The label is that of the listed volume whose root matches, and a folder that is no volume root
  // gives an empty string.
  EXPECT_EQ(VolumeLabel(PathOf("Stick/")), "USB STICK");
  EXPECT_EQ(VolumeLabel(PathOf("Data")), "");
}

// FolderName returns the last component of a folder, or of a file's parent, even for a path that
// does not exist, and it returns a special name unchanged.
TEST_F(PathFunctions, FolderName) {
  WriteFile("Docs/Report/a.txt", "x");
  EXPECT_EQ(FolderName(PathOf("Docs/Report/a.txt")), "Report");  // a file: its folder's name
  EXPECT_EQ(FolderName(PathOf("Docs/Report")), "Report");
  EXPECT_EQ(FolderName(PathOf("Docs/Report/")), "Report");
  EXPECT_EQ(FolderName("/no/such/thing"), "thing");
  EXPECT_EQ(FolderName("QDrive:\\"), "QDrive:\\");
}

// Extensions come back lowercase with their dot: a folder gives ".folder" unless its name has an
// extension of its own, and a missing name without a dot gives ".unknown".
TEST_F(PathFunctions, Extensions) {
  WriteFile("Files/Photo.JPG", "x");
  WriteFile("Files/Makefile", "x");
  WriteFile("Files/.hidden", "x");
  std::filesystem::create_directories(PathOf("Files/Sub"));
  std::filesystem::create_directories(PathOf("Files/My.Dir"));
  struct Case {
    const char* Name;
    const char* Path;   // PathExtension
    const char* Found;  // FoundExtension of the listed entry
  } cases[] = {
      {"Photo.JPG", ".jpg", ".jpg"},
      {"Makefile", "", ""},  // an existing file without an extension
      {".hidden", "", ""},   // a leading dot starts no extension
      {"Sub", ".folder", ".folder"},
      {"My.Dir", ".dir", ".folder"},  // a listed folder is always ".folder"
      {"gone", ".unknown", ".unknown"},
      {"gone.TXT", ".txt", ".txt"},
  };
  // is_directory is false for the names never created, so FoundExtension is told they are files.
  for (const Case& c : cases) {
    bool isFolder = std::filesystem::is_directory(PathOf(std::string("Files/") + c.Name));
    EXPECT_EQ(PathExtension(PathOf(std::string("Files/") + c.Name)), c.Path) << c.Name;
    EXPECT_EQ(FoundExtension(PathOf("Files"), c.Name, isFolder), c.Found) << c.Name;
  }
  // A trailing slash on the folder argument gives the same answer as the form without it.
  EXPECT_EQ(FoundExtension(PathOf("Files/"), "Makefile", false), "");
}

// Shell lookups read the fixture's fake maps, except that ShortcutTarget also follows a real
// symlink.
TEST_F(PathFunctions, ShellQuestions) {
  // The fake shell maps a special folder to a path, an extension to its program and a link path to
  // its target.
  Shell.Folders[platform::TSpecialFolder::sfDesktop] = "/home/u/Desktop";
  Shell.Programs[".txt"] = "/usr/bin/editor";
  // The symlink target is relative, so ShortcutTarget must resolve it against the link's own
  // folder to reach PathOf("Data").
  std::filesystem::create_symlink("Data", PathOf("Link"));
  Shell.Targets[PathOf("App.desktop")] = "/usr/share/doc";

  // Index 0 selects the desktop entry, and the answer gains a trailing slash; indices with no
  // entry, or out of range such as -1, give an empty string.
  EXPECT_EQ(SpecialFolder(0), "/home/u/Desktop/");
  EXPECT_EQ(SpecialFolder(5), "");
  EXPECT_EQ(SpecialFolder(7), "");
  EXPECT_EQ(SpecialFolder(-1), "");
  // The program lookup ignores case, so ".TXT" finds the ".txt" entry.
  EXPECT_EQ(OpenCommandProgram(".TXT"), "/usr/bin/editor");
  EXPECT_EQ(OpenCommandProgram(".none"), "");
  EXPECT_EQ(ShortcutTarget(PathOf("Link")), PathOf("Data"));
  // The macro path is resolved before the Targets map is searched, which is why it matches the key
  // written with PathOf.
  EXPECT_EQ(ShortcutTarget("AppPath:\\App.desktop"), "/usr/share/doc");
  // A plain folder that is neither a symlink nor in Targets has no target.
  EXPECT_EQ(ShortcutTarget(PathOf("Data")), "");
  // Letters count from zero, so A is 0, B is 1 and C is 2; an empty path gives -1.
  EXPECT_EQ(DriveIndex("C:\\"), 2);
  EXPECT_EQ(DriveIndex(""), -1);
}

}  // namespace
}  // namespace config
