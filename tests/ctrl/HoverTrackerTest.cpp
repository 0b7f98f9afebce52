/*
 * Checks a hover tracker that keeps one hot control and tells controls when they are left and
 * entered. THoverStory owns probes "a" and "b" by name plus a tracker, turns each action text into
 * a Track, a LeaveAll, a destruction or a hide, and journals every callback as "name:leave" or
 * "name:enter". The table test replays each story step by step, comparing that step's journal and
 * the hot name; the second test destroys a control from inside its own enter callback.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ctrl/CtrlTestControls.h"
#include "ctrl/NV_HoverTracker.h"
#include "ctrl/NV_SmartCtrl.h"

namespace ctrl {
namespace {

using test::TJournal;
using test::TProbe;

// One step of a hover story: what happens, what the controls are told, who is hot after it.
// Actions: a name tracks that control, "-" tracks nothing, "kill X" destroys X, "hide X" hides
// X, "leave all" leaves what is hot.
struct TStep {
  std::string Action;
  // Only what this step caused: the runner clears the journal before each step.
  TJournal Told;
  std::string Hot;  // empty: nothing is hot
};

struct TStory {
  const char* Name;
  std::vector<TStep> Steps;
};

class THoverStory {
 public:
  THoverStory() {
    // The probes get no journal of their own; everything recorded comes through the tracker
    // callbacks in Tell.
    for (const char* name : {"a", "b"}) FControls[name] = TSmartCtrl::Create<TProbe>(nullptr, name);
  }

  void Run(const std::string& action) {
    if (action == "-") return Track(nullptr);
    if (action == "leave all")
      return FTracker.LeaveAll([this](TSmartCtrl& c) { Tell(c, "leave"); });
    // rfind at position 0 is a prefix test; substr(5) is the name after the prefix, and at()
    // throws for an unknown name.
    if (action.rfind("kill ", 0) == 0) return FControls.at(action.substr(5)).reset();
    if (action.rfind("hide ", 0) == 0) return FControls.at(action.substr(5))->SetVisible(false);
    Track(FControls.at(action).get());
  }

  std::string HotName() const {
    // Only the two probes are ever tracked, so the hot control is a TProbe.
    const auto* hot = static_cast<const TProbe*>(FTracker.Hot());
    return hot != nullptr ? hot->Name() : "";
  }

  TJournal Told;

 private:
  void Track(TSmartCtrl* target) {
    FTracker.Track(
        target, [this](TSmartCtrl& c) { Tell(c, "leave"); },
        [this](TSmartCtrl& c) { Tell(c, "enter"); });
  }
  void Tell(TSmartCtrl& c, const std::string& what) {
    Told.push_back(static_cast<TProbe&>(c).Name() + ":" + what);
  }

  std::map<std::string, std::unique_ptr<TProbe>> FControls;
  THoverTracker FTracker;
};

TEST(HoverTracker, LeavesTheOldBeforeEnteringTheNewAndSkipsWhatDied) {
  const std::vector<TStory> stories = {
      {"enter, move over, stay, move off",
       {{"a", {"a:enter"}, "a"},
        {"b", {"a:leave", "b:enter"}, "b"},
        {"b", {}, "b"},
        {"-", {"b:leave"}, ""}}},
      {"the hot one dies: it is not told, the next is entered",
       {{"a", {"a:enter"}, "a"}, {"kill a", {}, ""}, {"b", {"b:enter"}, "b"}}},
      {"the hot one dies and nothing is under the mouse",
       {{"a", {"a:enter"}, "a"}, {"kill a", {}, ""}, {"-", {}, ""}}},
      {"the hot one is hidden: it is still left",
       {{"a", {"a:enter"}, "a"}, {"hide a", {}, "a"}, {"-", {"a:leave"}, ""}}},
      {"the hot one is hidden and the mouse is over another",
       {{"a", {"a:enter"}, "a"}, {"hide a", {}, "a"}, {"b", {"a:leave", "b:enter"}, "b"}}},
      {"leave all",
       {{"a", {"a:enter"}, "a"}, {"leave all", {"a:leave"}, ""}, {"leave all", {}, ""}}},
      {"nothing to nothing", {{"-", {}, ""}}},
  };
  for (const TStory& story : stories) {
    // A fresh run per story, so no hot control or journal carries over from the story before.
    THoverStory run;
    for (size_t i = 0; i < story.Steps.size(); ++i) {
      const TStep& step = story.Steps[i];
      run.Told.clear();
      run.Run(step.Action);
      EXPECT_EQ(run.Told, step.Told) << story.Name << ", step " << i << " (" << step.Action << ")";
      EXPECT_EQ(run.HotName(), step.Hot)
          << story.Name << ", step " << i << " (" << step.Action << ")";
    }
  }
}

TEST(HoverTracker, AControlThatDiesWhileEnteredDoesNotStayHot) {
  auto doomed = TSmartCtrl::Create<TProbe>(nullptr, "doomed");
  THoverTracker tracker;
  int left = 0;
  EXPECT_TRUE(tracker.Track(
      doomed.get(), [&](TSmartCtrl&) { ++left; }, [&](TSmartCtrl&) { doomed.reset(); }));
  EXPECT_EQ(tracker.Hot(), nullptr);
  EXPECT_TRUE(tracker.Idle());
  // Nothing is left over to be told later either.
  tracker.LeaveAll([&](TSmartCtrl&) { ++left; });
  EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace ctrl
