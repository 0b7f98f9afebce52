// A folder's own look as a user stored it: four fonts and a corner, for the tests of what may
// and may not be written over them while the look is still loading.
#pragma once

#include <string_view>

#include "config/NV_Entries.h"
#include "gfx/Font.h"

namespace fstest {

inline constexpr const char* kStoredLook =
    "[FileHolder]\n"
    "Image(Background)=Align(BottomRight)\n"
    "Font(Item.Normal)=Name(Alpha), Color($010203), Size(9), Bold(0), Italic(0)\n"
    "Font(Item.Hot)=Name(Beta), Color($040506), Size(13), Bold(0), Italic(1)\n"
    "Font(Item.Selected)=Name(Gamma), Color($070809), Size(15), Bold(1), Italic(0)\n"
    "Font(Item.HotSelected)=Name(Delta), Color($0A0B0C), Size(17), Bold(1), Italic(1)\n";

// The font a font entry's text describes.
inline gfx::TFont32 FontOf(std::string_view spec) {
  gfx::TFont32 font;
  config::ApplyFontSpec(font, spec);
  return font;
}

}  // namespace fstest
