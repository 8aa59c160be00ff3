// The game's light system: the light registry the running game makes. It
// keeps the registry's tables and set-up steps and adds the game's rules:
// 32 named light groups, lights linked to regions by the light linker, back
// lights per view, actor lights on a player's joint, spot lights with a
// projected map, and the cube-map ambient a game model carries.
#pragma once

#include "render/light/sLight.h"

class rTexture;

class sNoxLight : public sLight {
  ZE_DTI_DECLARE(sNoxLight)
public:
  static constexpr const char* kNullWhite = "system\\texture\\NullWhite";
  static constexpr u32 kGameGroupCount = 32;

  // Loads the null white texture at once (none when it is missing) and looks the
  // game's lighting parameters up by name.
  sNoxLight();
  ~sNoxLight() override;
  static sNoxLight* get() { return spInstance; }

  const GroupName* getGroupNames() override;  // slot 8
  u32 getGroupCount() override;               // slot 9
  void setupLighting(cTrans* context, u32 queryKind, const ZeVector3& position, const ZeSphere& sphere,
                     const ZeAABB& box, u32 groupMask, u32 flags, cUnit* unit) override;  // slot 13

  rTexture* getNullWhite() const { return mpNullWhite; }

  // The ids of the projected-map parameters of the four per-pixel slots.
  struct ProbeIds {
    u32 mParam = 0;
    u32 mMap[kSlotMax] = {};
    u32 mInvMatrix[kSlotMax] = {};
  };
  const ProbeIds& getProbeIds() const { return mProbeIds; }

private:
  static sNoxLight* spInstance;
  rTexture* mpNullWhite = nullptr;
  ProbeIds mProbeIds;
};
