// The push-out tree: its records and document form.
#include "game/flow/script/resource/rObjAdj.h"

#include <cstring>
#include <new>

#include "core/io/ZeStreamReader.h"
#include "core/io/ZeStreamWriter.h"
#include "core/object/ZePropertyList.h"
#include "game/pawn/adjust/cObjAdjTree.h"

// Extends the shape tree with records that carry a type and a weight, and leaves loading, saving
// and node ownership to the base. The base asks the overrides here for the node, its size in
// memory and its size in the file. The editable form lends its nodes to a temporary binary tree
// and takes them back afterwards.
ZE_DTI_DEFINE(rObjAdj, rNoxTree, 0, 0)
ZE_DTI_DEFINE(rObjAdj::Node, rNoxTree::Node, 0, 0)
ZE_DTI_DEFINE(rObjAdjXml, rObjAdj, 0, 0)

rObjAdj::rObjAdj() {
  // The base constructor has already put in its own identifier and version, so both are replaced
  // here.
  std::memcpy(mId, &kIdentifier, 4);
  mVersion = kVersion;
}

rNoxTree::Node* rObjAdj::createNode() {
  return new Node;  // the object heap answers null when it runs out
}
rNoxTree::Node* rObjAdj::constructNode(void* at) { return ::new (at) Node; }
u32 rObjAdj::getNodeSize() const { return sizeof(Node); }

u32 rObjAdj::getRecordSize() const { return Node::kRecordSize; }

void rObjAdj::Node::registerProperties(ZePropertyList* list) {
  rNoxTree::Node::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kS8, &mType);
  list->addMember(this, "mWeight", ZeProperty::kF32, &mWeight);
}

void rObjAdj::Node::write(ZeStreamWriter& out) const {
  rNoxTree::Node::write(out);
  out.writeU8(u8(mType));
  // The three spare bytes keep the record at 38 + 1 + 3 + 4 = 46 bytes and survive a load and save
  // unchanged.
  out.writeBytes(mTypeSpare, 3);
  out.writeF32(mWeight);
}

void rObjAdj::Node::read(const u8* record) {
  rNoxTree::Node::read(record);
  constexpr u32 kAt = rNoxTree::Node::kRecordSize;
  mType = s8(record[kAt]);
  std::memcpy(mTypeSpare, record + kAt + 1, 3);
  std::memcpy(&mWeight, record + kAt + 4, 4);
}

void rObjAdj::Node::fillCollisionNode(ZeObject* target) const {
  rNoxTree::Node::fillCollisionNode(target);
  if (cObjAdjTree::Node* node = target ? target->castTo<cObjAdjTree::Node>() : nullptr)
    node->mWeight = mWeight;
}

void rObjAdjXml::lendRecords(rObjAdj& binary) {
  std::memcpy(binary.mId, mId, 4);
  binary.mVersion = mVersion;
  // Swaps the nodes instead of copying them. takeRecordsBack has to follow before `binary` is
  // destroyed, or its destructor deletes this tree's nodes.
  swapNodes(binary);
}
