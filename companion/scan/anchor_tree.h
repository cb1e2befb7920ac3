// The deep signatures keyed on one atom, arranged so that a position of a
// file where the atom stands costs few comparisons however many signatures
// share it: a large group is split by the byte at a second place (relative
// to the atom), the file's byte there picking the one subgroup to follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scan/atom_choice.h"

namespace quillo::scan {

class AnchorTree {
 public:
  struct Anchor {  // a deep signature keyed on an atom
    uint32_t sig;
    uint32_t atomOffset;  // where the atom starts inside the signature
  };
  static constexpr int32_t NoSplit = INT32_MIN;
  struct Node {
    int32_t split = NoSplit;  // the place, from the atom's start, whose byte picks a child
    uint32_t anchorsBegin = 0, anchorsEnd = 0;    // verified here: those with "??" at split
    uint32_t childrenBegin = 0, childrenEnd = 0;  // by the byte at split, in byte order
  };
  struct Child {
    uint8_t byte;
    uint32_t node;
  };

  // Adds a group (the signatures of one atom) and returns its root node.
  // `patterns` holds every signature's bytes, by signature.
  uint32_t AddGroup(std::vector<Anchor> group, const std::vector<PatternPlace>& patterns);

  const Node& NodeAt(uint32_t node) const { return nodes_[node]; }
  const Anchor* AnchorsBegin(const Node& n) const { return anchors_.data() + n.anchorsBegin; }
  const Anchor* AnchorsEnd(const Node& n) const { return anchors_.data() + n.anchorsEnd; }
  // The child of `n` for `byte`, or none.
  const Node* ChildFor(const Node& n, uint8_t byte) const;
  size_t MemoryBytes() const;

 private:
  struct Split {
    int32_t place = NoSplit;
    size_t cost = 0;  // the comparisons a position may need past this node, at most
  };
  Split ChooseSplit(const std::vector<Anchor>& group, const std::vector<PatternPlace>& patterns) const;
  uint32_t Build(std::vector<Anchor>& group, const std::vector<PatternPlace>& patterns);

  std::vector<Node> nodes_;
  std::vector<Anchor> anchors_;
  std::vector<Child> children_;
};

}  // namespace quillo::scan
