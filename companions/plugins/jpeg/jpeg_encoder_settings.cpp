/*
 * Holds two process-wide encoder settings that can be read and changed from several threads.
 * Relaxed order is enough because neither value announces other data.
 */
#include "companions/plugins/jpeg/jpeg_encoder_settings.h"

#include <atomic>

namespace {
std::atomic<int> encoderThreads{0};
std::atomic<bool> optimizedHuffman{false};
}  // namespace

int JpegEncoderThreads() { return encoderThreads.load(std::memory_order_relaxed); }
void SetJpegEncoderThreads(int threads) { encoderThreads.store(threads, std::memory_order_relaxed); }

bool JpegOptimizedHuffman() { return optimizedHuffman.load(std::memory_order_relaxed); }
void SetJpegOptimizedHuffman(bool optimized) { optimizedHuffman.store(optimized, std::memory_order_relaxed); }
