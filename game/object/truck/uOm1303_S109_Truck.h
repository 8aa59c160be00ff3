// Stage 109's chase truck: the record its placement writes (its "MoveType",
// one of six roles: five chase runs and the barricade) and what its crew and
// body parts take from it (life, invincibility, the stage's sounds). Its
// wheel and axle joints take no contact effects.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class aS109;

class uOm1303_S109_Truck : public uObjModel {
  ZE_DTI_DECLARE(uOm1303_S109_Truck)
public:
  static constexpr u32 kKindId = 0x06A00800u;
  static constexpr u8 kMoveTypeBarricade = 5;
  static constexpr u32 kHitTarget = 15, kHitGroup = 16;
  static constexpr s32 kLife = 9000;
  // Stage sound entries: a hit on the truck or its parts.
  static constexpr s32 kSoundHit = 4;

  uOm1303_S109_Truck();
  // The stage's sound request n at a point, emitted by the truck; nothing
  // without the stage or its sounds.
  void playStageSound(s32 n, const ZeVector3& at);
  // Points off the life of a hit its parts pass on: only while the truck's
  // own invincibility is out; the barricade keeps 1.
  void takePartDamage(s32 points);
  // The life after such a hit before the pawn's clamp: unchanged while
  // invincible, else less the points, at least 1 for the barricade.
  static s32 lifeAfterPartHit(s32 life, f32 invincible, u8 moveType, s32 points);
  aS109* getStage() const;

  u8 mMoveType = 0;  // from its placement record
};
