// Copy, move, delete and trash on a worker, on the real file system, with the headless windows
// answering conflicts from a script.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include "FileOpsFixture.h"

using namespace platform;
using namespace fstest;

namespace {

class FileOpsThreads : public fstest::TFileOpsFixture {};

}  // namespace

TEST_F(FileOpsThreads, CopyKeepsContentsPermissionsTimesAndLinks) {
  Tmp.File("src/tree/a.txt", "alpha");
  chmod(Tmp.Path("src/tree/a.txt").c_str(), 0640);
  // An old write time, to show that times are carried over rather than set to the copy's own time.
  SetWriteTime(Tmp.Path("src/tree/a.txt"), 1200000000);
  Tmp.File("src/tree/sub/b.bin", Big(3 << 20, 'b'));
  // A relative link, which must be copied as a link rather than as the file it points to.
  ASSERT_EQ(symlink("../a.txt", Tmp.Path("src/tree/sub/link").c_str()), 0);
  // A FIFO, so a special file is copied as one instead of being opened and read, which could
  // block.
  ASSERT_EQ(mkfifo(Tmp.Path("src/tree/pipe").c_str(), 0600), 0);
  Tmp.Folder("src/tree/empty");
  chmod(Tmp.Path("src/tree/empty").c_str(), 0750);
  SetWriteTime(Tmp.Path("src/tree/empty"), 1300000000);
  Tmp.File("src/single.txt", "one");
  // The snapshot taken before the copy is compared with both the source afterwards and the copy.
  const auto before = Snapshot(Tmp.Path("src"));
  const std::string dst = Tmp.Folder("dst");

  const TFileOpReport report =
      Run(TFileOpKind::okCopy, {Tmp.Path("src/tree"), Tmp.Path("src/single.txt")}, dst);

  ASSERT_EQ(report.Items.size(), 2u);
  for (const TFileOpItem& item : report.Items) {
    EXPECT_EQ(item.Outcome, TItemOutcome::ioDone) << item.Source;
    EXPECT_TRUE(item.Errors.empty());
  }
  // A folder source lands under its own name inside the target folder.
  EXPECT_EQ(report.Items[0].Target, dst + "/tree");
  EXPECT_EQ(Snapshot(Tmp.Path("src")), before);
  EXPECT_EQ(Snapshot(dst), before);
  // 488 is 0750 in decimal: 7·64 + 5·8 = 488.
  EXPECT_EQ(Snapshot(dst).at("tree/empty"), "dir 488");  // 0750, set after its contents
  EXPECT_FALSE(HasWorkLeftovers(dst));
  // The window saw the end of the work, then the report.
  ASSERT_FALSE(Ui.Progress.empty());
  // The last progress seen by the window has all bytes done.
  EXPECT_EQ(Ui.Progress.back().BytesDone, Ui.Progress.back().BytesTotal);
  EXPECT_EQ(Ui.Progress.back().FilesDone, 5u);
  EXPECT_EQ(Ui.Reports.size(), 1u);
  // After the report the window is closed and no operation is left running.
  EXPECT_EQ(Ui.OpenWindows(), 0u);
  EXPECT_EQ(Ops->Running(), 0u);
}

TEST_F(FileOpsThreads, ConflictChoicesForCopyAndMove) {
  struct TCase {
    TFileOpKind Kind;
    TConflictChoice Choice;
    TItemOutcome Outcome;
    const char* Existing;  // x.txt in the target afterwards
    const char* Second;    // "x (2).txt" in the target afterwards, or <missing>
    bool SourceStays;
  };
  const TCase cases[] = {
      {TFileOpKind::okCopy, TConflictChoice::ccReplace, TItemOutcome::ioDone, "new", "<missing>",
       true},
      {TFileOpKind::okCopy, TConflictChoice::ccSkip, TItemOutcome::ioSkipped, "old", "<missing>",
       true},
      {TFileOpKind::okCopy, TConflictChoice::ccKeepBoth, TItemOutcome::ioDone, "old", "new", true},
      {TFileOpKind::okCopy, TConflictChoice::ccCancel, TItemOutcome::ioCancelled, "old",
       "<missing>", true},
      {TFileOpKind::okMove, TConflictChoice::ccReplace, TItemOutcome::ioDone, "new", "<missing>",
       false},
      {TFileOpKind::okMove, TConflictChoice::ccSkip, TItemOutcome::ioSkipped, "old", "<missing>",
       true},
      {TFileOpKind::okMove, TConflictChoice::ccKeepBoth, TItemOutcome::ioDone, "old", "new", false},
      {TFileOpKind::okMove, TConflictChoice::ccCancel, TItemOutcome::ioCancelled, "old",
       "<missing>", true},
  };
  // Each round works in its own folder "r<round>", so no case sees another's files.
  int round = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(round);
    const std::string base = "r" + std::to_string(round++);
    const std::string source = Tmp.File(base + "/src/x.txt", "new");
    const std::string dst = Tmp.Folder(base + "/dst");
    Tmp.File(base + "/dst/x.txt", "old");
    // One scripted answer with apply-to-all off, used for the single x.txt clash.
    Ui.ConflictAnswers = {{c.Choice, false}};
    // Questions from the previous round are cleared, so the count below belongs to this round.
    Ui.Conflicts.clear();
    const TFileOpReport report = Run(c.Kind, {source}, dst);
    ASSERT_EQ(report.Items.size(), 1u);
    EXPECT_EQ(report.Items[0].Outcome, c.Outcome);
    // Only a cancel answer marks the whole report as cancelled; skip and the others leave it
    // false.
    EXPECT_EQ(report.Cancelled, c.Choice == TConflictChoice::ccCancel);
    ASSERT_EQ(Ui.Conflicts.size(), 1u);
    EXPECT_EQ(Ui.Conflicts[0].Target, dst + "/x.txt");
    EXPECT_EQ(ReadFile(dst + "/x.txt"), c.Existing);
    EXPECT_EQ(ReadFile(dst + "/x (2).txt"), c.Second);
    // A move removes its source only when the file really went to the target (replace or keep
    // both).
    EXPECT_EQ(Exists(source), c.SourceStays);
    EXPECT_FALSE(HasWorkLeftovers(dst));
  }
}

