// Work cut into numbered tasks (the bands of an encoder) that threads take
// in turn until none is left, so that tasks of unequal cost even out.
#pragma once

constexpr int kMostWorkerThreads = 64;

// requested > 0: that many (at most kMostWorkerThreads); 0: one per processor
// this process may use.
int WorkerThreads(int requested);

// Runs task(context, i) for every i below count on up to threads threads,
// the calling thread among them; it does everything when no thread can be
// started. Returns when every task is done.
void RunTasks(int count, int threads, void (*task)(void* context, int index), void* context);
