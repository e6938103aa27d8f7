// Preloaded into the capture tool by bench/app/compare-with-scrot-cold: notes
// on the monotonic clock when the tool's last fixed wait (the 200 ms sleep
// before the copy) has ended, when the encoder starts (the PNG encoder's
// first compressor of either kind, or the first JPEG compression object; 0
// for other formats) and when the finished, flushed picture has been
// renamed into place, and appends the three to $ZERKO_BENCH_TIMES.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// The tool sleeps through poll; only the settling sleep is this long.
enum { kSettleShortestMs = 150, kSettleLongestMs = 200 };

static long long settled_ns = 0;
static int settling = 0;
static long long encoding_ns = 0;

static long long Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int OnMainThread(void) { return syscall(SYS_gettid) == getpid(); }

int poll(struct pollfd* fds, nfds_t count, int timeout) {
  static int (*real)(struct pollfd*, nfds_t, int);
  if (!real) real = (int (*)(struct pollfd*, nfds_t, int))dlsym(RTLD_NEXT, "poll");
  const int main_thread = OnMainThread();
  if (main_thread && timeout >= kSettleShortestMs && timeout <= kSettleLongestMs) settling = 1;
  const int result = real(fds, count, timeout);
  // The sleep has ended when its poll times out (an early wake polls again).
  if (main_thread && settling && result == 0) {
    settled_ns = Now();
    settling = 0;
  }
  return result;
}

static void NotePlaced(const char* to) {
  const char* out = getenv("ZERKO_BENCH_TIMES");
  if (!out || !strstr(to, "/Screen")) return;
  const long long placed_ns = Now();
  FILE* file = fopen(out, "a");
  if (!file) return;
  fprintf(file, "%lld %lld %lld\n", settled_ns, __atomic_load_n(&encoding_ns, __ATOMIC_RELAXED), placed_ns);
  fclose(file);
}

int rename(const char* from, const char* to) {
  static int (*real)(const char*, const char*);
  if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const int result = real(from, to);
  if (result == 0) NotePlaced(to);
  return result;
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  static int (*real)(int, const char*, int, const char*, unsigned int);
  if (!real) real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
  const int result = real(from_dir, from, to_dir, to, flags);
  if (result == 0) NotePlaced(to);
  return result;
}

static void NoteEncoding(void) {
  long long none = 0;
  __atomic_compare_exchange_n(&encoding_ns, &none, Now(), 0, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
}

// The codec modules open libdeflate, zlib and libjpeg themselves and take
// each function with dlsym, so the clock hands them its own for the three
// that start an encoder, and these call the library's.
struct libdeflate_compressor;
static struct libdeflate_compressor* (*real_alloc_compressor)(int);
static int (*real_deflate_init)(void*, int, int, int, int, int, const char*, int);
static void (*real_create_compress)(void*, int, size_t);

static struct libdeflate_compressor* AllocCompressor(int level) {
  NoteEncoding();
  return real_alloc_compressor(level);
}

static int DeflateInit(void* stream, int level, int method, int bits, int memory, int strategy, const char* version,
                       int size) {
  NoteEncoding();
  return real_deflate_init(stream, level, method, bits, memory, strategy, version, size);
}

static void CreateCompress(void* cinfo, int version, size_t size) {
  NoteEncoding();
  real_create_compress(cinfo, version, size);
}

void* dlsym(void* handle, const char* name) {
  static void* (*real)(void*, const char*);
  if (!real) real = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
  void* found = real(handle, name);
  if (!found) return NULL;
  if (strcmp(name, "libdeflate_alloc_compressor") == 0) {
    real_alloc_compressor = (struct libdeflate_compressor * (*)(int)) found;
    return (void*)AllocCompressor;
  }
  if (strcmp(name, "deflateInit2_") == 0) {
    real_deflate_init = (int (*)(void*, int, int, int, int, int, const char*, int))found;
    return (void*)DeflateInit;
  }
  if (strcmp(name, "jpeg_CreateCompress") == 0) {
    real_create_compress = (void (*)(void*, int, size_t))found;
    return (void*)CreateCompress;
  }
  return found;
}