TEST_F(FileOpsThreads, ApplyToAllAnswersEveryFurtherConflict) {
  std::vector<std::string> sources;
  for (const char* name : {"a", "b", "c"}) {
    sources.push_back(Tmp.File(std::string("src/") + name, "new"));
    Tmp.File(std::string("dst/") + name, "old");
  }
  // A single answer with apply-to-all set stands for every later clash in the same operation.
  Ui.ConflictAnswers = {{TConflictChoice::ccReplace, true}};
  const TFileOpReport report = Run(TFileOpKind::okCopy, sources, Tmp.Path("dst"));
  // Three clashes, yet only one question was asked.
  EXPECT_EQ(Ui.Conflicts.size(), 1u);
  for (const char* name : {"a", "b", "c"})
    EXPECT_EQ(ReadFile(Tmp.Path(std::string("dst/") + name)), "new");
  for (const TFileOpItem& item : report.Items) EXPECT_EQ(item.Outcome, TItemOutcome::ioDone);
}

TEST_F(FileOpsThreads, ReplacingAFolderMergesAndAsksAboutEachClash) {
  Tmp.File("src/d/clash.txt", "new");
  Tmp.File("src/d/fresh.txt", "fresh");
  Tmp.File("dst/d/clash.txt", "old");
  Tmp.File("dst/d/own.txt", "own");
  // The folder: merge; then the file inside: skip.
  Ui.ConflictAnswers = {{TConflictChoice::ccReplace, false}, {TConflictChoice::ccSkip, false}};
  const TFileOpReport report = Run(TFileOpKind::okMove, {Tmp.Path("src/d")}, Tmp.Path("dst"));
  // Two questions: first about the folder d, then about clash.txt inside it.
  ASSERT_EQ(Ui.Conflicts.size(), 2u);
  EXPECT_TRUE(Ui.Conflicts[0].SourceIsFolder && Ui.Conflicts[0].TargetIsFolder);
  EXPECT_EQ(report.Items[0].Outcome, TItemOutcome::ioDone);
  EXPECT_EQ(ReadFile(Tmp.Path("dst/d/clash.txt")), "old");
  EXPECT_EQ(ReadFile(Tmp.Path("dst/d/own.txt")), "own");
  EXPECT_EQ(ReadFile(Tmp.Path("dst/d/fresh.txt")), "fresh");
  // What was skipped stays where it was, and so does its folder.
  EXPECT_EQ(ReadFile(Tmp.Path("src/d/clash.txt")), "new");
  // fresh.txt moved out, while the skipped clash.txt kept src/d in place.
  EXPECT_FALSE(Exists(Tmp.Path("src/d/fresh.txt")));
}

TEST_F(FileOpsThreads, AFolderNeverGoesIntoItself) {
  Tmp.File("d/sub/f.txt", "f");
  const auto before = Snapshot(Tmp.Path("d"));
  for (TFileOpKind kind : {TFileOpKind::okCopy, TFileOpKind::okMove}) {
    // Both a folder inside d and d itself count as d going into itself.
    for (const std::string& target : {Tmp.Path("d/sub"), Tmp.Path("d")}) {
      SCOPED_TRACE(target);
      const TFileOpReport report = Run(kind, {Tmp.Path("d")}, target);
      ASSERT_EQ(report.Items.size(), 1u);
      EXPECT_EQ(report.Items[0].Outcome, TItemOutcome::ioFailed);
      ASSERT_EQ(report.Items[0].Errors.size(), 1u);
      // The single error names the folder that was refused.
      EXPECT_NE(report.Items[0].Errors[0].find(Tmp.Path("d")), std::string::npos);
      EXPECT_EQ(Snapshot(Tmp.Path("d")), before);
    }
  }
}

