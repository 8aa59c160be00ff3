// The test objects: the damage target's routine set-up, its shake at every
// fresh hit from another unit (restarted by each, half a second long) and
// its kept last hit; the prompt targets' zones and prompts per present
// player, their kind words and art, and the count of done inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/math/ZeRandom.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmTest.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionButton.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

constexpr f32 kRadPerDeg = 3.14159265f / 180.0f;

class OmTestObjects : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    ZeRandom::setState(ZeRandom::kStartWords);
  }
  void TearDown() override {
    for (auto& object : mObjects) {
      object->preDelete();
      object.reset();
    }
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  template <class T>
  T& make() {
    auto object = std::make_unique<T>();
    T& o = *object;
    o.setState(cUnit::kStateActive);
    o.init();
    // The tree has no model file, for which the loader refuses the unit:
    // kept alive here, as a hit's attacker must be.
    o.setState(cUnit::kStateActive);
    mObjects.push_back(std::move(object));
    return o;
  }
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->setState(cUnit::kStateActive);
    return p;
  }
  // A fresh hit on the target from `attacker` for this frame.
  static void hit(uOmTest& target, cUnit* attacker) {
    // The tree has no hit file: a set of one empty slot holds the record.
    if (!target.mHit.getDmgInfo()) target.mHit.setup(&target, 1, true);
    DmgInfo* record = target.mHit.getDmgInfo();
    ASSERT_NE(record, nullptr);
    record->Flag = true;
    record->DmgPoint = 30;
    record->CriticalRatio = 1.5f;
    record->Attribute1 = 0x11;
    record->Attribute2 = 0x22;
    record->Attribute3 = 0x33;
    record->setAttacker(attacker);
  }
  // One frame of the object's step; a hit lasts its frame only.
  static void frame(uOmTest& o) {
    o.moveObject();
    if (DmgInfo* record = o.mHit.getDmgInfo()) record->Flag = false;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<uOmTest>> mObjects;
};

TEST_F(OmTestObjects, TheDamageTargetShakesHalfASecondPerHitAndKeepsItsLife) {
  uOm0000Damage& o = make<uOm0000Damage>();
  uOm0000Damage& other = make<uOm0000Damage>();
  EXPECT_EQ(o.mLife, 1000);
  EXPECT_EQ(o.mLifeMax, 1000);
  EXPECT_EQ(o.mHitSetGroup[0], 0xffff0dffu);
  EXPECT_EQ(o.mHitSetGroup[1], 32u);
  frame(o);  // routine 0 -> main
  frame(o);  // the set-up asks for action 0
  frame(o);  // action 0 starts
  EXPECT_EQ(o.mRno & 0xffff, 0x0201u) << "routine 1, sub-step 2";
  EXPECT_EQ(o.mActionNo, uOmTest::kActWait);

  // A hit from itself is no hit.
  hit(o, &o);
  frame(o);
  frame(o);
  EXPECT_EQ(o.mActionNo, uOmTest::kActWait);
  EXPECT_EQ(o.mLastHitPoint, 0);

  hit(o, &other);
  frame(o);
  EXPECT_EQ(o.mActionNo, uOmTest::kActDamage);
  EXPECT_EQ(o.mLastHitPoint, 30);
  EXPECT_EQ(o.mLastHitValue, 1.5f);
  EXPECT_EQ(o.mLastHitFlag[0], 0x11u);
  EXPECT_EQ(o.mLastHitFlag[2], 0x33u);
  // The first frame of the shake, against the generator's next two draws.
  ZeRandom::setState(ZeRandom::kStartWords);
  const u32 first = ZeRandom::next();
  const u32 second = ZeRandom::next();
  ZeRandom::setState(ZeRandom::kStartWords);
  frame(o);
  const f32 expectX = (f32(first) * 0x1p-32f * 20.0f - 10.0f) * kRadPerDeg;
  const f32 expectY = (f32(second) * 0x1p-32f * 20.0f - 10.0f) * kRadPerDeg;
  EXPECT_FLOAT_EQ(o.getAngle().x, expectX);
  EXPECT_FLOAT_EQ(o.getAngle().y, expectY);
  EXPECT_EQ(o.getAngle().z, 0.0f);

  // Every frame of the shake stays within 10 degrees; a hit 0.3 s in starts
  // it again, so it lasts 0.8 s from the first.
  s32 shakeFrames = 1;
  for (s32 f = 0; f < 120 && o.mActionNo == uOmTest::kActDamage; ++f) {
    if (shakeFrames == 18) hit(o, &other);
    frame(o);
    ++shakeFrames;
    EXPECT_LE(std::fabs(o.getAngle().x), 10.0f * kRadPerDeg + 1e-6f);
    EXPECT_LE(std::fabs(o.getAngle().y), 10.0f * kRadPerDeg + 1e-6f);
  }
  EXPECT_EQ(o.mActionNo, uOmTest::kActWait);
  EXPECT_NEAR(f32(shakeFrames) / 60.0f, 0.8f, 3.0f / 60.0f);
  frame(o);
  EXPECT_EQ(o.getAngle().x, 0.0f);
  EXPECT_EQ(o.getAngle().y, 0.0f);
  EXPECT_EQ(o.mLife, 1000) << "its code never takes life";
  // Its attack node 0 is armed every frame (none without a hit file).
  EXPECT_EQ(o.mHit.getNode(0), nullptr);
}

