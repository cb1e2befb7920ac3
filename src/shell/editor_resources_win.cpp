/*
 * Loads the three rating bitmaps, gives each one a memory DC of its own, and makes the editor's
 * three fonts, then frees all of it. Each g_marks entry ties a resource name to the exported DC it
 * fills, and keeps the bitmap and the DC's previous object for the release. LoadRatingBitmaps must
 * run before CreateMarkDcs, or no bitmap gets selected.
 */
#include "shell/editor_resources_win.h"

#include "support/module_win.h"
#include "support/window_recipe_win.h"

namespace quillo {

HDC SmileDc, UnsureDc, DodgyDc;

namespace {

EditorFonts g_fonts{};

struct Mark {
  const char* resource;
  HDC* dc;
  HBITMAP bitmap;
  HGDIOBJ previous;  // what the fresh DC held before the bitmap
};
Mark g_marks[] = {{"Smile", &SmileDc, nullptr, nullptr},
                  {"Unsure", &UnsureDc, nullptr, nullptr},
                  {"Dodgy", &DodgyDc, nullptr, nullptr}};

void DeleteFont(HFONT& font) {
  if (font) DeleteObject(font);
  font = nullptr;
}

}  // namespace

void LoadRatingBitmaps() {
  for (Mark& mark : g_marks) mark.bitmap = LoadBitmapA(ModuleInstance, mark.resource);
}

EditorFonts CreateEditorFonts() {
  g_fonts.list = MakeFont("Arial", -16);
  g_fonts.button = MakeFont("Tahoma", -12);
  g_fonts.field = MakeFont("Verdana", -13);
  return g_fonts;
}

void CreateMarkDcs(HWND window) {
  HDC windowDc = GetDC(window);
  for (Mark& mark : g_marks) {
    *mark.dc = CreateCompatibleDC(windowDc);
    // Selects only when both the DC and the bitmap exist; otherwise previous stays null, so the
    // release restores nothing.
    mark.previous = *mark.dc && mark.bitmap ? SelectObject(*mark.dc, mark.bitmap) : nullptr;
  }
  ReleaseDC(window, windowDc);
}

void ReleaseEditorResources() {
  for (Mark& mark : g_marks) {
    if (*mark.dc) {
      if (mark.previous) SelectObject(*mark.dc, mark.previous);
      DeleteDC(*mark.dc);
    }
    if (mark.bitmap) DeleteObject(mark.bitmap);
    *mark.dc = nullptr;
    mark.bitmap = nullptr;
    mark.previous = nullptr;
  }
  DeleteFont(g_fonts.list);
  DeleteFont(g_fonts.button);
  DeleteFont(g_fonts.field);
}

}  // namespace quillo
