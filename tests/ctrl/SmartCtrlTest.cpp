#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "config/NV_Settings.h"
#include "ctrl/CtrlTestControls.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"
#include "ctrl/NV_ThemeResult.h"
#include "platform/headless/HeadlessBackend.h"

namespace ctrl {
namespace {

using test::AddProbe;
using test::Only;
using test::TJournal;
using test::TProbe;

TEST(SmartCtrl, ConstructionRunsHooksWhileLoadingAndNamesTheControl) {
  TJournal journal;
  auto probe = TSmartCtrl::Create<TProbe>(&journal, "p");
  EXPECT_TRUE(probe->LoadingSeenInCreate);
  EXPECT_FALSE(probe->scLoading);
  EXPECT_EQ(journal, TJournal{"p:create"});
  ASSERT_EQ(probe->SC_ID.size(), 5u + 6u);
  EXPECT_EQ(probe->SC_ID.substr(0, 6), "TProbe");
  // The rarely used parts wait for their first use, and then hold their first values.
  EXPECT_EQ(probe->Parts().Parameters.Existing(), nullptr);
  EXPECT_EQ(probe->Parts().TaskManager.Existing(), nullptr);
  TSmartCtrl* child = AddProbe(*probe, nullptr, "c", 0, 0, 10, 10);
  probe->Group_Show("None");  // looking for group members makes no parameters
  EXPECT_EQ(child->Parts().Parameters.Existing(), nullptr);
  EXPECT_EQ(probe->Parts().Parameters->GetParam("ctrl:Index", 0, false), -1);
  EXPECT_NE(probe->Parts().Parameters->FindParam("Menu"), nullptr);
  EXPECT_EQ(probe->Parts().SC_RECT_MAIN.Right(), 50);
}

TEST(SmartCtrl, WeakHandleExpiresWithTheControlAndWithAnEmptyID) {
  auto probe = TSmartCtrl::Create<TProbe>(nullptr, "p");
  Weak<TSmartCtrl> handle = probe.get();
  EXPECT_TRUE(handle.Live());
  probe->SC_ID.clear();
  EXPECT_FALSE(handle.Live());
  probe->SC_ID = "x";
  EXPECT_TRUE(handle.Live());
  probe.reset();
  EXPECT_EQ(handle.Get(), nullptr);
}

// A control whose mouse hooks react and never call the base.
class TNoBaseCalls : public TSmartCtrl {
  NV_CTRL_CLASS(TNoBaseCalls, TSmartCtrl)

 public:
  TNoBaseCalls() {
    SC_POS = {5, 5};
    SC_WIDTH = 300;
    SC_HEIGHT = 100;
  }
  TSmartCtrl* On_MouseDown(TMouseButton, TShiftState, int, int) override {
    Told.push_back("down");
    return this;
  }
  TSmartCtrl* On_MouseUp(TMouseButton, TShiftState, int, int) override { return this; }
  TSmartCtrl* On_MouseMove(TShiftState, int, int) override { return this; }
  void On_AreaEvent(TCtrlArea& area, TAreaAction action, const TMouseState&) override {
    Told.push_back(area.caID + (action == eaMouseDown   ? ":down"
                                : action == eaMouseMove ? ":move"
                                                        : ":other"));
  }

