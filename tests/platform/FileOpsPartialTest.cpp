// Partial files left by copies that were killed: the next copy into their folder removes those
// whose writer has ended, and nothing else, whoever else is copying into the same folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FileOpsFixture.h"
#include "OrdinaryUser.h"

using namespace platform;
using namespace fstest;

namespace {

class FileOpsPartialFiles : public TFileOpsFixture {};

// Keeps only entries whose name starts with the partial-file prefix: rfind from position 0 can
// match only at the very start, so a name that merely contains the prefix later is not counted.
// The callback returns true so that listing goes on to the end.
std::vector<std::string> PartialNames(const std::string& folder) {
  std::vector<std::string> names;
  Fs::List(folder, [&](const Fs::TFileEntry& e) {
    if (e.Name.rfind(".norvo-part-", 0) == 0) names.push_back(e.Name);
    return true;
  });
  return names;
}

// The id of a process that has ended and been reaped.
pid_t EndedProcessId() {
  // The child exits at once and waitpid reaps it, so its pid is left naming no living process, and
  // no zombie holds it.
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

// Name with its dash-separated field Index (0 is ".norvo") replaced.
std::string WithField(const std::string& path, size_t index, const std::string& value) {
  // The folder keeps its trailing slash. With no slash at all, rfind gives npos, npos + 1 wraps to
  // 0, and the folder is empty.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  std::string name = path.substr(folder.size());
  size_t begin = 0;
  // Each step moves begin just past the next dash. For ".x-part-1-2" and index 2, begin goes 0,
  // then 3, then 8, so field 2 is "1".
  for (size_t i = 0; i < index; ++i) begin = name.find('-', begin) + 1;
  // The last field has no dash after it, so end is npos and the replacement runs to the end of the
  // name.
  const size_t end = name.find('-', begin);
  return folder +
         name.replace(begin, end == std::string::npos ? std::string::npos : end - begin, value);
}

// A child process that copies Source into Target and stops for good after its first step of
// data, its partial file half written; the parent kills it. Its pid, or -1 when it did not get
// that far.
pid_t StartCopyThatHangs(TFileOps& ops, const std::string& source, const std::string& target) {
  // The child writes one byte into this pipe once its copy has written data, and the parent waits
  // for that byte.
  int ready[2];
  if (pipe(ready) != 0) return -1;
  // Buffered stdio output is flushed before forking, so the child cannot write it out a second
  // time.
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    TFileOpRequest request;
    request.Kind = TFileOpKind::okCopy;
    request.Sources = {source};
    request.TargetFolder = target;
    request.OnWorkerProgress = [fd = ready[1]](const TFileOpProgress& p) {
      // A report with zero bytes done comes before any data is written, so it does not count as
      // the first step.
      if (p.BytesDone == 0) return true;
      const char byte = 1;
      // A failed write means the parent no longer reads the pipe; the child then exits with 2
      // rather than hang.
      if (write(fd, &byte, 1) != 1) _exit(2);
      // The worker stays inside its own progress callback for good, so its partial file stays half
      // written until SIGKILL.
      for (;;) pause();
      return true;
    };
    ops.Start(std::move(request));
    // The thread that called Start waits as well, so the child never returns into the test
    // runner's code.
    for (;;) pause();
  }
  // With its own write end closed, the parent sees end of file if the child dies early: read then
  // returns 0 and started is false.
  close(ready[1]);
  pollfd wait{ready[0], POLLIN, 0};
  char byte = 0;
  const bool started =
      pid > 0 && poll(&wait, 1, int(kPatienceMs)) == 1 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  // A child that never reported in time is killed and reaped here, so no process outlives a failed
  // start.
  if (!started && pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return started ? pid : -1;
}

TEST_F(FileOpsPartialFiles, AKilledCopysPartialFileStaysWhileItRunsAndGoesWithTheNextCopy) {
  const std::string big = Tmp.File("src/big.bin", Big(24u << 20, 'k'));
  const std::string small = Tmp.File("src/small.txt", "small");
  const std::string other = Tmp.File("src/other.txt", "other");
  const std::string dst = Tmp.Folder("dst");
  // The child stays stopped in the middle of copying big into dst, with its partial file left
  // there.
  const pid_t copier = StartCopyThatHangs(*Ops, big, dst);
  ASSERT_GT(copier, 0) << "the copying child never reported its first step";
  struct TReaper {  // the child goes however the test ends, and is waited for once
    pid_t Pid;
    bool Reap() {
      // Reap is true only when the kill worked and waitpid reaped this very pid. Setting Pid to -1
      // makes the destructor's call after an explicit Reap a no-op.
      const bool reaped = Pid > 0 && kill(Pid, SIGKILL) == 0 && waitpid(Pid, nullptr, 0) == Pid;
      Pid = -1;
      return reaped;
    }
    ~TReaper() { Reap(); }
  } reaper{copier};
  const std::vector<std::string> partial = PartialNames(dst);
  ASSERT_EQ(partial.size(), 1u);
  // The copy's partial file carries its writer's pid as a whole dash-bounded field.
  EXPECT_NE(partial[0].find("-" + std::to_string(copier) + "-"), std::string::npos) << partial[0];

  // Another program's copy at work: its partial file is not touched.
  EXPECT_EQ(Run(TFileOpKind::okCopy, {small}, dst).Items[0].Outcome, TItemOutcome::ioDone);
  // While its writer is alive, a partial file stays, even though this process copies into the same
  // folder.
  EXPECT_EQ(PartialNames(dst), partial);

  ASSERT_TRUE(reaper.Reap());
  EXPECT_EQ(PartialNames(dst), partial);  // killed, it cleans up nothing itself
  // This copy into dst sweeps out partial files whose writer has ended.
  const TFileOpReport next = Run(TFileOpKind::okCopy, {other}, dst);
  EXPECT_EQ(next.Items[0].Outcome, TItemOutcome::ioDone);
  EXPECT_TRUE(PartialNames(dst).empty());
  EXPECT_FALSE(HasWorkLeftovers(dst));
  EXPECT_EQ(ReadFile(dst + "/small.txt"), "small");
  EXPECT_EQ(ReadFile(dst + "/other.txt"), "other");
}

TEST_F(FileOpsPartialFiles, OnlyPartialFilesOfEndedWritersGo) {
  const std::string dst = Tmp.Folder("dst");
  const std::string gone = std::to_string(EndedProcessId());
  const std::string mine = PartialFileName(dst, 7);  // as this process's copies name theirs
  // Field 5 holds the writer's pid, so this name is the one an ended process would have left.
  const std::string ended = WithField(mine, 5, gone);
  const std::string outside = Tmp.File("outside.txt", "kept");
  struct TCase {
    std::string Path;
    bool Goes;
    const char* What;
  };
  // Each case gives a name and whether the sweep must remove it. Field numbers count from 0 at the
  // leading dot part, as in WithField.
  const std::vector<TCase> cases = {
      {ended, true, "its process is gone"},
      {WithField(mine, 6, "99999999999"), true, "its id now belongs to a process started later"},
      {WithField(WithField(mine, 3, "00000000000000ab"), 7, "8"), true,
       "written during an earlier boot, though its id and start are this process's"},
      {mine, false, "this process, which is alive"},
      {WithField(WithField(ended, 2, "00000000000000ab"), 3, "00000000000000cd"), false,
       "another machine's"},
      {WithField(ended, 4, "12345"), false, "another process-id namespace's"},
      {WithField(WithField(ended, 2, "0000000000000000"), 3, "0000000000000000"), false,
       "a writer that could not tell its machine and boot"},
      {ended + ".txt", false, "a name that only begins like one"},
      {ended + "-1", false, "one field too many"},
      {WithField(ended, 7, "123456789012345678901234"), false, "a number too long to be one"},
      {dst + "/.norvo-part-" + gone + "-3", false, "a name without the writer's start"},
      {WithField(ended, 1, "old"), false, "a replaced entry set aside"},
      {dst + "/" + ended.substr(dst.size() + 2), false, "not hidden"},
  };
  // Every case is made as a regular file before the copy that triggers the sweep.
  for (const TCase& c : cases) ASSERT_TRUE(MakeFile(c.Path, "partial")) << c.Path;
  // A folder and a link whose names would otherwise qualify, to show that only regular files are
  // removed.
  const std::string folderLike = WithField(ended, 7, "9"), linkLike = WithField(ended, 7, "10");
  ASSERT_EQ(mkdir(folderLike.c_str(), 0700), 0);
  ASSERT_EQ(symlink(outside.c_str(), linkLike.c_str()), 0);

  const std::string source = Tmp.File("src/a.txt", "a");
  EXPECT_EQ(Run(TFileOpKind::okCopy, {source}, dst).Items[0].Outcome, TItemOutcome::ioDone);
  for (const TCase& c : cases) EXPECT_EQ(Exists(c.Path), !c.Goes) << c.What << ": " << c.Path;
  EXPECT_TRUE(Exists(folderLike)) << "a folder is not a partial file";
  EXPECT_TRUE(Exists(linkLike)) << "a link is not a partial file";
  // The link's target keeps its contents, so the sweep did not follow the link.
  EXPECT_EQ(ReadFile(outside), "kept");
}

TEST_F(FileOpsPartialFiles, AFolderThatIsGoneOrCanNotBeWrittenIsLeftQuietly) {
  // A missing folder and an empty path remove nothing and give 0 rather than failing.
  EXPECT_EQ(SweepPartialFiles(Tmp.Path("missing")), 0u);
  EXPECT_EQ(SweepPartialFiles(""), 0u);
  SweepPartialFilesLater({Tmp.Path("missing"), ""});  // nothing to wait for; it must not fail

  const std::string locked = Tmp.Folder("locked");
  const std::string ended = PartialFileName(locked, EndedProcessId(), 1, 1);
  ASSERT_TRUE(MakeFile(ended, "partial"));
  std::string why;
  // Run as an ordinary user, because root would pass over the folder's missing write bit and the
  // sweep would succeed.
  const bool ran = RunAsOrdinaryUser(
      Tmp.Root(),
      [&] {
        // With 0555 no entry can be unlinked in the folder, so the sweep must give up without
        // error.
        ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
        EXPECT_EQ(SweepPartialFiles(locked), 0u);
        EXPECT_TRUE(Exists(ended));
        // Write permission is restored inside the ordinary user's run, so the sweep below and the
        // temporary folder's cleanup can work.
        ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
      },
      why);
  if (!ran) GTEST_SKIP() << why;
  // Once the folder is writable again, the same sweep removes the one ended partial file.
  EXPECT_EQ(SweepPartialFiles(locked), 1u);
  EXPECT_FALSE(Exists(ended));
}

TEST_F(FileOpsPartialFiles, ASweepLaterRunsOffTheCallingThread) {
  const std::string first = Tmp.Folder("first"), second = Tmp.Folder("second");
  const pid_t gone = EndedProcessId();
  const std::string a = PartialFileName(first, gone, 1, 1), b = PartialFileName(second, gone, 1, 2);
  ASSERT_TRUE(MakeFile(a, "partial"));
  ASSERT_TRUE(MakeFile(b, "partial"));
  // The missing folder in the middle must not stop the sweep of second.
  SweepPartialFilesLater({first, Tmp.Path("missing"), second});
  // The sweep runs elsewhere, so the test polls every 5 ms until both files are gone or
  // kPatienceMs runs out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while ((Exists(a) || Exists(b)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(Exists(a));
  EXPECT_FALSE(Exists(b));
}

}  // namespace
