// The real window on a (virtual) display, driven from outside with xdotool and xclip.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "GtkTestSupport.h"
#include "gfx/Draw.h"

using namespace platform;
using namespace platform::gtk;
using gtktest::PumpUntil;
using gtktest::RunPumping;

namespace {

// Records each event as one string, such as "down 1 37,52" or "char 97", so a test can wait for an
// exact event and check the order they came in.
struct TRecordingSink : WindowEvents {
  gfx::TBitmap32 Canvas;
  int Paints = 0;
  std::vector<std::string> Events;

  // Paints counts frames so SetUp can wait for the first one, and each frame presents the same
  // Canvas that the pixel test compares against.
  void OnPaint(Window& w) override {
    ++Paints;
    w.Present(Canvas);
  }
  // The button is written as its enum value and the position in client coordinates, giving "down
  // <button> x,y".
  void OnMouseDown(TMouseButton b, TShiftState, int x, int y) override {
    Events.push_back("down " + std::to_string(int(b)) + " " + std::to_string(x) + "," +
                     std::to_string(y));
  }
  void OnMouseUp(TMouseButton b, TShiftState, int x, int y) override {
    Events.push_back("up " + std::to_string(int(b)) + " " + std::to_string(x) + "," +
                     std::to_string(y));
  }
  // Only the delta is kept; the position and shift state are ignored, so one notch up reads "wheel
  // 120".
  void OnMouseWheel(int delta, TShiftState, int, int) override {
    Events.push_back("wheel " + std::to_string(delta));
  }
  void OnKeyDown(TVirtualKey key, TShiftState) override {
    Events.push_back("keydown " + std::to_string(key));
  }
  void OnKeyUp(TVirtualKey key, TShiftState) override {
    Events.push_back("keyup " + std::to_string(key));
  }
  void OnKeyPress(char32_t ch) override {
    Events.push_back("char " + std::to_string(uint32_t(ch)));
  }

  // An exact, whole-string match anywhere in Events, so the order and any other events in between
  // do not matter.
  bool Saw(const std::string& event) const {
    for (const std::string& e : Events)
      if (e == event) return true;
    return false;
  }
};

// A canvas whose every block has its own opaque colour, so a shifted or converted frame shows.
gfx::TBitmap32 TestCanvas(int w, int h) {
  // Red is x*3 and green is y*5, each cut to a byte, and blue steps by 16-pixel block; for
  // example, pixel (20, 17) gets red 60, green 85 and blue 1*40+1 = 41.
  gfx::TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y,
                 gfx::Color32(uint8_t(x * 3), uint8_t(y * 5), uint8_t((x / 16) * 40 + y / 16)));
  return b;
}

// Each test starts with a shown, painted and focused 320x200 window that xdotool can find by its
// WindowId.
class GtkWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string& reason = gtktest::DisplayUnavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    if (!gtktest::HaveProgram("xdotool") || !gtktest::HaveProgram("xclip"))
      GTEST_SKIP() << "xdotool and xclip are needed to drive the real window (Debian packages "
                      "xdotool, xclip)";
    Backend = TGtkBackend::Init();
    ASSERT_TRUE(Backend) << "the display did not accept a connection";
    Sink.Canvas = TestCanvas(320, 200);
    // The process id in the title keeps the search from matching a window that belongs to another
    // test run.
    Title = "NorvoGtkTest" + std::to_string(getpid());
    Win = Backend->CreateMainWindow(Sink, 320, 200);
    Win->SetTitle(Title);
    Win->Show();
    // The window is searched for only after its first paint, when it is already on the display.
    ASSERT_TRUE(PumpUntil(Backend->Loop, [&] { return Sink.Paints > 0; }))
        << "the window never painted";
    // --sync makes xdotool wait until a window matches; the ^...$ anchors ask for the exact title,
    // and RunPumping keeps this process's loop running meanwhile.
    const auto found =
        RunPumping(Backend->Loop, {"xdotool", "search", "--sync", "--name", "^" + Title + "$"});
    // The first line of the output is taken, because search can print more than one id.
    WindowId = found.Output.substr(0, found.Output.find('\n'));
    ASSERT_FALSE(WindowId.empty());
    // The window takes the focus so that the keys xdotool sends reach it.
    RunPumping(Backend->Loop, {"xdotool", "windowfocus", "--sync", WindowId});
  }

  void TearDown() override {
    // The window is released before the backend that created it.
    Win.reset();
    Backend.reset();
  }

  // Args is a copy, so adding "xdotool" at the front leaves the caller's list alone; a failed
  // ASSERT here ends only this helper.
  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(RunPumping(Backend->Loop, args).ExitCode, 0);
  }

  std::unique_ptr<TGtkBackend> Backend;
  TRecordingSink Sink;
  std::unique_ptr<TGtkWindow> Win;
  std::string Title, WindowId;
};

}  // namespace

