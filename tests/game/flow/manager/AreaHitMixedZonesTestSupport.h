// Zones of every shape kind scattered around four players: a quarter follow
// owners of their own (continuously), a quarter ask for the stage's line of
// sight, and with `angleZones` every eighth from the fourth has the angle
// window. The area-hit system's thread test and its frame benchmark share it.
#pragma once

#include <memory>
#include <vector>

#include "core/unit/uCoord.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"

namespace areahittest {

struct MixedZones {
  std::vector<std::unique_ptr<uCoord>> mOwners;
  std::vector<cAreaHit*> mZones;  // listed in the system, which owns them
};

// Players within 400 of the origin, zones within 450, owners within 100;
// every value drawn from `seed` in turn.
inline void scatterMixedZones(sAreaHit& system, uCoord (&players)[cAreaHit::kPlayerSlotNum], u32 seed, u32 zoneNum,
                              bool angleZones, MixedZones* out) {
  u32 state = seed;
  auto draw = [&state](f32 range) {
    state = state * 1664525u + 1013904223u;
    return (f32(state >> 8) / f32(1u << 24) * 2.0f - 1.0f) * range;
  };
  for (uCoord& p : players) {
    const f32 x = draw(400.0f);
    const f32 z = draw(400.0f);
    p.mPos = ZeVector3(x, 0, z);
  }
  for (u32 i = 0; i < zoneNum; ++i) {
    sAreaHit::Desc desc;
    desc.mType = s32(1 + i % 6);
    desc.mFlags = cAreaHit::kFlagPlayer;
    const f32 x = draw(450.0f);
    const f32 z = draw(450.0f);
    desc.mPos = ZeVector3(x, 0, z);
    desc.mBoxSize = ZeVector3(150, 100, 150);
    desc.mShapeSize = 120.0f;
    desc.mHeight = 100.0f;
    uCoord* owner = nullptr;
    if (i % 4 == 1) {
      out->mOwners.push_back(std::make_unique<uCoord>());
      owner = out->mOwners.back().get();
      const f32 ox = draw(100.0f);
      const f32 oz = draw(100.0f);
      owner->mPos = ZeVector3(ox, 0, oz);
      desc.mFlags |= cAreaHit::kFlagFollowPos | cAreaHit::kFlagFollowAlways;
    } else if (i % 4 == 2) {
      desc.mFlags |= cAreaHit::kFlagSightStage;
    } else if (angleZones && i % 8 == 3) {
      desc.mFlags |= cAreaHit::kFlagAngle;
      desc.mParam2 = 3;
    }
    cAreaHit* zone = system.createFromDesc(desc, owner);
    if (auto* polygon = zone->getShape()->castTo<AHShapePolygon>()) polygon->fixTriangles();
    out->mZones.push_back(zone);
  }
}

}  // namespace areahittest
