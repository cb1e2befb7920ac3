// "Download UserDB" against a loopback server the tests start themselves: a
// whole body replaces UserDB.ZIP; a 404, a body cut short, a refused
// connection or a file that cannot be written each say so and leave the older
// UserDB.ZIP as it was; the label shows the bytes while data arrives; closing
// the window mid-download ends it.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>

#include "options_http_server.h"
#include "options_test_support.h"

using namespace gui;

namespace {

constexpr const char* kCannot = "Cannot download UserDB .. :(";
constexpr const char* kOlderZip = "PK\x03\x04 the zip from last week";

// A body with every byte value in it, zeros included.
std::string ZipBody(size_t size) {
  std::string body = "PK\x03\x04";
  for (size_t i = body.size(); i < size; ++i) body.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  return body;
}

bool NoTemporaryFileLeft() { return !FileExists(ZipFile() + ".new~"); }

// Compared as a whole, without printing a binary body on failure.
bool ZipHolds(const std::string& bytes) { return ReadFileBytes(ZipFile()) == bytes; }

// Threads of this process that started in the plug-in's code.
int PluginThreads() {
  using QueryThread = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  static const auto query = reinterpret_cast<QueryThread>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
  MODULEINFO dll = {};
  if (!query || !GetModuleInformation(GetCurrentProcess(), LoadPlugin().module, &dll, sizeof dll)) return -1;
  const auto* begin = static_cast<const char*>(dll.lpBaseOfDll);
  const auto* end = begin + dll.SizeOfImage;
  int count = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
    const char* start = nullptr;
    constexpr int kStartAddress = 9;  // ThreadQuerySetWin32StartAddress
    if (thread && query(thread, kStartAddress, &start, sizeof start, nullptr) == 0 && start >= begin && start < end)
      ++count;
    if (thread) CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return count;
}

// Points the download at `url` for the library that the next run loads.
void UseDownloadUrl(const std::string& url) {
  DeleteSettingsKey();
  WriteSetting("DownloadUrl", url);
}

}  // namespace

TEST(OptionsDownload, AWholeBodyReplacesTheOlderZipAndFailuresLeaveItAlone) {
  const std::string body = ZipBody(5000);
  LoopbackServer server(body);
  ASSERT_TRUE(server.ok());
  UseDownloadUrl(server.Url());
  WriteFileBytes(ZipFile(), kOlderZip);
  const int result = RunEditor([&] {
    OptionsWindow o = OpenOptions(OpenedEditor());
    ASSERT_NE(o.statusLabel, nullptr);
    HWND download = o.Button("Download UserDB");

    const struct {
      const char* what;
      Answer answer;
    } failures[] = {{"error page", Answer::NotFound}, {"body cut short", Answer::CutShort}};
    for (const auto& f : failures) {
      server.SetAnswer(f.answer);
      SetWindowTextA(o.statusLabel, "");
      Click(download);
      EXPECT_TRUE(WaitForText(o.statusLabel, kCannot)) << f.what;
      EXPECT_EQ(FindTopWindow("#32770"), nullptr) << f.what << ": no message box";
      EXPECT_TRUE(ZipHolds(kOlderZip)) << f.what;
      EXPECT_TRUE(NoTemporaryFileLeft()) << f.what;
    }

    // The temporary file cannot be made: the older zip stays too.
    server.SetAnswer(Answer::Whole);
    ASSERT_TRUE(CreateDirectoryA((ZipFile() + ".new~").c_str(), nullptr));
    SetWindowTextA(o.statusLabel, "");
    Click(download);
    EXPECT_TRUE(WaitForText(o.statusLabel, kCannot));
    EXPECT_TRUE(ZipHolds(kOlderZip));
    RemoveDirectoryA((ZipFile() + ".new~").c_str());

    Click(download);
    MessageBoxInfo box = WaitForMessageBox();
    EXPECT_EQ(box.caption, "Info");
    EXPECT_EQ(box.text, "Saved UserDB.ZIP to " + HostFolder() +
                            "\r\nExtract the UserDB.TXT and drop it onto the Quillo main window to import the "
                            "signatures!");
    EXPECT_EQ(GetWindow(box.window, GW_OWNER), o.window);
    EXPECT_EQ(Text(o.statusLabel), "Downloaded UserDB.ZIP .. :)");
    AnswerMessageBox(box, "OK");
    EXPECT_TRUE(ZipHolds(body));
    EXPECT_TRUE(NoTemporaryFileLeft());
    EXPECT_EQ(server.Requests(), 4);
    PostClose(GetWindow(o.window, GW_OWNER));
  });
  EXPECT_EQ(result, 1);
  DeleteSettingsKey();
}

