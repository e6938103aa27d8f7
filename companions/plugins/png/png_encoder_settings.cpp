/*
 * Keeps the encoder's thread count in one atomic, relaxed because it publishes no other data.
 */
#include "companions/plugins/png/png_encoder_settings.h"

#include <atomic>

namespace {
std::atomic<int> encoderThreads{0};
}  // namespace

int PngEncoderThreads() { return encoderThreads.load(std::memory_order_relaxed); }
void SetPngEncoderThreads(int threads) { encoderThreads.store(threads, std::memory_order_relaxed); }