TEST_F(GtkWindowTest, ClickArrivesWithClientCoordinatesAndButton) {
  // xdotool's button 3 is expected to arrive as button value 1, at the same client position
  // (37,52).
  Xdotool({"mousemove", "--window", WindowId, "37", "52", "click", "3"});
  // Up is waited for because it follows down, so once it is seen both have arrived.
  ASSERT_TRUE(PumpUntil(Backend->Loop, [&] { return Sink.Saw("up 1 37,52"); }));
  EXPECT_TRUE(Sink.Saw("down 1 37,52"));  // mbRight
  // Two quick clicks are two single presses: double clicks are left to the control manager.
  Sink.Events.clear();
  Xdotool({"click", "--repeat", "2", "--delay", "30", "1"});
  ASSERT_TRUE(PumpUntil(Backend->Loop, [&] {
    int ups = 0;
    // rfind(prefix, 0) == 0 is a prefix test, so "up 0" counts every left-button release whatever
    // its position.
    for (auto& e : Sink.Events) ups += e.rfind("up 0", 0) == 0;
    return ups == 2;
  }));
  int downs = 0;
  for (auto& e : Sink.Events) downs += e.rfind("down 0", 0) == 0;
  EXPECT_EQ(downs, 2);
}

// The window tells the desktop's double-click distance as the desktop changes it.
TEST_F(GtkWindowTest, TheDoubleClickDistanceIsTheDesktopsSetting) {
  GtkSettings* settings = gtk_settings_get_default();
  ASSERT_NE(settings, nullptr);
  gint old = 0;
  g_object_get(settings, "gtk-double-click-distance", &old, nullptr);
  // Zero is included to show that an off setting is passed on as it is, not replaced.
  for (const gint distance : {3, 17, 0}) {
    g_object_set(settings, "gtk-double-click-distance", distance, nullptr);
    // This is read right after the set, with no pumping, so the window must take the value from
    // the live settings.
    EXPECT_EQ(Win->DoubleClickDistance(), distance);
  }
  // The old value is put back so later tests see the desktop's own distance.
  g_object_set(settings, "gtk-double-click-distance", old, nullptr);
}

TEST_F(GtkWindowTest, KeyArrivesAsVirtualKeyAndCharacter) {
  // The letter key gives virtual key 65 (the upper-case code) and then the character 97.
  Xdotool({"key", "a"});
  ASSERT_TRUE(PumpUntil(Backend->Loop, [&] { return Sink.Saw("keyup 65"); }));
  // The size is checked first so the indexing below stays inside Events.
  ASSERT_GE(Sink.Events.size(), 2u);
  EXPECT_EQ(Sink.Events[0], "keydown 65");
  EXPECT_EQ(Sink.Events[1], "char 97");
  Sink.Events.clear();
  Xdotool({"key", "Tab", "Left", "F2"});  // keys GTK would otherwise use for focus moves
  // F2 is sent last, so its key-up (113) means Tab (9) and Left (37) have been handled.
  ASSERT_TRUE(PumpUntil(Backend->Loop, [&] { return Sink.Saw("keyup 113"); }));
  EXPECT_TRUE(Sink.Saw("keydown 9"));
  EXPECT_TRUE(Sink.Saw("keydown 37"));
}

