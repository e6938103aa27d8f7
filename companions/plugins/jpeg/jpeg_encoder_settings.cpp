#include "companions/plugins/jpeg/jpeg_encoder_settings.h"

#include <atomic>

namespace {
std::atomic<int> encoderThreads{0};
}  // namespace

int JpegEncoderThreads() { return encoderThreads.load(std::memory_order_relaxed); }
void SetJpegEncoderThreads(int threads) { encoderThreads.store(threads, std::memory_order_relaxed); }
