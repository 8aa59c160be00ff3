// A decal unit that belongs to an effect unit: in the second pass it copies
// the owner's draw state through the effect system's rule, and kills itself
// once the owner is ending or gone.
#pragma once

#include "render/decal/uAdhesion.h"
#include "render/light/SynchroLink.h"

class uSynchroAdhesion : public uAdhesion {
  ZE_DTI_DECLARE(uSynchroAdhesion)
public:
  uSynchroAdhesion() = default;
  explicit uSynchroAdhesion(cUnit* owner) : mLink(owner) {}
  void moveAfter() override;

  SynchroLink mLink;
  // The effect group's material word, which its draw also uses (0 when the
  // effect unit omits textures).
  u32 mMaterialWord = 0;
};
