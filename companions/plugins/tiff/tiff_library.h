// libtiff as the TIFF module reaches it: opened on first need (see
// tiff_library.cpp).
#pragma once

// True when libtiff is there with every function the codec calls; the first
// call opens it. False sets the last error (ERROR_MOD_NOT_FOUND or
// ERROR_PROC_NOT_FOUND).
bool TiffLibraryReady();
