// The pictures of the line editors in the default control theme: the plain editor (the quick
// filter and the rename editor use it) and the path editor's two looks.
#pragma once

#include <filesystem>

// Draws them into the control theme's folder ControlsTheme; false when one could not be written.
bool DrawEditorPictures(const std::filesystem::path& controlsTheme);