TEST_F(GtkWindowTest, OneWheelNotchIs120) {
  // X buttons 4 and 5 are the wheel's up and down notches; up is the positive delta.
  Xdotool({"mousemove", "--window", WindowId, "100", "100", "click", "4"});
  ASSERT_TRUE(PumpUntil(Backend->Loop, [&] { return Sink.Saw("wheel 120"); }));
  Xdotool({"click", "5"});
  ASSERT_TRUE(PumpUntil(Backend->Loop, [&] { return Sink.Saw("wheel -120"); }));
  int wheels = 0;
  for (auto& e : Sink.Events) wheels += e.rfind("wheel", 0) == 0;
  EXPECT_EQ(wheels, 2);  // no notch counted twice
}

TEST_F(GtkWindowTest, PresentedFrameEqualsTheCanvas) {
  // This forces a paint now; the capture is then retried until it has the full width.
  Win->RedrawSync(nullptr);
  gfx::TBitmap32 shown;
  ASSERT_TRUE(PumpUntil(Backend->Loop,
                        [&] { return Win->CaptureClientArea(shown) && shown.Width() == 320; }));
  ASSERT_EQ(shown.Height(), 200);
  int different = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) different += shown.Pixel(x, y) != Sink.Canvas.Pixel(x, y);
  EXPECT_EQ(different, 0);
}

TEST_F(GtkWindowTest, TextAndFileListsSurviveTheClipboard) {
  // xclip reads the text as another program would; RunPumping lets this process answer xclip while
  // it waits.
  TheClipboard().SetText("Norvo ünïcode ✓");
  EXPECT_EQ(RunPumping(Backend->Loop, {"xclip", "-selection", "clipboard", "-o"}).Output,
            "Norvo ünïcode ✓");

  for (TFileClipOp op : {TFileClipOp::fcCopy, TFileClipOp::fcCut}) {
    TheClipboard().SetFiles({{"/tmp/a b.txt", "/srv/ü/two"}, op});
    const std::string word = op == TFileClipOp::fcCut ? "cut" : "copy";
    // The first line is the operation word, followed by the paths as URIs one per line, with no
    // newline at the end; a space becomes %20 and ü its UTF-8 bytes %C3%BC.
    EXPECT_EQ(RunPumping(Backend->Loop, {"xclip", "-selection", "clipboard", "-o", "-t",
                                         "x-special/gnome-copied-files"})
                  .Output,
              word + "\nfile:///tmp/a%20b.txt\nfile:///srv/%C3%BC/two");
    // In a uri-list, each URI ends with CRLF, and the operation is not given.
    EXPECT_EQ(
        RunPumping(Backend->Loop, {"xclip", "-selection", "clipboard", "-o", "-t", "text/uri-list"})
            .Output,
        "file:///tmp/a%20b.txt\r\nfile:///srv/%C3%BC/two\r\n");
    TClipFiles back;
    ASSERT_TRUE(TheClipboard().GetFiles(back));
    EXPECT_EQ(back.Op, op);
    EXPECT_EQ(back.Paths, (std::vector<std::string>{"/tmp/a b.txt", "/srv/ü/two"}));
  }

  // A list another program put there as a plain uri-list, with a URI that is not a file.
  {
    // The file list is replaced first, so a list that is read back can only have come from xclip.
    TheClipboard().SetText("no files here");  // until the other program takes the clipboard
    // With -quiet, xclip stays in the foreground and owns the clipboard while the child runs.
    gtktest::TBackgroundChild owner(
        {"xclip", "-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i"},
        "file:///x/one\r\nhttps://example.org/\r\nfile:///x/two\r\n");
    TClipFiles back;
    // This is polled because xclip takes the clipboard some time after it starts.
    ASSERT_TRUE(PumpUntil(Backend->Loop, [&] { return TheClipboard().GetFiles(back); }));
    // A plain uri-list carries no operation and reads as a copy; the https entry is dropped.
    EXPECT_EQ(back.Op, TFileClipOp::fcCopy);
    EXPECT_EQ(back.Paths, (std::vector<std::string>{"/x/one", "/x/two"}));
  }
  // The owner is gone: the clipboard reads as empty.
  TClipFiles none;
  EXPECT_FALSE(TheClipboard().GetFiles(none));
  EXPECT_EQ(TheClipboard().GetText(), "");
}

namespace {
// Answers drags with a fixed effect and records what it hears.
struct TRecordingDropTarget : DropTarget {
  TDropEffect Answer = deCopy;
  std::vector<std::string> Calls;
  std::vector<std::string> EnterPaths, DropPaths;