  TJournal Told;
};

TEST(SmartCtrlDispatch, AHookThatSkipsTheBaseStillGetsTheBooksKept) {
  platform::headless::THeadlessBackend backend;
  TCtrlManager manager;
  TJournal journal;
  auto* control = manager.AddControl("Main", TSmartCtrl::Create<TNoBaseCalls>());
  TProbe* child = AddProbe(*control, &journal, "c", 10, 10, 50, 20);
  journal.clear();
  TCtrlArea& grip = control->Area_Add("grip");
  grip.caLeft = 150;
  grip.caTop = 5;
  grip.caRight = 250;
  grip.caBottom = 100;

  // A press on the child: the press position, its hot look and its focus are recorded, though
  // the hook neither passes the press on nor calls the base.
  manager.MouseDown(TMouseButton::mbLeft, {}, 20, 15);
  EXPECT_EQ(control->Parts().ClickPos, (gfx::TPoint{15, 10}));
  EXPECT_EQ(Only(journal, "c:enter"), TJournal{"c:enter"});
  EXPECT_NE(Only(journal, "c:focus"), TJournal{});
  EXPECT_TRUE(child->SC_FOCUSED);
  EXPECT_TRUE(control->Parts().SC_FOCUSE.Same(child));
  EXPECT_EQ(control->Parts().scHover.Hot(), child);
  manager.MouseUp(TMouseButton::mbLeft, {}, 20, 15);

  // Moving off the child leaves it; the area under the mouse hears the move and the press.
  journal.clear();
  manager.MouseMove({}, 200, 50);
  EXPECT_EQ(journal, TJournal{"c:leave"});
  backend.Loop.Advance(1000);
  manager.MouseDown(TMouseButton::mbLeft, {}, 200, 50);
  EXPECT_EQ(control->Told, (TJournal{"down", "grip:move", "grip:down", "down"}));
  EXPECT_EQ(control->Parts().ClickPos, (gfx::TPoint{195, 45}));
  EXPECT_EQ(Only(journal, "c:leave"), TJournal{"c:leave"});
  EXPECT_FALSE(child->SC_FOCUSED);
}

class SmartCtrlChildren : public ::testing::Test {
 protected:
  TJournal journal;
  std::unique_ptr<TProbe> parent = TSmartCtrl::Create<TProbe>(&journal, "parent", 0, 0, 300, 100);
};

TEST_F(SmartCtrlChildren, OverlapLaterChildWinsAndHiddenChildIsSkipped) {
  TProbe* a = AddProbe(*parent, &journal, "a", 0, 0, 60, 20);
  TProbe* b = AddProbe(*parent, &journal, "b", 40, 0, 60, 20);
  EXPECT_EQ(parent->ItemNotify(50, 10, false), b);
  b->SetVisible(false);
  EXPECT_EQ(parent->ItemNotify(50, 10, false), a);

  // The hidden child is not painted but still hears the resize.
  journal.clear();
  gfx::TBitmap32 canvas(300, 100);
  parent->On_Paint(canvas);
  parent->On_Resize(300, 100);
  EXPECT_EQ(Only(journal, "b:"), TJournal{"b:resize"});
  EXPECT_EQ(Only(journal, "a:"), (TJournal{"a:paint", "a:resize"}));
}

TEST_F(SmartCtrlChildren, HotMovesLeaveBeforeEnterAndRefocusCallsFocusAgain) {
  AddProbe(*parent, &journal, "a", 0, 0, 20, 20);
  AddProbe(*parent, &journal, "b", 30, 0, 20, 20);
  parent->ItemNotify(10, 10, false);
  journal.clear();
  parent->ItemNotify(40, 10, false);
  EXPECT_EQ(journal, (TJournal{"a:leave", "b:enter"}));

  parent->ItemNotify(40, 10, true);
  journal.clear();
  parent->ItemNotify(40, 10, true);
  EXPECT_EQ(journal, TJournal{"b:focus"});
  journal.clear();
  parent->ItemNotify(10, 10, true);
  EXPECT_EQ(journal, (TJournal{"b:leave", "a:enter", "b:unfocus", "a:focus"}));
}

TEST_F(SmartCtrlChildren, FirstListThatHitsDecides) {
  parent->AddList("Back");
  parent->AddList("Front");
  TProbe* back = AddProbe(*parent, &journal, "back", 0, 0, 50, 50, 0);
  AddProbe(*parent, &journal, "front", 0, 0, 50, 50, 1);
  EXPECT_EQ(parent->ItemNotify(10, 10, false), back);
}

TEST_F(SmartCtrlChildren, RemoveItemDestroysAndClearsReferences) {
  TProbe* a = AddProbe(*parent, &journal, "a", 0, 0, 20, 20);
  a->SetID("gone");
  parent->ItemNotify(5, 5, true);
  Weak<TSmartCtrl> handle = a;
  EXPECT_TRUE(parent->RemoveItem("gone"));
  EXPECT_FALSE(handle.Live());
  EXPECT_FALSE(parent->Parts().SC_FOCUSE.Live());
  EXPECT_FALSE(parent->RemoveItem("gone"));
}

TEST_F(SmartCtrlChildren, GetDropIndexProbesBackwards) {
  TControlList& items = parent->AddList("Items");
  for (int i = 0; i < 3; ++i) AddProbe(*parent, nullptr, "i", 10 + 30 * i, 0, 20, 20);
  struct Case {
    int x;
    int expected;
  };
  for (const Case c : {Case{5, 0}, Case{15, 1}, Case{35, 1}, Case{95, 3}, Case{280, 3}})
    EXPECT_EQ(parent->GetDropIndex(c.x, 10, items, false), c.expected) << c.x;
  EXPECT_EQ(parent->GetDropIndex(15, 99, items, true), 1);  // probes up to the bottom edge
  EXPECT_EQ(parent->GetDropIndex(5, 99, items, true), 0);
}

TEST_F(SmartCtrlChildren, GroupsShowAndHideByExactName) {
  TProbe* a = AddProbe(*parent, nullptr, "a", 0, 0, 20, 20);
  TProbe* b = AddProbe(*parent, nullptr, "b", 0, 0, 20, 20);
  a->Group_Set("Tools", false);
  b->Group_Set("tools", true);
  parent->Group_Show("Tools");
  EXPECT_TRUE(a->SC_VISIBLE);
  parent->Group_Hide(std::vector<std::string>{"Tools", "tools"});
  EXPECT_FALSE(a->SC_VISIBLE);
  EXPECT_FALSE(b->SC_VISIBLE);
}

TEST(SmartCtrl, SetParamsAlignmentAndSizes) {
  struct Case {
    const char* params;
    TAlignSide expected;
  };
  const Case cases[] = {
      {"CMD(x)", asLeft},        {"Align(Top)", asTop},   {"Align(Bot)", asBot},
      {"Align(Right)", asRight}, {"Align(None)", asNone}, {"Align(Centre)", asTop},
      {"Align(top)", asTop},
  };
  for (const Case& c : cases) {
    auto probe = TSmartCtrl::Create<TProbe>(nullptr, "p");
    probe->SC_ALIGN = asTop;
    probe->SetParams(c.params);
    EXPECT_EQ(probe->SC_ALIGN, c.expected) << c.params;
  }

  auto probe = TSmartCtrl::Create<TProbe>(nullptr, "p");
  probe->SetParams("ID(Copy), CMD(Item.Copy), Width(24), Height(30), Fit(Both), Menu(M1)");
  EXPECT_EQ(probe->SC_ID, "Copy");
  EXPECT_EQ(probe->SC_WIDTH, 24);
  EXPECT_EQ(probe->SC_HEIGHT, 30);
  EXPECT_EQ(probe->Parts().SC_RECT_MAIN.Width(), 24);
  EXPECT_EQ(probe->SC_FIT_MODE, fmBoth);
  // The identifier is not saved; command, menu and alignment are.
  const std::string saved = probe->Parts().Parameters->ToText();
  for (const char* item : {"CMD(Item.Copy)", "Menu(M1)", "Align(Left)"})
    EXPECT_NE(saved.find(item), std::string::npos) << saved;
  EXPECT_EQ(saved.find("ID("), std::string::npos) << saved;
  EXPECT_EQ(probe->Parts().Parameters->GetParam("ID", "", false), "Copy");

  const std::string before = probe->SC_ID;
  probe->SetParams("");
  EXPECT_EQ(probe->SC_ID, before);
}

// A size from a control's definition or from layout is held to the bound of sizes in the
// settings: a huge one would overflow where layout adds a gap or an offset to it.
TEST(SmartCtrl, SizesAreHeldToTheSettingsBound) {
  constexpr int most = config::kMaxSettingPixels;
  struct Case {
    const char* params;
    int width, height;
  };
  const Case cases[] = {
      {"Width(2147483647), Height(2147483647), Size(2147483647)", most, most},
      {"Width(-2147483647), Height(-2147483648)", -most, -most},
      {"Width(10001), Height(-10001)", most, -most},
      {"Width(10000), Height(-40)", most, -40},
  };
  for (const Case& c : cases) {
    auto probe = TSmartCtrl::Create<TProbe>(nullptr, "p");
    probe->SetParams(c.params);
    EXPECT_EQ(probe->SC_WIDTH, c.width) << c.params;
    EXPECT_EQ(probe->SC_HEIGHT, c.height) << c.params;
  }
  auto probe = TSmartCtrl::Create<TProbe>(nullptr, "p");
  probe->SetWidth(INT32_MAX);
  probe->SetHeight(INT32_MIN);
  EXPECT_EQ(probe->SC_WIDTH, most);
  EXPECT_EQ(probe->SC_HEIGHT, -most);
  EXPECT_EQ(probe->Parts().SC_RECT_MAIN.Width(), most);
}

class TActionButton : public TSmartCtrl {
  NV_CTRL_CLASS(TActionButton, TSmartCtrl)
};
class TExecButton : public TActionButton {
  NV_CTRL_CLASS(TExecButton, TActionButton)
};

TEST(SmartCtrl, ClassIsLooksOneGenerationUp) {
  auto exec = TSmartCtrl::Create<TExecButton>();
  EXPECT_TRUE(exec->ClassIs<TExecButton>());
  EXPECT_TRUE(exec->ClassIs<TActionButton>());
  EXPECT_FALSE(exec->ClassIs<TSmartCtrl>());
  EXPECT_FALSE(exec->ClassIs("texecbutton"));
  EXPECT_TRUE(TSmartCtrl::Create<TActionButton>()->ClassIs("TSmartCtrl"));
}

class TAreaProbe : public TSmartCtrl {
 public:
  std::vector<std::string> Hits;
  void On_AreaEvent(TCtrlArea& area, TAreaAction, const TMouseState&) override {
    Hits.push_back(area.caID);
  }
};

TEST(SmartCtrl, AreaNotifyGoesToTheLastAreaStrictlyContainingThePoint) {
  auto c = TSmartCtrl::Create<TAreaProbe>();
  TCtrlArea& under = c->Area_Add("under");
  under.caRight = under.caBottom = 40;
  TCtrlArea& over = c->Area_Add("over");
  over.caLeft = over.caTop = 10;
  over.caRight = over.caBottom = 30;
  c->Area_Hide("over");  // visibility does not matter for the notification

  TMouseState state;
  for (gfx::TPoint p :
       {gfx::TPoint{20, 20}, gfx::TPoint{10, 20}, gfx::TPoint{5, 5}, gfx::TPoint{0, 5}}) {
    state.msPos = p;
    c->Area_Notify(eaMouseDown, state);
  }
  EXPECT_EQ(c->Hits, (std::vector<std::string>{"over", "under", "under"}));
}

TEST(SmartCtrl, KeyStatusTracksButtons) {
  TKeyStatus status;
  status.SetStatus(TMouseButton::mbRight, ksPressed);
  EXPECT_TRUE(status.GetStatus(TMouseButton::mbRight, ksPressed));
  EXPECT_EQ(status.GetStatus(TMouseButton::mbLeft), ksNormal);
  status.Reset();
  EXPECT_EQ(status.GetStatus(TMouseButton::mbRight), ksNormal);
}

// A control whose theme load fills its result on the worker and records where each half ran
// and what it was asked for.
class TThemeProbe : public TSmartCtrl {
 public:
  explicit TThemeProbe(TSkinBuffer* skin) { Parts().SC_SKIN = skin; }
  std::thread::id Ui = std::this_thread::get_id();
  std::atomic<bool> LoadedOnWorker{false};
  std::atomic<int> Loads{0};
  int Size = 9;                   // a theme setting the next load reads, through its request
  std::atomic<bool> Hold{false};  // the worker waits at the start of its pass while set
  std::atomic<bool> InPass{false};
  std::string LoadedID;  // the identifier the last pass was asked for
  int Ends = 0;
  int EndedWithSize = 0;

