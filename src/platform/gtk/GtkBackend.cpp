#include "platform/gtk/GtkBackend.h"

#include "platform/Services.h"
#include "platform/gtk/GtkDisplayErrors.h"
#include "platform/gtk/GtkPropertiesWindow.h"
#include "platform/gtk/GtkTheme.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif
#include <unistd.h>

namespace platform::gtk {

namespace {

std::function<void()> gDisplayLost;

#ifdef GDK_WINDOWING_X11
// Xlib ends the process after this returns, so it never returns: the handler saves, then the
// program leaves without the toolkit's complaint on the terminal.
int OnDisplayConnectionLost(Display*) {
  if (gDisplayLost) gDisplayLost();
  _exit(0);
}
#endif

}  // namespace

bool TGtkBackend::Connect() {
  static bool connected = false;
  if (connected) return true;
  if (!gtk_init_check(nullptr, nullptr)) return false;
  connected = true;
  TToolkitTheme::Defer();
#ifdef GDK_WINDOWING_X11
  if (GdkDisplay* display = gdk_display_get_default(); GDK_IS_X11_DISPLAY(display)) {
    XSetIOErrorHandler(OnDisplayConnectionLost);
    // Kept for the program's life: another program may destroy a window at any moment (a
    // window manager, a test driver), and a request the toolkit still makes for it is refused.
    // Such a refusal must not end the program; the window's own end follows as it should.
    gdk_x11_display_error_trap_push(display);
  }
#endif
  return true;
}

std::unique_ptr<TGtkBackend> TGtkBackend::Init() {
  if (!Connect()) return nullptr;
  return std::unique_ptr<TGtkBackend>(new TGtkBackend());
}

bool WithoutDisplayErrors(GdkDisplay* display, const std::function<void()>& call) {
#ifdef GDK_WINDOWING_X11
  if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
    gdk_x11_display_error_trap_push(display);
    call();
    return gdk_x11_display_error_trap_pop(display) == 0;
  }
#endif
  call();
  return true;
}

void TGtkBackend::SetDisplayLostHandler(std::function<void()> handler) {
  gDisplayLost = std::move(handler);
}

TGtkBackend::TGtkBackend() {
  InstallServices({&Loop, &Clip, &Dialog, &Audio, &Volumes, &Shell, &Trash, &FileOpUi, &Watcher,
                   &FileOps, &Icons});
}

TGtkBackend::~TGtkBackend() {
  gDisplayLost = nullptr;
  TGtkPropertiesWindow::CloseAll();
  UninstallServices();
}

std::unique_ptr<TGtkWindow> TGtkBackend::CreateMainWindow(WindowEvents& events, int clientWidth,
                                                          int clientHeight) {
  auto window = std::make_unique<TGtkWindow>(events, clientWidth, clientHeight);
  Dialog.SetParent(window->NativeWindow());
  FileOpUi.SetParent(window->NativeWindow());
  Shell.SetParent(window->NativeWindow());
  return window;
}

}  // namespace platform::gtk
