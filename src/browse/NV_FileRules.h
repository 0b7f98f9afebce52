// The program's own rules about folder entries, beyond what the system says of them. The
// folder model asks here while it lists a folder.
#pragma once

#include <string>

#include "browse/NV_FileData.h"
#include "config/NV_Settings.h"
#include "platform/Fs.h"

namespace data {

// Hidden: the system hides the entry (its name starts with "."), or it is one of the files a
// folder keeps for this program: its theme (ThemeData.NVS) or its picture (Folder.NVB). The
// names match exactly, as the program writes them.
bool IsHiddenEntry(const platform::Fs::TFileEntry& entry);

// The options keep the entry out of view: it is hidden and "HideHidden" is on, or it is a
// system entry and "HideSystem" is on.
bool HiddenByOptions(const TFileData& data, const config::TOptions& options);

// A program: a regular file with execute permission, or a ".desktop" launcher. A file named
// ".exe" is no program here; it opens with its default application like any other file.
bool IsProgramPath(const std::string& path);

}  // namespace data
