#include "parallel.h"

#include <algorithm>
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
  if (objects < 4096) return 1;
  int processors = int(std::thread::hardware_concurrency());
#ifdef __linux__
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = CPU_COUNT(&allowed);
#endif
  return std::clamp(processors, 1, 8);
}

void run_on_threads(int threads, const std::function<void()>& work) {
  std::exception_ptr failure;
  std::mutex mu;
  auto guarded_work = [&] {
    try {
      work();
    } catch (...) {
      std::lock_guard<std::mutex> lock(mu);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) {
    try {
      pool.emplace_back(guarded_work);
    } catch (const std::system_error&) {
      break;
    }
  }
  guarded_work();
  for (std::thread& t : pool) t.join();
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
