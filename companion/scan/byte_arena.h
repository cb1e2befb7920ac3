// Many small byte blocks that live as long as their owner, carved from big
// ones: no allocation each, and nothing moves (or is copied) as it grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillo::scan {

class ByteArena {
 public:
  // Room for `size` bytes (left as they are: the caller fills them).
  uint8_t* Take(size_t size) {
    if (size > left_) {
      const size_t block = size > BlockBytes ? size : BlockBytes;
      blocks_.emplace_back(new uint8_t[block]);
      next_ = blocks_.back().get();
      left_ = block;
      held_ += block;
    }
    uint8_t* taken = next_;
    next_ += size;
    left_ -= size;
    return taken;
  }
  size_t MemoryBytes() const { return held_; }

 private:
  static constexpr size_t BlockBytes = 1u << 20;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  uint8_t* next_ = nullptr;
  size_t left_ = 0, held_ = 0;
};

}  // namespace quillo::scan
