/*
 * Finds the module's resource of type 24 named "MANIFEST" in any case, takes its first language,
 * and returns its loaded bytes and size. The enumeration callbacks share one TFound through their
 * param value; a callback that returns FALSE stops its walk.
 */
#include "options/manifest_win.h"

#include <windows.h>

#include "support/module_win.h"
#include "support/text.h"

namespace quillo {

namespace {

constexpr const char* ManifestName = "MANIFEST";
LPCSTR const ManifestType = MAKEINTRESOURCEA(24);

struct TFound {
  HRSRC resource = nullptr;
};

BOOL CALLBACK TakeFirstLanguage(HMODULE module, LPCSTR type, LPCSTR name, WORD language, LONG_PTR param) {
  reinterpret_cast<TFound*>(param)->resource = FindResourceExA(module, type, name, language);
  // FALSE ends the language walk after the first language reported.
  return FALSE;
}

BOOL CALLBACK MatchName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) {
  if (IS_INTRESOURCE(name) || CompareNoCase(name, ManifestName) != 0) return TRUE;
  EnumResourceLanguagesA(module, type, name, TakeFirstLanguage, param);
  // Name walking goes on only while no resource has been found.
  return reinterpret_cast<TFound*>(param)->resource == nullptr;
}

}  // namespace

const void* ManifestResource(size_t* size) {
  TFound found;
  EnumResourceNamesA(ModuleInstance, ManifestType, MatchName, reinterpret_cast<LONG_PTR>(&found));
  if (!found.resource) return nullptr;
  HGLOBAL loaded = LoadResource(ModuleInstance, found.resource);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return nullptr;
  *size = SizeofResource(ModuleInstance, found.resource);
  return bytes;
}

}  // namespace quillo
