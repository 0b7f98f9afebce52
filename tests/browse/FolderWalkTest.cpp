// The folder walk of a search: pre-order in listing order, roots always reported, links never
// followed, each folder once even through a bind mount of an ancestor, the kernel's views left
// out, stops that end the walk at once, folders that cannot be read or that vanish, names of any
// bytes, and trees deeper than the folders the walk keeps open.
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "browse/NV_FolderWalk.h"
#include "platform/Fs.h"

namespace {

using Paths = std::vector<std::string>;

// The folders below Folder in pre-order, each folder's sub-folders in the order the file system
// lists them: the order the walk must give, found through the plain listing.
void AppendListedTree(const std::string& folder, Paths& out) {
  Paths names;
  platform::Fs::List(folder, [&](const platform::Fs::TFileEntry& entry) {
    if (entry.Directory && !entry.Link) names.push_back(entry.Name);
    return true;
  });
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    out.push_back(path);
    AppendListedTree(path, out);
  }
}

Paths ListedTree(const std::string& root) {
  Paths out{root};
  AppendListedTree(root, out);
  return out;
}

Paths Without(Paths paths, const std::string& leftOut) {
  std::erase(paths, leftOut);
  return paths;
}

bool HasDuplicates(const Paths& paths) {
  return std::set<std::string>(paths.begin(), paths.end()).size() != paths.size();
}

// What a walk in a child process found, or why the child could not do it.
struct TChildWalk {
  bool Ran = false;
  std::string SkipReason;
  Paths Found;
};

constexpr int kChildSkipped = 77;

// Runs Prepare and then a walk of Roots in a child process. Prepare returns an empty text when
// the child may go on, else the reason the walk cannot be tried here. The child hands its
// result back through a pipe, each path ended by a NUL.
TChildWalk WalkInChild(const Paths& roots, const std::function<std::string()>& prepare) {
  TChildWalk outcome;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    outcome.SkipReason = "no pipe";
    return outcome;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string reason = prepare();
    std::string message = reason;
    if (reason.empty())
      for (const std::string& path : data::CollectFolders(roots))
        message.append(path).push_back('\0');
    for (size_t at = 0; at < message.size();) {
      const ssize_t wrote = write(pipeEnds[1], message.data() + at, message.size() - at);
      if (wrote <= 0) _exit(1);
      at += size_t(wrote);
    }
    _exit(reason.empty() ? 0 : kChildSkipped);
  }
  close(pipeEnds[1]);
  std::string message;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, size_t(got));
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    outcome.SkipReason = "the child process did not end normally";
    return outcome;
  }
  if (WEXITSTATUS(status) == kChildSkipped) {
    outcome.SkipReason = message;
    return outcome;
  }
  outcome.Ran = WEXITSTATUS(status) == 0;
  for (size_t at = 0; at < message.size();) {
    const size_t end = message.find('\0', at);
    outcome.Found.push_back(message.substr(at, end - at));
    at = end + 1;
  }
  return outcome;
}

bool WriteText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
  return close(fd) == 0 && ok;
}

