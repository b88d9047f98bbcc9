// Work on large drawings shared among threads: painting and steps split their
// objects into pieces that several threads take in turn.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace vk {

// Drawings of this many objects or more are large: their work is shared among
// threads, and painting them passes over what later objects cover.
constexpr size_t kManyObjects = 4096;

// The threads for work over `objects` objects: one for a small drawing (threads
// would cost more than they save), else one per processor this process may run
// on, at most 8. ZOR_VK_THREADS sets the number (1: the calling thread alone).
int work_threads(size_t objects);

// Runs `work` on `threads` threads, the calling one among them, and rethrows the
// first failure once all are done. Threads that cannot be started leave their
// share to the others (`work` takes its pieces from a common counter).
void run_on_threads(int threads, const std::function<void()>& work);

// The pieces of a parallel_for, as one thread takes them.
class Pieces {
 public:
  Pieces(std::atomic<size_t>& next, size_t count, size_t per)
      : next_(next), count_(count), per_(per) {}
  // The next piece no thread has taken, [from, to); false when none is left.
  bool next(size_t* from, size_t* to) {
    const size_t piece = next_++;
    if (piece >= (count_ + per_ - 1) / per_) return false;
    *from = piece * per_;
    *to = count_ - *from < per_ ? count_ : *from + per_;
    return true;
  }

 private:
  std::atomic<size_t>& next_;
  size_t count_, per_;
};

// Shares the indices [0, count) among `threads` threads (the calling one among
// them) in pieces of `per` (the last one shorter), which the threads take in turn
// until none is left; rethrows the first failure once all are done. `work` runs
// once on each thread and takes its pieces from `pieces`, so what a thread needs
// of its own is made once, before its first piece.
void parallel_for(int threads, size_t count, size_t per,
                  const std::function<void(Pieces& pieces)>& work);

// The same for work that needs nothing of its own per thread: `body(from, to)`
// runs once for each piece.
void parallel_for(int threads, size_t count, size_t per,
                  const std::function<void(size_t from, size_t to)>& body);

}  // namespace vk
