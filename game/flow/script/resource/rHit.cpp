// The hit tree: its header, records and document form.
#include "game/flow/script/resource/rHit.h"

#include <cstring>
#include <new>

#include "core/io/ZeStreamReader.h"
#include "core/io/ZeStreamWriter.h"
#include "core/object/ZePropertyList.h"

// Extends the base tree's binary layout with hit data: four bytes after the base header and four
// after each base record. Each override runs its base version first, so reading and writing must
// keep the same order and widths. For the editable form, nodes are lent to a temporary tree by a
// swap instead of a copy.
ZE_DTI_DEFINE(rHit, rNoxTree, 0, 0)
ZE_DTI_DEFINE(rHit::Node, rNoxTree::Node, 0, 0)
ZE_DTI_DEFINE(rHitXml, rHit, 0, 0)

rHit::rHit() {
  // On a little-endian machine the constant's bytes lie in memory as the text "HIT ".
  std::memcpy(mId, &kIdentifier, 4);
  mVersion = kVersion;
}

void rHit::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mDmgInfo", ZeProperty::kBool, &mDmgInfo);
  list->addArray(this, "mReserved", ZeProperty::kU8, mReserved, ZeProperty::kAttrNotStored);
  registerTreeProperties(list);
}

rNoxTree::Node* rHit::createNode() {
  return new Node;  // the object heap answers null when it runs out
}
// The caller provides the memory: at least getNodeSize() bytes, aligned for Node. That is the size
// in memory, not the 42 bytes of a stored record.
rNoxTree::Node* rHit::constructNode(void* at) { return ::new (at) Node; }
u32 rHit::getNodeSize() const { return sizeof(Node); }

u32 rHit::getRecordSize() const { return Node::kRecordSize; }

void rHit::writeHeader(ZeStreamWriter& out, u32 count) {
  rNoxTree::writeHeader(out, count);
  out.writeU8(mDmgInfo ? 1 : 0);
  out.writeBytes(mReserved, 3);
}

u32 rHit::readHeader(ZeStreamReader& in) {
  const u32 count = rNoxTree::readHeader(in);
  // Any non-zero byte reads as true and is written back as 1, while the reserved bytes are kept as
  // read.
  mDmgInfo = in.readU8() != 0;
  in.read(mReserved, 3);
  return count;
}

void rHit::Node::registerProperties(ZePropertyList* list) {
  rNoxTree::Node::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kS8, &mType);
}

void rHit::Node::write(ZeStreamWriter& out) const {
  rNoxTree::Node::write(out);
  out.writeU8(u8(mType));
  out.writeBytes(mTypeSpare, 3);
}

void rHit::Node::read(const u8* record) {
  rNoxTree::Node::read(record);
  // The byte is taken as signed, so 255 becomes -1.
  mType = s8(record[rNoxTree::Node::kRecordSize]);
  std::memcpy(mTypeSpare, record + rNoxTree::Node::kRecordSize + 1, 3);
}

void rHitXml::lendRecords(rHit& binary) {
  binary.mDmgInfo = mDmgInfo;
  std::memcpy(binary.mReserved, mReserved, 3);
  std::memcpy(binary.mId, mId, 4);
  binary.mVersion = mVersion;
  // From here the nodes are in the temporary tree until takeRecordsBack swaps again; the header
  // fields above are copies and need no return.
  swapNodes(binary);
}
