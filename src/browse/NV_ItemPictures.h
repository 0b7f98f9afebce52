// The pictures the tiles and group headers of the file view are drawn with, loaded from the
// control theme into a skin buffer under the names the items ask for ("ItemNormalBack",
// "GroupHotBack", "ItemNew" ...), with the tip's picture and font beside them.
#pragma once

namespace ctrl {
class TSkinBuffer;
}

namespace data {

// Loads every picture and the tip's font; a picture the theme lacks is left out.
void LoadItemPictures(ctrl::TSkinBuffer& skin);

}  // namespace data
