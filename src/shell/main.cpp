// Norvo: start-up. Every argument names a folder (or a file, or a file:// URI) to open in a
// tab of its own once the last session is back.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/gtk/NV_DialogViews.h"
#include "gfx/Text.h"
#include "platform/gtk/GtkBackend.h"
#include "shell/NV_NorView.h"

int main(int argc, char** argv) {
  // Fonts load on a second core while this one makes the window and the view's first parts;
  // the view's first text takes them over. They start once the display is connected: the
  // connection loads libraries, and doing both on two cores at once slows it down more than it
  // wins. (The toolkit's own theme is read after the first frame.)
  if (!platform::gtk::TGtkBackend::Connect()) {
    std::fprintf(stderr,
                 "Norvo needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not usable).\n");
    return 1;
  }
  gfx::TTextWarmUp text(shell::TNorView::StartFonts());
  auto backend = platform::gtk::TGtkBackend::Init();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  shell::TNorView view;
  view.SetDialogMaker(std::make_unique<dialogs::gtk::TGtkDialogMaker>());
  auto window = backend->CreateMainWindow(view, 900, 665);
  text.Adopt();
  // What must not be lost (the session, the placement) is stored when the display goes away.
  backend->SetDisplayLostHandler([&view] { view.Detach(); });
  view.Attach(*window);
  view.OpenArgumentsAfterSession(arguments);
  window->Show();
  backend->Loop.Run();
  view.Detach();
  window.reset();
  return 0;
}
