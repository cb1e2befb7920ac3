#include "options/download_win.h"

#include <wininet.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "options/download.h"
#include "support/files.h"
#include "support/lock_win.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

// No wait for a connection or for more data lasts longer than this.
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
std::atomic<bool> g_succeeded{false};
HANDLE g_cancel = nullptr;  // manual-reset: set to abandon the download

// The Internet handles work asynchronously, so that every wait of the worker
// can also end on a cancel: a blocking read cannot be interrupted everywhere.
// The status callback runs on a system thread; it signals `g_completed` only
// for the current download, named by its context number.
SectionLock g_completionLock;
DWORD_PTR g_context = 0;       // 0: no download listens
DWORD_PTR g_lastContext = 0;
HANDLE g_completed = nullptr;  // auto-reset
INTERNET_ASYNC_RESULT g_completion = {};

void CALLBACK OnInternetStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
  if (status != INTERNET_STATUS_REQUEST_COMPLETE || !info) return;
  std::lock_guard<SectionLock> guard(g_completionLock);
  if (context != 0 && context == g_context) {
    g_completion = *static_cast<const INTERNET_ASYNC_RESULT*>(info);
    SetEvent(g_completed);
  }
}

void Listen(DWORD_PTR context) {
  std::lock_guard<SectionLock> guard(g_completionLock);
  g_context = context;
}

// Waits for the pending call to complete. False when the download was
// cancelled or the network stayed silent too long. What the result means
// depends on the call (a query for data reports its byte count in dwError).
bool AwaitCompletion(INTERNET_ASYNC_RESULT& result) {
  HANDLE waits[2] = {g_completed, g_cancel};
  if (WaitForMultipleObjects(2, waits, FALSE, kNetTimeoutMs) != WAIT_OBJECT_0) return false;
  std::lock_guard<SectionLock> guard(g_completionLock);
  result = g_completion;
  return true;
}

bool Cancelled() { return WaitForSingleObject(g_cancel, 0) == WAIT_OBJECT_0; }

// Bytes ready to read without waiting; 0 at the end of the body. False on
// failure, cancel or timeout.
bool AwaitData(HINTERNET request, DWORD& available) {
  // A query that is still pending when the worker gives up writes its answer
  // later, so the answer lives in static storage, not on the worker's stack.
  static DWORD answer = 0;
  for (;;) {
    if (Cancelled()) return false;
    if (InternetQueryDataAvailable(request, &answer, 0, 0)) {
      available = answer;
      return true;
    }
    INTERNET_ASYNC_RESULT result;
    if (GetLastError() != ERROR_IO_PENDING || !AwaitCompletion(result)) return false;
    // Data, the end or a failure has arrived: the next query tells which.
  }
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
  static char buffer[kReadChunk];  // static, like the query's answer above
  for (;;) {
    DWORD available = 0;
    if (!AwaitData(request, available)) {
      result.readFailed = true;
      break;
    }
    if (available == 0) break;
    // That much is buffered already, so the read completes at once.
    static DWORD got;
    got = 0;
    if (!InternetReadFile(request, buffer, available < kReadChunk ? available : kReadChunk, &got)) {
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

HINTERNET OpenUrl(HINTERNET session, DWORD_PTR context) {
  // Always from the server: a cached copy would be an old database.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
  HINTERNET request = InternetOpenUrlA(session, g_job.url.c_str(), nullptr, 0, flags, context);
  if (request || GetLastError() != ERROR_IO_PENDING) return request;
  // A handle that arrives after a cancel or a timeout is closed with its session.
  INTERNET_ASYNC_RESULT result;
  if (!AwaitCompletion(result) || result.dwError != ERROR_SUCCESS) return nullptr;
  return reinterpret_cast<HINTERNET>(result.dwResult);
}

void CloseQuietly(HINTERNET handle) {
  if (!handle) return;
  InternetSetStatusCallbackA(handle, nullptr);
  InternetCloseHandle(handle);
}

void DownloadWorker(void* param) {
  const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(param);
  TDownloadResult result;
  HINTERNET request = nullptr;
  HINTERNET session =
      InternetOpenA(g_job.agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
  if (session) {
    Listen(context);
    InternetSetStatusCallbackA(session, OnInternetStatus);
    request = OpenUrl(session, context);
    if (request) {
      result.opened = true;
      ReceiveBody(request, result);
    }
  }
  Listen(0);  // from here on no callback touches the events
  CloseQuietly(request);
  CloseQuietly(session);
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
  for (HANDLE* handle : {&g_worker, &g_cancel, &g_completed}) {
    if (*handle) CloseHandle(*handle);
    *handle = nullptr;
  }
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
  g_succeeded = false;
  g_cancel = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  g_completed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  const DWORD_PTR context = ++g_lastContext;
  if (g_cancel && g_completed &&
      RunThread(DownloadWorker, false, reinterpret_cast<void*>(context), 0, &g_worker))
    return true;
  ReleaseWorker();
  return false;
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
  SetEvent(g_cancel);
  WaitDispatching(g_worker);
  ReleaseWorker();
}

}  // namespace quillo
