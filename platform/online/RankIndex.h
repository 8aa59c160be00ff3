// An ordered set of leaderboard keys that also answers by position: the
// rank of a key and the keys at ranks [first, first + count) in O(log n)
// (plus the count), where walking a std::set to a rank is O(n). A treap
// whose nodes count their subtree; priorities come from a fixed-seed
// generator, so the same writes always give the same shape.
#pragma once

#include <tuple>
#include <vector>

#include "platform/os/OsTypes.h"

namespace online {

class RankIndex {
public:
  using Key = std::tuple<os::s64, os::u64, os::u64>;

  void insert(const Key& key);
  // False when the key is not held.
  bool erase(const Key& key);
  // Keys before `key` in the order (its 0-based rank when held).
  os::u32 rankOf(const Key& key) const;
  os::u32 size() const { return sizeOf(mRoot); }
  void clear();
  // Calls fn(key) for the keys at 0-based ranks first, first + 1, ..., at
  // most count of them, in order.
  template <class Fn>
  void forRange(os::u32 first, os::u32 count, Fn&& fn) const {
    visit(mRoot, first, count, fn);
  }

private:
  struct Node {
    Key mKey;
    os::u32 mPriority = 0;
    os::u32 mSize = 1;
    os::s32 mLeft = -1, mRight = -1;
  };
  os::u32 sizeOf(os::s32 t) const { return t < 0 ? 0 : mNodes[os::u32(t)].mSize; }
  void resize(os::s32 t);
  // Into (keys below `key`, the rest); with `orEqual` the key itself goes left.
  void split(os::s32 t, const Key& key, bool orEqual, os::s32* left, os::s32* right);
  os::s32 merge(os::s32 left, os::s32 right);
  template <class Fn>
  void visit(os::s32 t, os::u32& skip, os::u32& left, Fn& fn) const {
    if (t < 0 || left == 0) return;
    const Node& n = mNodes[os::u32(t)];
    if (skip >= n.mSize) {
      skip -= n.mSize;
      return;
    }
    visit(n.mLeft, skip, left, fn);
    if (left == 0) return;
    if (skip) {
      --skip;
    } else {
      fn(n.mKey);
      --left;
    }
    visit(n.mRight, skip, left, fn);
  }
  std::vector<Node> mNodes;
  std::vector<os::s32> mFree;
  os::s32 mRoot = -1;
  os::u32 mSeed = 0x9E3779B9u;
};

}  // namespace online
