// PNG files decoded ahead of their first use. The start-up decodes its theme's pictures on a
// second core while the toolkit starts; a reader then copies the decoded picture instead of
// decoding the file again, for as long as the file stays as it was (base/FileStamp.h). The
// pictures go once the start-up is over. Any thread.
#pragma once

#include <string>

#include "gfx/Bitmap32.h"

namespace gfx {

// Decodes the ".png" files (any case) under Folder and its sub-folders, a few levels deep and
// within a budget of memory, and keeps them. Files changed in the last second, unreadable or
// damaged ones are left to their readers.
void PreloadPngFolder(const std::string& folder);
// Copies the kept picture of the file at Path into Picture; false when none is kept or the
// file changed since it was decoded.
bool CopyPreloadedPng(const std::string& path, TBitmap32& picture);
// Lets every kept picture go.
void ForgetPreloadedPngs();

}  // namespace gfx
