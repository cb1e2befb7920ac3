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
constexpr DWORD NetTimeoutMs = 20000;
constexpr DWORD ReadChunk = 8192;

// The running download, set by the starting thread before the worker runs.
struct TDownloadJob {
  std::string url;
  std::string target;
  std::string agent;
  HWND notify = nullptr;
  UINT doneMessage = 0;
};
TDownloadJob Job;
HANDLE Worker = nullptr;
std::atomic<int64_t> Received{0};
std::atomic<bool> Succeeded{false};
HANDLE CancelEvent = nullptr;  // manual-reset: set to abandon the download

// The Internet handles work asynchronously, so that every wait of the worker
// can also end on a cancel: a blocking read cannot be interrupted everywhere.
// The status callback runs on a system thread; it signals `CompletedEvent`
// only for the current download, named by its context number.
SectionLock CompletionLock;
DWORD_PTR ListeningContext = 0;  // 0: no download listens
DWORD_PTR LastContext = 0;
HANDLE CompletedEvent = nullptr;  // auto-reset
INTERNET_ASYNC_RESULT Completion = {};

void CALLBACK OnInternetStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
  if (status != INTERNET_STATUS_REQUEST_COMPLETE || !info) return;
  std::lock_guard<SectionLock> guard(CompletionLock);
  if (context != 0 && context == ListeningContext) {
    Completion = *static_cast<const INTERNET_ASYNC_RESULT*>(info);
    SetEvent(CompletedEvent);
  }
}

void Listen(DWORD_PTR context) {
  std::lock_guard<SectionLock> guard(CompletionLock);
  ListeningContext = context;
}

// Waits for the pending call to complete. False when the download was
// cancelled or the network stayed silent too long. What the result means
// depends on the call (a query for data reports its byte count in dwError).
bool AwaitCompletion(INTERNET_ASYNC_RESULT& result) {
  HANDLE waits[2] = {CompletedEvent, CancelEvent};
  if (WaitForMultipleObjects(2, waits, FALSE, NetTimeoutMs) != WAIT_OBJECT_0) return false;
  std::lock_guard<SectionLock> guard(CompletionLock);
  result = Completion;
  return true;
}

bool Cancelled() { return WaitForSingleObject(CancelEvent, 0) == WAIT_OBJECT_0; }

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
  AtomicFileWriter file(Job.target);
  static char buffer[ReadChunk];  // static, like the query's answer above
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
    if (!InternetReadFile(request, buffer, available < ReadChunk ? available : ReadChunk, &got)) {
      result.readFailed = true;
      break;
    }
    if (got == 0) break;
    file.Write(std::string_view(buffer, got));
    result.received += got;
    Received = result.received;
  }
  result.written = file.ok();
  if (DownloadIsComplete(result)) Succeeded = file.Commit();
  // Otherwise the writer discards its unfinished file.
}

HINTERNET OpenUrl(HINTERNET session, DWORD_PTR context) {
  // Always from the server: a cached copy would be an old database.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
  HINTERNET request = InternetOpenUrlA(session, Job.url.c_str(), nullptr, 0, flags, context);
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
      InternetOpenA(Job.agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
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
  PostMessageA(Job.notify, Job.doneMessage, 0, 0);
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
  for (HANDLE* handle : {&Worker, &CancelEvent, &CompletedEvent}) {
    if (*handle) CloseHandle(*handle);
    *handle = nullptr;
  }
}

}  // namespace

bool StartDownload(const std::string& url, const std::string& target, HWND notify, UINT doneMessage) {
  if (Worker) return false;
  Job.url = url;
  Job.target = target;
  Job.agent = DownloadAgentName();
  Job.notify = notify;
  Job.doneMessage = doneMessage;
  Received = 0;
  Succeeded = false;
  CancelEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CompletedEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  const DWORD_PTR context = ++LastContext;
  if (CancelEvent && CompletedEvent &&
      RunThread(DownloadWorker, false, reinterpret_cast<void*>(context), 0, &Worker))
    return true;
  ReleaseWorker();
  return false;
}

bool DownloadRunning() { return Worker != nullptr; }

int64_t DownloadedBytes() { return Received; }

bool FinishDownload() {
  if (!Worker) return false;
  WaitForSingleObject(Worker, INFINITE);  // it has posted its last message
  ReleaseWorker();
  return Succeeded;
}

void CancelDownload() {
  if (!Worker) return;
  SetEvent(CancelEvent);
  WaitDispatching(Worker);
  ReleaseWorker();
}

}  // namespace quillo
