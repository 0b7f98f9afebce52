/*
 * Builds the about window when it is created: a logo, a text box filled from an about file, and
 * two labels. The second label opens the product page through the desktop shell when it is
 * left-clicked. On_Create places every child at a fixed position. When no about file exists it
 * stops before loading the text or adding the labels, so the window shows only the logo and an
 * empty box.
 */
#include "windows/NV_AboutWindow.h"

#include "config/NV_Entries.h"
#include "config/NV_Format.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_PathMacros.h"
#include "config/NV_System.h"
#include "platform/Shell.h"

namespace windows {

namespace {

constexpr const char* kLabelFont = "Name(Calibri), Color($6B6B6B), Size(10), Bold(0)";
constexpr const char* kLinkFont = "Name(Calibri), Color($DE6F2F), Size(10), Bold(0)";

// The about text of the language in use, else the English one; empty when neither is there.
std::string AboutFile() {
  // The first candidate that resolves to an existing file wins, so the language's own file is
  // preferred over the English one. The returned string is the path as written in the list, not
  // the resolved one.
  for (const char* file : {"About:\\", "DataPath:\\Language\\English.NVA"})
    if (config::PathExists(config::ResolvePath(file), config::TPathKind::pkFile)) return file;
  return {};
}

}  // namespace

TAboutWindow::~TAboutWindow() = default;

void TAboutWindow::On_Create() {
  TSmartWindow::On_Create();
  SC_ID = "AboutWindow:" + config::RandomDigits();
  SC_FIT_MODE = ctrl::fmBoth;
  SC_ALIGN = ctrl::asNone;
  SC_WIDTH = 600;
  SC_HEIGHT = 360;
  SetTitle(config::Localized("AboutWindow", "Caption", "Про Norvo"));
  auto logo = ctrl::TSmartCtrl::Create<controls::TImageBox>();
  config::TResizeParams fit;
  fit.ResizeType = config::TResizeMode::rmStretchProp;
  logo->LoadFromFile("ControlThemePath:\\Custom\\NVLogo.png", fit);
  AddChild(std::move(logo), 18, 285);

  auto text = ctrl::TSmartCtrl::Create<controls::TTextBox>();
  text->SC_WIDTH = 560;
  text->SC_HEIGHT = 240;
  TextBox = AddChild(std::move(text), 18, 40);
  const std::string about = AboutFile();
  // Both labels depend on this early return, so they appear only when some about text could be
  // loaded.
  if (about.empty()) return;  // no text, no version and no link
  TextBox->LoadFromFile(about);
  AddLabel("Version", kVersion, 290);
  AddLabel("WebPage", kWebPage, 310);
}

void TAboutWindow::AddLabel(const char* id, const char* caption, int y) {
  auto label = ctrl::TSmartCtrl::Create<controls::TLabelBox>();
  label->SetID(id);
  // Only the label with ID "WebPage" gets the link font entry and the hand cursor; every other
  // label reads the "Label" entry with its own default.
  const bool link = std::string_view(id) == "WebPage";
  gfx::TFont32 font;
  config::LoadFontEntry(font, "ControlTheme:\\", "AboutWindow", link ? "Link" : "Label",
                        link ? kLinkFont : kLabelFont);
  label->SetFont(font);
  label->SetCaption(caption);
  if (link) label->lbCursor = platform::TCursorKind::ckHand;
  AddChild(std::move(label), 100, y);
}

void TAboutWindow::On_Show() {
  TSmartWindow::On_Show();
  if (TextBox != nullptr) TextBox->SetVisible(true);
}

ctrl::TSmartCtrl* TAboutWindow::Item_MouseUp(ctrl::TSmartCtrl* smartCtrl, ctrl::TMouseButton button,
                                             ctrl::TShiftState shift, int x, int y) {
  // The weak reference notices if the base handler destroys the clicked child, so smartCtrl is
  // read only while it still lives.
  ctrl::Weak<TSmartCtrl> child(smartCtrl);
  ctrl::TSmartCtrl* handled = TSmartWindow::Item_MouseUp(smartCtrl, button, shift, x, y);
  if (child.Get() != nullptr && smartCtrl->SC_ID == "WebPage" &&
      button == ctrl::TMouseButton::mbLeft) {
    std::string error;
    // Any error text from opening the page is collected into a local string and then dropped.
    platform::TheShell().Open(kWebPage, error);
  }
  return handled;
}

}  // namespace windows