TEST_F(OmTestObjects, TheDieActionEndsTheRoutine) {
  uOm0000Damage& o = make<uOm0000Damage>();
  uOm0000Damage& other = make<uOm0000Damage>();
  for (int i = 0; i < 3; ++i) frame(o);
  o.mLife = 0;
  hit(o, &other);
  frame(o);
  EXPECT_EQ(o.mActionNo, uOmTest::kActDie);
  frame(o);  // the die action sets the end request; the step sees it
  EXPECT_EQ(o.mRno & 0xff, u32(uObjModel::kRoutineEnd));
  frame(o);
  frame(o);
  EXPECT_EQ(o.getState(), u32(cUnit::kStateKill));
}

TEST_F(OmTestObjects, PromptTargetsMakeAZoneAndAPromptPerPresentPlayer) {
  player(0);
  player(2);
  struct Case {
    const ZeDTI* mpClass;
    s32 mKind, mArt;
    f32 mExtra;
  };
  const Case cases[] = {
      {&uOmTestAct::DTI, 0x0101, 3, 0},          {&uOm0000ActOn::DTI, 0x0109, 3, 0},
      {&uOm0000ActDouji::DTI, 0x0313, 24, 0},    {&uOm0000ActRenda::DTI, 0x0416, 66, 4},
      {&uOm0000ActCombo::DTI, 0x0516, 183, 0},   {&uOm0000ActGacha::DTI, 0x0614, 28, 15},
      {&uOm0000ActRotate::DTI, 0x071c, 41, 0},   {&uOm0000ActCtrlUD::DTI, 0x081b, 71, 0},
      {&uOm0000ActCtrlLR::DTI, 0x091a, 71, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mpClass->getName());
    auto* made = static_cast<uOmTest*>(const_cast<ZeDTI*>(c.mpClass)->newInstance());
    ASSERT_NE(made, nullptr);
    mObjects.emplace_back(made);
    uOmTest& o = *made;
    o.setState(cUnit::kStateActive);
    o.init();
    frame(o);
    frame(o);  // the set-up
    for (s32 i : {1, 3}) {
      EXPECT_EQ(o.mpZone[i].get(), nullptr);
      EXPECT_EQ(o.mpPrompt[i].get(), nullptr);
    }
    for (s32 n : {0, 2}) {
      ASSERT_NE(o.mpZone[n].get(), nullptr);
      EXPECT_EQ(o.mpZone[n].get()->mFlags, 0x0b000010u | 1u << n);
      const cActionButton* prompt = o.mpPrompt[n].get();
      ASSERT_NE(prompt, nullptr);
      EXPECT_EQ(prompt->mPlayer, n);
      EXPECT_EQ(prompt->mKindNo, 33);
      EXPECT_EQ(prompt->mMode, 3);
      EXPECT_EQ(prompt->mCheckCode, c.mKind);
      EXPECT_EQ(prompt->mMessage, c.mArt);
      EXPECT_EQ(prompt->mValue, c.mExtra);
      EXPECT_EQ(prompt->mpFlagSource, o.mpZone[n].get());
      EXPECT_EQ(prompt->mpCallback, &uOmTest::onInputDone);
    }
    frame(o);
    EXPECT_EQ(o.getRunningAction(), nullptr) << "no action is asked for";
  }

  // Done inputs count for present players only; every player may use it.
  uOmTest& o = *mObjects.back();
  for (int i = 0; i < 3; ++i) uOmTest::onInputDone(&o, 0, 0, 0, 0.0f);
  uOmTest::onInputDone(&o, 3, 0, 0, 0.0f);
  uOmTest::onInputDone(nullptr, 0, 0, 0, 0.0f);
  EXPECT_EQ(o.mInputCount, 3);
  EXPECT_EQ(uOmTest::isAlwaysUsable(&o, 1, 0), 1);

  // The prompt system's and the zone system's cleanups end what the
  // object made without telling it: its handles read gone, and its
  // removal gives back nothing it no longer has.
  sActionButton::get()->clearAll();
  sAreaHit::get()->cleanup();
  for (s32 n : {0, 2}) {
    EXPECT_EQ(o.mpPrompt[n].get(), nullptr);
    EXPECT_EQ(o.mpZone[n].get(), nullptr);
  }
  o.preDelete();
}

}  // namespace
