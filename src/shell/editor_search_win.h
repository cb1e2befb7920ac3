// Finding signatures by name from the Find field: as the user types, and
// with the Find Next button.
#pragma once

#include <string>

namespace quillo {

// The Find field's text at the last search; outlives an editor run.
extern std::string LastFindText;

// Any notification of the Find field: searches from the top when the text
// differs from LastFindText (an empty text, or an empty store, finds row 0);
// finding nothing leaves the selection alone.
void FindInList();
// Forgets LastFindText and searches again, so the list jumps back to the
// first match after the store has changed.
void ReRunSearch();
// The next match after the selected row, wrapping to the first from the top.
void FindNext();

}  // namespace quillo
