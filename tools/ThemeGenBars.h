// The default control theme's pictures of the menu, the three item bars, the tab strip and the
// close button of skinned windows.
#pragma once

#include <filesystem>

// Draws them into ControlsTheme (the control theme's own folder, next to its ThemeData.NVS).
bool DrawBarPictures(const std::filesystem::path& controlsTheme);
