// Two views side by side in one test: each has its own context, control manager, holder
// manager, commands and tip, and what happens in one reaches nothing of the other.
#include <gtest/gtest.h>

#include <algorithm>

#include "HolderFixture.h"
#include "platform/Keys.h"

namespace {

using holdertest::TFakeView;
using holdertest::TJournal;
using holdertest::TRoleProbe;
using platform::TShiftState;

// The second view, beside the fixture's own.
struct TOtherView {
  explicit TOtherView(TJournal& journal) {
    Context.Commands = &View;
    Holders = Controls.AddControl("HolderManager", Controls.Make<data::THolderManager>());
    Context.Holders = Holders;
    View.Manager = Holders;
    auto tip = ctrl::TSmartCtrl::Create<TRoleProbe>(&journal);
    tip->Name = "OtherTip";
    tip->SC_VISIBLE = false;
    Context.Tip = Controls.AddControl("SmartTip", std::move(tip));
  }
  ~TOtherView() { Controls.CM_LIST->Clear(); }

  TFakeView View;
  ctrl::TViewContext Context;
  ctrl::TCtrlManager Controls{Context};
  data::THolderManager* Holders = nullptr;
};

class TwoViews : public holdertest::HolderTest {
 protected:
  TwoViews() { AddProbe("SmartTip"); }

  int Count(const std::string& prefix) const {
    return int(std::count_if(Journal.begin(), Journal.end(),
                             [&](const std::string& line) { return line.starts_with(prefix); }));
  }

  TOtherView Other{Journal};
};

TEST_F(TwoViews, EventsCommandsAndTipsOfOneViewDoNotReachTheOther) {
  data::TFileHolder& mine = OpenTab(Tmp.Root());
  auto* theirs = static_cast<data::TFileHolder*>(Other.Holders->AddHolder(data::htFile));
  theirs->Path_GoTo(Tmp.Root());
  Other.Holders->ActivateHolder(theirs->SC_ID);
  ASSERT_EQ(Manager->Count(), 1);
  ASSERT_EQ(Other.Holders->Count(), 1);
  // Each holder manager announced its tab to its own view only: this view's tip heard one
  // tab added, the other view's tip one.
  EXPECT_EQ(Count("SmartTip: event AddedFileTab " + mine.SC_ID), 1);
  EXPECT_EQ(Count("SmartTip: event AddedFileTab " + theirs->SC_ID), 0);
  EXPECT_EQ(Count("OtherTip: event AddedFileTab " + theirs->SC_ID), 1);
  EXPECT_EQ(Count("OtherTip: event AddedFileTab " + mine.SC_ID), 0);

  // A new tab asked for with this view's keys is made by this view's commands.
  View.Calls.clear();
  Other.View.Calls.clear();
  Controls.MouseDown(platform::TMouseButton::mbLeft, {}, kWidth - 5, mine.dhItemArea.Bottom - 5);
  Controls.MouseUp(platform::TMouseButton::mbLeft, {}, kWidth - 5, mine.dhItemArea.Bottom - 5);
  Controls.KeyUp('2', TShiftState{TShiftState::ssCtrl});
  EXPECT_EQ(View.Calls,
            (TJournal{"AddSearchTab " + std::string(data::TFolderMonitor::kDrivesPath)}));
  EXPECT_TRUE(Other.View.Calls.empty());

  // A holder's tip shows in its own view.
  Journal.clear();
  theirs->ShowTip("theirs", 10, 10);
  mine.ShowTip("mine", 20, 20);
  EXPECT_EQ(Journal, (TJournal{"OtherTip: tip theirs", "SmartTip: tip mine"}));
}

}  // namespace
