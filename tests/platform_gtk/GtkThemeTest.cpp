// The toolkit's theme after a deferred start: the toolkit's own windows are never shown
// without it, the self-drawn main window does not wait for it, and the user's choice of theme
// is the one read. Each case needs a process whose toolkit has not started yet (ctest runs
// every test in a process of its own).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "GtkTestSupport.h"
#include "gfx/Bitmap32.h"
#include "platform/gtk/GtkTheme.h"

using namespace platform;
using namespace platform::gtk;

namespace {

struct TPaintingSink : WindowEvents {
  gfx::TBitmap32 Canvas{64, 48};
  int Paints = 0;
  void OnPaint(Window& w) override {
    ++Paints;
    w.Present(Canvas);
  }
};

// The left padding the theme gives a button: none with the empty start sheet, some with any
// real theme.
int ButtonPadding(GtkWidget* button) {
  GtkStyleContext* style = gtk_widget_get_style_context(button);
  GtkBorder padding{};
  gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
  return padding.left;
}

class ToolkitThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string& reason = gtktest::DisplayUnavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    if (gdk_display_get_default() != nullptr)
      GTEST_SKIP() << "the toolkit started earlier in this process";
  }
  void TearDown() override {
    if (Dialog) gtk_widget_destroy(Dialog);
    Backend.reset();
  }

  // A toolkit window with one button, not shown.
  GtkWidget* MakeDialog() {
    Dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    Button = gtk_button_new_with_label("OK");
    gtk_container_add(GTK_CONTAINER(Dialog), Button);
    return Dialog;
  }

  std::unique_ptr<TGtkBackend> Backend;
  GtkWidget* Dialog = nullptr;
  GtkWidget* Button = nullptr;
};

TEST_F(ToolkitThemeTest, AToolkitWindowGetsTheUsersThemeBeforeItIsShown) {
  setenv("GTK_THEME", "Adwaita", 1);
  Backend = TGtkBackend::Init();
  ASSERT_TRUE(Backend);
  EXPECT_STREQ(std::getenv("GTK_THEME"), "Adwaita")
      << "the user's choice reaches the programs we start";
  ASSERT_TRUE(TToolkitTheme::Deferred());
  MakeDialog();
  // Styles taken before the show (as a dialog measuring its text does) are taken again.
  EXPECT_EQ(ButtonPadding(Button), 0) << "the start sheet styles nothing";
  gtk_widget_show_all(Dialog);
  EXPECT_FALSE(TToolkitTheme::Deferred());
  EXPECT_GT(ButtonPadding(Button), 0) << "shown with the real theme, not restyled a frame later";
  unsetenv("GTK_THEME");
}

TEST_F(ToolkitThemeTest, TheMainWindowShowsWithoutTheThemeAndItLoadsAfterTheFirstFrame) {
  unsetenv("GTK_THEME");
  Backend = TGtkBackend::Init();
  ASSERT_TRUE(Backend);
  EXPECT_EQ(std::getenv("GTK_THEME"), nullptr) << "nothing left in the environment";
  TPaintingSink sink;
  auto window = Backend->CreateMainWindow(sink, 64, 48);
  window->Show();
  EXPECT_TRUE(TToolkitTheme::Deferred()) << "the self-drawn window does not need the theme";
  ASSERT_TRUE(gtktest::PumpUntil(Backend->Loop, [&] { return !TToolkitTheme::Deferred(); }))
      << "the theme was not read after the first frame";
  EXPECT_GT(sink.Paints, 0);
  MakeDialog();
  EXPECT_GT(ButtonPadding(Button), 0) << "the desktop's theme is read";
}

TEST_F(ToolkitThemeTest, AStartWithOtherThreadsRunningReadsTheThemeAtOnce) {
  // The environment cannot be changed safely while another thread may read it.
  std::atomic<bool> stop{false};
  std::thread other([&] {
    while (!stop) std::this_thread::yield();
  });
  Backend = TGtkBackend::Init();
  stop = true;
  other.join();
  ASSERT_TRUE(Backend);
  EXPECT_FALSE(TToolkitTheme::Deferred());
  MakeDialog();
  EXPECT_GT(ButtonPadding(Button), 0);
}

}  // namespace