  void FillThemeRequest(TThemeRequest& request) const override {
    request.Values["Size"] = std::to_string(Size);
  }
  void On_LoadTheme(const TThemeRequest& request, TThemeResult& theme) override {
    InPass = true;
    while (Hold) std::this_thread::yield();
    LoadedOnWorker = std::this_thread::get_id() != Ui;
    LoadedID = request.ID;
    gfx::TBitmap32 picture(4, 4);
    picture.Clear(0xFF00FF00);
    config::TResizeParams stretch;
    stretch.ResizeType = config::TResizeMode::rmStretch;
    theme.AddImage("ControlBack", std::move(picture), stretch);
    theme.LoadFont("Caption", "Size(" + request.Value("Size") + ")");
    theme.SetOffsets({3, 4, 5, 6});
    theme.SetRect("TextRect", gfx::Rect(1, 2, 30, 40));
    ++Loads;
  }
  void On_LoadThemeEnd(TThemeResult& theme) override {
    EXPECT_EQ(std::this_thread::get_id(), Ui);
    EXPECT_EQ(Parts().SC_OFFSET_LEFT, 0);  // nothing of the result reached the control before
    TSmartCtrl::On_LoadThemeEnd(theme);
    ++Ends;
    EndedWithSize = Parts().SC_SKIN->Font("Caption").Size;
  }
};

TEST(SmartCtrlThread, ThemeIsBuiltOnTheWorkerAndPublishedOnTheInterfaceThread) {
  platform::headless::THeadlessBackend backend;
  TSkinBuffer skin;
  auto c = TSmartCtrl::Create<TThemeProbe>(&skin);
  c->SetPosition({100, 50});
  c->LoadTheme();
  ASSERT_TRUE(backend.Loop.RunUntil([&] { return c->Ends == 1; }, 10000));
  EXPECT_TRUE(c->LoadedOnWorker);
  EXPECT_EQ(c->EndedWithSize, 9);
  EXPECT_NE(skin.GetImageData("ControlBack"), nullptr);
  EXPECT_EQ(c->Parts().SC_OFFSET_BOTTOM, 6);
  EXPECT_EQ(c->Parts().SC_RECT.Left(), 103);  // arranged with the insets
  EXPECT_EQ(c->Parts().SC_RECT.Bottom(), 50 + c->SC_HEIGHT - 6);
  EXPECT_EQ(c->Parts().Parameters->GetParam("TextRect.Right", 0, true), 30);  // a persistent value
  gfx::TBitmap32 canvas(200, 200);
  canvas.Clear(gfx::clWhite32);
  c->On_Paint(canvas);
  EXPECT_EQ(canvas.Pixel(120, 70), 0xFF00FF00u);  // the published background paints
}

// A load works from what the control was when the load started: renaming the control (as its
// manager does right after creating it) or changing its theme settings during the pass changes
// nothing of that load.
TEST(SmartCtrlThread, AThemeLoadReadsTheControlAsItWasWhenTheLoadStarted) {
  platform::headless::THeadlessBackend backend;
  TSkinBuffer skin;
  auto c = TSmartCtrl::Create<TThemeProbe>(&skin);
  c->SC_ID = "Before";
  c->Hold = true;
  c->LoadTheme();
  while (!c->InPass) std::this_thread::yield();
  c->SC_ID = "After";
  c->Size = 21;
  c->Hold = false;
  ASSERT_TRUE(backend.Loop.RunUntil([&] { return c->Ends == 1; }, 10000));
  EXPECT_EQ(c->LoadedID, "Before");
  EXPECT_EQ(c->EndedWithSize, 9);
}

// A load started while an earlier one has not been applied yet supersedes it: only the newer
// result lands, however the two passes interleave.
TEST(SmartCtrlThread, ANewerThemeLoadDropsTheOlderResult) {
  platform::headless::THeadlessBackend backend;
  TSkinBuffer skin;
  auto c = TSmartCtrl::Create<TThemeProbe>(&skin);
  c->LoadTheme();
  while (c->Loads < 1) std::this_thread::yield();  // the first result is made, not yet applied
  c->Size = 14;
  c->LoadTheme();
  ASSERT_TRUE(backend.Loop.RunUntil([&] { return c->Ends >= 1; }, 10000));
  backend.Loop.RunUntil([] { return false; }, 50);  // room for a stray second hand-over
  EXPECT_EQ(c->Ends, 1);
  EXPECT_EQ(c->EndedWithSize, 14);
  EXPECT_EQ(skin.FontCount(), 1);
}

// A theme pass that reads the subclass's own fields while the control is destroyed: the
// destruction waits for the pass before any field of the subclass dies, with no help from the
// subclass, and the result is never applied.
struct TDyingState {
  std::atomic<bool> InPass{false};
  std::atomic<bool> Destroyed{false};
  std::atomic<bool> SawDestroyed{false};
  std::atomic<bool> Applied{false};
};

class TSlowTheme : public TSmartCtrl {
 public:
  explicit TSlowTheme(TDyingState* state) : FState(state) {}
  ~TSlowTheme() override { FState->Destroyed = true; }

