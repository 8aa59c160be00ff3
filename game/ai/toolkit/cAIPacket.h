// Packets of the AI toolkit: small named objects that carry a property
// description of one value, so any property reader can show, copy or store
// the value without knowing its type. Packets are chained in a queue or held
// in a fixed list; the blackboard's messages are packets too.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeObject.h"
#include "core/object/ZeProperty.h"

class cAIPacket : public ZeObject {
  ZE_DTI_DECLARE(cAIPacket)
public:
  static constexpr const char* kDefaultName = "none";

  cAIPacket() : mName(kDefaultName) {}
  cAIPacket(const cAIPacket&) = delete;
  cAIPacket& operator=(const cAIPacket&) = delete;
  // The payload shows under its own name and type; its target is not owned.
  void registerProperties(ZePropertyList* list) override;

  cAIPacket* mpNextPacket = nullptr;
  cAIPacket* mpPrevPacket = nullptr;
  ZeString mName;
  ZeProperty mPayload;  // the empty description until a writer fills it
};

// 32 packets, not owned. Entries come in through the property list only.
class cAIPacketList : public ZeObject {
  ZE_DTI_DECLARE(cAIPacketList)
public:
  static constexpr u32 kCapacity = 32;

  void registerProperties(ZePropertyList* list) override;
  // Moves the later entries down over entry i; the packet stays its owner's.
  void removeAt(u32 i);
  cAIPacket* findByType(u16 typeCode) const;
  // Names compare as the toolkit's names do: letter case ignored.
  cAIPacket* findByName(const char* text) const;
  cAIPacket* getPacket(u32 i) const { return i < mNumberOfPacket ? mpList[i] : nullptr; }
  u32 getPacketNum() const { return mNumberOfPacket; }
  // Counts written past the 32 slots, refused.
  u32 getRefusedCount() const { return mRefusedCount; }

  u32 mNumberOfPacket = 0;
  cAIPacket* mpList[kCapacity] = {};

private:
  u32 getNumberOfPacket() const { return mNumberOfPacket; }
  void setNumberOfPacket(u32 n);
  u32 mRefusedCount = 0;
};

// A queue chained through the packets' next links; with mAutoDelete set it
// owns what it holds.
class cAIPacketQueue : public ZeObject {
  ZE_DTI_DECLARE(cAIPacketQueue)
public:
  cAIPacketQueue() = default;
  ~cAIPacketQueue() override { clear(); }
  cAIPacketQueue(const cAIPacketQueue&) = delete;
  cAIPacketQueue& operator=(const cAIPacketQueue&) = delete;

  void push(cAIPacket* packet);
  // The head, unlinked; null when empty.
  cAIPacket* pop();
  // Deletes every packet with mAutoDelete, else unlinks each.
  void clear();
  cAIPacket* getHead() const { return mpHead; }
  cAIPacket* getTail() const { return mpTail; }

  cAIPacket* mpHead = nullptr;
  cAIPacket* mpTail = nullptr;
  u8 mAutoDelete = 0;
};