namespace {

// The report of copying or moving the folder D somewhere inside itself.
void ExpectRefusedIntoItself(const TFileOpReport& report, const std::string& d) {
  ASSERT_EQ(report.Items.size(), 1u);
  EXPECT_EQ(report.Items[0].Outcome, TItemOutcome::ioFailed);
  ASSERT_EQ(report.Items[0].Errors.size(), 1u);
  // The error must name the source path as it was given, followed by " into itself".
  EXPECT_NE(report.Items[0].Errors[0].find(d + " into itself"), std::string::npos)
      << report.Items[0].Errors[0];
}

}  // namespace

TEST_F(FileOpsThreads, AFolderReachedThroughALinkIsStillItself) {
  Tmp.File("d/sub/f.txt", "f");
  ASSERT_EQ(symlink(Tmp.Path("d").c_str(), Tmp.Path("to-d").c_str()), 0);
  // A link to the whole temporary root, to reach d by a path that does not show it is d.
  ASSERT_EQ(symlink(Tmp.Root().c_str(), Tmp.Path("to-root").c_str()), 0);
  const auto before = Snapshot(Tmp.Path("d"));
  struct TCase {
    std::string Source, Target;
  };
  const TCase cases[] = {
      {Tmp.Path("d"), Tmp.Path("to-d/sub")},       // the target through a link
      {Tmp.Path("to-root/d"), Tmp.Path("d/sub")},  // the source through a link
      {Tmp.Path("to-root/d"), Tmp.Path("to-d")},   // both
  };
  for (TFileOpKind kind : {TFileOpKind::okCopy, TFileOpKind::okMove}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Source + " -> " + c.Target);
      // Going through a link must not hide that the target lies inside the source.
      ExpectRefusedIntoItself(Run(kind, {c.Source}, c.Target), c.Source);
      EXPECT_EQ(Snapshot(Tmp.Path("d")), before);
    }
  }
}

