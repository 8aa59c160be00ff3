// A small stage 508 world on the set pieces' fixture: the pieces without
// their files, given motion lists written here (the piece's in slot 0, the
// players' in slot 1), the stage effects of group 508 and of group 130
// watched, and the players of the plain class.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rPos.h"
#include "game/object/s508/uOmS508_Break.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/rMotionList.h"
#include "tests/game/object/setpiece/SetPieceFixture.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

namespace s508test {

inline sNoxEffect::EffectKey stageKey(u32 group, u32 number) { return effecttest::keyOf(1, 0, group, number); }

class World : public setpiece::Fixture {
protected:
  void SetUp() override {
    Fixture::SetUp();
    for (u32 n = 0; n <= 5; ++n) effecttest::addListUnderRoot(stageKey(508, n));
    for (u32 n : {78u, 79u}) effecttest::addListUnderRoot(effecttest::keyOf(3, 0, 130, n));
  }
  void releaseFiles() override {
    for (rMotionList* list : mLists) list->release();
    mLists.clear();
  }

  // A motion list of `num` motions of `frames` frames each.
  rMotionList* motions(u32 num, u32 frames = 40) {
    auto* list = new rMotionList;
    std::vector<std::optional<motionWriter::Motion>> entries;
    for (u32 i = 0; i < num; ++i) {
      motionWriter::Motion m;
      m.frameNum = frames;
      entries.push_back(m);
    }
    EXPECT_TRUE(loadBytes(*list, motionWriter::buildLmt(entries)));
    mLists.push_back(list);
    return list;
  }
  // A piece with its motions (slot 0) and the players' (slot 1), made at the place.
  template <class T> T& piece(const ZeVector3& at = ZeVector3(0, 0, 0), u32 playerMotions = 0x20) {
    T& p = make<T>(at);
    p.setMotionList(motions(8), 0);
    p.setMotionList(motions(playerMotions), 1);
    return p;
  }
  // A shot of `points` recorded in the unit's hit set for its next frame.
  static void shoot(uPawn& unit, s32 points) {
    if (!unit.mHit.getDmgInfo()) addSphere(unit, unit.mPos, 50.0f);
    DmgInfo* record = unit.mHit.getDmgInfo();
    ASSERT_NE(record, nullptr);
    record->Flag = true;
    record->DmgPoint = points;
  }
  // Layer 0 of the unit has reached its end (and passes it with the next advance).
  static void endMotion(uModel& unit) {
    unit.mMotion[0].mState |= uOmS508_Break::kPassEnd | uOmS508_Break::kReachedEnd;
  }
  // The piece's position list: points of (position, yaw).
  static void givePoints(uPawn& unit, std::initializer_list<std::pair<ZeVector3, f32>> points) {
    auto* list = new rPos;
    for (const auto& [at, yaw] : points) list->addPos(new cPos(at, ZeVector3(0, yaw, 0)));
    unit.mPosResource.set(list);
    list->release();
  }
  // The piece's zones from `num` boxes of its own, then zone 0 holding the
  // players of `bits` (what the area-hit update would find).
  static void giveZones(uOmS508_Break& unit, u32 num = 1) {
    auto* shapes = new rAreaHitShape;
    for (u32 i = 0; i < num; ++i) shapes->addShape(new AHShapeBoxRotate);
    unit.mAreaHitShapeResource.set(shapes);
    shapes->release();
    unit.createZones();
  }
  static void holdInZone0(uOmS508_Break& unit, u32 bits) {
    if (cAreaHit* zone = unit.getZone(0)) zone->mResult = bits;
  }
  static u32 listed(u32 group, u32 number) { return u32(effecttest::listedOf(stageKey(group, number)).size()); }
  template <class T> static T* runningAs(const uPawn& pawn) {
    cAction* a = pawn.getRunningAction();
    return a ? a->castTo<T>() : nullptr;
  }
  template <class F> bool frameUntil(F done, s32 limit = 300) {
    for (s32 i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }

  std::vector<rMotionList*> mLists;
};

}  // namespace s508test
