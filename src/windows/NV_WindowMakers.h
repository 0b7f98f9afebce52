// Hands the customize and about windows to the holders that open them.
#pragma once

namespace windows {

// The holders make their customize and about windows from here on.
void InstallWindowMakers();
// The holders make no windows any more.
void RemoveWindowMakers();

}  // namespace windows
