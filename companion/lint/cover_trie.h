// Covers kept by their cells in a trie, for those that no rare run can
// index (a database over a few letters, where every run is common): a
// signature is then walked against the trie from each of its offsets, and
// only covers whose cells agree with it are met, with no bucket to sift.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillo {

class CoverTrie {
 public:
  // A cell is a fixed byte value (below 0x100) or `wild` (??).
  explicit CoverTrie(uint16_t wild) : wild_(wild), first_(1, NoSig) {}

  // Adds a cover's cells; of covers with equal cells the trie keeps the
  // first added (add them in the order of their index).
  void Add(const uint16_t* cells, uint32_t size, int32_t sig) {
    uint32_t node = 0;
    for (uint32_t i = 0; i < size; ++i) {
      const auto [edge, added] = adding_.try_emplace(EdgeKey(node, cells[i]), static_cast<uint32_t>(first_.size()));
      if (added) first_.push_back(NoSig);
      node = edge->second;
    }
    if (first_[node] == NoSig) first_[node] = sig;
  }
  // Lays each node's edges side by side, in the order of their cells; call
  // once, after the last Add.
  void Finish() {
    std::vector<std::pair<uint64_t, uint32_t>> edges(adding_.begin(), adding_.end());
    adding_ = {};
    std::sort(edges.begin(), edges.end());
    edgesAt_.assign(first_.size() + 1, 0);
    for (const auto& e : edges) ++edgesAt_[(e.first >> 9) + 1];
    for (size_t n = 0; n + 1 < edgesAt_.size(); ++n) edgesAt_[n + 1] += edgesAt_[n];
    edges_.clear();
    for (const auto& e : edges) edges_.push_back({static_cast<uint16_t>(e.first & 0x1FF), e.second});
  }
  bool Empty() const { return first_.size() == 1; }

  // Calls found(sig) for each kept cover whose cells agree with the `size`
  // cells at `cells` from their start (?? in the cover, or the same byte).
  // One walk at a time.
  template <typename Found>
  void Walk(const uint16_t* cells, uint32_t size, Found found) const {
    std::vector<std::pair<uint32_t, uint32_t>>& stack = stack_;  // (node, depth)
    stack.assign(1, {0, 0});
    while (!stack.empty()) {
      const auto [node, depth] = stack.back();
      stack.pop_back();
      if (first_[node] != NoSig) found(first_[node]);
      if (depth == size) continue;
      // ?? in the signature agrees only with ?? in the cover.
      Follow(node, wild_, depth, stack);
      if (cells[depth] != wild_) Follow(node, cells[depth], depth, stack);
    }
  }

 private:
  static constexpr int32_t NoSig = -1;
  struct Edge {
    uint16_t cell;
    uint32_t node;
  };
  static uint64_t EdgeKey(uint32_t node, uint16_t cell) { return uint64_t{node} << 9 | cell; }
  void Follow(uint32_t node, uint16_t cell, uint32_t depth, std::vector<std::pair<uint32_t, uint32_t>>& stack) const {
    const Edge* first = edges_.data() + edgesAt_[node];
    const Edge* last = edges_.data() + edgesAt_[node + 1];
    const Edge* e = std::lower_bound(first, last, cell, [](const Edge& x, uint16_t c) { return x.cell < c; });
    if (e != last && e->cell == cell) stack.push_back({e->node, depth + 1});
  }

  uint16_t wild_;
  std::unordered_map<uint64_t, uint32_t> adding_;  // while adding: (node, cell) to the node it leads to
  std::vector<int32_t> first_;                     // per node: the first cover ending there, or NoSig
  std::vector<uint32_t> edgesAt_;                  // per node: its edges in edges_ (+1 end)
  std::vector<Edge> edges_;
  mutable std::vector<std::pair<uint32_t, uint32_t>> stack_;
};

}  // namespace quillo
