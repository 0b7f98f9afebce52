// The pictures of the customize and about windows of the default control theme: the folder
// customize window's button tiles, page icons, preview frame and corner arrows, and the logo.
#pragma once

#include <filesystem>

namespace themegen {

// Draws them into the control theme's folder ControlsTheme; false when one is not written.
bool DrawWindowPictures(const std::filesystem::path& controlsTheme);

}  // namespace themegen
