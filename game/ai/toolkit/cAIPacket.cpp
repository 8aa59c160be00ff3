// Packets, the fixed packet list and the packet queue.
#include "game/ai/toolkit/cAIPacket.h"

#include "core/object/ZePropertyList.h"
#include "game/ai/toolkit/cAIModule.h"

// Gives packets their property description and keeps them in two holders: a fixed array that finds
// packets by payload type or name, and a first-in, first-out chain. The array never deletes a
// packet, whereas the queue does so in clear when mAutoDelete is set. The chain uses a link inside
// the packet, so a packet can wait in only one queue at a time.
ZE_DTI_DEFINE(cAIPacket, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIPacketList, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIPacketQueue, ZeObject, 0, 0)

void cAIPacket::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->add(mPayload);
  list->addMember(this, "mpNextPacket", ZeProperty::kClassRef, &mpNextPacket, ZeProperty::kAttrNotStored);
  list->addMember(this, "mpPrevPacket", ZeProperty::kClassRef, &mpPrevPacket, ZeProperty::kAttrNotStored);
}

// ---- The fixed list ---------------------------------------------------------------------------

void cAIPacketList::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addAccessor<&cAIPacketList::getNumberOfPacket, &cAIPacketList::setNumberOfPacket>(this, "mNumberOfPacket",
                                                                                         ZeProperty::kU32);
  if (ZeProperty* p = list->addArray(this, "mpList", ZeProperty::kClassRef, mpList)) p->mpClass = &cAIPacket::DTI;
}

void cAIPacketList::setNumberOfPacket(u32 n) {
  // An excessive count is refused whole, not clamped, so the old count stays and every loop up to
  // it remains inside the array.
  if (n > kCapacity) {
    ++mRefusedCount;
    ZeProperty::diagnostic("cAIPacketList: %u packets refused, the list holds %u", n, kCapacity);
    return;
  }
  mNumberOfPacket = n;
}

void cAIPacketList::removeAt(u32 i) {
  if (i >= mNumberOfPacket) return;
  // With four entries and i = 1, slots 2 and 3 move to 1 and 2, slot 3 becomes null and the count
  // drops to 3.
  for (u32 k = i; k + 1 < mNumberOfPacket; ++k) mpList[k] = mpList[k + 1];
  mpList[--mNumberOfPacket] = nullptr;
}

cAIPacket* cAIPacketList::findByType(u16 typeCode) const {
  // Slots are tested for null because the count can be set before the entries are filled.
  for (u32 i = 0; i < mNumberOfPacket; ++i)
    if (mpList[i] && mpList[i]->mPayload.mType == typeCode) return mpList[i];
  return nullptr;
}

cAIPacket* cAIPacketList::findByName(const char* text) const {
  for (u32 i = 0; i < mNumberOfPacket; ++i)
    if (mpList[i] && cAIModule::namesMatch(mpList[i]->mName, text)) return mpList[i];
  return nullptr;
}

// ---- The queue --------------------------------------------------------------------------------

void cAIPacketQueue::push(cAIPacket* packet) {
  if (!packet) return;
  packet->mpNextPacket = nullptr;
  if (mpTail)
    mpTail->mpNextPacket = packet;
  else
    mpHead = packet;
  mpTail = packet;
}

cAIPacket* cAIPacketQueue::pop() {
  cAIPacket* packet = mpHead;
  if (!packet) return nullptr;
  mpHead = packet->mpNextPacket;
  // Without this reset, the next push would link its packet behind the one just handed out and
  // leave the head null.
  if (!mpHead) mpTail = nullptr;
  packet->mpNextPacket = nullptr;
  return packet;
}

void cAIPacketQueue::clear() {
  for (cAIPacket* packet = mpHead; packet;) {
    // Read first, since the packet may be deleted below.
    cAIPacket* next = packet->mpNextPacket;
    if (mAutoDelete) {
      delete packet;
    } else {
      packet->mpNextPacket = nullptr;
      packet->mpPrevPacket = nullptr;
    }
    packet = next;
  }
  mpHead = mpTail = nullptr;
}
