// Where every control family of this library tells the control factory which command words
// make its controls: the command buttons for every command of their table, the editors for
// theirs. Start-up calls it once before any control is made from a definition.
#pragma once

namespace controls {

void RegisterControlMakers();

}  // namespace controls
