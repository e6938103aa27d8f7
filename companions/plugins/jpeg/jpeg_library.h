// libjpeg as the JPEG module reaches it: opened on first need (see
// jpeg_library.cpp).
#pragma once

// True when libjpeg is there with every function the codec calls; the first
// call opens it. False sets the last error (ERROR_MOD_NOT_FOUND or
// ERROR_PROC_NOT_FOUND).
bool JpegLibraryReady();
