// Start-up and end of the units that keep state for the life of the library
// (settings, search text, dialog state). Each unit registers its reset here.
#pragma once

namespace quillo {

// Runs each unit's start-up (settings load and the like), once per load.
void StartUnits();
// Releases what the units keep for the life of the library.
void EndUnits();

}  // namespace quillo
