// A small laser-puzzle world: pieces of the object manager without their
// files, each with hit shapes placed by the test, players of the plain
// class, the stage effects the beam shows written as lists, and a frame that
// runs the three steps of every object in the order the unit manager does
// (object step and update, then the hit pass).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/object/laser/cLaser.h"
#include "game/object/laser/uOmLaserIllume.h"
#include "game/object/laser/uOmLaserMirror.h"
#include "game/object/laser/uOmLaserSub.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/rMotionList.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

// Pieces without files: a target, a mirror and a plain object (no laser piece).
class tLaserTarget : public uOmLaserSub {
  ZE_DTI_DECLARE(tLaserTarget)
public:
  void onLightOn() override { ++mOn; }
  void onLightOff() override { ++mOff; }
  s32 mOn = 0, mOff = 0;
};
class tLaserMirror : public uOmLaserMirror {
  ZE_DTI_DECLARE(tLaserMirror)
};
class tLaserWall : public uObjModel {
  ZE_DTI_DECLARE(tLaserWall)
};

namespace lasertest {

inline sNoxEffect::EffectKey stageKey(u32 number) { return effecttest::keyOf(1, 0, cLaser::kEffectStage, number); }

class World : public cooptest::CoopModelWorld {
protected:
  void SetUp() override {
    CoopModelWorld::SetUp();
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sObjModel::get()->mbActive = 1;
    for (u32 n : {cLaser::kEffectBeam, cLaser::kEffectMark, uOmLaserMirror::kEffectGlow, uOmLaserMirror::kEffectTurn})
      effecttest::addListUnderRoot(stageKey(n));
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) {
        p->clearActions();
        p->setMotionList(nullptr, 15);
      }
    for (uObjModel* unit : mUnits) {
      for (u32 i = 0; i < uModel::kMotionListMax; ++i) unit->setMotionList(nullptr, i);
      unit->clearActions();
      unit->mHit.clear();
      unit->kill();
    }
    mUnits.clear();
    if (mList) mList->release();
    CoopModelWorld::TearDown();
  }

  // A unit of the object manager (with a work id), active at the place and
  // yaw, its init run.
  template <class T> T& make(const ZeVector3& at, f32 yaw = 0.0f) {
    sObjModel* objects = sObjModel::get();
    T* unit = static_cast<T*>(objects->create(&T::DTI, sObjModel::kMoveLine, true, 1));
    EXPECT_NE(unit, nullptr);
    objects->update();
    unit->mPos = at;
    unit->setAngleY(yaw);
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    unit->init();
    unit->setState(cUnit::kStateActive);
    mUnits.push_back(unit);
    return *unit;
  }
  // A hit shape of the unit: a sphere (radius, centre) or a box (min, max).
  static cHit::Node* addSphere(uPawn& unit, const ZeVector3& centre, f32 radius,
                               s32 type = cHit::Node::kTypeDamage) {
    cHit::Node* node = addNode(unit, type, cNoxTree::kShapeSphere);
    if (!node) return nullptr;
    node->setOffset(0, centre);
    node->setShapeFromPoints(radius, &centre, nullptr);
    node->mRadius = node->mRadiusBase = radius;
    return node;
  }
  static cHit::Node* addBox(uPawn& unit, const ZeVector3& lo, const ZeVector3& hi,
                            s32 type = cHit::Node::kTypeDamage) {
    cHit::Node* node = addNode(unit, type, cNoxTree::kShapeBox);
    if (!node) return nullptr;
    node->setOffset(0, lo);
    node->setOffset(1, hi);
    node->setShapeFromPoints(0.0f, &lo, &hi);
    return node;
  }
  static cHit::Node* addNode(uPawn& unit, s32 type, u32 shape) {
    if (!unit.mHit.mppNode) unit.mHit.setup(&unit, 8, true);
    cHit::Node* node = unit.mHit.addNode(type, shape);
    if (node) {
      node->mEntry = true;
      node->mpHit = &unit.mHit;
    }
    return node;
  }
  // One frame of every unit made here: the players' actions and motions,
  // the objects' steps and updates, then the hit passes, as the unit
  // manager's passes run them.
  void frame() {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) {
        // A plain player has no skeleton to run its motions on: with
        // mbMotionsPlayOut each one is over in the frame after it starts.
        if (mbMotionsPlayOut) p->mMotion[0].mState |= uModel::Motion::kStatePassEnd | uModel::Motion::kStateReachedEnd;
        p->stepAction();
      }
    for (uObjModel* unit : mUnits)
      if (unit->getState() == cUnit::kStateActive) unit->move();
    for (uObjModel* unit : mUnits)
      if (unit->getState() == cUnit::kStateActive) unit->moveAfter();
  }
  uPlayer* player(s32 slot, const ZeVector3& at = ZeVector3(1200, 0, 300)) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mPos = at;
    return p;
  }
  // The mirror's player motions 0xF00-0xF05; 0xF03 has `pushFrames` frames.
  rMotionList* playerMotions(u32 pushFrames = 60) {
    if (!mList) {
      mList = new rMotionList;
      std::vector<std::optional<motionWriter::Motion>> motions;
      for (u32 i = 0; i < 6; ++i) {
        motionWriter::Motion m;
        m.frameNum = i == 3 ? pushFrames : 10;
        motions.push_back(m);
      }
      EXPECT_TRUE(loadBytes(*mList, motionWriter::buildLmt(motions)));
    }
    return mList;
  }
  static u32 listed(u32 number) { return u32(effecttest::listedOf(stageKey(number)).size()); }

  std::vector<uObjModel*> mUnits;
  bool mbMotionsPlayOut = false;
  rMotionList* mList = nullptr;
};

}  // namespace lasertest
