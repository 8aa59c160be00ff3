// Shape trees: the node array, the binary reader and writer and the
// document form's properties.
#include "game/flow/script/resource/rNoxTree.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "core/io/ZeObjectReadScope.h"
#include "core/io/ZeStream.h"
#include "core/io/ZeStreamReader.h"
#include "core/io/ZeStreamWriter.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/cGameResource.h"
#include "game/pawn/hit/cNoxTree.h"

// Keeps a resizable array of shape nodes and moves it between the binary form, the document form
// and collision nodes. A load constructs its nodes side by side in one block, while a resize,
// addNode or a document brings nodes allocated singly, and both kinds can share the array.
// dropNode tells them apart by address, so the array and the block's fields have to stay in step.
// Derived trees change the record through the virtual node and size methods, and load and save
// work through these.
ZE_DTI_DEFINE(rNoxTree, cResource, 0, 0)
ZE_DTI_DEFINE(rNoxTree::Node, ZeObject, 0, 0)

namespace {
constexpr u32 kBufferSize = 4096;
}

rNoxTree::rNoxTree() {
  mAttr = kAttr;
  std::memcpy(mId, &kIdentifier, 4);
}

rNoxTree::~rNoxTree() { deleteNodes(); }

void rNoxTree::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  registerTreeProperties(list);
}

