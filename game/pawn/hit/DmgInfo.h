// The damage record of a hit set: what hurt the pawn this frame (the summed
// points, the strongest hit with its attacker, direction, attributes and
// priority), the attackers counted this frame, and the repeat guard's attack
// entries of this frame and the last. The hit pass writes it; the pawn's
// damage code and the co-op layer read it.
#pragma once

#include <cstdint>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

// A queue of the last 16 hit ids.
class cHitUniqueID : public ZeObject {
  ZE_DTI_DECLARE(cHitUniqueID)
public:
  static constexpr u32 kQueueNum = 16;

  cHitUniqueID() = default;
  void registerProperties(ZePropertyList* list) override;
  void clear();

  u32 mQueue[kQueueNum] = {};
  u8 mStart = 0;      // next write position
  u8 mRegistNum = 0;  // ids held, at most 16
};

struct DmgInfo {
  // Attacker slots and attack entries kept per frame.
  static constexpr u32 kSlotNum = 3;
  // A manager entry word: the address of the entry of the manager that made
  // the unit; 0 is no entry.
  using EntryWord = std::uintptr_t;
  static constexpr EntryWord kNoEntryWord = ~EntryWord(0);

  DmgInfo();
  // Stores the attacker; a work unit also gives its manager entry word (any
  // other attacker leaves the word as it was).
  void setAttacker(cUnit* unit);
  // Copies the source into the target unless either is null or the target
  // already holds a hit at least as strong ("DmgPoint"); true when copied.
  static bool takeStronger(DmgInfo* target, const DmgInfo* source);

  ZeVector3 DmgVec{0, 0, 1};
  ZeVector3 DmgPos{0, 0, 0};
  cUnitHandle mpAttacker;  // the unit that made the recorded hit
  EntryWord mAttackerEntry = kNoEntryWord;
  s32 DmgPoint = 0;       // sum of every counted hit's points this frame
  s32 mRecordPoint = 0;   // points of the recorded hit
  s32 DrPoint = 0;
  f32 MutekiTimer = 0;
  f32 CriticalRatio = 1.0f;
  u32 Attribute1 = 0;
  u32 Attribute2 = 0;
  u32 Attribute3 = 0;
  bool Flag = false;  // a hit was recorded this frame
  u8 NodeNo = 0;      // the hurt node's index in the set, 255 when not found
  cHitUniqueID mUniqueID;
  u8 mDamageByte = 0;  // copied from the damage block
  f32 mAttackLength = 0;
  s32 mHitParamId = -1;
  s32 mPriority = 0;
  u32 mAttackerKindId = 0;  // kind id word of the attacking pawn, 0 for other attackers
  s32 mWord[2] = {0, -1};   // carried for the co-op record and the families
  cUnitHandle mpAttackers[kSlotNum];
  EntryWord mAttackEntry[kSlotNum] = {};
  EntryWord mAttackEntryOld[kSlotNum] = {};
};
