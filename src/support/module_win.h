// The library's own instance handle: resources, window classes and dialogs
// always come from the DLL, never from the host executable.
#pragma once

#include <windows.h>

namespace quillo {

extern HINSTANCE ModuleInstance;

}  // namespace quillo
