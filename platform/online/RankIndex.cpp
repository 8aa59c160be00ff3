// The rank index's treap.
#include "platform/online/RankIndex.h"

namespace online {

using os::s32;
using os::u32;

// Works bottom-up: both children's counts must already be right, so callers relink a child first
// and resize afterwards.
void RankIndex::resize(s32 t) {
  Node& n = mNodes[u32(t)];
  n.mSize = 1 + sizeOf(n.mLeft) + sizeOf(n.mRight);
}

// Cuts along one search path. For keys 3, 5, 7 and key 5, orEqual false gives {3} and {5, 7}; true
// gives {3, 5} and {7}.
void RankIndex::split(s32 t, const Key& key, bool orEqual, s32* left, s32* right) {
  if (t < 0) {
    *left = *right = -1;
    return;
  }
  Node& n = mNodes[u32(t)];
  const bool goesLeft = orEqual ? !(key < n.mKey) : n.mKey < key;
  if (goesLeft) {
    s32 rest = -1;
    split(n.mRight, key, orEqual, &rest, right);
    mNodes[u32(t)].mRight = rest;
    *left = t;
  } else {
    s32 rest = -1;
    split(n.mLeft, key, orEqual, left, &rest);
    mNodes[u32(t)].mLeft = rest;
    *right = t;
  }
  resize(t);
}

// Every key under `left` must sort below every key under `right`; only priorities are compared
// here.
s32 RankIndex::merge(s32 left, s32 right) {
  if (left < 0) return right;
  if (right < 0) return left;
  if (mNodes[u32(left)].mPriority > mNodes[u32(right)].mPriority) {
    const s32 joined = merge(mNodes[u32(left)].mRight, right);
    mNodes[u32(left)].mRight = joined;
    resize(left);
    return left;
  }
  const s32 joined = merge(left, mNodes[u32(right)].mLeft);
  mNodes[u32(right)].mLeft = joined;
  resize(right);
  return right;
}

// The key must not be held already: nothing here checks, and erase relies on it.
void RankIndex::insert(const Key& key) {
  // xorshift32: any spread of priorities keeps the treap balanced.
  mSeed ^= mSeed << 13;
  mSeed ^= mSeed >> 17;
  mSeed ^= mSeed << 5;
  s32 t;
  if (!mFree.empty()) {
    t = mFree.back();
    mFree.pop_back();
    mNodes[u32(t)] = Node();
  } else {
    t = s32(mNodes.size());
    mNodes.emplace_back();
  }
  mNodes[u32(t)].mKey = key;
  mNodes[u32(t)].mPriority = mSeed;
  s32 below = -1, rest = -1;
  // The new node goes between the keys below it and the rest, so both merges keep the order.
  split(mRoot, key, false, &below, &rest);
  mRoot = merge(merge(below, t), rest);
}

bool RankIndex::erase(const Key& key) {
  s32 below = -1, rest = -1, same = -1, above = -1;
  split(mRoot, key, false, &below, &rest);
  split(rest, key, true, &same, &above);
  if (same >= 0) {
    // Keys are unique: `same` is one node.
    mFree.push_back(same);
  }
  // Rejoining is needed even when nothing matched, because the splits took the tree apart.
  mRoot = merge(below, above);
  return same >= 0;
}

// With keys 10, 20, 30 both 30 and the absent 25 give 2.
u32 RankIndex::rankOf(const Key& key) const {
  u32 before = 0;
  for (s32 t = mRoot; t >= 0;) {
    const Node& n = mNodes[u32(t)];
    if (n.mKey < key) {
      before += 1 + sizeOf(n.mLeft);
      t = n.mRight;
    } else {
      t = n.mLeft;
    }
  }
  return before;
}

void RankIndex::clear() {
  mNodes.clear();
  mFree.clear();
  mRoot = -1;
}

}  // namespace online
