// The view context: a control reaches the context of its owner (the manager that made it or
// holds it, else its parent), from its first hook on, and two views side by side never reach
// each other's manager.
#include "ctrl/NV_ViewContext.h"

#include <gtest/gtest.h>

#include "ctrl/CtrlTestControls.h"
#include "ctrl/NV_ControlFactory.h"
#include "ctrl/NV_CtrlManager.h"
#include "platform/headless/HeadlessBackend.h"

namespace ctrl {
namespace {

using test::TJournal;
using test::TProbe;

// Notes which manager its context names when it is created, and tells it when asked.
class TContextProbe : public TSmartCtrl {
  NV_CTRL_CLASS(TContextProbe, TSmartCtrl)

 public:
  const TCtrlManager* AtCreate = nullptr;
  const TCtrlManager* Now() const { return Context().Controls; }
  void On_Create() override {
    TSmartCtrl::On_Create();
    AtCreate = Context().Controls;
  }

 protected:
  TContextProbe() = default;
};

// One view of the two: its context, its manager, its window.
struct TView {
  explicit TView(platform::headless::THeadlessBackend& backend)
      : Window(backend.CreateMainWindow(Events, 300, 200)) {
    Controls.SetHostWindow(Window.get());
  }
  ~TView() { Controls.SetHostWindow(nullptr); }

  TViewContext Context;
  TCtrlManager Controls{Context};
  TCtrlWindowEvents Events{Controls};
  std::unique_ptr<platform::headless::THeadlessWindow> Window;
};

class ViewContextTest : public ::testing::Test {
 protected:
  ~ViewContextTest() override {
    backend.Loop.RunUntilIdle();
    TControlFactory::Instance().Clear();
  }

  platform::headless::THeadlessBackend backend;
  TJournal journal;  // outlives the probes that write to it
  TView a{backend};
  TView b{backend};
};

TEST_F(ViewContextTest, AControlReachesTheContextOfItsOwnerFromItsFirstHookOn) {
  EXPECT_EQ(a.Context.Controls, &a.Controls);
  EXPECT_EQ(&a.Controls.Context(), &a.Context);
  // Without an owner the context is empty: steps that need it skip.
  auto loose = TSmartCtrl::Create<TContextProbe>();
  EXPECT_EQ(loose->AtCreate, nullptr);
  EXPECT_EQ(loose->Now(), nullptr);
  // Made by a manager: its creation hooks see that manager already.
  std::unique_ptr<TContextProbe> made = b.Controls.Make<TContextProbe>();
  EXPECT_EQ(made->AtCreate, &b.Controls);
  // Made from a definition by the factory, for either view.
  TControlFactory::Instance().Register("Probe", [](TSmartCtrl*, const config::TParamString&) {
    return std::unique_ptr<TSmartCtrl>(TSmartCtrl::Create<TContextProbe>());
  });
  std::unique_ptr<TSmartCtrl> defined = a.Controls.CreateControl(nullptr, "CMD(Probe)");
  ASSERT_NE(defined, nullptr);
  EXPECT_EQ(static_cast<TContextProbe&>(*defined).AtCreate, &a.Controls);
  // Added at the top or under a parent: the context of the manager above.
  TContextProbe* top = a.Controls.AddControl("Top", TSmartCtrl::Create<TContextProbe>());
  TContextProbe* child = top->AddItem(TSmartCtrl::Create<TContextProbe>());
  TContextProbe* grandchild = child->AddItem(TSmartCtrl::Create<TContextProbe>());
  EXPECT_EQ(top->Now(), &a.Controls);
  EXPECT_EQ(grandchild->Now(), &a.Controls);
  // A control placed in the other view takes that view's context.
  TContextProbe* moved = b.Controls.AddControl("Moved", std::move(made));
  EXPECT_EQ(moved->Now(), &b.Controls);
}

TEST_F(ViewContextTest, TwoViewsSideBySideKeepTheirEventsAndRepaintsApart) {
  TProbe* inA = a.Controls.AddControl("Probe", TSmartCtrl::Create<TProbe>(&journal, "A"));
  TProbe* inB = b.Controls.AddControl("Probe", TSmartCtrl::Create<TProbe>(&journal, "B"));
  TProbe* childOfB = inB->AddItem(TSmartCtrl::Create<TProbe>(&journal, "B.child"));
  backend.Loop.RunUntilIdle();
  journal.clear();

  a.Controls.Notify("FolderChanged");
  EXPECT_EQ(journal, (TJournal{"A:event FolderChanged"}));
  journal.clear();
  b.Controls.Notify("FolderChanged");
  EXPECT_EQ(journal, (TJournal{"B:event FolderChanged", "B.child:event FolderChanged"}));

  // A child's repaint goes to its own view's window only.
  const int paintsA = a.Window->PaintCount(), paintsB = b.Window->PaintCount();
  childOfB->ReDraw();
  backend.Loop.RunUntilIdle();
  EXPECT_EQ(a.Window->PaintCount(), paintsA);
  EXPECT_EQ(b.Window->PaintCount(), paintsB + 1);

  // Focus and capture asked by a control are its own manager's.
  inA->Focus();
  childOfB->LockFocus();
  EXPECT_TRUE(a.Controls.CM_FOCUSE.Same(inA));
  EXPECT_FALSE(b.Controls.CM_FOCUSE.Same(inA));
  EXPECT_EQ(b.Controls.Captured(), childOfB);
  EXPECT_EQ(a.Controls.Captured(), nullptr);
  childOfB->UnLockFocus();
}

}  // namespace
}  // namespace ctrl
