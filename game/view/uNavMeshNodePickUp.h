// Navigation-mesh node pick-up: marks nodes of the current navigation mesh
// in a bit array. At a set interval it clears the marks and asks a predicate
// about every node; other code then asks whether a node is marked. Its own
// predicate marks nothing: a user installs its own predicate and context in
// the pick-up record. The stage makes one on move line 7.
#pragma once

#include <memory>

#include "core/object/ZeObject.h"
#include "core/unit/cUnit.h"

class uNavMeshNodePickUp : public cUnit {
  ZE_DTI_DECLARE(uNavMeshNodePickUp)
public:
  static constexpr u32 kMoveLine = 7;
  // The predicate: 1 marks the node (the mesh's node record).
  using Predicate = u8 (*)(void* context, const ZeObject* node);

  // The marks and when they are rebuilt.
  class PickUpBit : public ZeObject {
    ZE_DTI_DECLARE(PickUpBit)
  public:
    // n bits, all clear (n 0 makes 32); false when no memory was had.
    bool allocate(u32 n);
    void release();
    // Counts the interval down by dt; ready every frame with no interval.
    void tick(f32 dt);
    bool test(u32 node) const;
    void set(u32 node);
    void clearAll();
    u32 getBitNum() const { return mBitNum; }
    bool hasBits() const { return mpBits != nullptr; }
    u32 getWord(u32 w) const { return mpBits && w <= ((mBitNum - 1) >> 5) ? mpBits[w] : 0; }

    u8 mbReady = 1;
    void* mpContext = nullptr;
    Predicate mpPredicate = nullptr;
    f32 mInterval = -1.0f;  // seconds between rebuilds; 0 or less every frame
    f32 mCountdown = 0.0f;

  private:
    u32 mBitNum = 0;
    // Node i is bit 31 - i % 32 of word i / 32: the first node is the most
    // significant bit.
    std::unique_ptr<u32[]> mpBits;
  };

  void init() override;
  void move() override;
  void draw(cTrans*) override {}
  bool isPicked(u32 set, u32 node) const;
  // The default predicate: no node.
  static u8 pickNone(void* context, const ZeObject* node) { return 0; }

  PickUpBit mPickUp;
  // A range and an angle kept for a predicate; the unit does not read them.
  f32 mRange = 2000.0f;
  f32 mAngle = 0.5235988f;
};
