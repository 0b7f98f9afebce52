// The pictures of the pickers and boxes of the default control theme: the thumbnail frames, the
// slider, the colour wheel and the text box.
#pragma once

#include <filesystem>

namespace themegen {

// Draws them into the control theme's folder ControlsTheme; false when one is not written.
bool DrawPickerPictures(const std::filesystem::path& controlsTheme);

}  // namespace themegen
