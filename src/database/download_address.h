// Where the published zipped user database is downloaded from. Named in the
// comments of a new UserDB.TXT and used by the options window's download.
#pragma once

namespace quillo {

constexpr const char* DefaultDownloadUrl = "https://downloads.tervane.net/quillo/UserDB.zip";

}  // namespace quillo
