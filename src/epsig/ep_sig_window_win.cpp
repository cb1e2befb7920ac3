#include "epsig/ep_sig_window_win.h"

#include <array>
#include <vector>

#include "epsig/merge.h"
#include "epsig/pe_reader.h"
#include "support/files.h"
#include "support/open_files_win.h"
#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

// The window and its controls; null while it is closed.
HWND EpSigWnd = nullptr;
HWND FileList = nullptr;
HWND EpSigEdit = nullptr;
HWND LenEdit = nullptr;
HWND PickButton = nullptr;
HWND ScanButton = nullptr;
HWND CloseButton = nullptr;
// The examined file the window was last opened with, and the signature it
// ends with (cleared when it opens, so closing it without a Scan or Close
// hands back nothing).
std::string StartFile;
std::string MergedSig;

LRESULT CALLBACK GetEpSigWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

const WindowRecipe EpSigRecipe = {EpSigWindowClass, GetEpSigWndProc, CS_DROPSHADOW | CS_PARENTDC,
                                  WS_EX_TOOLWINDOW, WS_VISIBLE | WS_SYSMENU, 600, 400};

enum EpSigFont { TextFont, ButtonFont };
constexpr DWORD Field = WS_TABSTOP | ES_AUTOHSCROLL;
const char* const Button = ControlClassNames[ButtonClass];
const char* const Edit = ControlClassNames[EditClass];

// The files, the merged signature, and a row of the Len field and the buttons.
const ControlRow EpSigControls[] = {
    {&FileList, ControlClassNames[ListBoxClass], "", WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, Fixed(10), Fixed(10), FromEdge(-20), FromEdge(-86), TextFont},
    {&EpSigEdit, Edit, "", Field, WS_EX_CLIENTEDGE, Fixed(10), FromEdge(-66), FromEdge(-20), Fixed(21), TextFont},
    {nullptr, ControlClassNames[StaticClass], "Len :", SS_LEFTNOWORDWRAP, 0, Fixed(10), FromEdge(-35), Fixed(50), Fixed(21), TextFont},
    {&LenEdit, Edit, "120", Field, WS_EX_CLIENTEDGE, Fixed(60), FromEdge(-35), Fixed(40), Fixed(21), TextFont},
    {&PickButton, Button, "Pick Files", WS_TABSTOP | BS_PUSHBUTTON, 0, FromCentre(-130), FromEdge(-35), Fixed(80), Fixed(25), ButtonFont},
    {&ScanButton, Button, "Scan", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, FromCentre(-40), FromEdge(-35), Fixed(80), Fixed(25), ButtonFont},
    {&CloseButton, Button, "Close", WS_TABSTOP | BS_PUSHBUTTON, 0, FromCentre(50), FromEdge(-35), Fixed(80), Fixed(25), ButtonFont},
};

int ListCount() { return static_cast<int>(SendMessageA(FileList, LB_GETCOUNT, 0, 0)); }

