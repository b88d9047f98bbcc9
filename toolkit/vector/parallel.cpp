#include "parallel.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace vk {

int work_threads(size_t objects) {
  if (const char* env = std::getenv("ZOR_VK_THREADS")) {
    const int n = std::atoi(env);
    if (n >= 1) return std::min(n, 64);
  }
  if (objects < kManyObjects) return 1;
  int processors = int(std::thread::hardware_concurrency());
#ifdef __linux__
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = CPU_COUNT(&allowed);
#endif
  return std::clamp(processors, 1, 8);
}

namespace {

// Runs `work`, keeping its first failure in `failure`.
void run_guarded(const std::function<void()>& work, std::exception_ptr& failure, std::mutex& mu) {
  try {
    work();
  } catch (...) {
    std::lock_guard<std::mutex> lock(mu);
    if (!failure) failure = std::current_exception();
  }
}

// Starts threads for one run and joins them: for a run while the pool is busy.
void run_on_new_threads(int threads, const std::function<void()>& work, std::exception_ptr& failure,
                        std::mutex& mu) {
  std::vector<std::thread> started;
  for (int i = 1; i < threads; ++i) {
    try {
      started.emplace_back([&] { run_guarded(work, failure, mu); });
    } catch (const std::system_error&) {
      break;
    }
  }
  run_guarded(work, failure, mu);
  for (std::thread& t : started) t.join();
}

// Whether this thread is in a run of the pool (its caller or a worker): a run
// started from inside one starts threads of its own.
thread_local bool t_in_pool = false;

// Worker threads kept from one run to the next, so a run costs a wake-up instead
// of starting and joining threads. One run at a time uses the pool; the workers
// wait for the next run's generation and take one of its seats each. The pool is
// never destroyed: its threads wait until the process ends, so no unload or exit
// handler has to join them.
class Pool {
 public:
  static Pool& instance() {
    static Pool* pool = new Pool;
    return *pool;
  }

  // Runs `work` on the calling thread and on `helpers` workers; false (nothing
  // run) when another run holds the pool.
  bool run(int helpers, const std::function<void()>& work, std::exception_ptr& failure,
           std::mutex& failureMu) {
    std::unique_lock<std::mutex> busy(runMu_, std::try_to_lock);
    if (!busy.owns_lock()) return false;
    {
      std::lock_guard<std::mutex> lock(mu_);
      while (int(workers_.size()) < helpers) {
        try {
          workers_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
          break;
        }
      }
      job_ = &work;
      failure_ = &failure;
      failureMu_ = &failureMu;
      seats_ = std::min(helpers, int(workers_.size()));
      seated_ = 0;
      finished_ = 0;
      ++generation_;
    }
    wake_.notify_all();
    run_guarded(work, failure, failureMu);
    std::unique_lock<std::mutex> lock(mu_);
    seats_ = seated_;  // seats nobody took yet stay empty: the pieces are all taken
    done_.wait(lock, [this] { return finished_ == seated_; });
    job_ = nullptr;
    return true;
  }

 private:
  void serve() {
    t_in_pool = true;
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (!job_ || seated_ >= seats_) continue;
      ++seated_;
      const std::function<void()>* job = job_;
      std::exception_ptr* failure = failure_;
      std::mutex* failureMu = failureMu_;
      lock.unlock();
      run_guarded(*job, *failure, *failureMu);
      lock.lock();
      ++finished_;
      if (finished_ == seated_) done_.notify_all();
    }
  }

  std::mutex runMu_;  // held by the run using the pool
  std::mutex mu_;     // guards everything below
  std::condition_variable wake_, done_;
  std::vector<std::thread> workers_;
  const std::function<void()>* job_ = nullptr;
  std::exception_ptr* failure_ = nullptr;
  std::mutex* failureMu_ = nullptr;
  uint64_t generation_ = 0;
  int seats_ = 0, seated_ = 0, finished_ = 0;
};

}  // namespace

void run_on_threads(int threads, const std::function<void()>& work) {
  std::exception_ptr failure;
  std::mutex mu;
  if (threads <= 1) {
    run_guarded(work, failure, mu);
  } else if (t_in_pool) {
    run_on_new_threads(threads, work, failure, mu);
  } else {
    struct InPool {
      InPool() { t_in_pool = true; }
      ~InPool() { t_in_pool = false; }
    };
    bool pooled;
    {
      const InPool in;
      pooled = Pool::instance().run(threads - 1, work, failure, mu);
    }
    if (!pooled) run_on_new_threads(threads, work, failure, mu);
  }
  if (failure) std::rethrow_exception(failure);
}

void parallel_for(int threads, size_t count, size_t per,
                  const std::function<void(Pieces& pieces)>& work) {
  if (per == 0) per = 1;
  std::atomic<size_t> next{0};
  run_on_threads(threads, [&] {
    Pieces pieces(next, count, per);
    work(pieces);
  });
}

void parallel_for(int threads, size_t count, size_t per,
                  const std::function<void(size_t from, size_t to)>& body) {
  parallel_for(threads, count, per, [&](Pieces& pieces) {
    for (size_t from, to; pieces.next(&from, &to);) body(from, to);
  });
}

}  // namespace vk
