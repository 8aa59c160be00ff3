// A zone that follows both its owner's place and its turn: its position is
// an offset in the owner's frame, turned with the owner and carried to its
// place, continuously or once; a point in the stage given to setWorldPos
// lands there at the next update.
#include <gtest/gtest.h>

#include <cmath>

#include "core/unit/uCoord.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"

namespace areahitfollowboth {

constexpr f32 kPi = 3.14159265358979f;

void expectNear(const ZeVector3& got, const ZeVector3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

// A turned box 40 × 10 deep, 100 in front of the owner (its local +z).
void makeFrontBox(cAreaHit* zone, uCoord* owner, u32 flags) {
  zone->init(AreaHitShape::kBoxRotate, owner);
  zone->mFlags = flags;
  zone->setBoxSize(40, 50, 10);
  zone->setPos(ZeVector3(0, 0, 100));
}

TEST(AreaHitFollowPlaceAndTurn, TheZoneStaysBeforeItsOwnerWhereverItGoesAndTurns) {
  constexpr u32 kBoth = cAreaHit::kFlagFollowPos | cAreaHit::kFlagFollowRot;
  uCoord owner;
  owner.mPos = ZeVector3(500, 0, -200);
  owner.setAngle(ZeVector3(0, kPi / 2, 0));  // local +z looks along +x
  cAreaHit zone;
  makeFrontBox(&zone, &owner, kBoth | cAreaHit::kFlagFollowAlways);
  zone.update();
  expectNear(zone.getCenterPos(), ZeVector3(600, 0, -200), "turned, then carried to the place");
  // In front and beside it as the turned box sees it: 10 deep along x, 40 wide along z.
  EXPECT_TRUE(zone.isPointInside(ZeVector3(600, 10, -185), 0.0f));
  EXPECT_FALSE(zone.isPointInside(ZeVector3(600, 10, -200 - 100), 0.0f)) << "where the unturned offset would be";
  EXPECT_FALSE(zone.isPointInside(ZeVector3(100, 10, 0), 0.0f)) << "the offset turned about the origin";
  EXPECT_FALSE(zone.isPointInside(ZeVector3(612, 10, -200), 0.0f)) << "past the turned depth";

  owner.mPos = ZeVector3(-300, 0, 50);
  owner.setAngle(ZeVector3(0, -kPi / 2, 0));
  zone.update();
  zone.update();
  expectNear(zone.getCenterPos(), ZeVector3(-400, 0, 50), "continuous: the new place and turn, once");

  // Following once: both taken at the first update, then the zone stays.
  cAreaHit once;
  makeFrontBox(&once, &owner, kBoth);
  once.update();
  expectNear(once.getCenterPos(), ZeVector3(-400, 0, 50), "once");
  EXPECT_EQ(once.mFlags & kBoth, 0u);
  owner.mPos = ZeVector3(0, 0, 0);
  once.update();
  expectNear(once.getCenterPos(), ZeVector3(-400, 0, 50), "moving the owner later leaves it");
}

TEST(AreaHitFollowPlaceAndTurn, AStagePointGivenToAFollowingZoneLandsThere) {
  uCoord owner;
  owner.mPos = ZeVector3(120, 30, -40);
  owner.setAngle(ZeVector3(0, 0.7f, 0));
  const ZeVector3 point(150, 30, 10);
  struct Case {
    const char* what;
    u32 flags;
  } cases[] = {
      {"no following", 0},
      {"place", cAreaHit::kFlagFollowPos | cAreaHit::kFlagFollowAlways},
      {"turn", cAreaHit::kFlagFollowRot | cAreaHit::kFlagFollowAlways},
      {"place and turn", cAreaHit::kFlagFollowPos | cAreaHit::kFlagFollowRot | cAreaHit::kFlagFollowAlways},
      {"place and turn once", cAreaHit::kFlagFollowPos | cAreaHit::kFlagFollowRot},
  };
  for (const Case& c : cases) {
    cAreaHit zone;
    zone.init(AreaHitShape::kSphere, &owner);
    zone.mFlags = c.flags;
    zone.setWorldPos(point);
    zone.update();
    expectNear(zone.getCenterPos(), point, c.what);
  }
}

}  // namespace areahitfollowboth
