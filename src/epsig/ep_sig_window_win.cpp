#include "epsig/ep_sig_window_win.h"

#include <vector>

#include "epsig/merge.h"
#include "epsig/pe_reader.h"
#include "support/files.h"
#include "support/module_win.h"
#include "support/open_files_win.h"
#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

HWND EpSigWnd = nullptr;
HWND FileList = nullptr;
HWND EpSigEdit = nullptr;
HWND LenEdit = nullptr;
HWND PickButton = nullptr;
HWND ScanButton = nullptr;
HWND CloseButton = nullptr;
std::string StartFile;
std::string MergedSig;

namespace {

constexpr const char* kClassName = "GetEPSigWindowClass";
constexpr int kWidth = 600;
constexpr int kHeight = 400;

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

// The listed file's entry-point signature, and whether it was too large to read.
EpSigSource SourceOfListedFile(int32_t index) {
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
    for (int i = 0; i < count; ++i) sources.push_back(SourceOfListedFile(i));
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

void CreateControls(HWND window, HFONT textFont, HFONT buttonFont) {
  RECT client;
  GetClientRect(window, &client);
  const int cw = client.right - client.left;
  const int ch = client.bottom - client.top;
  constexpr DWORD kTab = WS_TABSTOP;
  FileList = MakeControl(window, ControlClassNames[ListBoxClass], "", WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT,
                         WS_EX_CLIENTEDGE, 10, 10, cw - 20, ch - 86, textFont);
  EpSigEdit = MakeControl(window, ControlClassNames[EditClass], "", kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 10, ch - 66,
                          cw - 20, 21, textFont);
  MakeControl(window, ControlClassNames[StaticClass], "Len :", SS_LEFTNOWORDWRAP, 0, 10, ch - 35, 50, 21, textFont);
  LenEdit = MakeControl(window, ControlClassNames[EditClass], "120", kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 60, ch - 35,
                        40, 21, textFont);
  PickButton = MakeControl(window, ControlClassNames[ButtonClass], "Pick Files", kTab | BS_PUSHBUTTON, 0, cw / 2 - 130,
                           ch - 35, 80, 25, buttonFont);
  ScanButton = MakeControl(window, ControlClassNames[ButtonClass], "Scan", kTab | BS_DEFPUSHBUTTON, 0, cw / 2 - 40,
                           ch - 35, 80, 25, buttonFont);
  CloseButton = MakeControl(window, ControlClassNames[ButtonClass], "Close", kTab | BS_PUSHBUTTON, 0, cw / 2 + 50,
                            ch - 35, 80, 25, buttonFont);
}

}  // namespace

std::string EpSigOfListedFile(int32_t index) { return SourceOfListedFile(index).sig; }

LRESULT CALLBACK GetEpSigWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND: {
      const HWND sender = reinterpret_cast<HWND>(lParam);
      if (sender == nullptr) break;
      if (sender == PickButton) {
        OnPickFiles();
        return 0;
      }
      if (sender == ScanButton) {
        OnScan();
        return 0;
      }
      if (sender == CloseButton) {
        OnClose();
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

std::string ShowGetEpSig(HWND owner, const std::string& examinedFile) {
  StartFile = examinedFile;
  // What an earlier opening merged is not this opening's result.
  MergedSig.clear();
  RegisterWindowClass(kClassName, GetEpSigWndProc, CS_DROPSHADOW | CS_PARENTDC);
  HFONT textFont = MakeFont("Tahoma", -13);
  HFONT buttonFont = MakeFont("Tahoma", -12);
  const POINT at = CenteredOrigin(kWidth, kHeight);
  EpSigWnd = CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, " Get EP Sig..", WS_VISIBLE | WS_SYSMENU, at.x, at.y,
                             kWidth, kHeight, owner, nullptr, ModuleInstance, nullptr);
  if (EpSigWnd) {
    CreateControls(EpSigWnd, textFont, buttonFont);
    if (!examinedFile.empty()) {
      AddListEntry(examinedFile);
    } else {
      EnableWindow(ScanButton, FALSE);
    }
    SetFocus(ScanButton);
    RunWindowLoop(EpSigWnd);
  }
  EpSigWnd = FileList = EpSigEdit = LenEdit = PickButton = ScanButton = CloseButton = nullptr;
  MergedSig = WithoutTrailingMasks(MergedSig);
  if (textFont) DeleteObject(textFont);
  if (buttonFont) DeleteObject(buttonFont);
  UnregisterWindowClass(kClassName);
  return MergedSig;
}

void ResetEpSigWindow() {
  StartFile.clear();
  StartFile.shrink_to_fit();
  MergedSig.clear();
  MergedSig.shrink_to_fit();
}

}  // namespace quillo
