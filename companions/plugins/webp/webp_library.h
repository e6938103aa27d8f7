// libwebp and libwebpdemux as the WebP module reaches them: opened on first
// need (see webp_library.cpp).
#pragma once

// True when both libraries are there with every function the codec calls;
// the first call opens them. False sets the last error
// (ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND).
bool WebpLibrariesReady();