TEST_F(FileOpsThreads, AFolderReachedThroughABindMountIsStillItself) {
  // Making a bind mount needs root, so the test is skipped for other users.
  if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
  Tmp.File("d/sub/f.txt", "f");
  const std::string view = Tmp.Folder("view");
  // view shows d's contents under another path, without any link for path checks to notice.
  if (mount(Tmp.Path("d").c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "mount --bind is refused here: " << strerror(errno);
  // Unmounted before the temporary folder is removed, so nothing is removed through it.
  const std::unique_ptr<const std::string, void (*)(const std::string*)> unmount(
      &view, [](const std::string* path) { umount2(path->c_str(), MNT_DETACH); });
  const auto before = Snapshot(Tmp.Path("d"));
  for (TFileOpKind kind : {TFileOpKind::okCopy, TFileOpKind::okMove}) {
    // view/sub is d/sub seen through the mount, and view is d itself.
    for (const std::string& target : {view + "/sub", view}) {
      SCOPED_TRACE(target);
      ExpectRefusedIntoItself(Run(kind, {Tmp.Path("d")}, target), Tmp.Path("d"));
      EXPECT_EQ(Snapshot(Tmp.Path("d")), before);
    }
  }
}

TEST_F(FileOpsThreads, ReplacingTheFolderThatHoldsTheSourceIsRefused) {
  struct TCase {
    const char* Name;
    std::string Source;
    std::vector<TConflictAnswer> Answers;
  };
  // t/A/A into t would set t/A aside, and the source with it. Inside a merge the same: t/X/Y/X
  // merges into t/X, where its file Y would replace the folder t/X/Y that holds it.
  const TCase cases[] = {
      {"a file replacing its own folder", "A/A", {{TConflictChoice::ccReplace, false}}},
      {"a file replacing the folder that holds it, within a merge",
       "X/Y/X",
       {{TConflictChoice::ccReplace, false}, {TConflictChoice::ccReplace, false}}},
  };
  Tmp.File("t/A/A", "inner");
  Tmp.File("t/A/other.txt", "other");
  Tmp.File("t/X/Y/X/Y", "deep");
  const auto before = Snapshot(Tmp.Path("t"));
  for (TFileOpKind kind : {TFileOpKind::okCopy, TFileOpKind::okMove}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      // Each case brings its own scripted answers; the second case needs one for the folder merge
      // and one for the file.
      Ui.ConflictAnswers.assign(c.Answers.begin(), c.Answers.end());
      const std::string source = Tmp.Path("t/" + c.Source);
      const TFileOpReport report = Run(kind, {source}, Tmp.Path("t"));
      ASSERT_EQ(report.Items.size(), 1u);
      EXPECT_EQ(report.Items[0].Outcome, TItemOutcome::ioFailed);
      // The error text, not just the failed outcome, shows which rule refused the item.
      EXPECT_TRUE(Contains(report.Items[0].Errors, "inside the folder it would replace"))
          << ::testing::PrintToString(report.Items[0].Errors);
      // Nothing under t changed, neither for the copy nor for the move.
      EXPECT_EQ(Snapshot(Tmp.Path("t")), before);
      EXPECT_FALSE(HasWorkLeftovers(Tmp.Path("t")));
    }
  }
}

TEST_F(FileOpsThreads, IntoItsOwnFolderACopyGetsANewNameAndAMoveDoesNothing) {
  const std::string file = Tmp.File("here/notes.txt", "n");
  Tmp.File("here/box/in", "i");
  const TFileOpReport copied =
      Run(TFileOpKind::okCopy, {file, Tmp.Path("here/box")}, Tmp.Path("here"));
  // The copy's name gets " (2)" before the extension.
  EXPECT_EQ(copied.Items[0].Target, Tmp.Path("here/notes (2).txt"));
  EXPECT_EQ(ReadFile(Tmp.Path("here/notes (2).txt")), "n");
  EXPECT_EQ(ReadFile(Tmp.Path("here/box (2)/in")), "i");
  // A copy into its own folder gets a new name without asking any question.
  EXPECT_TRUE(Ui.Conflicts.empty());
  const TFileOpReport moved = Run(TFileOpKind::okMove, {file}, Tmp.Path("here"));
  // Moving a file into the folder it is already in does nothing and is reported as skipped.
  EXPECT_EQ(moved.Items[0].Outcome, TItemOutcome::ioSkipped);
  EXPECT_EQ(ReadFile(file), "n");
}

TEST_F(FileOpsThreads, CancelHalfwayUndoesThatEntryAndKeepsTheFinishedOnes) {
  const std::string first = Tmp.File("src/first.txt", "1");
  Tmp.File("src/big/f1", Big(10 << 20, 'x'));
  Tmp.File("src/big/f2", Big(10 << 20, 'y'));
  const std::string last = Tmp.File("src/last.txt", "L");
  const auto before = Snapshot(Tmp.Path("src"));
  const std::string dst = Tmp.Folder("dst");
  // Stop inside f2, after f1 was copied completely.
  const TFileOpReport report =
      Run(TFileOpKind::okCopy, {first, Tmp.Path("src/big"), last}, dst,
          [](const TFileOpProgress& p) { return p.BytesDone < (12u << 20); });
  ASSERT_EQ(report.Items.size(), 3u);
  EXPECT_TRUE(report.Cancelled);
  EXPECT_EQ(report.Items[0].Outcome, TItemOutcome::ioDone);
  // The item that was cut off is undone as a whole, and the item not yet started is cancelled too.
  EXPECT_EQ(report.Items[1].Outcome, TItemOutcome::ioCancelled);
  EXPECT_EQ(report.Items[2].Outcome, TItemOutcome::ioCancelled);
  EXPECT_EQ(ReadFile(dst + "/first.txt"), "1");
  // The half-copied folder is removed along with f1, which had been copied completely.
  EXPECT_FALSE(Exists(dst + "/big"));
  EXPECT_FALSE(Exists(dst + "/last.txt"));
  EXPECT_FALSE(HasWorkLeftovers(dst));
  EXPECT_EQ(Snapshot(Tmp.Path("src")), before);
}

TEST_F(FileOpsThreads, CancelFromTheWindowStopsBeforeAnythingIsTouched) {
  const std::string source = Tmp.File("src/a.txt", "a");
  std::atomic<bool> pressed{false};
  std::optional<TFileOpReport> report;
  TFileOpRequest request;
  request.Kind = TFileOpKind::okMove;
  request.Sources = {source};
  request.TargetFolder = Tmp.Folder("dst");
  request.OnDone = [&](const TFileOpReport& r) { report = r; };
  // The worker waits at its first report of progress until Cancel was pressed.
  request.OnWorkerProgress = [&](const TFileOpProgress&) {
    while (!pressed.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  };
  Ops->Start(std::move(request));
  // Start opens the window on the calling thread before returning.
  ASSERT_EQ(Ui.OpenWindows(), 1u);
  Ui.CancelAll();
  pressed = true;
  // Turns the interface loop until OnDone has handed over the report, or kPatienceMs runs out.
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return report.has_value(); }, kPatienceMs));
  EXPECT_TRUE(report->Cancelled);
  EXPECT_EQ(report->Items[0].Outcome, TItemOutcome::ioCancelled);
  EXPECT_EQ(ReadFile(source), "a");
  EXPECT_FALSE(Exists(Tmp.Path("dst/a.txt")));
}

