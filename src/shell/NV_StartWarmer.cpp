/*
 * Starts Warm on its own thread at construction and joins that thread at destruction; Warm loads
 * the fonts, preparses the start-up's ini files and preloads its picture folders.
 */
#include "shell/NV_StartWarmer.h"

#include "config/NV_Ini.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "gfx/PngPreload.h"
#include "gfx/Text.h"

namespace shell {

TStartWarmer::TStartWarmer() : FThread(&TStartWarmer::Warm) {}

TStartWarmer::~TStartWarmer() {
  if (FThread.joinable()) FThread.join();
}

void TStartWarmer::Warm() {
  const config::TPathContext context = config::PathContextOfSettings();
  // Fonts first: the first text measured waits for the font configuration to load.
  (void)gfx::TextWidth(gfx::TFont32{}, "Norvo");
  // Each macro path resolves against the one path context taken from the settings above, for the
  // files here and the folders below alike.
  for (const char* file : {"SettingsFile:\\", "LangFile:\\", "ControlTheme:\\", "MenuFile:\\", "TypesFile:\\"})
    config::PreparseIniFile(config::ResolvePath(file, context));
  for (const char* folder : {"ControlThemePath:\\", "ButtonsTheme:\\"})
    gfx::PreloadPngFolder(config::ResolvePath(folder, context));
}

}  // namespace shell