TEST(OptionsDownload, ARefusedConnectionSaysSoAndKeepsTheOlderZip) {
  UseDownloadUrl("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/UserDB.zip");
  WriteFileBytes(ZipFile(), kOlderZip);
  const int result = RunEditor([] {
    OptionsWindow o = OpenOptions(OpenedEditor());
    Click(o.Button("Download UserDB"));
    EXPECT_TRUE(WaitForText(o.statusLabel, kCannot, 30000));
    EXPECT_EQ(FindTopWindow("#32770"), nullptr);
    PostClose(GetWindow(o.window, GW_OWNER));
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(ZipHolds(kOlderZip));
  DeleteSettingsKey();
}

TEST(OptionsDownload, TheLabelCountsTheBytesAndTheWindowStaysResponsive) {
  const std::string body = ZipBody(4000);
  LoopbackServer server(body);
  ASSERT_TRUE(server.ok());
  server.SetAnswer(Answer::Held);
  UseDownloadUrl(server.Url());
  const int result = RunEditor([&] {
    Editor e = OpenedEditor();
    OptionsWindow o = OpenOptions(e);
    Click(o.Button("Download UserDB"));
    EXPECT_TRUE(WaitForText(o.statusLabel, "Received 2000 bytes .."));
    // Answering messages while data is awaited; a second press starts nothing.
    Click(o.Button("Download UserDB"));
    Click(o.Button("Stay On Top"));
    EXPECT_TRUE(WaitForText(o.onTopLabel, "Yes", 2000));
    Screenshot(o.window, "options_downloading");
    server.Release();
    MessageBoxInfo box = WaitForMessageBox();
    EXPECT_EQ(box.caption, "Info") << Text(o.statusLabel);
    AnswerMessageBox(box, "OK");
    EXPECT_TRUE(ZipHolds(body));
    EXPECT_EQ(server.Requests(), 1);
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
  DeleteSettingsKey();
}

TEST(OptionsDownload, ClosingTheEditorMidDownloadEndsItAndKeepsTheOlderZip) {
  LoopbackServer server(ZipBody(4000));
  ASSERT_TRUE(server.ok());
  server.SetAnswer(Answer::Held);
  UseDownloadUrl(server.Url());
  WriteFileBytes(ZipFile(), kOlderZip);
  const auto start = std::chrono::steady_clock::now();
  const int result = RunEditor([&] {
    Editor e = OpenedEditor();
    OptionsWindow o = OpenOptions(e);
    Click(o.Button("Download UserDB"));
    EXPECT_TRUE(WaitForText(o.statusLabel, "Received 2000 bytes .."));
    EXPECT_EQ(PluginThreads(), 1) << "the download's worker";
    PostClose(e.window);
    EXPECT_TRUE(WaitForWindowGone(e.window));
  });
  EXPECT_EQ(result, 1);
  // The held answer is never released: the run can only have ended because
  // the download was abandoned, not because the data came or timed out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_EQ(PluginThreads(), 0);
  EXPECT_TRUE(ZipHolds(kOlderZip));
  EXPECT_TRUE(NoTemporaryFileLeft());
  DeleteSettingsKey();
}