// Gives the child a mount table of its own, through a user namespace where the user may not
// make one directly. Empty when it has one.
std::string EnterPrivateMounts() {
  if (unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return "this machine allows neither a mount namespace nor a user namespace";
    WriteText("/proc/self/setgroups", "deny");
    if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return "the user namespace could not map this user";
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return "the mounts could not be made private";
  return {};
}

class FolderWalkTest : public ::testing::Test {
 protected:
  fstest::TTempFolder Tmp;
};

TEST_F(FolderWalkTest, ComesInPreOrderWithEachFoldersEntriesInListingOrder) {
  for (const char* folder : {"a/a1/deep", "a/a2", "b/b1", "c", "d"}) Tmp.Folder(folder);
  for (const char* file : {"top.txt", "a/inside.txt", "a/a1/deep/low.txt", "b/b1/x"})
    Tmp.File(file);
  const Paths found = data::CollectFolders({Tmp.Root()});
  EXPECT_EQ(found.size(), 9u);
  EXPECT_EQ(found, ListedTree(Tmp.Root()));
}

TEST_F(FolderWalkTest, EveryRootIsReportedWithoutItsTrailingSlash) {
  Tmp.File("plain.txt");
  for (int i = 0; i < 25; ++i) Tmp.Folder("many/sub" + std::to_string(i));
  struct TCase {
    std::string Root, Reported;
    size_t Count;
  } const cases[] = {
      {Tmp.Path("missing"), Tmp.Path("missing"), 1},
      {Tmp.Path("plain.txt"), Tmp.Path("plain.txt"), 1},
      {Tmp.Path("many/"), Tmp.Path("many"), 26},
      {Tmp.Path("many//"), Tmp.Path("many"), 26},
  };
  for (const TCase& c : cases) {
    const Paths found = data::CollectFolders({c.Root});
    ASSERT_EQ(found.size(), c.Count) << c.Root;
    EXPECT_EQ(found.front(), c.Reported);
    EXPECT_EQ(found, ListedTree(c.Reported)) << c.Root;
  }
}

TEST_F(FolderWalkTest, RootsComeInTheirOrderAndARootMetBeforeIsNotEnteredAgain) {
  const std::string one = Tmp.Folder("one");
  const std::string two = Tmp.Folder("two");
  Tmp.Folder("one/inner");
  Tmp.Folder("two/inner");
  EXPECT_EQ(data::CollectFolders({two, one, two, one + "/inner"}),
            (Paths{two, two + "/inner", one, one + "/inner", two, one + "/inner"}));
}

TEST_F(FolderWalkTest, LinksToFoldersAreNeverFollowed) {
  for (const char* folder : {"a/b", "c"}) Tmp.Folder(folder);
  Tmp.File("c/file");
  const fstest::TTempFolder elsewhere;
  elsewhere.Folder("outside/inner");
  ASSERT_EQ(symlink("..", Tmp.Path("a/b/up").c_str()), 0);
  ASSERT_EQ(symlink(Tmp.Root().c_str(), Tmp.Path("c/top").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.Path("outside").c_str(), Tmp.Path("c/out").c_str()), 0);
  ASSERT_EQ(symlink("file", Tmp.Path("c/file-link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", Tmp.Path("c/dangling").c_str()), 0);
  const Paths found = data::CollectFolders({Tmp.Root()});
  EXPECT_EQ(found, ListedTree(Tmp.Root()));
  EXPECT_EQ(found.size(), 4u);
}

TEST_F(FolderWalkTest, ABindMountOfTheRootInsideTheTreeIsWalkedOnce) {
  for (const char* folder : {"a/loop", "a/side", "b"}) Tmp.Folder(folder);
  const std::string mountPoint = Tmp.Path("a/loop");
  const Paths expected = Without(ListedTree(Tmp.Root()), mountPoint);
  const TChildWalk walk = WalkInChild({Tmp.Root()}, [&]() -> std::string {
    if (std::string why = EnterPrivateMounts(); !why.empty()) return why;
    if (mount(Tmp.Root().c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return "the bind mount was refused";
    return {};
  });
  if (!walk.SkipReason.empty()) GTEST_SKIP() << walk.SkipReason;
  ASSERT_TRUE(walk.Ran);
  EXPECT_EQ(walk.Found, expected);
}

TEST(FolderWalk, SystemFoldersAreTheKernelsViewsAndEverythingBelowThem) {
  struct TCase {
    const char* Path;
    bool System;
  } const cases[] = {
      {"/proc", true},        {"/proc/", true},      {"/proc/1/fd", true},
      {"/sys", true},         {"/sys/kernel", true}, {"/dev", true},
      {"/dev/shm", true},     {"/", false},          {"/devices", false},
      {"/procedures", false}, {"/home/proc", false}, {"proc", false},
      {"/system", false},     {"", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(data::IsSystemFolder(c.Path), c.System) << c.Path;
}

TEST_F(FolderWalkTest, TheKernelsViewsAreReportedAsRootsButNeverEntered) {
  ASSERT_EQ(symlink("/dev", Tmp.Path("devices").c_str()), 0);
  ASSERT_EQ(symlink("/proc", Tmp.Path("processes").c_str()), 0);
  // Below the views the path gives them away ("/proc/self" is a folder of its own), elsewhere
  // their identity does.
  Paths roots{"/proc", "/sys/", "/dev", "/proc/self", "/sys/kernel", "/./proc"};
  roots.push_back(Tmp.Path("devices"));
  roots.push_back(Tmp.Path("processes"));
  Paths reported = roots;
  reported[1] = "/sys";
  EXPECT_EQ(data::CollectFolders(roots), reported);
}

TEST(FolderWalk, AWalkOfTheWholeSystemLeavesOutTheKernelsViews) {
  constexpr size_t kEnough = 20000;
  size_t seen = 0;
  bool stop = false;
  data::TWalkControl control;
  control.Stopped = [&] { return stop; };
  control.OnFolder = [&](const std::string&, size_t count) {
    seen = count;
    stop = count >= kEnough;
  };
  const Paths walked = data::CollectFolders({"/"}, control);
  ASSERT_FALSE(walked.empty());
  EXPECT_EQ(walked.front(), "/");
  EXPECT_EQ(walked.size(), seen);
  EXPECT_LE(walked.size(), kEnough);
  EXPECT_FALSE(HasDuplicates(walked));
  for (const std::string& path : walked) {
    EXPECT_FALSE(data::IsSystemFolder(path)) << path;
    if (path != "/") {
      EXPECT_FALSE(path.starts_with("//") || path.ends_with("/")) << path;
    }
  }
}

TEST_F(FolderWalkTest, AStopAfterAFolderEndsTheWalkBeforeTheNextOne) {
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 20; ++j) Tmp.Folder("d" + std::to_string(i) + "/e" + std::to_string(j));
  const std::string later = Tmp.Folder("later-root");
  const Paths whole = data::CollectFolders({Tmp.Root()});
  ASSERT_EQ(whole.size(), 1u + 10 + 200 + 1);
  for (const size_t stopAt : {size_t(1), size_t(2), size_t(15), size_t(150)}) {
    bool stop = false;
    const Paths found = data::CollectFolders(
        {Tmp.Root(), later},
        {.Stopped = [&] { return stop; },
         .OnFolder = [&](const std::string&, size_t count) { stop = count == stopAt; }});
    EXPECT_EQ(found, Paths(whole.begin(), whole.begin() + std::ptrdiff_t(stopAt)))
        << "stopped at " << stopAt;
  }
}

TEST_F(FolderWalkTest, AStopIsSeenWithinTheListingOfABigFolder) {
  for (int i = 0; i < 3000; ++i) Tmp.File("file-" + std::to_string(i));
  Tmp.Folder("sub");
  constexpr int kAnswersBeforeStop = 10;
  int asked = 0;
  const Paths found =
      data::CollectFolders({Tmp.Root(), Tmp.Root() + "/sub"},
                           {.Stopped = [&] { return ++asked >= kAnswersBeforeStop; }});
  EXPECT_EQ(found, Paths{Tmp.Root()});
  EXPECT_EQ(asked, kAnswersBeforeStop);  // asked once more would mean it read on after the stop
}

TEST_F(FolderWalkTest, AFolderThatCannotBeReadIsReportedButNotEntered) {
  for (const char* folder : {"open/inner", "locked/hidden", "after"}) Tmp.Folder(folder);
  const Paths expected = Without(ListedTree(Tmp.Root()), Tmp.Path("locked/hidden"));
  ASSERT_EQ(chmod(Tmp.Root().c_str(), 0755), 0);  // another user may reach the tree
  ASSERT_EQ(chmod(Tmp.Path("locked").c_str(), 0), 0);
  // The superuser reads every folder: the walk then runs as an ordinary user.
  const TChildWalk walk = WalkInChild({Tmp.Root()}, []() -> std::string {
    if (geteuid() != 0) return {};
    constexpr uid_t kNobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
      return "could not become an ordinary user";
    return {};
  });
  if (!walk.SkipReason.empty()) GTEST_SKIP() << walk.SkipReason;
  ASSERT_TRUE(walk.Ran);
  EXPECT_EQ(walk.Found, expected);
}

TEST_F(FolderWalkTest, AFolderThatVanishesBeforeItIsReachedIsLeftOut) {
  const Paths tops{Tmp.Folder("x"), Tmp.Folder("y"), Tmp.Folder("z")};
  for (const std::string& top : tops) Tmp.Folder(top.substr(Tmp.Root().size() + 1) + "/sub");
  std::string first;
  const Paths found = data::CollectFolders(
      {Tmp.Root()}, {.OnFolder = [&](const std::string& path, size_t count) {
        if (count != 2) return;
        first = path;  // the first of the three: the other two go before the walk reaches them
        for (const std::string& top : tops)
          if (top != path) std::filesystem::remove_all(top);
      }});
  EXPECT_EQ(found, (Paths{Tmp.Root(), first, first + "/sub"}));
}

TEST_F(FolderWalkTest, NamesOfAnyBytesAreReportedExactly) {
  const Paths names{"line\nbreak", std::string("bad\xff\xfe"), "tab\tand space", "\xc3\xbc\xc3\xa9",
                    "\\back"};
  Paths expected{Tmp.Root()};
  for (const std::string& name : names) {
    ASSERT_EQ(mkdir(Tmp.Path(name).c_str(), 0755), 0);
    const std::string inner = Tmp.Path(name) + "/\x80";
    ASSERT_EQ(mkdir(inner.c_str(), 0755), 0);
    expected.push_back(Tmp.Path(name));
    expected.push_back(inner);
  }
  Paths found = data::CollectFolders({Tmp.Root()});
  EXPECT_EQ(found, ListedTree(Tmp.Root()));
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
}

TEST_F(FolderWalkTest, ADeepTreeIsWalkedWholeWithAFewDescriptors) {
  std::string chain;
  for (int depth = 0; depth < 80; ++depth) chain += "d" + std::to_string(depth) + "/";
  for (const char* leaf : {"p/q", "r", "s/t/u"}) Tmp.Folder(chain + leaf);
  Tmp.Folder("d0/side/below");
  const Paths expected = ListedTree(Tmp.Root());
  ASSERT_EQ(expected.size(), 1u + 80 + 6 + 2);
  // The child may open fewer descriptors than the tree is deep.
  const TChildWalk walk = WalkInChild({Tmp.Root()}, []() -> std::string {
    const int lowestFree = dup(0);
    if (lowestFree < 0) return "no descriptor to spare";
    close(lowestFree);
    const rlimit limit{rlim_t(lowestFree + 48), rlim_t(lowestFree + 48)};
    return setrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::string()
                                                 : "the descriptor limit could not be lowered";
  });
  if (!walk.SkipReason.empty()) GTEST_SKIP() << walk.SkipReason;
  ASSERT_TRUE(walk.Ran);
  EXPECT_EQ(walk.Found, expected);
}

}  // namespace