TEST_F(FileOpsThreads, MoveAcrossFileSystemsLosesNothing) {
  // Far() gives a folder on another file system than Tmp, so the move has to copy and then delete.
  const TTempFolder& shm = Far();
  shm.File("tree/a.txt", "alpha");
  chmod(shm.Path("tree/a.txt").c_str(), 0604);
  SetWriteTime(shm.Path("tree/a.txt"), 1250000000);
  shm.File("tree/sub/b.bin", Big(9 << 20, 'q'));
  ASSERT_EQ(symlink("../a.txt", shm.Path("tree/sub/link").c_str()), 0);
  shm.Folder("tree/empty");
  const std::string growing = shm.File("growing.bin", Big(9 << 20, 'g'));
  const auto tree = Snapshot(shm.Path("tree"));
  const std::string dst = Tmp.Folder("dst");

  // The second source is written to while it is copied: its copy can not be trusted.
  bool appended = false;
  const TFileOpReport report =
      Run(TFileOpKind::okMove, {shm.Path("tree"), growing}, dst, [&](const TFileOpProgress& p) {
        // BytesDone counts the whole operation. The tree's files alone pass 9 MiB, so the
        // condition holds at the first report on growing.
        if (!appended && p.Current == growing && p.BytesDone > (9u << 20)) {
          // Rewriting the file with 4 more bytes changes its size while it is being read. appended
          // is true only when the write worked.
          appended = fstest::MakeFile(growing, Big(9 << 20, 'g') + "more");
        }
        return true;
      });
  ASSERT_EQ(report.Items.size(), 2u);
  // The tree moved completely, even though the other item fails.
  EXPECT_EQ(report.Items[0].Outcome, TItemOutcome::ioDone);
  EXPECT_TRUE(report.Items[0].Errors.empty());
  EXPECT_EQ(Snapshot(dst + "/tree"), tree);
  EXPECT_FALSE(Exists(shm.Path("tree")));

  ASSERT_TRUE(appended);
  EXPECT_EQ(report.Items[1].Outcome, TItemOutcome::ioFailed);
  ASSERT_FALSE(report.Items[1].Errors.empty());
  EXPECT_NE(report.Items[1].Errors[0].find(growing), std::string::npos);
  // A failed move keeps its source, with the appended bytes intact.
  EXPECT_EQ(ReadFile(growing), Big(9 << 20, 'g') + "more");
  EXPECT_FALSE(Exists(dst + "/growing.bin"));
  EXPECT_FALSE(HasWorkLeftovers(dst));
}

TEST_F(FileOpsThreads, DeleteRemovesWholeTreesAndStopsWhenCancelled) {
  Tmp.File("gone/a/b/c.txt", "c");
  Tmp.File("kept/x.txt", "x");
  Tmp.File("kept/y.txt", "y");
  const TFileOpReport removed = Run(TFileOpKind::okDelete, {Tmp.Path("gone")});
  EXPECT_EQ(removed.Items[0].Outcome, TItemOutcome::ioDone);
  EXPECT_FALSE(Exists(Tmp.Path("gone")));
  // Four entries are removed: gone, a, b and c.txt.
  EXPECT_EQ(removed.Progress.FilesDone, 4u);
  // The callback returns false once one file is done, so deleting kept stops partway.
  const TFileOpReport stopped = Run(TFileOpKind::okDelete, {Tmp.Path("kept")}, {},
                                    [](const TFileOpProgress& p) { return p.FilesDone < 1; });
  EXPECT_EQ(stopped.Items[0].Outcome, TItemOutcome::ioCancelled);
  EXPECT_TRUE(Exists(Tmp.Path("kept")));
}

TEST_F(FileOpsThreads, TrashAsksOnceBeforeDeletingWhatHasNoTrash) {
  const std::string normal = Tmp.File("files/normal.txt", "n");
  const std::string stuck1 = Tmp.File("notrash/one.txt", "1");
  const std::string stuck2 = Tmp.File("notrash/two.txt", "2");
  // Paths under notrash are reported as having no trash, so they can only be deleted.
  TrashCan.NoTrashUnder = {Tmp.Path("notrash")};

  Backend.Dialog.MessageAnswers = {TMsgResult::mrNo};
  const TFileOpReport declined = Run(TFileOpKind::okTrash, {normal, stuck1, stuck2});
  EXPECT_EQ(declined.Items[0].Outcome, TItemOutcome::ioDone);
  EXPECT_EQ(declined.Items[1].Outcome, TItemOutcome::ioSkipped);
  EXPECT_EQ(declined.Items[2].Outcome, TItemOutcome::ioSkipped);
  // One question covers both files that have no trash, and its text names stuck2.
  ASSERT_EQ(Backend.Dialog.Calls.size(), 1u);
  EXPECT_NE(Backend.Dialog.Calls[0].find(stuck2), std::string::npos);
  EXPECT_TRUE(Exists(stuck1) && Exists(stuck2));
  // Only normal.txt went to the trash; the declined files stay where they were.
  EXPECT_EQ(TrashCan.Info().Count, 1u);

  Backend.Dialog.MessageAnswers = {TMsgResult::mrYes};
  const TFileOpReport agreed = Run(TFileOpKind::okTrash, {stuck1, stuck2});
  // ioDeleted, not ioDone, marks an item that was deleted for good instead of trashed.
  EXPECT_EQ(agreed.Items[0].Outcome, TItemOutcome::ioDeleted);
  EXPECT_EQ(agreed.Items[1].Outcome, TItemOutcome::ioDeleted);
  EXPECT_FALSE(Exists(stuck1) || Exists(stuck2));
  // The trash still holds only the earlier file.
  EXPECT_EQ(TrashCan.Info().Count, 1u);
}

