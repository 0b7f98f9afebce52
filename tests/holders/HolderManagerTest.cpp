// The holder manager: adding, activating and removing holders, the activation order, tabs for
// media that arrive and leave, and holders that go while their folder still lists.
#include <gtest/gtest.h>

#include <set>

#include "HolderFixture.h"

namespace {

using holdertest::HolderTest;

class HolderManagerTest : public HolderTest {
 protected:
  std::string AddTab(const std::string& name) {
    data::TDataHolder* holder = Manager->AddHolder(data::htFile);
    static_cast<data::TFileHolder*>(holder)->Path_GoTo(Tmp.Folder(name));
    return holder->SC_ID;
  }
  std::string ActiveID() const {
    data::TDataHolder* holder = Manager->ActiveHolder();
    return holder != nullptr ? holder->SC_ID : "(none)";
  }
  int Events(const std::string& prefix) const {
    int count = 0;
    for (const std::string& line : Journal) count += line.rfind(prefix, 0) == 0;
    return count;
  }
};

TEST_F(HolderManagerTest, ClosingATabActivatesTheOneActivatedBeforeIt) {
  const std::string a = AddTab("A"), b = AddTab("B"), c = AddTab("C");
  for (const std::string& id : {a, c, b}) Manager->ActivateHolder(id);
  Manager->RemoveHolder(b);
  EXPECT_EQ(ActiveID(), c);
  Manager->RemoveHolder(c);
  EXPECT_EQ(ActiveID(), a);
  EXPECT_EQ(HolderIDs(), std::vector<std::string>{a});
  // The last one closed leaves a new drives tab, active.
  Manager->RemoveHolder(a);
  ASSERT_EQ(Manager->Count(), 1);
  EXPECT_NE(ActiveID(), a);
  EXPECT_EQ(Manager->ActiveHolder()->ActiveFolder()->Path(), data::TFolderMonitor::kDrivesPath);
}

TEST_F(HolderManagerTest, HoldersAreAnnouncedWithIdentifiersNoOtherHolderHas) {
  AddProbe("Listener");
  std::set<std::string> ids;
  for (int i = 0; i < 40; ++i)
    ids.insert(Manager->AddHolder(i % 2 == 0 ? data::htFile : data::htSearch)->SC_ID);
  EXPECT_EQ(ids.size(), 40u);
  EXPECT_EQ(Events("Listener: event AddedFileTab Holder"), 20);
  EXPECT_EQ(Events("Listener: event AddedSearchTab Holder"), 20);
  EXPECT_EQ(Manager->AddHolder(data::htCompare), nullptr);
  EXPECT_EQ(Manager->Count(), 40);
  EXPECT_EQ(Events("Listener: event Added"), 40);
  const std::string first = HolderIDs().front();
  Manager->RemoveHolder(first);
  EXPECT_EQ(Events("Listener: event RemovedHolder " + first), 1);
}

TEST_F(HolderManagerTest, ActivatingTheActiveHolderAgainRecordsAndAnnouncesNothing) {
  AddProbe("Listener");
  const std::string a = AddTab("A");
  Manager->ActivateHolder(a);
  EXPECT_EQ(Events("Listener: event ActivatedHolder " + a), 1);
  Manager->ActivateHolder(a);
  EXPECT_EQ(Events("Listener: event ActivatedHolder " + a), 1);
  EXPECT_EQ(Manager->Order(), std::vector<std::string>{a});
  // A preview shows a holder without recording it.
  const std::string b = AddTab("B");
  Manager->ActivateHolder(b, true);
  EXPECT_EQ(ActiveID(), b);
  EXPECT_EQ(Manager->Order(), std::vector<std::string>{a});
  EXPECT_EQ(Manager->ActivateHolder("Holder00000"), nullptr);
  EXPECT_EQ(ActiveID(), b);
}

TEST_F(HolderManagerTest, TheActivationOrderKeepsTheLastFifty) {
  const std::string a = AddTab("A"), b = AddTab("B");
  for (int i = 0; i < 60; ++i) Manager->ActivateHolder(i % 2 == 0 ? a : b);
  const std::vector<std::string> order = Manager->Order();
  ASSERT_EQ(order.size(), 50u);
  EXPECT_EQ(order.back(), b);
  EXPECT_EQ(order.front(), a);
}

TEST_F(HolderManagerTest, InputReachesOnlyTheActiveHolder) {
  const platform::TShiftState ctrl{platform::TShiftState::ssCtrl};
  Manager->On_KeyUp('3', ctrl);  // none active: dropped
  EXPECT_TRUE(View.Calls.empty());
  const std::string closed = AddTab("C");
  const std::string a = AddTab("A");
  AddTab("B");
  Manager->ActivateHolder(closed);
  Manager->On_KeyUp('3', ctrl);  // closes the active tab, and only that one
  data::TDataHolder* found = nullptr;
  EXPECT_FALSE(Manager->GetHolder(closed, found));
  EXPECT_EQ(Manager->Count(), 2);
  Manager->ActivateHolder(a);
  // Only the active holder is sized with the view.
  Controls.Resize(640, 480);
  data::TDataHolder* shown = Manager->ActiveHolder();
  data::TDataHolder* other = nullptr;
  ASSERT_TRUE(Manager->GetHolder(1, other));
  EXPECT_EQ(shown->SC_WIDTH, 640);
  EXPECT_NE(other->SC_WIDTH, 640);
}

// The holders are the manager's children: the framework's own dispatch gives the active one,
// and only it, the hover, the focus and the press, and a holder made inactive leaves them.
TEST_F(HolderManagerTest, TheActiveHolderAloneIsShownHotFocusedAndPressed) {
  const std::string a = AddTab("A"), b = AddTab("B");
  data::TDataHolder* first = nullptr;
  data::TDataHolder* second = nullptr;
  ASSERT_TRUE(Manager->GetHolder(a, first) && Manager->GetHolder(b, second));
  Controls.Resize(640, 480);
  Manager->ActivateHolder(a);
  Manager->Dispatch_MouseMove({}, 200, 200);
  Manager->Dispatch_MouseDown(platform::TMouseButton::mbLeft, {}, 210, 220);
  EXPECT_EQ(first->SC_STATE, ctrl::csHot);
  EXPECT_TRUE(first->SC_FOCUSED);
  EXPECT_EQ(first->dhDragStart, (gfx::TPoint{210, 220}));
  Manager->Dispatch_MouseUp(platform::TMouseButton::mbLeft, {}, 210, 220);

  Manager->ActivateHolder(b);
  Controls.Resize(640, 480);  // as the view does when a tab's bars are switched in
  EXPECT_FALSE(first->SC_VISIBLE);
  EXPECT_FALSE(first->SC_FOCUSED);
  EXPECT_TRUE(second->SC_VISIBLE && second->SC_FOCUSED);
  Manager->Dispatch_MouseMove({}, 300, 300);
  Manager->Dispatch_MouseDown(platform::TMouseButton::mbLeft, {}, 310, 320);
  EXPECT_EQ(first->SC_STATE, ctrl::csNormal);
  EXPECT_EQ(first->dhDragStart, (gfx::TPoint{210, 220}));
  EXPECT_EQ(second->SC_STATE, ctrl::csHot);
  EXPECT_EQ(second->dhDragStart, (gfx::TPoint{310, 320}));
  Manager->Dispatch_MouseUp(platform::TMouseButton::mbLeft, {}, 310, 320);
}

TEST_F(HolderManagerTest, MediaOpenATabOnTheirRootAndCloseTabsOnExactlyThatRoot) {
  AddProbe("Listener");
  const std::string stick = Tmp.Folder("stick");
  Tmp.Folder("stick/photos");
  Backend.Volumes.Mount(
      {.Root = stick, .Label = "Stick", .Kind = platform::TVolumeKind::vkRemovable});
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return Manager->Count() == 1; }, 5000));
  ASSERT_NE(Manager->ActiveHolder(), nullptr);
  EXPECT_EQ(base::WithTrailingSlash(Manager->ActiveHolder()->ActiveFolder()->Path()), stick + "/");
  EXPECT_EQ(Events("Listener: event Sys.Device.Changed"), 1);
  const std::string inside = AddTab("stick/photos");
  // A network mount opens nothing, but it is announced.
  Backend.Volumes.Mount(
      {.Root = Tmp.Folder("share"), .Label = "Share", .Kind = platform::TVolumeKind::vkNetwork});
  ASSERT_TRUE(Backend.Loop.RunUntil(
      [&] { return Events("Listener: event Sys.Device.Changed") == 2; }, 5000));
  EXPECT_EQ(Manager->Count(), 2);

  ASSERT_TRUE(Backend.Volumes.Unmount(stick));
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return Manager->Count() == 1; }, 5000));
  EXPECT_EQ(HolderIDs(), std::vector<std::string>{inside});  // the tab on a folder inside it stays
}

// Run under the thread checker too: the listing's worker meets a holder that is gone.
using HolderThreadTest = HolderManagerTest;

TEST_F(HolderThreadTest, AHolderClosedWhileItsFolderListsLetsTheListingGo) {
  for (int i = 0; i < 3000; ++i) Tmp.File("big/file" + std::to_string(i) + ".txt");
  for (int round = 0; round < 3; ++round) {
    View.AddFileTab(Tmp.Path("big"), true);
    Controls.Resize(kWidth, kHeight);
    Backend.Loop.RunUntilIdle();
    Manager->RemoveHolder(std::string(Manager->ActiveHolder()->SC_ID));
  }
  // What the listings still had on their way reaches nothing that is gone.
  Backend.Loop.RunUntil([] { return false; }, 300);
  ASSERT_EQ(Manager->Count(), 1);
  EXPECT_EQ(Manager->ActiveHolder()->ActiveFolder()->Path(), data::TFolderMonitor::kDrivesPath);
}

}  // namespace
