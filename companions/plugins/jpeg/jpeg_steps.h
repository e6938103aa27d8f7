// libjpeg reports errors by longjmp. Every library call that can fail runs in
// one of these small functions, which set the jump target themselves and
// hold no object with a destructor: an error unwinds only libjpeg's own
// frames and ends as a false result, never crossing a C++ frame.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>

// Our types first: jpeglib.h defines TRUE and FALSE as macros when they are
// not defined yet, which would clash with the platform's constants.
#include "io/img_stream.h"

#include <jpeglib.h>

struct JpegErrorTrap {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  int code;  // the message code of the error that ended a call
};

struct JpegSource {
  jpeg_source_mgr base;
  ImgStream* stream;
  bool ended;  // the data ran out before the image did
  JOCTET buffer[16384];
};

struct JpegDestination {
  jpeg_destination_mgr base;
  ImgStream* stream;
  bool failed;  // a write came up short; everything after it is dropped
  JOCTET buffer[65536];
};

// Compressed data kept in memory: a block of the MemAlloc that doubles as
// it fills.
struct JpegMemoryDestination {
  jpeg_destination_mgr base;
  JOCTET* bytes;
  std::size_t capacity;
  std::size_t size;  // set when the compression ends
};

struct JpegDecoder {
  jpeg_decompress_struct info;
  JpegErrorTrap error;
  JpegSource source;
  bool created;
};

struct JpegEncoder {
  jpeg_compress_struct info;
  JpegErrorTrap error;
  JpegDestination destination;
  JpegMemoryDestination memory;
  bool created;
};

// Decoding: open (reads the header), size the output, start, rows, close.
bool JpegOpen(JpegDecoder* d, ImgStream* stream);
bool JpegCalcOutput(JpegDecoder* d);
bool JpegStart(JpegDecoder* d);
bool JpegReadRow(JpegDecoder* d, JSAMPROW row);
// Passes over count rows, decoding only what later rows need.
bool JpegSkipRows(JpegDecoder* d, int count);
void JpegClose(JpegDecoder* d);

// Encoding settings that are ours to choose.
struct JpegEncodeSettings {
  int width;
  int height;
  J_COLOR_SPACE inputSpace;
  int inputComponents;
  int quality;     // the library's scale; 0 is taken as its minimum
  bool fullChroma;  // 4:4:4 instead of 4:2:0
  unsigned restartInterval;  // MCUs between restart markers; 0: none
  bool optimizedHuffman;     // tables made for the picture, in two passes
};

bool JpegBeginCompress(JpegEncoder* e, ImgStream* stream, const JpegEncodeSettings& settings);
// Into e->memory, starting with a block of firstCapacity bytes; the block is
// the caller's to free (even when this fails), once the encoder is closed.
bool JpegBeginCompressInMemory(JpegEncoder* e, const JpegEncodeSettings& settings, std::size_t firstCapacity);
bool JpegWriteRows(JpegEncoder* e, JSAMPARRAY rows, int count);
bool JpegEndCompress(JpegEncoder* e);
void JpegCloseCompress(JpegEncoder* e);
