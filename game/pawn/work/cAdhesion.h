// A pawn's stuck-on stains (splashes, burns, dents): one decal entry at a
// time, placed where something touched the pawn, following it as it moves
// and fading through its appear, keep and vanish times. The decals are drawn
// by a decal unit made at the first placement.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/flow/script/resource/rAdhesion.h"

class cTrans;
class uAdhesion;
class uPawn;

class cAdhesion : public ZeObject {
  ZE_DTI_DECLARE(cAdhesion)
public:
  // The one decal entry: the placing parameter's values and the run-time state.
  class AdhInfo : public AdhesionParam {
    ZE_DTI_DECLARE(AdhInfo)
  public:
    s32 mDecalIndex = -1;  // the decal unit's record; -1 while idle
    f32 mElapsed = 0.0f;
    f32 mSize = 0.0f;
    u16 mAlpha = 0;
    ZeVector3 mContactPos{0, 0, 0};  // in the owner's or the joint's frame
    ZeVector3 mDir{0, -1, 0};
    ZeVector3 mUp{0, 1, 0};
    s32 mJoint = -1;  // the joint the decal sticks to; -1: the owner itself
    AHEffectColor mAreaColor;  // the effect system's colour at the owner's position
  };

  // A contact farther than this from every joint of a character places nothing.
  static constexpr f32 kJointReach = 100.0f;
  // Hitter ids: byte 0 the parameter group, byte 1 must be 1 (a hit that
  // leaves a stain), byte 2 the bit of the parameter in its group.
  static constexpr u32 kHitterStains = 1;

  cAdhesion() = default;
  ~cAdhesion() override;
  cAdhesion(const cAdhesion&) = delete;
  cAdhesion& operator=(const cAdhesion&) = delete;

  void setOwner(uPawn* owner);
  uPawn* getOwner() const;
  bool placeAt(const ZeVector3& point, uPawn* pawn, u32 hitterId);
  bool startEntry(const ZeVector3& direction, const ZeVector3& position, const AdhesionParam* param);
  // Stops entry n (only 0 exists); -1 when it was not running.
  s32 stopEntry(s32 n);
  void update();
  // The decal unit draws its records into the context.
  void draw(cTrans* context);
  bool isRunning() const { return mEntry.mDecalIndex >= 0; }
  // The appear-keep-vanish envelope at the entry's elapsed time, 0 ... 1.
  f32 envelope() const;
  uAdhesion* getDecalUnit() const { return mpDecal; }

  AdhInfo mEntry;

private:
  void deleteDecalUnit();
  // Picks the joint of a character for the contact; false when none is near.
  bool pickJoint(const ZeVector3& point, uPawn* pawn, s32* joint) const;
  void writeDecal();
  // Keeps the effect system's area-hit colour at the owner's position.
  void takeAreaColor(const uPawn* owner);

  uAdhesion* mpDecal = nullptr;  // owned
  cUnitHandle mpOwner;
};
