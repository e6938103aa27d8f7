// libpng, libdeflate and zlib as the PNG module reaches them: opened on first
// need (see png_library.cpp).
#pragma once

// True when the libraries are there with every function the codec calls;
// the first call opens them. False sets the last error
// (ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND).
bool PngLibrariesReady();
