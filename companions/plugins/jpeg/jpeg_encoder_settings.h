// On how many threads the JPEG encoder works.
#pragma once

// Bands encoded at once; 0 (the default): one per processor.
int JpegEncoderThreads();
// For measurements and tests: a fixed number of threads, or 0 for the default.
void SetJpegEncoderThreads(int threads);