void rNoxTree::registerTreeProperties(ZePropertyList* list) {
  list->addArray(this, "mId", ZeProperty::kU8, mId);
  list->addMember(this, "mVersion", ZeProperty::kU32, &mVersion, ZeProperty::kAttrReadOnly);
  list->addAccessor<&rNoxTree::getNodeNum, &rNoxTree::setNodeNum>(this, "mNodeNum", ZeProperty::kU32);
  if (ZeProperty* p =
          list->addArrayAccessor<&rNoxTree::getNodeObject, &rNoxTree::setNodeObject, &rNoxTree::getNodeNum,
                                 &rNoxTree::setNodeNum>(this, "mppNode", ZeProperty::kClassRef))
    p->mpClass = &Node::DTI;
  list->addAccessor<&rNoxTree::getUseNum>(this, "mUseNum", ZeProperty::kU32,
                                          ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
}

rNoxTree::Node* rNoxTree::createNode() {
  return new Node;  // the object heap answers null when it runs out
}

// A class with a larger node overrides this together with getNodeSize, because load spaces the
// slots by that size and constructs straight into them.
rNoxTree::Node* rNoxTree::constructNode(void* at) { return ::new (at) Node; }
u32 rNoxTree::getNodeSize() const { return sizeof(Node); }

u32 rNoxTree::getRecordSize() const { return Node::kRecordSize; }

void rNoxTree::writeHeader(ZeStreamWriter& out, u32 count) {
  out.writeBytes(mId, 4);
  out.writeU32(mVersion);
  out.writeU32(count);
}

u32 rNoxTree::readHeader(ZeStreamReader& in) {
  // The file's identifier and version replace the constructor's, so a later save writes back what
  // was read.
  in.read(mId, 4);
  mVersion = in.readU32();
  return in.readU32();
}

bool rNoxTree::load(ZeStream* stream) {
  if (!stream) return false;
  deleteNodes();
  // The bytes left from the current position, or 0 when the position is at or past the end: size
  // 200 at position 50 leaves 150.
  const u32 size = stream->getSize() - std::min(stream->getSize(), stream->tell());
  ZeStreamReader in(stream, kBufferSize);
  const u32 count = readHeader(in);
  const u32 recordSize = getRecordSize();
  // The sum is taken in 64 bits, since a huge count times the record size would wrap in 32 and
  // pass the test. Three base records need 12 + 3 * 38 = 126 bytes.
  if (in.isShort() || u64(getHeaderSize()) + u64(count) * recordSize > size) return false;
  // Every record in one read (bounded by the file, checked above); each
  // node then takes its own bytes.
  std::vector<u8> records(size_t(count) * recordSize);
  if (count && in.read(records.data(), u32(records.size())) != records.size()) return false;
  // An empty file still gets an array of one null slot, so mppNode is non-null after a good load.
  // mNodeNum stays 0 until the block exists, and a failure before then leaves no slot to visit.
  mppNode = new (std::nothrow) Node*[count ? count : 1]();
  if (!mppNode) return false;
  // Every node in one block: the count is bounded by the bytes, so the
  // block by a small multiple of the file.
  constexpr u32 kAlign = alignof(std::max_align_t);
  // Rounds the node size up so that each slot starts aligned: with an alignment of 16, a 70-byte
  // node takes 80 bytes.
  const u32 stride = (getNodeSize() + kAlign - 1) / kAlign * kAlign;
  mpBlock = static_cast<u8*>(::operator new(size_t(count ? count : 1) * stride, std::nothrow));
  if (!mpBlock) return false;
  mBlockStride = stride;
  mNodeNum = count;
  for (u32 n = 0; n < count; ++n) {
    Node* node = constructNode(mpBlock + size_t(n) * stride);
    mppNode[n] = node;
    // Raised only once the node is constructed, because freeBlock runs a destructor for each node
    // counted here.
    mBlockNum = mUseNum = n + 1;
    node->read(records.data() + size_t(n) * recordSize);
  }
  return true;
}

bool rNoxTree::save(ZeStream* stream) {
  if (!stream) return false;
  const u32 last = std::min(mUseNum, mNodeNum);
  u32 written = 0;
  // Null slots are skipped, and the header comes first, so the real number is counted ahead. Five
  // slots with one null give a count of 4, matching the records that follow.
  for (u32 n = 0; n < last; ++n) written += mppNode[n] != nullptr;
  ZeStreamWriter out(stream, kBufferSize, 0);
  writeHeader(out, written);
  for (u32 n = 0; n < last; ++n)
    if (mppNode[n]) mppNode[n]->write(out);
  // The writer is buffered, so its failure state is asked for after the last bytes have gone out.
  out.flush();
  return !out.hasFailed();
}

bool rNoxTree::resizeNodes(u32 n) {
  if (n == mNodeNum) return true;
  if (n > kNodeMax) return false;
  Node** nodes = new (std::nothrow) Node*[n ? n : 1]();
  if (!nodes) return false;
  const u32 kept = std::min(mNodeNum, n);
  // Shrinking from 5 to 3 moves the pointers of slots 0 to 2 and drops the nodes in 3 and 4. Nodes
  // are moved, not copied, so pointers to the kept ones remain valid.
  for (u32 i = 0; i < mNodeNum; ++i) {
    if (i < kept)
      nodes[i] = mppNode[i];
    else
      dropNode(mppNode[i]);
  }
  delete[] mppNode;
  mppNode = nodes;
  mNodeNum = n;
  mUseNum = std::min(mUseNum, n);
  // Slots from mUseNum on are null, so filling them overwrites no node. If createNode gives null,
  // the rest stay null and mUseNum marks where filling stopped.
  while (mUseNum < n) {
    Node* node = createNode();
    if (!node) break;
    mppNode[mUseNum++] = node;
  }
  return true;
}

bool rNoxTree::addNode(Node* node) {
  if (!node) return false;
  Node** nodes = new (std::nothrow) Node*[mNodeNum + 1]();
  if (!nodes) {
    // The tree owns the node from the call on, so a failed append deletes it and the caller must
    // not use it again.
    delete node;
    return false;
  }
  std::copy(mppNode, mppNode + mNodeNum, nodes);
  nodes[mNodeNum] = node;
  delete[] mppNode;
  mppNode = nodes;
  mUseNum = ++mNodeNum;
  return true;
}

ZeObject* rNoxTree::getNodeObject(u32 n) { return getNode(n); }

// The document reader's way in; the load checks the whole array once after.
void rNoxTree::setNodeObject(ZeObject* object, u32 n) {
  Node* node = object ? object->castTo<Node>() : nullptr;
  // A null object empties the slot, while an object of another class is ignored. Setting the node
  // already there returns early, or the drop below would let go of a node still in use.
  if ((object && !node) || !mppNode || n >= mNodeNum || node == mppNode[n]) return;
  Node* old = mppNode[n];
  mppNode[n] = node;
  // mUseNum covers the highest slot filled: node 6 set while it is 4 makes it 7, and save then
  // passes over a null slot between.
  if (node && n >= mUseNum) mUseNum = n + 1;
  dropNode(old);
}

void rNoxTree::deleteNodes() {
  // Nodes are dropped before the block is freed, because inBlock needs the block's address and
  // count to spare the nodes living in it.
  for (u32 n = 0; n < mNodeNum; ++n) dropNode(mppNode[n]);
  delete[] mppNode;
  mppNode = nullptr;
  mNodeNum = mUseNum = 0;
  freeBlock();
}

bool rNoxTree::inBlock(const Node* node) const {
  const u8* at = reinterpret_cast<const u8*>(node);
  return mpBlock && at >= mpBlock && at < mpBlock + size_t(mBlockNum) * mBlockStride;
}

// The array is a node's one owner; one it lets go of while a document is
// read goes to the read, whose table may still name it.
void rNoxTree::dropNode(Node* node) {
  if (node && !inBlock(node)) ZeObjectReadScope::dispose(node);
}

// Each block node was constructed at its slot's start (single inheritance
// from Node keeps the base there).
void rNoxTree::freeBlock() {
  // Runs for dropped block nodes as well, since dropNode leaves them constructed. Without a block
  // the loop does nothing, and deleting null is harmless.
  for (u32 n = 0; n < mBlockNum; ++n) reinterpret_cast<Node*>(mpBlock + size_t(n) * mBlockStride)->~Node();
  ::operator delete(mpBlock);
  mpBlock = nullptr;
  mBlockNum = mBlockStride = 0;
}

void rNoxTree::clearRecords() { deleteNodes(); }

bool rNoxTree::checkRecords() { return mNodeNum <= kNodeMax && cGameResource::holdsEachOnce(this); }

// The block's fields travel with the array. Left behind, they would make inBlock answer false for
// block nodes, and dropNode would dispose of them singly. Identifier and version are not
// exchanged.
void rNoxTree::swapNodes(rNoxTree& other) {
  std::swap(mppNode, other.mppNode);
  std::swap(mNodeNum, other.mNodeNum);
  std::swap(mUseNum, other.mUseNum);
  std::swap(mpBlock, other.mpBlock);
  std::swap(mBlockNum, other.mBlockNum);
  std::swap(mBlockStride, other.mBlockStride);
}

void rNoxTree::Node::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mShape", ZeProperty::kS8, &mShape);
  list->addMember(this, "mJnt0", ZeProperty::kS16, &mJnt0);
  list->addMember(this, "mJnt1", ZeProperty::kS16, &mJnt1);
  list->addMember(this, "mAttr", ZeProperty::kU32, &mAttr);
  list->addMember(this, "mRadius", ZeProperty::kF32, &mRadius);
  list->addMember(this, "mX0", ZeProperty::kF32, &mX0);
  list->addMember(this, "mY0", ZeProperty::kF32, &mY0);
  list->addMember(this, "mZ0", ZeProperty::kF32, &mZ0);
  list->addMember(this, "mX1", ZeProperty::kF32, &mX1);
  list->addMember(this, "mY1", ZeProperty::kF32, &mY1);
  list->addMember(this, "mZ1", ZeProperty::kF32, &mZ1);
}

