// The one error boundary: whatever entry the platform calls the program through, an exception
// from the handler ends that handler only, the program goes on, and the window is repainted.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ErrorBoundary.h"
#include "platform/UiLoop.h"
#include "platform/headless/HeadlessBackend.h"

using namespace platform;
using namespace platform::headless;

namespace {

// A sink whose every handler counts its call and then throws, as a handler reading a malformed
// value does.
class TThrowingSink : public WindowEvents, public DropTarget {
 public:
  // Calls counts every handler entry, since each one throws. Paints counts only OnPaint.
  int Calls = 0;
  int Paints = 0;

  // The paint presents before it throws, so a failed paint has still handed the window a picture.
  void OnPaint(Window& window) override {
    ++Paints;
    window.Present(gfx::TBitmap32(2, 2));
    Fail();
  }
  void OnResize(int, int) override { Fail(); }
  // No return statement is needed because Fail is [[noreturn]]. The same holds for the drag
  // handlers below.
  bool OnCloseQuery() override { Fail(); }
  void OnMouseDown(TMouseButton, TShiftState, int, int) override { Fail(); }
  void OnMouseUp(TMouseButton, TShiftState, int, int) override { Fail(); }
  void OnMouseMove(TShiftState, int, int) override { Fail(); }
  void OnMouseWheel(int, TShiftState, int, int) override { Fail(); }
  void OnMouseEnter() override { Fail(); }
  void OnMouseLeave() override { Fail(); }
  void OnFocusIn() override { Fail(); }
  void OnFocusOut() override { Fail(); }
  void OnKeyDown(TVirtualKey, TShiftState) override { Fail(); }
  void OnKeyUp(TVirtualKey, TShiftState) override { Fail(); }
  void OnKeyPress(char32_t) override { Fail(); }
  TDropEffect OnDragEnter(const std::vector<std::string>&, int, int, TShiftState) override {
    Fail();
  }
  TDropEffect OnDragOver(int, int, TShiftState) override { Fail(); }
  void OnDragLeave() override { Fail(); }
  TDropEffect OnDrop(const std::vector<std::string>&, int, int, TShiftState) override { Fail(); }

 private:
  [[noreturn]] void Fail() {
    ++Calls;
    throw std::invalid_argument("'abc' is not a valid integer value");
  }
};

// The sink is both the window's event sink and its drop target. The failure reaction invalidates
// the window, so each caught failure asks for a repaint.
class ErrorBoundaryTest : public ::testing::Test {
 protected:
  ErrorBoundaryTest() {
    Window = Backend.CreateMainWindow(Sink, 200, 100);
    Window->SetDropTarget(&Sink);
    SetFailureReaction([this] { Window->Invalidate(); });
  }
  // The reaction is cleared here so that it does not outlive the fixture's window.
  ~ErrorBoundaryTest() override { SetFailureReaction(nullptr); }

  // Members are destroyed in reverse order, so Window goes first, before the Sink and Backend it
  // was made with.
  THeadlessBackend Backend;
  TThrowingSink Sink;
  std::unique_ptr<THeadlessWindow> Window;
};

}  // namespace

