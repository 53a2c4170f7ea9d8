// The worker threads of the computations whose items are independent (the
// orbit diagram's columns): one batch of items at a time, each item computed
// whole by one thread, so that the results never depend on how many threads
// shared the work. Knows nothing of what an item computes.
#pragma once

// The most items of one batch.
constexpr int MAX_BATCH_ITEMS = 4096;

// The threads this machine runs at once; 1 where the build has no threads
// (the browser build without shared memory).
int machine_threads();

// Starts task(context, i) for i = 0..count-1 (count <= MAX_BATCH_ITEMS) on
// `threads` workers (1..64), in the order of i as workers free up, and
// returns at once. Where the build has no threads the items are computed by
// wait_batch instead, on the calling thread. One batch at a time: a batch
// started while another runs stops that one first.
void start_batch(int count, int threads, void (*task)(void *context, int item), void *context);
// Waits up to ms milliseconds or until every item of the batch is done;
// 1 when all are done. Without threads it computes items for about ms.
int wait_batch(int ms);
// 1 when item i of the current batch is done (its results may be read).
int batch_item_done(int i);
// Workers take no new item; returns when none is computing one. An item
// that sees batch_stopping and ends early is not counted as done.
void stop_batch();
// 1 once the current batch is being stopped: long items ask now and then.
int batch_stopping();
