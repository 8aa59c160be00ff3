// The game's effect system: the effect control system with the effect
// volume setting (spawning by owner and path joins it with the effect units).
#pragma once

#include "effect/system/sEffectVFR.h"

class rEffectSetDataList;
class uCoord;
class uEffectEdit;
class uEffectGenerator;
struct ZeVector3;

class sEffect : public sEffectVFR {
  ZE_DTI_DECLARE(sEffect)
public:
  sEffect();
  ~sEffect() override;
  static sEffect* get() { return spInstance; }

  static constexpr u32 kEmitterNum = 8;
  // The move line given to new effects (8).
  u32 getDefaultMoveLine() const { return getUnitMoveLine(11); }
  // Emitters an actor model carries.
  virtual u32 getEmitterNum() const { return kEmitterNum; }
  // A plain effect instance started for the list at `pos` (at the parent's
  // joint `joint` when a parent is given), not yet on a move line; null when
  // out of memory. The zero arguments are kept for the callers' sake.
  virtual uEffectEdit* createEffect(rEffectSetDataList* list, const ZeVector3& pos, const ZeVector3& dir,
                                    uCoord* parent, u8 joint, u32 zero, s32 group, s32 material, s32 minusOne,
                                    u32 zero2);
  // The same for a generator.
  virtual uEffectGenerator* createGenerator(rEffectSetDataList* list, const ZeVector3& pos, const ZeVector3& dir,
                                            uCoord* parent, u8 joint, u32 zero, s32 group, s32 material,
                                            u32 zero2);
  s32 mEffectVolume = 2;

private:
  static sEffect* spInstance;
};
