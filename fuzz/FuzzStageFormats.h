// Shared bodies of the shape tree and path targets (binary and document forms).
#pragma once

#include <type_traits>
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/resource/rNoxTree.h"
#include "game/flow/script/resource/rPath.h"
#include "game/flow/script/resource/rPathList.h"

namespace fuzz {

// An accepted binary tree holds no more records than the input's bytes, reads
// nothing past its capacity, saves, and loads again with as many records as it
// wrote; a document tree writes a binary form that loads.
template <class Tree, class Binary = Tree>
int shapeTreeInput(const uint8_t* data, size_t size) {
  Tree tree;
  if (!loadInput(tree, data, size)) return 0;
  u32 written = 0;
  f32 sum = 0;
  for (u32 n = 0; n < tree.getNodeNum(); ++n)
    if (const rNoxTree::Node* node = tree.getNode(n)) {
      sum += node->mRadius + f32(node->mJnt0);
      written += n < tree.getUseNum();
    }
  (void)sum;
  if (tree.getNode(tree.getNodeNum()) != nullptr) __builtin_trap();
  if constexpr (std::is_same_v<Tree, Binary>)
    if (u64(tree.getHeaderSize()) + u64(tree.getNodeNum()) * tree.getRecordSize() > size) __builtin_trap();
  ZeMemoryStream out;
  const bool saved = std::is_same_v<Tree, Binary> ? tree.save(&out) : tree.saveNative(&out);
  if (!saved) __builtin_trap();
  std::vector<u8> bytes(out.getBuffer(), out.getBuffer() + out.tell());
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  Binary copy;
  if (!copy.load(&again) || copy.getNodeNum() != written) __builtin_trap();
  return 0;
}

// An accepted path reports no point it does not hold, measured distances that
// never fall, at most six joints a point, and writes a binary form that loads.
template <class Path>
int pathInput(const uint8_t* data, size_t size) {
  Path path;
  if (!loadInput(path, data, size)) return 0;
  if (path.getPointCount() > path.getPointArrayLength()) __builtin_trap();
  for (u32 n = 0; n < path.getPointArrayLength(); ++n) {
    rPath::Path* point = path.getPoint(n);
    if (!point || point->mJointNum > rPath::kJointMax || rPath::getJoint(point, point->mJointNum))
      __builtin_trap();
    if (path.mInitFlag && n && !(point->mDistance >= path.getPoint(n - 1)->mDistance) &&
        point->mDistance == point->mDistance)
      __builtin_trap();
  }
  if (path.getPoint(path.getPointArrayLength()) != nullptr) __builtin_trap();
  ZeMemoryStream out;
  if (!path.saveNative(&out) && !path.save(&out)) __builtin_trap();
  std::vector<u8> bytes(out.getBuffer(), out.getBuffer() + out.tell());
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rPath copy;
  if (!copy.load(&again)) __builtin_trap();
  return 0;
}

// An accepted path list answers every entry with its start within 0..1 and
// writes a binary form that loads with as many entries.
template <class List>
int pathListInput(const uint8_t* data, size_t size) {
  List list;
  if (!loadInput(list, data, size)) return 0;
  for (u32 n = 0; n < list.getPathInfoNum(); ++n)
    if (const rPathList::PathInfo* info = list.getPathInfo(n))
      if (info->Start < 0.0f || info->Start > 1.0f) __builtin_trap();
  if (list.getPathInfo(list.getPathInfoNum()) != nullptr) __builtin_trap();
  ZeMemoryStream out;
  if (!list.saveNative(&out) && !list.save(&out)) __builtin_trap();
  std::vector<u8> bytes(out.getBuffer(), out.getBuffer() + out.tell());
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rPathList copy;
  if (!copy.load(&again) || copy.getPathInfoNum() != list.getPathInfoNum()) __builtin_trap();
  return 0;
}

}  // namespace fuzz