// The posted work throws when the loop runs it, not inside Post, so that entry's failure shows up
// only after RunUntilIdle.
TEST_F(ErrorBoundaryTest, EveryWindowEntryEndsOnlyItsHandlerAndRepaints) {
  const std::vector<std::pair<const char*, std::function<void()>>> entries = {
      {"mouse down", [&] { Window->MouseDown(TMouseButton::mbLeft, 5, 5); }},
      {"mouse up", [&] { Window->MouseUp(TMouseButton::mbLeft, 5, 5); }},
      {"mouse move", [&] { Window->MouseMove(6, 6); }},
      {"wheel", [&] { Window->Wheel(120, 5, 5); }},
      {"enter", [&] { Window->MouseEnter(); }},
      {"leave", [&] { Window->MouseLeave(); }},
      {"focus in", [&] { Window->FocusIn(); }},
      {"focus out", [&] { Window->FocusOut(); }},
      {"key down", [&] { Window->KeyDown(VK_DELETE); }},
      {"key up", [&] { Window->KeyUp(VK_DELETE); }},
      {"character", [&] { Window->Char(U'a'); }},
      {"resize", [&] { Window->Resize(300, 150); }},
      {"drag enter", [&] { EXPECT_EQ(Window->DragEnter({"/tmp/a"}, 5, 5), deNone); }},
      {"drag over", [&] { EXPECT_EQ(Window->DragOver(6, 6), deNone); }},
      {"drag leave", [&] { Window->DragLeave(); }},
      {"drop", [&] { EXPECT_EQ(Window->Drop({"/tmp/a"}, 5, 5), deNone); }},
      {"posted work", [&] { Post([] { throw std::runtime_error("posted"); }); }},
  };
  // The counts are taken just before each entry, so earlier entries do not carry over.
  // RunUntilIdle performs the repaint the reaction asked for, and that repaint throws too.
  for (const auto& [name, entry] : entries) {
    SCOPED_TRACE(name);
    const uint64_t failures = HandlerFailures();
    const int paints = Sink.Paints;
    EXPECT_NO_THROW(entry());
    Backend.Loop.RunUntilIdle();
    EXPECT_EQ(HandlerFailures(), failures + 2) << "the handler's failure, then its repaint's";
    EXPECT_EQ(Sink.Paints, paints + 1) << "one repaint, and no second one after the failed paint";
  }
  EXPECT_FALSE(LastHandlerFailure().empty());
}

// A single invalidation paints once. The paint fails, yet advancing 1000 brings no further paint.
TEST_F(ErrorBoundaryTest, AFailedPaintPresentsWhatItPaintedAndAsksForNothingMore) {
  Window->Invalidate();
  Backend.Loop.RunUntilIdle();
  EXPECT_EQ(Sink.Paints, 1);
  EXPECT_EQ(Window->Presented().Width(), 200);
  Backend.Loop.Advance(1000);
  EXPECT_EQ(Sink.Paints, 1);
}

// OnCloseQuery throws instead of answering, and the window still closes.
TEST_F(ErrorBoundaryTest, AFailingCloseQueryLetsTheWindowClose) {
  Window->RequestClose();
  EXPECT_TRUE(Window->Closed());
}

// A repeating 10-step timer advanced by 35 fires at 10, 20 and 30, which gives 3 ticks even though
// each tick throws.
TEST_F(ErrorBoundaryTest, TimersAndWorkersRequestsGoOnAfterAFailure) {
  int ticks = 0;
  Timer timer(10, true, [&] {
    ++ticks;
    throw std::runtime_error("tick");
  });
  timer.Start();
  Backend.Loop.Advance(35);
  EXPECT_EQ(ticks, 3) << "a failing tick costs that tick only";

  bool after = false;
  // RunOnUiThread is served by the loop's RunUntil below. The second request is reached only if
  // the first returned to the worker after its handler threw.
  std::thread worker([&] {
    RunOnUiThread([] { throw std::runtime_error("request"); });
    RunOnUiThread([&] { after = true; });  // the worker is not stuck in the failed request
  });
  EXPECT_TRUE(Backend.Loop.RunUntil([&] { return after; }, 5000));
  worker.join();
}

// Guarded returns whether the work completed. A non-standard exception such as 42 is recorded
// under a generic message. frNone skips the reaction, so the count stays at 1. GuardedOr returns
// its fallback of 7 when the work throws.
TEST(ErrorBoundary, GuardedReportsWhetherTheWorkFinished) {
  int reactions = 0;
  SetFailureReaction([&] { ++reactions; });
  EXPECT_TRUE(Guarded([] {}));
  EXPECT_FALSE(Guarded([] { throw 42; }));
  EXPECT_EQ(LastHandlerFailure(), "an exception of an unknown type");
  EXPECT_FALSE(Guarded([] { throw std::runtime_error("x"); }, TFailureReaction::frNone));
  EXPECT_EQ(reactions, 1) << "only the failure that asked for a repaint reacts";
  EXPECT_EQ(GuardedOr(7, [] { return 3; }), 3);
  EXPECT_EQ(GuardedOr(7, []() -> int { throw std::runtime_error("y"); }), 7);
  // This test has no fixture, so it clears the reaction it set itself.
  SetFailureReaction(nullptr);
}