TEST_F(FileOpsThreads, DestroyedWhileWaitingForAnAnswerItReportsNothingAndReturns) {
  Tmp.File("src/x", "new");
  Tmp.File("dst/x", "old");
  bool reported = false;
  TFileOpRequest request;
  request.Kind = TFileOpKind::okMove;
  request.Sources = {Tmp.Path("src/x")};
  request.TargetFolder = Tmp.Path("dst");
  request.OnDone = [&](const TFileOpReport&) { reported = true; };
  // A scripted answer is ready, but only the interface thread could hand it over.
  Ui.ConflictAnswers = {{TConflictChoice::ccReplace, false}};
  Ops->Start(std::move(request));
  Ops.reset();  // the question was never served: the interface thread did not run
  // Running the loop after destruction must deliver no report and open no window.
  Backend.Loop.RunUntilIdle();
  EXPECT_FALSE(reported);
  EXPECT_EQ(Ui.OpenWindows(), 0u);
  EXPECT_EQ(ReadFile(Tmp.Path("src/x")), "new");
  EXPECT_EQ(ReadFile(Tmp.Path("dst/x")), "old");
}

// A window whose every conflict question takes the user a while; the answer is "skip".
class TSlowToAnswerUi : public FileOpUi {
 public:
  // Each question costs this long on the thread that asks it; the test below waits a third of it.
  static constexpr int kThinkingMs = 150;
  std::unique_ptr<TFileOpView> Open(TFileOpKind, size_t, std::function<void()>) override {
    struct TView : TFileOpView {
      void Progress(const TFileOpProgress&) override {}
      TConflictAnswer AskConflict(const TConflict&) override {
        // The sleep blocks the thread that asked, as a user's slow answer would.
        std::this_thread::sleep_for(std::chrono::milliseconds(kThinkingMs));
        return {TConflictChoice::ccSkip, false};
      }
      void Finished(const TFileOpReport&) override {}
    };
    return std::make_unique<TView>();
  }
};

TEST_F(FileOpsThreads, WaitingForWhatWasPlacedCountsQuestionsOutAndWorkStillGoingAsPlaced) {
  Tmp.File("src/a", "new a");
  Tmp.File("src/b", "new b");
  Tmp.File("dst/a", "old a");
  Tmp.File("dst/b", "old b");
  // Builds the same two-clash copy each time, with an optional callback run on the worker.
  auto request = [&](std::function<bool(const TFileOpProgress&)> onWorker = {}) {
    TFileOpRequest made;
    made.Kind = TFileOpKind::okCopy;
    made.Sources = {Tmp.Path("src/a"), Tmp.Path("src/b")};
    made.TargetFolder = Tmp.Path("dst");
    made.OnWorkerProgress = std::move(onWorker);
    return made;
  };
  // Both questions take longer than the wait allows, yet the wait hears that both were skipped.
  TSlowToAnswerUi slow;
  // A separate TFileOps using the slow window, so the fixture's scripted one is not involved.
  TFileOps slowOps(Backend.Loop, slow, TrashCan, Backend.Dialog);
  const TFileOps::TOpId skipped = slowOps.Start(request());
  // Waits 50 ms (150 / 3), far less than one answer takes. The call still gives false, since both
  // clashes end as skips and nothing is placed.
  EXPECT_FALSE(slowOps.WaitPlacesAnything(skipped, TSlowToAnswerUi::kThinkingMs / 3));
  // slowOps must be finished before it goes out of scope.
  EXPECT_TRUE(Backend.Loop.RunUntil([&] { return slowOps.Running() == 0; }, kPatienceMs));
  EXPECT_EQ(ReadFile(Tmp.Path("dst/a")), "old a");

  // Work that goes on past the wait may yet place something: it counts as placing.
  std::atomic<bool> release{false};
  // This copy blocks in its progress callback until release is set, so it is still at work when
  // the wait ends.
  const TFileOps::TOpId held = Ops->Start(request([&](const TFileOpProgress&) {
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }));
  const auto before = std::chrono::steady_clock::now();
  // Work still going when the time runs out counts as possibly placing something, so the answer is
  // true.
  EXPECT_TRUE(Ops->WaitPlacesAnything(held, 50));
  // It really waited the whole 50 ms instead of answering early.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
  release = true;
  EXPECT_TRUE(Backend.Loop.RunUntil([&] { return Ops->Running() == 0; }, kPatienceMs));
  EXPECT_FALSE(Ops->WaitPlacesAnything(held, 50));  // ended and reported: unknown now
}