  void On_LoadTheme(const TThemeRequest&, TThemeResult& theme) override {
    FState->InPass = true;
    tasks::TSmartTask* pass = tasks::TSmartTask::Current();
    while (pass->Active()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    FState->SawDestroyed = FState->Destroyed.load();
    theme.LoadFont(FSection, "Size(9)");  // reads a field of the subclass
  }
  void On_LoadThemeEnd(TThemeResult&) override { FState->Applied = true; }

 private:
  TDyingState* FState;
  std::string FSection = std::string(200, 'x');
};

TEST(SmartCtrlThread, DestroyingAControlWaitsForItsThemePassBeforeItsFieldsDie) {
  platform::headless::THeadlessBackend backend;
  TDyingState state;
  auto c = TSmartCtrl::Create<TSlowTheme>(&state);
  c->LoadTheme();
  while (!state.InPass) std::this_thread::yield();
  c.reset();
  backend.Loop.RunUntil([] { return false; }, 50);
  EXPECT_TRUE(state.Destroyed);
  EXPECT_FALSE(state.SawDestroyed);
  EXPECT_FALSE(state.Applied);
}

// A result that arrives after its control died is dropped.
TEST(SmartCtrlThread, AThemeResultForADeadControlIsDropped) {
  platform::headless::THeadlessBackend backend;
  TSkinBuffer skin;
  auto c = TSmartCtrl::Create<TThemeProbe>(&skin);
  c->LoadTheme();
  while (c->Loads < 1) std::this_thread::yield();
  c.reset();
  backend.Loop.RunUntilIdle();
  EXPECT_EQ(skin.FontCount(), 0);
}

// Workers asking for a safe redraw: the request is posted to the interface thread and the
// worker goes on at once, whatever that thread is doing.
class SmartCtrlThreadRedraw : public ::testing::Test {
 protected:
  SmartCtrlThreadRedraw() { manager.SetHostWindow(window.get()); }
  ~SmartCtrlThreadRedraw() override {
    backend.Loop.RunUntilIdle();
    manager.SetHostWindow(nullptr);
  }

