#include "scan_pool.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace quillo::cli {

void ScanFiles(const scan::SigMatcher& matcher, const std::vector<scan::CorpusFile>& files, unsigned threads,
               const std::function<void(size_t, const scan::FileScan&)>& onResult,
               const std::function<void(uint64_t)>& onTick, std::chrono::milliseconds tick) {
  std::atomic<size_t> next{0};
  // Bytes scanned: each piece as it is done, then the rest of the file's
  // listed size (its headers, or what an entry-point scan skips).
  std::atomic<uint64_t> bytesDone{0};
  std::mutex lock;
  std::condition_variable ready;
  // Results not yet handed on, from `delivered` on; a slot stays empty until
  // its file is done.
  std::deque<std::optional<scan::FileScan>> pending;
  size_t delivered = 0, done = 0;
  size_t waiting = 0;  // results in `pending`, not yet handed on
  // The calling thread is woken for a batch of results, not for each: small
  // files are scanned far faster than a thread wakes up.
  constexpr size_t Batch = 64;
  auto batchReady = [&] {
    return !pending.empty() && pending.front().has_value() && (waiting >= Batch || done == files.size());
  };

  auto work = [&] {
    scan::FileScanner scanner(matcher);
    scanner.OnPiece([&](uint64_t bytes) { bytesDone.fetch_add(bytes, std::memory_order_relaxed); });
    for (size_t i = next++; i < files.size(); i = next++) {
      scan::FileScan result = scanner.Scan(files[i].path);
      const uint64_t seen = scanner.PieceBytesSeen();
      if (seen < files[i].size) bytesDone.fetch_add(files[i].size - seen, std::memory_order_relaxed);
      std::lock_guard<std::mutex> hold(lock);
      if (pending.size() <= i - delivered) pending.resize(i - delivered + 1);
      pending[i - delivered] = std::move(result);
      ++waiting;
      ++done;
      if (batchReady()) ready.notify_one();
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < std::max(threads, 1u); ++t) workers.emplace_back(work);

  auto lastTick = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> hold(lock);
  while (delivered < files.size()) {
    ready.wait_for(hold, tick, batchReady);
    while (!pending.empty() && pending.front().has_value()) {
      scan::FileScan result = std::move(*pending.front());
      pending.pop_front();
      --waiting;
      const size_t index = delivered++;
      hold.unlock();
      onResult(index, result);
      hold.lock();
    }
    if (std::chrono::steady_clock::now() - lastTick >= tick) {
      lastTick = std::chrono::steady_clock::now();
      hold.unlock();
      onTick(bytesDone.load(std::memory_order_relaxed));
      hold.lock();
    }
  }
  hold.unlock();
  for (std::thread& w : workers) w.join();
}

}  // namespace quillo::cli