void rNoxTree::Node::write(ZeStreamWriter& out) const {
  // The order fixes the record layout that read takes apart by offset: 1 + 2 + 2 + 1 + 4 bytes,
  // then seven floats, 38 in all.
  out.writeU8(u8(mShape));
  out.writeS16(mJnt0);
  out.writeS16(mJnt1);
  out.writeU8(mSpare);
  out.writeU32(mAttr);
  for (f32 v : {mRadius, mX0, mY0, mZ0, mX1, mY1, mZ1}) out.writeF32(v);
}

// The record in one read, then its fields from the bytes (little-endian,
// as the reader's own values): a short record reads zeros past its end.
void rNoxTree::Node::read(const u8* raw) {
  // Copied bytewise because the record is packed: the first joint starts at offset 1, where a
  // direct s16 access could be misaligned.
  const auto take = [raw](auto& field, u32 at) { std::memcpy(&field, raw + at, sizeof field); };
  take(mShape, 0);
  take(mJnt0, 1);
  take(mJnt1, 3);
  take(mSpare, 5);
  take(mAttr, 6);
  u32 at = 10;
  for (f32* v : {&mRadius, &mX0, &mY0, &mZ0, &mX1, &mY1, &mZ1}) take(*v, at), at += 4;
}

void rNoxTree::Node::fillCollisionNode(ZeObject* target) const {
  cNoxTree::Node* node = target ? target->castTo<cNoxTree::Node>() : nullptr;
  if (!node) return;
  const ZeVector3 p0(mX0, mY0, mZ0), p1(mX1, mY1, mZ1);
  node->setJnt0(mJnt0);
  node->setJnt1(mJnt1);
  node->setOffset(0, p0);
  node->setOffset(1, p1);
  node->mAttr1 = mAttr;
  node->mAttr2 = 0;
  node->mRadius = mRadius;
  node->mRadiusTimeNow = 0;
  node->setShapeFromPoints(mRadius, &p0, &p1);
}
