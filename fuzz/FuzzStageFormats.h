// Shared bodies of the shape tree, path and lot selector targets (binary and
// document forms).
#pragma once

#include "core/io/ZeMemoryStreamBytes.h"
#include <type_traits>
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rLotSelector.h"
#include "game/flow/script/resource/rLotSelectorMove.h"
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
  std::vector<u8> bytes = writtenBytes(out);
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
  std::vector<u8> bytes = writtenBytes(out);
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
  std::vector<u8> bytes = writtenBytes(out);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rPathList copy;
  if (!copy.load(&again) || copy.getPathInfoNum() != list.getPathInfoNum()) __builtin_trap();
  return 0;
}

// An accepted lot selector answers every shape of every list and record, and
// writes a binary form that loads with as many.
template <class Selector>
int lotSelectorInput(const uint8_t* data, size_t size) {
  Selector selector;
  if (!loadInput(selector, data, size)) return 0;
  u32 inside = 0;
  for (u32 n = 0; n < selector.getAreaListNum(); ++n)
    if (const LOTAreaList* list = selector.getAreaList(n))
      for (u32 s = 0; s < list->getAreaNum(); ++s)
        if (const AreaHitShape* shape = list->getArea(s)) inside += shape->isInside(ZeVector3(0, 0, 0));
  for (u32 n = 0; n < selector.getAreaNoNum(); ++n)
    if (const LOTAreaNo* record = selector.getAreaNo(n))
      if (const AreaHitShape* shape = record->getAH()) inside += shape->isInside(ZeVector3(0, 0, 0));
  (void)inside;
  ZeMemoryStream out;
  if (!selector.saveNative(&out) && !selector.save(&out)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(out);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLotSelector copy;
  if (!copy.load(&again) || copy.getAreaListNum() != selector.getAreaListNum() ||
      copy.getAreaNoNum() != selector.getAreaNoNum())
    __builtin_trap();
  return 0;
}

// An accepted move table answers every record's shapes and tags, and writes
// a binary form that loads with as many records.
template <class Table>
int lotSelectorMoveInput(const uint8_t* data, size_t size) {
  Table table;
  if (!loadInput(table, data, size)) return 0;
  s32 tags = 0;
  for (u32 n = 0; n < table.getListNum(); ++n)
    if (const LOMList* record = table.getList(n))
      for (u32 s = 0; s < record->getAreaNum(); ++s)
        if (record->getArea(s)) tags += record->getTag(s);
  (void)tags;
  ZeMemoryStream out;
  if (!table.saveNative(&out) && !table.save(&out)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(out);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLotSelectorMove copy;
  if (!copy.load(&again) || copy.getListNum() != table.getListNum()) __builtin_trap();
  return 0;
}

}  // namespace fuzz