TEST_F(FileOpsThreads, AMissingTargetFolderFailsEveryEntryByName) {
  const std::string source = Tmp.File("a.txt", "a");
  const TFileOpReport report = Run(TFileOpKind::okMove, {source}, Tmp.Path("nowhere"));
  ASSERT_EQ(report.Items.size(), 1u);
  EXPECT_EQ(report.Items[0].Outcome, TItemOutcome::ioFailed);
  ASSERT_EQ(report.Items[0].Errors.size(), 1u);
  // The error names the missing target folder.
  EXPECT_NE(report.Items[0].Errors[0].find(Tmp.Path("nowhere")), std::string::npos);
  EXPECT_EQ(ReadFile(source), "a");
}

TEST_F(FileOpsThreads, FilesWhoseSizeIsNotKnownInAdvanceAreCopiedAsRead) {
  // /proc reports 0 bytes for these; their text is made when they are read.
  const std::string dst = Tmp.Folder("dst");
  const TFileOpReport report =
      Run(TFileOpKind::okCopy, {"/proc/version", "/proc/self/status"}, dst);
  ASSERT_EQ(report.Items.size(), 2u);
  for (const TFileOpItem& item : report.Items) {
    EXPECT_EQ(item.Outcome, TItemOutcome::ioDone) << item.Source;
    EXPECT_TRUE(item.Errors.empty()) << ::testing::PrintToString(item.Errors);
  }
  EXPECT_EQ(ReadFile(dst + "/version"), ReadFile("/proc/version"));
  // A quick check that the copy holds real text rather than an empty file.
  EXPECT_NE(ReadFile(dst + "/version").find("Linux"), std::string::npos);
  // The numbers in a process's status change from one read to the next; its name does not.
  const std::string status = ReadFile(dst + "/status");
  // Only the first line is compared, using the copy's first-line length for both strings.
  EXPECT_EQ(status.substr(0, status.find('\n')),
            ReadFile("/proc/self/status").substr(0, status.find('\n')));
  EXPECT_NE(status.find("\nPid:"), std::string::npos);
}

TEST_F(FileOpsThreads, SysFilesReportingOnePageAreCopiedAsRead) {
  // /sys reports one page for its files, whatever they hold.
  const std::string online = "/sys/devices/system/cpu/online";
  struct stat st;
  if (stat(online.c_str(), &st) != 0 || access(online.c_str(), R_OK) != 0)
    GTEST_SKIP() << online << " can not be read here";
  const std::string dst = Tmp.Folder("dst");
  const TFileOpReport report = Run(TFileOpKind::okCopy, {online}, dst);
  ASSERT_EQ(report.Items.size(), 1u);
  EXPECT_EQ(report.Items[0].Outcome, TItemOutcome::ioDone);
  EXPECT_TRUE(report.Items[0].Errors.empty()) << ::testing::PrintToString(report.Items[0].Errors);
  EXPECT_EQ(ReadFile(dst + "/online"), ReadFile(online));
  // A copy that differs in size from what stat reported shows the file was copied as read, not by
  // its reported size.
  EXPECT_NE(ReadFile(dst + "/online").size(), size_t(st.st_size));
}

TEST_F(FileOpsThreads, AnOrdinaryFileCutShortWhileItIsCopiedFails) {
  // Unlike /proc and /sys, an ordinary file that ends before its size was read changed.
  const std::string source = Tmp.File("src/cut.bin", Big(9 << 20, 'c'));
  const std::string dst = Tmp.Folder("dst");
  bool cut = false;
  const TFileOpReport report =
      Run(TFileOpKind::okCopy, {source}, dst, [&](const TFileOpProgress& p) {
        // At the first report on the source, the file is cut to 1000 bytes, so the copy meets an
        // early end.
        if (!cut && p.Current == source) cut = truncate(source.c_str(), 1000) == 0;
        return true;
      });
  ASSERT_TRUE(cut);
  ASSERT_EQ(report.Items.size(), 1u);
  EXPECT_EQ(report.Items[0].Outcome, TItemOutcome::ioFailed);
  EXPECT_TRUE(Contains(report.Items[0].Errors, source + ": it changed while it was read"))
      << ::testing::PrintToString(report.Items[0].Errors);
  // No half copy is left under the source's name.
  EXPECT_FALSE(Exists(dst + "/cut.bin"));
  EXPECT_FALSE(HasWorkLeftovers(dst));
}

