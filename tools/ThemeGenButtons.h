// The default button theme: one icon per command and the recycle bin's pictures.
#pragma once

#include <filesystem>

// Draws every command's icon ("<command>.png", 64 x 64) and the recycle bin's folder into
// ButtonsTheme (the theme's own folder, next to its hand-written theme files).
bool DrawButtonIcons(const std::filesystem::path& buttonsTheme);