// The path listed at `index`; empty for an empty entry or a bad index.
std::string ListEntry(int index) {
  const LRESULT length = SendMessageA(FileList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 10, '\0');
  SendMessageA(FileList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(text.find('\0'));
  return text;
}

void AddListEntry(const std::string& path) {
  SendMessageA(FileList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

void EnableScanForList() { EnableWindow(ScanButton, ListCount() > 0); }

void OnPickFiles() {
  TMultiResult picked;
  OpenFilesDialog(EpSigWnd, ExtractFolder(StartFile),
                  MakeFilter({{"PE Files", "*.EXE;*.DLL;*.SYS;*.SCR;*.CPL"}, {"Anything", "*.*"}}),
                  "Select some PE files", picked);
  if (!picked.Names.empty()) {
    SendMessageA(FileList, LB_RESETCONTENT, 0, 0);
    for (const std::string& path : SplitMultiResult(picked)) AddListEntry(path);
  } else if (picked.TooLong) {
    MessageBoxA(EpSigWnd, OpenFilesTooLongWarning, "Warning!", MB_ICONEXCLAMATION);
  }
  EnableScanForList();
}

// The entry-point signature of the file listed at `index`, with the byte
// count of the Len field (empty when the file gives none), and whether the
// file was too large to read. Warns (once per call) when the Len field asks
// for more than the maximum.
EpSigSource EpSigOfListedFile(int32_t index) {
  EpSigSource source;
  if (index < 0 || index >= ListCount()) return source;
  source.path = ListEntry(index);
  if (source.path.empty() || !IsFile(source.path)) return source;
  const FileData image = ReadFileData(source.path, 0, 0);
  source.tooLarge = image.tooLarge;
  PeEntryPoint ep;
  if (!image.block || !LocateEntryPoint(image.bytes(), image.count, ep)) return source;
  // The Len field is read, and its warning shown, only once the entry point is known.
  const EpSigLength length = EpSigLengthFromText(GetWindowString(LenEdit));
  if (length.reduced) MessageBoxA(EpSigWnd, EpSigReducedWarning, "Warning!", MB_ICONEXCLAMATION);
  source.sig = EntryPointBytesText(image.bytes(), image.count, length.count);
  return source;
}

void OnScan() {
  const int count = ListCount();
  if (count <= 0) return;
  EpSigScanResult scan;
  // A Len that asks for no bytes gets nothing from any file: say so rather
  // than blame the files.
  scan.noBytesAsked = EpSigLengthFromText(GetWindowString(LenEdit)).count == 0;
  if (!scan.noBytesAsked) {
    std::vector<EpSigSource> sources;
    sources.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) sources.push_back(EpSigOfListedFile(i));
    scan = ScanEpSigs(sources);
  }
  MergedSig = scan.merged;
  if (!MergedSig.empty()) SendMessageA(EpSigEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(MergedSig.c_str()));
  const EpSigReport report = ReportOfScan(scan);
  MessageBoxA(EpSigWnd, report.text.c_str(), report.caption.c_str(),
              report.warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION);
}

void OnClose() {
  MergedSig = CompactSigField(GetWindowString(EpSigEdit));
  SendMessageA(EpSigWnd, WM_CLOSE, 0, 0);
}

const CommandRow EpSigCommands[] = {{&PickButton, OnPickFiles}, {&ScanButton, OnScan}, {&CloseButton, OnClose}};

LRESULT CALLBACK GetEpSigWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      if (RunCommand(EpSigCommands, reinterpret_cast<HWND>(lParam))) return 0;
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RunEpSigWindow(const std::string& examinedFile, std::span<const HFONT> fonts) {
  CreateControls(EpSigWnd, EpSigControls, fonts);
  if (!examinedFile.empty()) {
    AddListEntry(examinedFile);
  } else {
    EnableWindow(ScanButton, FALSE);
  }
  SetFocus(ScanButton);
  RunWindowLoop(EpSigWnd);
}

}  // namespace

std::string ShowGetEpSig(HWND owner, const std::string& examinedFile) {
  StartFile = examinedFile;
  // What an earlier opening merged is not this opening's result.
  MergedSig.clear();
  const WindowClassScope windowClass(EpSigRecipe);
  const ScopedFont textFont(MakeFont("Tahoma", -13));
  const ScopedFont buttonFont(MakeFont("Tahoma", -12));
  EpSigWnd = CreateRecipeWindow(EpSigRecipe, " Get EP Sig..", owner);
  if (EpSigWnd) RunEpSigWindow(examinedFile, std::array<HFONT, 2>{textFont, buttonFont});
  EpSigWnd = nullptr;
  ForgetControls(EpSigControls);
  MergedSig = WithoutTrailingMasks(MergedSig);
  return MergedSig;
}

void ResetEpSigWindow() {
  StartFile.clear();
  StartFile.shrink_to_fit();
  MergedSig.clear();
  MergedSig.shrink_to_fit();
}

}  // namespace quillo