namespace {

// A name of exactly Bytes bytes: ASCII padding, then Character repeated up to the extension.
std::string NameOfLength(size_t bytes, const std::string& character, const std::string& ext) {
  std::string stem;
  // Precondition: bytes is at least ext.size(); otherwise the unsigned subtraction wraps around.
  const size_t stemBytes = bytes - ext.size();
  while (stem.size() + character.size() <= stemBytes) stem += character;
  // Whole characters fill the stem as long as they fit, and the remainder becomes leading 'p's.
  // For 255 bytes of a 4-byte character with ".txt": the stem has 251 bytes, holding 62 characters
  // (248 bytes) after 3 'p's.
  return std::string(stemBytes - stem.size(), 'p') + stem + ext;
}

// In UTF-8, a byte whose top two bits are 10 continues a character instead of starting one.
bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Number N added to Original as FreeName must: " (N)" before the extension, the stem cut as
// little as needed and only between characters, the whole within 255 bytes.
void ExpectNumberedName(const std::string& original, const std::string& ext,
                        const std::string& made, int n) {
  const std::string number = " (" + std::to_string(n) + ")";
  SCOPED_TRACE(made);
  EXPECT_LE(made.size(), 255u);
  ASSERT_GE(made.size(), number.size() + ext.size());
  EXPECT_EQ(made.substr(made.size() - ext.size() - number.size()), number + ext);
  const std::string stem = made.substr(0, made.size() - ext.size() - number.size());
  ASSERT_FALSE(stem.empty());
  EXPECT_EQ(original.compare(0, stem.size(), stem), 0) << "not a start of the original";
  // The byte just past the cut must start a character, so the stem never ends in the middle of
  // one.
  EXPECT_FALSE(ContinuationByte(original[stem.size()])) << "cut inside a character";
  // Room left for the stem is 255 minus the number and the extension. The stem may fall short of
  // it by less than 4 bytes, the longest UTF-8 character. With " (2)" and ".txt", room is 247, so
  // the stem must be 244 to 247 bytes.
  EXPECT_GT(stem.size() + 4, 255 - number.size() - ext.size()) << "cut more than needed";
}

}  // namespace

TEST_F(FileOpsThreads, NumberedNamesOfLongNamesFitIn255Bytes) {
  const std::string characters[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  int round = 0;
  // Two extensions, four character widths and six lengths: 48 rounds, each in its own folder.
  for (const std::string& ext : {std::string(".txt"), std::string()}) {
    for (const std::string& character : characters) {
      for (size_t bytes = 250; bytes <= 255; ++bytes) {
        const std::string name = NameOfLength(bytes, character, ext);
        SCOPED_TRACE(std::to_string(bytes) + " bytes of " + character + ext);
        const std::string base = "r" + std::to_string(round++);
        // A duplicate in its own folder, twice; "keep both" for a clash elsewhere.
        const std::string own = Tmp.File(base + "/own/" + name, "dup");
        Tmp.File(base + "/dst/" + name, "old");
        // The same file twice into its own folder gets " (2)" and then " (3)".
        const TFileOpReport twice = Run(TFileOpKind::okCopy, {own, own}, Tmp.Path(base + "/own"));
        Ui.ConflictAnswers = {{TConflictChoice::ccKeepBoth, false}};
        // With keep both, a clash in another folder gets " (2)".
        const TFileOpReport both = Run(TFileOpKind::okCopy, {own}, Tmp.Path(base + "/dst"));
        ASSERT_EQ(twice.Items.size(), 2u);
        ASSERT_EQ(both.Items.size(), 1u);
        const std::pair<const TFileOpItem*, int> made[] = {
            {&twice.Items[0], 2}, {&twice.Items[1], 3}, {&both.Items[0], 2}};
        for (const auto& [item, n] : made) {
          ASSERT_EQ(item->Outcome, TItemOutcome::ioDone) << ::testing::PrintToString(item->Errors);
          const std::string madeName = item->Target.substr(item->Target.rfind('/') + 1);
          // The original name without its extension, which is what the stem must start with.
          const std::string stemAndExt = name.substr(0, name.size() - ext.size());
          ExpectNumberedName(stemAndExt, ext, madeName, n);
          EXPECT_EQ(ReadFile(item->Target), "dup");
        }
        // The file already in dst is left as it was.
        EXPECT_EQ(ReadFile(Tmp.Path(base + "/dst/" + name)), "old");
      }
    }
  }
}

TEST_F(FileOpsThreads, AnExtensionTooLongToKeepIsCutWithTheName) {
  // "a." and 252 bytes of extension: no room for a stem before it, so the number goes last.
  const std::string name = "a." + std::string(252, 'x');
  const std::string folderName(255, 'f');  // folders have no extension
  const std::string file = Tmp.File("own/" + name, "f");
  const std::string folder = Tmp.Folder("own/" + folderName);
  const TFileOpReport report = Run(TFileOpKind::okCopy, {file, folder}, Tmp.Path("own"));
  ASSERT_EQ(report.Items.size(), 2u);
  // With no room for the stem, the name is cut to 251 bytes, extension included, and " (2)" fills
  // it to 255.
  EXPECT_EQ(report.Items[0].Target, Tmp.Path("own/" + name.substr(0, 251) + " (2)"));
  // A 255-byte folder name is cut the same way, to 251 bytes before " (2)".
  EXPECT_EQ(report.Items[1].Target, Tmp.Path("own/" + folderName.substr(0, 251) + " (2)"));
  EXPECT_EQ(ReadFile(report.Items[0].Target), "f");
}
