// On how many threads, and with which Huffman tables, the JPEG encoder works.
#pragma once

// Bands encoded at once; 0 (the default): one per processor.
int JpegEncoderThreads();
// For measurements and tests: a fixed number of threads, or 0 for the default.
void SetJpegEncoderThreads(int threads);

// Huffman tables made for the picture (the library's two passes) instead of
// the standard ones. Bands cannot each have their own under one header, so
// such pictures are encoded in one piece. Off by default: on captures the
// files are 2-10 % smaller but take several times as long as the bands.
bool JpegOptimizedHuffman();
void SetJpegOptimizedHuffman(bool optimized);
