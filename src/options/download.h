// What the options window's download and themes switch work on: the paths
// beside the host's executable, and when a download counts as complete.
#pragma once

#include <cstdint>
#include <string>

namespace quillo {

// "UserDB.ZIP" in the host executable's folder.
std::string DownloadTargetPath();
// The host executable's file name without its extension, as the agent name.
std::string DownloadAgentName();
// The host executable's path with ".Manifest" appended.
std::string ManifestPath();

// What a finished transfer reported.
struct TDownloadResult {
  bool opened = false;          // the address answered at all
  bool http = false;            // the answer came from an HTTP(S) server
  long status = 0;              // its status code
  int64_t declaredLength = -1;  // its Content-Length, -1 when it sent none
  int64_t received = 0;         // body bytes read
  bool readFailed = false;      // a read reported an error
  bool written = false;         // every byte reached the temporary file
};
// True when the body is whole and worth keeping: a 200 answer (for HTTP), no
// failed read, at least one byte, as many as the server declared, all written.
bool DownloadIsComplete(const TDownloadResult& result);

std::string DownloadProgressText(int64_t bytes);

}  // namespace quillo
