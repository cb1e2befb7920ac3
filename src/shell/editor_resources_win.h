// What the editor makes when it opens and frees when it closes: its three
// fonts, and the three rating bitmaps each in a memory DC of its own.
#pragma once

#include <windows.h>

#include "shell/editor_controls_win.h"

namespace quillo {

// The memory DCs the row painter copies the rating marks from (20 x 20 each);
// null while no editor is open.
extern HDC SmileDc, UnsureDc, DodgyDc;
constexpr int kMarkSize = 20;

// Loads "Smile", "Unsure" and "Dodgy" from the library.
void LoadRatingBitmaps();
// Creates the list, button and field fonts.
EditorFonts CreateEditorFonts();
// Selects each bitmap into a memory DC compatible with `window`'s DC.
void CreateMarkDcs(HWND window);
// Deletes the fonts, the bitmaps and the memory DCs (whatever was made).
void ReleaseEditorResources();

}  // namespace quillo
