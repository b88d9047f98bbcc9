// Work on large drawings shared among threads: painting and steps split their
// objects into pieces that several threads take in turn.
#pragma once

#include <cstddef>
#include <functional>

namespace vk {

// The threads for work over `objects` objects: one for a small drawing (threads
// would cost more than they save), else one per processor this process may run
// on, at most 8. ZOR_VK_THREADS sets the number (1: the calling thread alone).
int work_threads(size_t objects);

// Runs `work` on `threads` threads, the calling one among them, and rethrows the
// first failure once all are done. Threads that cannot be started leave their
// share to the others (`work` takes its pieces from a common counter).
void run_on_threads(int threads, const std::function<void()>& work);

}  // namespace vk
