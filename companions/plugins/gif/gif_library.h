// giflib as the GIF module reaches it: opened on first need (see
// gif_library.cpp).
#pragma once

// True when giflib is there with every function the codec calls; the first
// call opens it. False sets the last error (ERROR_MOD_NOT_FOUND or
// ERROR_PROC_NOT_FOUND).
bool GifLibraryReady();
