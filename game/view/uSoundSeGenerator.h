// Sound-effect generator: plays the sounds of a generator layout ("seg") as the
// camera crosses its shapes. The stage embeds one and steps it each frame.
#pragma once

#include "core/unit/cUnit.h"
#include "resource/cResourceRef.h"

class uSoundSeGenerator : public cUnit {
  ZE_DTI_DECLARE(uSoundSeGenerator)
public:
  uSoundSeGenerator() = default;

  // Replaces the generator layout (held by one reference); null resets the
  // generator to none and clears its steps.
  void setGenerator(cResource* generator);
  cResource* getGenerator() const { return mGenerator.get(); }
  void move() override;
  // Frames stepped with the current layout.
  u32 getStepCount() const { return mStepCount; }

  // What the game sound system asks of the layout's geometry. The shapes do
  // not answer yet: every path from a sound to a listener is free (factor
  // 1.0, no obstacle), no zone holds a point, and a trigger starts nothing.
  // Occlusion from a point toward a listener: the factor and the obstacle's
  // zone number (-1 none); true when an obstacle stands between.
  virtual bool getOcclusion(const f32 from[3], const f32 to[3], f32* factor, s32* zone) const;
  virtual s32 getZoneEffectNo(const f32 at[3]) const;
  // The factor toward the layout's reference points; true with an obstacle.
  virtual bool getReferenceOcclusion(const f32 at[3], f32* factor) const;
  virtual s32 trigger(s32 a, s32 b);

private:
  cResourceRef mGenerator;
  u32 mStepCount = 0;
};
