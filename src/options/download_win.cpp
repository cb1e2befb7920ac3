#include "options/download_win.h"

#include <wininet.h>

#include <atomic>
#include <cstdlib>

#include "options/download.h"
#include "support/files.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

// No download waits longer than this for a connection or for more data.
constexpr DWORD kNetTimeoutMs = 20000;
constexpr DWORD kReadChunk = 8192;

// The running download, set by the starting thread before the worker runs.
struct TDownloadJob {
  std::string url;
  std::string target;
  std::string agent;
  HWND notify = nullptr;
  UINT doneMessage = 0;
};
TDownloadJob g_job;
HANDLE g_worker = nullptr;
std::atomic<int64_t> g_received{0};
std::atomic<bool> g_cancel{false};
std::atomic<bool> g_succeeded{false};

// The worker's Internet handles, shared with a canceller: closing them is
// what ends a connect or a read that is waiting for the network.
SRWLOCK g_handleLock = SRWLOCK_INIT;
HINTERNET g_session = nullptr;
HINTERNET g_request = nullptr;

// Keeps a fresh handle for a later cancel; false (handle closed) when the
// download has been cancelled meanwhile.
bool Publish(HINTERNET handle, HINTERNET& slot) {
  AcquireSRWLockExclusive(&g_handleLock);
  const bool keep = !g_cancel;
  if (keep) slot = handle;
  ReleaseSRWLockExclusive(&g_handleLock);
  if (!keep) InternetCloseHandle(handle);
  return keep;
}

void CloseInternetHandles() {
  AcquireSRWLockExclusive(&g_handleLock);
  if (g_request) InternetCloseHandle(g_request);
  if (g_session) InternetCloseHandle(g_session);
  g_request = g_session = nullptr;
  ReleaseSRWLockExclusive(&g_handleLock);
}

bool QueryNumber(HINTERNET request, DWORD what, int64_t& value) {
  char text[32] = {};
  DWORD size = sizeof text - 1;
  if (!HttpQueryInfoA(request, what, text, &size, nullptr)) return false;
  char* end = nullptr;
  const long long parsed = std::strtoll(text, &end, 10);
  if (end == text || parsed < 0) return false;
  value = parsed;
  return true;
}

// Reads the answer's body into a file beside the target that takes the
// target's place only when the body is whole.
void ReceiveBody(HINTERNET request, TDownloadResult& result) {
  DWORD type = 0;
  DWORD typeSize = sizeof type;
  result.http = InternetQueryOptionA(request, INTERNET_OPTION_HANDLE_TYPE, &type, &typeSize) &&
                type == INTERNET_HANDLE_TYPE_HTTP_REQUEST;
  if (result.http) {
    int64_t status = 0;
    if (QueryNumber(request, HTTP_QUERY_STATUS_CODE, status)) result.status = static_cast<long>(status);
    if (result.status != 200) return;  // an error page is not the database
    QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, result.declaredLength);
  }
  AtomicFileWriter file(g_job.target);
  char buffer[kReadChunk];
  for (;;) {
    DWORD got = 0;
    if (g_cancel || !InternetReadFile(request, buffer, sizeof buffer, &got)) {
      result.readFailed = true;
      break;
    }
    if (got == 0) break;
    file.Write(std::string_view(buffer, got));
    result.received += got;
    g_received = result.received;
  }
  result.written = file.ok();
  if (DownloadIsComplete(result)) g_succeeded = file.Commit();
  // Otherwise the writer discards its unfinished file.
}

void DownloadWorker(void*) {
  TDownloadResult result;
  HINTERNET session = InternetOpenA(g_job.agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (session && Publish(session, g_session)) {
    DWORD timeout = kNetTimeoutMs;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
      InternetSetOptionA(session, option, &timeout, sizeof timeout);
    // Always from the server: a cached copy would be an old database.
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
    HINTERNET request = InternetOpenUrlA(session, g_job.url.c_str(), nullptr, 0, flags, 0);
    if (request && Publish(request, g_request)) {
      result.opened = true;
      ReceiveBody(request, result);
    }
  }
  CloseInternetHandles();
  PostMessageA(g_job.notify, g_job.doneMessage, 0, 0);
}

// Waits for the thread to end while this thread's windows go on working. A
// quit met meanwhile belongs to an outer loop: it is posted again afterwards.
void WaitDispatching(HANDLE thread) {
  bool quit = false;
  WPARAM quitCode = 0;
  while (!quit && MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        quitCode = msg.wParam;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if (quit) {
    WaitForSingleObject(thread, INFINITE);
    PostQuitMessage(static_cast<int>(quitCode));
  }
}

void ReleaseWorker() {
  CloseHandle(g_worker);
  g_worker = nullptr;
}

}  // namespace

bool StartDownload(const std::string& url, const std::string& target, HWND notify, UINT doneMessage) {
  if (g_worker) return false;
  g_job.url = url;
  g_job.target = target;
  g_job.agent = DownloadAgentName();
  g_job.notify = notify;
  g_job.doneMessage = doneMessage;
  g_received = 0;
  g_cancel = false;
  g_succeeded = false;
  return RunThread(DownloadWorker, false, nullptr, 0, &g_worker);
}

bool DownloadRunning() { return g_worker != nullptr; }

int64_t DownloadedBytes() { return g_received; }

bool FinishDownload() {
  if (!g_worker) return false;
  WaitForSingleObject(g_worker, INFINITE);  // it has posted its last message
  ReleaseWorker();
  return g_succeeded;
}

void CancelDownload() {
  if (!g_worker) return;
  g_cancel = true;
  CloseInternetHandles();
  WaitDispatching(g_worker);
  ReleaseWorker();
}

}  // namespace quillo