  TDropEffect OnDragEnter(const std::vector<std::string>& paths, int, int, TShiftState) override {
    Calls.push_back("enter");
    EnterPaths = paths;
    return Answer;
  }
  TDropEffect OnDragOver(int, int, TShiftState) override {
    // Repeated overs are stored as one entry, so a good drag records enter, over, drop.
    if (Calls.empty() || Calls.back() != "over") Calls.push_back("over");
    return Answer;
  }
  void OnDragLeave() override { Calls.push_back("leave"); }
  TDropEffect OnDrop(const std::vector<std::string>& paths, int, int, TShiftState) override {
    Calls.push_back("drop");
    DropPaths = paths;
    return Answer;
  }
};
}  // namespace

// The window drags files onto itself: its drag source and its drop target talk through the
// display as with any other program.
TEST_F(GtkWindowTest, FileDragOutAndDropInReportTheEffectPerformed) {
  TRecordingDropTarget target;
  Win->SetDropTarget(&target);
  const std::vector<std::string> paths{"/tmp/one.txt", "/tmp/two words.png"};
  for (TDropEffect answer : {deCopy, deNone}) {
    // Assigning a fresh value keeps the same object, whose address the window already holds, while
    // clearing the last round's records.
    target = TRecordingDropTarget{};
    target.Answer = answer;
    // The button is held down so the drag starts from a real press, as a user's drag would.
    Xdotool({"mousemove", "--window", WindowId, "40", "40", "mousedown", "1"});
    ASSERT_TRUE(PumpUntil(Backend->Loop, [&] { return Sink.Saw("down 0 40,40"); }));
    Sink.Events.clear();
    // The pointer moves and lets go while the drag loop runs.
    gtktest::TBackgroundChild mover(
        {"xdotool", "sleep", "0.3", "mousemove", "--window", WindowId, "120", "90", "sleep", "0.3",
         "mousemove", "--window", WindowId, "140", "100", "sleep", "0.3", "mouseup", "1"},
        "");
    // This blocks until the button is released and returns the effect the target gave, from copy
    // or move.
    const TDropEffect performed = Win->StartFileDrag(paths, deCopy | deMove);
    // The predicate is never true, so this pumps for the full 300 ms.
    PumpUntil(
        Backend->Loop, [] { return false; }, 300);  // a held-back leave would arrive now
    EXPECT_EQ(performed, answer);
    ASSERT_FALSE(target.Calls.empty());
    EXPECT_EQ(target.Calls.front(), "enter");
    EXPECT_EQ(target.EnterPaths, paths);
    if (answer == deNone) {
      // A refused drag is not dropped: the target hears it leave.
      EXPECT_EQ(target.Calls.back(), "leave");
      EXPECT_TRUE(target.DropPaths.empty());
    } else {
      EXPECT_EQ(target.Calls.back(), "drop") << "a drop is never reported as a leave";
      EXPECT_EQ(target.DropPaths, paths);
    }
  }
  // The target is unset before it goes out of scope.
  Win->SetDropTarget(nullptr);
}

// A modal message box answers with the button pressed; the keyboard reaches it.
TEST_F(GtkWindowTest, MessageBoxReturnsTheButtonPressed) {
  const std::string caption = "NorvoQuestion" + std::to_string(getpid());
  struct TCase {
    std::string key;
    TMsgResult expected;
  } cases[] = {{"Return", TMsgResult::mrYes}, {"Escape", TMsgResult::mrNo}};
  for (const TCase& c : cases) {
    // Presses the key until the box is gone: a key sent before the box takes input is lost.
    const std::string press =
        "for i in $(seq 100); do id=$(xdotool search --name '^" + caption +
        "$' | head -n 1); if [ -n \"$id\" ]; then xdotool windowfocus $id key " + c.key +
        "; fi; sleep 0.2; done";
    // The presser starts before MessageBox because MessageBox does not return until a button is
    // chosen.
    gtktest::TBackgroundChild answer({"sh", "-c", press}, "");
    EXPECT_EQ(TheDialogs().MessageBox("Replace the file?", caption, TMsgButtons::mbYesNo,
                                      TMsgKind::mkQuestion),
              c.expected)
        << c.key;
  }
}
