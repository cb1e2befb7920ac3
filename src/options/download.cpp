/*
 * Derives paths from the host executable's folder and path, decides whether a finished transfer is
 * whole, and formats the progress text.
 */
#include "options/download.h"

#include "support/text.h"

namespace quillo {

std::string DownloadTargetPath() { return HostFolder + "UserDB.ZIP"; }

std::string DownloadAgentName() {
  std::string name = HostExePath.substr(HostExePath.compare(0, HostFolder.size(), HostFolder) == 0
                                            ? HostFolder.size()
                                            : 0);
  // Drops the last four characters, the extension: "app.exe" gives "app"; a name of four or fewer
  // characters stays whole.
  if (name.size() > 4) name.resize(name.size() - 4);
  return name;
}

std::string ManifestPath() { return HostExePath + ".Manifest"; }

bool DownloadIsComplete(const TDownloadResult& r) {
  if (!r.opened || r.readFailed || !r.written || r.received <= 0) return false;
  if (r.http && r.status != 200) return false;
  // A declared length of -1 means the server sent none, so any positive count passes.
  return r.declaredLength < 0 || r.received == r.declaredLength;
}

std::string DownloadProgressText(int64_t bytes) { return "Received " + Int64ToStr(bytes) + " bytes .."; }

}  // namespace quillo
