// On how many threads, and with which Huffman tables, the JPEG encoder works.
#pragma once

// Bands encoded at once; 0 (the default): one per processor.
int JpegEncoderThreads();
// For measurements and tests: a fixed number of threads, or 0 for the default.
void SetJpegEncoderThreads(int threads);

// Huffman tables made for the picture (the library's two passes) instead of
// the standard ones. Bands cannot each have their own under one header, so
// such pictures are encoded in one piece. Off by default: at quality 95 the
// files are 8-9 % smaller but take about three times the one-core time,
// six to fourteen times that of the bands on every core.
bool JpegOptimizedHuffman();
void SetJpegOptimizedHuffman(bool optimized);
