// The download of the published database, on a worker thread so that the
// windows stay responsive. One download at a time; the target file is only
// replaced when the whole body has arrived.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace quillo {

// Starts fetching `url` into `target`; `notify` is posted `doneMessage` when
// the worker ends. False when a download is already running or the worker
// cannot start.
bool StartDownload(const std::string& url, const std::string& target, HWND notify, UINT doneMessage);
bool DownloadRunning();
// Body bytes received so far by the running (or last) download.
int64_t DownloadedBytes();
// Waits for the worker that posted the done message; true when the target
// now holds the whole download.
bool FinishDownload();
// Aborts a running download, leaving the target as it was, and waits for
// its worker (dispatching this thread's messages meanwhile).
void CancelDownload();

}  // namespace quillo
