// The living wall tissue of stage 304: decoration that pulses with a looping
// motion started at a random frame, so that neighbours are out of step, and
// whose flesh texture flows forward (variant 0) or back at half speed
// (variant 1).
#pragma once

#include "game/object/uObjModel.h"

class uOmS304_Organism : public uObjModel {
  ZE_DTI_DECLARE(uOmS304_Organism)
public:
  static constexpr f32 kBackRate = -0.5f;

  void init() override;
  void preDelete() override { clearActions(); }
  void moveObject() override;
  // The flow per second of the variant.
  f32 getFlowRate() const;

  f32 mFlow = 0.0f;
};

class uOm0949 : public uOmS304_Organism {
  ZE_DTI_DECLARE(uOm0949)
public:
  static constexpr u32 kKindId = 0x06094900u;
  ~uOm0949() override { preDelete(); }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 3; }
};

class uOm094c : public uOmS304_Organism {
  ZE_DTI_DECLARE(uOm094c)
public:
  static constexpr u32 kKindId = 0x06094901u;
  ~uOm094c() override { preDelete(); }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 3; }
};