  // Asks for Control's safe redraw on a worker while the interface thread runs nothing; true
  // when the worker returned by itself.
  bool SafeRedrawOnAWorker(const TSmartCtrl& control) {
    auto asked = std::async(std::launch::async, [&] { control.ReDraw(true); });
    const bool alone = asked.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // A worker that waits after all is served now, so the test ends either way.
    if (!alone)
      backend.Loop.RunUntil(
          [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
          10000);
    return alone;
  }

  platform::headless::THeadlessBackend backend;
  TCtrlManager manager;
  TCtrlWindowEvents events{manager};
  std::unique_ptr<platform::headless::THeadlessWindow> window =
      backend.CreateMainWindow(events, 300, 200);
  TJournal journal;
};

TEST_F(SmartCtrlThreadRedraw, AWorkersRequestIsPostedAndTheViewRepaintsOnTheInterfaceThread) {
  TProbe* probe = manager.AddControl("Probe", TSmartCtrl::Create<TProbe>(&journal, "Probe"));
  backend.Loop.RunUntilIdle();
  journal.clear();
  const int paints = window->PaintCount();
  ASSERT_TRUE(SafeRedrawOnAWorker(*probe));
  EXPECT_EQ(window->PaintCount(), paints);  // nothing was painted from the worker
  backend.Loop.RunUntilIdle();
  EXPECT_EQ(window->PaintCount(), paints + 1);
  EXPECT_EQ(journal, (TJournal{"Probe:paint"}));
}

TEST_F(SmartCtrlThreadRedraw, ARequestForAControlDestroyedMeanwhileDoesNothing) {
  TSmartCtrl* probe = manager.AddControl("Gone", TSmartCtrl::Create<TProbe>(&journal, "Gone"));
  backend.Loop.RunUntilIdle();
  ASSERT_TRUE(SafeRedrawOnAWorker(*probe));
  manager.CM_LIST->Delete(manager.GetControlIDX("Gone"));
  const int paints = window->PaintCount();
  backend.Loop.RunUntilIdle();
  EXPECT_EQ(window->PaintCount(), paints);
  // A control that lives does repaint the view: the request above was dropped, not lost.
  TSmartCtrl* kept = manager.AddControl("Kept", TSmartCtrl::Create<TProbe>(&journal, "Kept"));
  backend.Loop.RunUntilIdle();
  const int before = window->PaintCount();
  ASSERT_TRUE(SafeRedrawOnAWorker(*kept));
  backend.Loop.RunUntilIdle();
  EXPECT_EQ(window->PaintCount(), before + 1);
}

TEST_F(SmartCtrlThreadRedraw, ManyWorkersAskWhileTheInterfaceThreadPaints) {
  TProbe* probe = manager.AddControl("Probe", TSmartCtrl::Create<TProbe>(&journal, "Probe"));
  std::atomic<int> asked{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        probe->ReDraw(true);
        ++asked;
      }
    });
  ASSERT_TRUE(backend.Loop.RunUntil([&] { return asked == 800; }, 20000));
  for (std::thread& worker : workers) worker.join();
  backend.Loop.RunUntilIdle();
  EXPECT_GE(window->PaintCount(), 1);
}

}  // namespace
}  // namespace ctrl
