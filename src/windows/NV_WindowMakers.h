// Hands the customize and about windows to the holders that open them.
#pragma once

namespace ctrl {
class TViewContext;
}

namespace windows {

// The holders of the view of Context make their customize and about windows from here on.
void InstallWindowMakers(ctrl::TViewContext& context);

}  // namespace windows
