// Internal to the internet layer: an FTP folder listing read into find
// records. The listing is MLSD's machine-readable one (RFC 3659); servers
// without MLSD answer LIST, read in the usual Unix "ls -l" form.
#pragma once

#include <string_view>
#include <vector>

#include "platform/kernel/types.h"

namespace z::internet {

// Entries of an MLSD answer; the folder itself and its parent are left out,
// as are names too long for a find record.
std::vector<WIN32_FIND_DATAW> ParseMlsd(std::string_view listing);
// Entries of a Unix-style LIST answer ("drwxr-xr-x 2 u g 4096 Jan 01 12:00 name").
std::vector<WIN32_FIND_DATAW> ParseUnixList(std::string_view listing);

}  // namespace z::internet
