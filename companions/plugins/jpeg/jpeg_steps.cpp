/*
 * Connects libjpeg to ImgStream and to a growing memory block, and turns the library's error jumps
 * into false results. An open or begin call installs the error trap and then the source or
 * destination callbacks, through which libjpeg pulls input or pushes output while rows are
 * processed. The callbacks cast the library's base pointer back to the enclosing struct, which
 * works only because base is its first member. A library error leaves its message code in the
 * trap, while data that ends early and short writes are kept as flags. The close functions go
 * last, also after a failed open or begin.
 */
#include "companions/plugins/jpeg/jpeg_steps.h"

#include <algorithm>

#include "companions/plugins/common/stream_write.h"
#include "imaging/core/base/mem_alloc.h"

#include <jerror.h>

namespace {

// Bounds what a damaged header can make the library allocate.
constexpr long kMostLibraryMemory = 512L << 20;

[[noreturn]] void TrapError(j_common_ptr info) {
  // Must not return, since libjpeg does not expect to continue after error_exit. The jump target
  // has to belong to a function still running, so each step calls setjmp anew.
  auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
  trap->code = trap->base.msg_code;
  std::longjmp(trap->jump, 1);
}

// Nothing is logged.
void IgnoreMessage(j_common_ptr) {}

// The decoder only warns when the compressed data stops before the picture
// does (a marker inside the scan, or the end of the file) and then fills
// every later row with grey; noting it lets the row loop stop at once.
void NoteWarning(j_common_ptr info, int level) {
  // Negative levels are warnings; zero and above are trace messages, which are dropped.
  if (level >= 0) return;
  ++info->err->num_warnings;
  const int code = info->err->msg_code;
  if (!info->is_decompressor || (code != JWRN_HIT_MARKER && code != JWRN_JPEG_EOF)) return;
  auto* src = reinterpret_cast<JpegSource*>(reinterpret_cast<j_decompress_ptr>(info)->src);
  if (src) src->ended = true;
}

void InitTrap(JpegErrorTrap* trap) {
  // Fills in every handler, so the replacements below have to come after it.
  jpeg_std_error(&trap->base);
  trap->base.error_exit = TrapError;
  trap->base.output_message = IgnoreMessage;
  trap->base.emit_message = NoteWarning;
  trap->code = 0;
}

void InitSource(j_decompress_ptr) {}

// The end of the data gives a fake end-of-image marker, as the library's own
// managers do, and is remembered: the picture is incomplete.
boolean FillSource(j_decompress_ptr info) {
  auto* src = reinterpret_cast<JpegSource*>(info->src);
  INT got = src->stream->Read(src->buffer, static_cast<INT>(sizeof src->buffer));
  if (got <= 0) {
    src->ended = true;
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    got = 2;
  }
  src->base.next_input_byte = src->buffer;
  src->base.bytes_in_buffer = static_cast<std::size_t>(got);
  return TRUE;
}

// With 5000 bytes buffered and 20000 to skip, the first pass leaves 15000; a full refill of 16384
// then ends the loop with 1384 bytes unread. Past the end of the stream each refill still supplies
// two bytes, so the loop ends there too. A count of zero or less changes nothing.
void SkipSource(j_decompress_ptr info, long count) {
  jpeg_source_mgr* src = info->src;
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    FillSource(info);
  }
  if (count > 0) {
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

void TermSource(j_decompress_ptr) {}

void InitDestination(j_compress_ptr info) {
  auto* dst = reinterpret_cast<JpegDestination*>(info->dest);
  dst->base.next_output_byte = dst->buffer;
  dst->base.free_in_buffer = sizeof dst->buffer;
}

void Flush(JpegDestination* dst, std::size_t count) {
  // After a failure the buffer is still emptied, so the library compresses on without an error and
  // the loss shows only in failed.
  if (!dst->failed && !WriteAll(dst->stream, dst->buffer, count)) dst->failed = true;
  dst->base.next_output_byte = dst->buffer;
  dst->base.free_in_buffer = sizeof dst->buffer;
}

boolean EmptyDestination(j_compress_ptr info) {
  // The whole buffer counts, whatever free_in_buffer says: libjpeg calls this when the buffer is
  // full and may not have stored its own position back yet.
  Flush(reinterpret_cast<JpegDestination*>(info->dest), sizeof(JpegDestination::buffer));
  return TRUE;
}

void TermDestination(j_compress_ptr info) {
  auto* dst = reinterpret_cast<JpegDestination*>(info->dest);
  // Only the used part is left to write: with 65000 bytes free, 536 go out.
  Flush(dst, sizeof dst->buffer - dst->base.free_in_buffer);
}

void InitMemory(j_compress_ptr) {}

boolean GrowMemory(j_compress_ptr info) {
  auto* dst = reinterpret_cast<JpegMemoryDestination*>(info->dest);
  const std::size_t capacity = dst->capacity * 2;
  auto* grown = static_cast<JOCTET*>(GetMemAlloc()->Realloc(dst->bytes, capacity));
  // Jumps out before any field changes, so bytes still holds the earlier pointer for the caller to
  // free.
  if (!grown) ERREXIT(reinterpret_cast<j_common_ptr>(info), JERR_OUT_OF_MEMORY);
  // Writing resumes where the old block ended: growing from 1024 to 2048 puts the next byte at
  // offset 1024 with 1024 free.
  dst->base.next_output_byte = grown + dst->capacity;
  dst->base.free_in_buffer = capacity - dst->capacity;
  dst->bytes = grown;
  dst->capacity = capacity;
  return TRUE;
}

void EndMemory(j_compress_ptr info) {
  auto* dst = reinterpret_cast<JpegMemoryDestination*>(info->dest);
  dst->size = dst->capacity - dst->base.free_in_buffer;
}

void InitEncoder(JpegEncoder* e) {
  InitTrap(&e->error);
  e->info.err = &e->error.base;
  e->created = false;
}

// Both destinations end here; the library's calls may jump only within it.
bool StartCompress(JpegEncoder* e, jpeg_destination_mgr* destination, const JpegEncodeSettings& settings) {
  if (setjmp(e->error.jump)) return false;
  jpeg_create_compress(&e->info);
  // Set only once creation has succeeded, so that closing never destroys a half-made object.
  e->created = true;
  e->info.dest = destination;
  e->info.image_width = static_cast<JDIMENSION>(settings.width);
  e->info.image_height = static_cast<JDIMENSION>(settings.height);
  e->info.input_components = settings.inputComponents;
  e->info.in_color_space = settings.inputSpace;
  // Needs in_color_space, and overwrites the other parameters, so every choice of ours follows it.
  jpeg_set_defaults(&e->info);
  // TRUE limits quantization values to 255, which baseline files require.
  jpeg_set_quality(&e->info, settings.quality, TRUE);
  if (settings.fullChroma) {
    e->info.comp_info[0].h_samp_factor = 1;
    e->info.comp_info[0].v_samp_factor = 1;
  }
  e->info.restart_interval = settings.restartInterval;
  e->info.optimize_coding = settings.optimizedHuffman ? TRUE : FALSE;
  jpeg_start_compress(&e->info, TRUE);
  return true;
}

}  // namespace

bool JpegOpen(JpegDecoder* d, ImgStream* stream) {
  InitTrap(&d->error);
  // Has to be set before creation, which can itself report an error.
  d->info.err = &d->error.base;
  d->created = false;
  if (setjmp(d->error.jump)) return false;
  jpeg_create_decompress(&d->info);
  d->created = true;
  d->info.mem->max_memory_to_use = kMostLibraryMemory;
  JpegSource* src = &d->source;
  src->stream = stream;
  src->ended = false;
  src->base.init_source = InitSource;
  src->base.fill_input_buffer = FillSource;
  src->base.skip_input_data = SkipSource;
  src->base.resync_to_restart = jpeg_resync_to_restart;
  src->base.term_source = TermSource;
  src->base.next_input_byte = nullptr;
  // An empty buffer makes the library's first read call FillSource.
  src->base.bytes_in_buffer = 0;
  d->info.src = &src->base;
  jpeg_read_header(&d->info, TRUE);
  return true;
}

bool JpegCalcOutput(JpegDecoder* d) {
  if (setjmp(d->error.jump)) return false;
  jpeg_calc_output_dimensions(&d->info);
  return true;
}

bool JpegStart(JpegDecoder* d) {
  if (setjmp(d->error.jump)) return false;
  jpeg_start_decompress(&d->info);
  return true;
}

bool JpegReadRow(JpegDecoder* d, JSAMPROW row) {
  if (setjmp(d->error.jump)) return false;
  return jpeg_read_scanlines(&d->info, &row, 1) == 1;
}

bool JpegSkipRows(JpegDecoder* d, int count) {
  if (setjmp(d->error.jump)) return false;
  // Also false when fewer than count rows were left to skip.
  return jpeg_skip_scanlines(&d->info, static_cast<JDIMENSION>(count)) == static_cast<JDIMENSION>(count);
}

void JpegClose(JpegDecoder* d) {
  if (d->created) jpeg_destroy_decompress(&d->info);
  d->created = false;
}

bool JpegBeginCompress(JpegEncoder* e, ImgStream* stream, const JpegEncodeSettings& settings) {
  InitEncoder(e);
  JpegDestination* dst = &e->destination;
  dst->stream = stream;
  dst->failed = false;
  dst->base.init_destination = InitDestination;
  dst->base.empty_output_buffer = EmptyDestination;
  dst->base.term_destination = TermDestination;
  return StartCompress(e, &dst->base, settings);
}

bool JpegBeginCompressInMemory(JpegEncoder* e, const JpegEncodeSettings& settings, std::size_t firstCapacity) {
  InitEncoder(e);
  JpegMemoryDestination* dst = &e->memory;
  // The floor keeps the capacity above zero, from which doubling could never grow.
  dst->capacity = std::max<std::size_t>(firstCapacity, 1024);
  dst->bytes = static_cast<JOCTET*>(GetMemAlloc()->Alloc(dst->capacity));
  dst->size = 0;
  if (!dst->bytes) return false;
  dst->base.next_output_byte = dst->bytes;
  dst->base.free_in_buffer = dst->capacity;
  dst->base.init_destination = InitMemory;
  dst->base.empty_output_buffer = GrowMemory;
  dst->base.term_destination = EndMemory;
  return StartCompress(e, &dst->base, settings);
}

bool JpegWriteRows(JpegEncoder* e, JSAMPARRAY rows, int count) {
  if (setjmp(e->error.jump)) return false;
  return jpeg_write_scanlines(&e->info, rows, static_cast<JDIMENSION>(count)) == static_cast<JDIMENSION>(count);
}

// Flushes the last output and, in memory, sets size. True does not mean that every byte reached
// the stream: destination.failed tells that.
bool JpegEndCompress(JpegEncoder* e) {
  if (setjmp(e->error.jump)) return false;
  jpeg_finish_compress(&e->info);
  return true;
}

void JpegCloseCompress(JpegEncoder* e) {
  if (e->created) jpeg_destroy_compress(&e->info);
  e->created = false;
}
