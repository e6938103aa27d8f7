// Preloaded into the capture tool by bench/app/compare-with-scrot-cold: notes
// on the monotonic clock when the tool's last fixed wait (the 200 ms sleep
// before the copy) has ended, when the encoder starts (the PNG encoder's
// first compressor, or the first JPEG compression object; 0 for other
// formats) and when the finished, flushed picture has been renamed into
// place, and appends the three to $ZERKO_BENCH_TIMES.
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

// The codec modules link libdeflate and libjpeg into their own scope, where
// RTLD_NEXT does not look; each is loaded by the time its encoder calls in.
static void* Real(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  return handle ? dlsym(handle, name) : NULL;
}

struct libdeflate_compressor;
struct libdeflate_compressor* libdeflate_alloc_compressor(int level) {
  static struct libdeflate_compressor* (*real)(int);
  if (!real) real = (struct libdeflate_compressor * (*)(int)) Real("libdeflate.so.0", "libdeflate_alloc_compressor");
  if (!real) return NULL;
  NoteEncoding();
  return real(level);
}

void jpeg_CreateCompress(void* cinfo, int version, size_t size) {
  static void (*real)(void*, int, size_t);
  if (!real) real = (void (*)(void*, int, size_t))Real("libjpeg.so.62", "jpeg_CreateCompress");
  if (!real) abort();  // the library's error path would longjmp; there is no way to fail softly
  NoteEncoding();
  real(cinfo, version, size);
}
