// File times as the user reads them: local date and time in the user's
// formats.
#pragma once

#include "platform/kernel/types.h"

// Date, a space and the time without seconds into out (room for 30
// characters); the all-zero time gives "". Out is "" when the time cannot be
// converted.
LPWSTR FormatFileDateTime(const FILETIME* time, LPWSTR out);
// The date alone (room for 20 characters).
LPWSTR FormatFileDate(const FILETIME* time, LPWSTR out);
