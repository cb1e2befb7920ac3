#include "scan/anchor_tree.h"

#include <algorithm>
#include <array>

namespace quillo::scan {

namespace {

// A group this small is compared in full: splitting would save little.
constexpr size_t SmallGroup = 8;
// How far from the atom a split place is looked for, each way.
constexpr int32_t SplitReach = 64;

// The byte of `a`'s signature at `place` from its atom, when fixed.
bool FixedByteAt(const AnchorTree::Anchor& a, const PatternPlace& p, int32_t place, uint8_t& byte) {
  const int64_t at = int64_t{a.atomOffset} + place;
  if (at < 0 || at >= static_cast<int64_t>(p.size) || !p.Masks()[at]) return false;
  byte = p.Values()[at];
  return true;
}

}  // namespace

AnchorTree::Split AnchorTree::ChooseSplit(const std::vector<Anchor>& group,
                                          const std::vector<PatternPlace>& patterns) const {
  // Per place: how many anchors have each byte there (those with none stay).
  constexpr size_t Places = 2 * SplitReach;
  std::vector<std::array<uint32_t, 256>> counts(Places);
  for (auto& c : counts) c.fill(0);
  for (const Anchor& a : group) {
    const PatternPlace& p = patterns[a.sig];
    for (int32_t place = -SplitReach; place < SplitReach; ++place) {
      uint8_t byte;
      if (FixedByteAt(a, p, place, byte)) ++counts[static_cast<size_t>(place + SplitReach)][byte];
    }
  }
  Split best{NoSplit, group.size()};
  for (size_t k = 0; k < Places; ++k) {
    uint32_t fixed = 0, largest = 0;
    for (const uint32_t n : counts[k]) {
      fixed += n;
      largest = std::max(largest, n);
    }
    const size_t cost = group.size() - fixed + largest;
    if (cost < best.cost) best = {static_cast<int32_t>(k) - SplitReach, cost};
  }
  return best;
}

uint32_t AnchorTree::Build(std::vector<Anchor>& group, const std::vector<PatternPlace>& patterns) {
  const uint32_t id = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  const Split split = group.size() > SmallGroup ? ChooseSplit(group, patterns) : Split{};
  // Anchors without a fixed byte at the split (all, without a split) are
  // verified here; the others go to the child of their byte.
  std::array<std::vector<Anchor>, 256> byByte;
  std::vector<Anchor> here;
  for (const Anchor& a : group) {
    uint8_t byte;
    if (split.place != NoSplit && FixedByteAt(a, patterns[a.sig], split.place, byte))
      byByte[byte].push_back(a);
    else
      here.push_back(a);
  }
  group = {};
  Node node;
  node.split = split.place;
  node.anchorsBegin = static_cast<uint32_t>(anchors_.size());
  anchors_.insert(anchors_.end(), here.begin(), here.end());
  node.anchorsEnd = static_cast<uint32_t>(anchors_.size());
  std::vector<Child> kids;
  for (int b = 0; b < 256; ++b)
    if (!byByte[static_cast<size_t>(b)].empty())
      kids.push_back({static_cast<uint8_t>(b), Build(byByte[static_cast<size_t>(b)], patterns)});
  node.childrenBegin = static_cast<uint32_t>(children_.size());
  children_.insert(children_.end(), kids.begin(), kids.end());
  node.childrenEnd = static_cast<uint32_t>(children_.size());
  nodes_[id] = node;
  return id;
}

uint32_t AnchorTree::AddGroup(std::vector<Anchor> group, const std::vector<PatternPlace>& patterns) {
  return Build(group, patterns);
}

const AnchorTree::Node* AnchorTree::ChildFor(const Node& n, uint8_t byte) const {
  const Child* first = children_.data() + n.childrenBegin;
  const Child* last = children_.data() + n.childrenEnd;
  const Child* c = std::lower_bound(first, last, byte, [](const Child& k, uint8_t b) { return k.byte < b; });
  return c != last && c->byte == byte ? &nodes_[c->node] : nullptr;
}

size_t AnchorTree::MemoryBytes() const {
  return nodes_.capacity() * sizeof(Node) + anchors_.capacity() * sizeof(Anchor) +
         children_.capacity() * sizeof(Child);
}

}  // namespace quillo::scan
