// The bar items that are editors: the makers of the command words "QuickFilter" (the quick
// filter) and "PathEdit" (the path editor).
#pragma once

namespace ctrl {
class TControlFactory;
}

namespace controls {

void RegisterEditMakers(ctrl::TControlFactory& factory);

}  // namespace controls
