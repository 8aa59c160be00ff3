// The hourglass: its records, the zone and prompt from its shape file, the
// host's grant to one player, the punch's delay by character, the time
// bonus of its life, and the vanishing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/flow/area/aGame.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmHourGlass.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "resource/sResource.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tools/stage/StageBonusEffects.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using HourGlassUnit = uOmHourGlass;

// Takes one hourglass from waiting through the punch to its vanishing and watches the match time,
// the scale and the effects on the way. `make` gives it a network entry and a shape list built in
// memory, then runs it into its waiting action; `player` supplies the characters who press. A
// press goes through onPromptPress, and after that the break advances only when a test calls the
// glass's stepAction. The match clock belongs to the shared game state, so each test starts from a
// reset match and compares with the time it read first.
class HourGlass : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // 1/32 is exact in binary, so timers add up without rounding and 32 steps are exactly one
    // second.
    sFps::get()->mDeltaSec = 1.0f / 32.0f;
    game().mPlayMode = cGameSys::kModeSkirm;
    // Member and host are the same index, so this machine is the host and decides the presses
    // itself.
    game().mMemberIndex = game().mHostIndex = 0;
    game().mMatchTimeSetting = 100.0f;
    area().resetMatch();
    // Written after the reset, so the tests start in phase 1 whatever the reset does to it.
    game().mMatchPhase = 1;
  }
  void TearDown() override {
    // Players let go of their actions first, while the glass they may be linked to still exists.
    // The glass's id is released next, since that call needs the live unit.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    if (mpGlass) sObjModel::get()->releaseUnitIds(mpGlass.get());
    mpGlass.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  HourGlassUnit* make(bool angleFlag = true) {
    mpGlass = std::make_unique<uOm0100>();
    mpGlass->setState(cUnit::kStateActive);
    mpGlass->mPos = ZeVector3(0, 0, 300);
    // An object without a network entry cannot be reserved for a player, so the grant the tests
    // press for depends on this.
    sObjModel::get()->entryWorkId(mpGlass.get(), 0, 1);
    auto* shapes = new rAreaHitShape;
    auto* box = new AHShapeBoxRotate;
    // This flag ends up in the zone's flags: true adds 0x00200000, false leaves that bit out.
    box->AngleFlag = angleFlag;
    box->TowardFlag = true;
    shapes->addShape(box);
    mpGlass->mAreaHitShapeResource.set(shapes);
    // Gives up the creator's reference. The unit's handle must hold its own by now, because init
    // and the waiting action still use the shapes.
    shapes->release();
    mpGlass->init();
    // No model file here: the unit's refusal is not what these tests show.
    mpGlass->setState(cUnit::kStateActive);
    // From this step on getRunningAction returns the waiting action, where the tests find the zone
    // and the prompt.
    mpGlass->stepAction();
    return mpGlass.get();
  }
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    // Built only when empty, since the slot may hold a player from an earlier call.
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    return p;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<HourGlassUnit> mpGlass;
};

TEST_F(HourGlass, RecordsTheZoneAndPromptAndTheDelayOfEachCharacter) {
  EXPECT_EQ(HourGlassUnit::DTI.getFlags(), 1u);
  EXPECT_EQ(uOm0100::DTI.getId(), 0x06010000u);
  HourGlassUnit* glass = make();
  EXPECT_EQ(glass->mLife, 60);
  EXPECT_EQ(glass->mLifeMax, 60);
  EXPECT_EQ(glass->mHitSetGroup[0], 0u);
  EXPECT_EQ(glass->mHitSetGroup[1], 16u);
  ASSERT_EQ(glass->getResourceCount(), 5u);
  EXPECT_STREQ(glass->getResourceTable()[1].mpPath, "pawn\\om\\om0100\\soft\\om0100");
  EXPECT_EQ(glass->getResourceTable()[1].mpClass, &rAreaHitShape::DTI);
  EXPECT_EQ(glass->getFocusPos().y, 170.0f);
  EXPECT_TRUE(glass->mObjAdj.isAllSkip()) << "it pushes nothing while it waits";
  const auto* wait = static_cast<const HourGlassUnit::cActWait*>(glass->getRunningAction());
  ASSERT_NE(wait->mpZone, nullptr);
  EXPECT_EQ(wait->mpZone->mFlags, 0x03000010u | 0x00200000u | 0x00400000u);
  ASSERT_NE(wait->mpPrompt, nullptr);
  EXPECT_EQ(wait->mpPrompt->mPlayer, 4);
  EXPECT_EQ(wait->mpPrompt->mKindNo, 33);
  EXPECT_EQ(wait->mpPrompt->mMode, 1);
  EXPECT_EQ(wait->mpPrompt->mCheckCode, 257);
  EXPECT_EQ(wait->mpPrompt->mMessage, 112);
  struct Delay {
    u32 id;
    f32 seconds;
  };
  // The comparison is exact, so the delays are fixed values and not sums. The id 0xffff, far from
  // the others, gets 0.6 s.
  for (const Delay& d : {Delay{0, 0.6333333f}, Delay{1, 0.6f}, Delay{2, 0.5666667f}, Delay{3, 0.7f},
                         Delay{4, 0.6f}, Delay{0xffff, 0.6f}})
    EXPECT_EQ(HourGlassUnit::getBreakDelay(d.id), d.seconds) << d.id;
}

TEST_F(HourGlass, ThePunchAddsItsLifeOnceAfterTheDelayThenItShrinksAwayAndTheSecondPlayerIsRefused) {
  HourGlassUnit* glass = make();
  // Differs from the starting 60, so a bonus of 45 proves that the life left is what counts.
  glass->mLife = 45;
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  const f32 start = game().mMatchTime;
  a->mActionTarget.mPos = ZeVector3(0, 0, 0);  // an earlier command's point
  HourGlassUnit::onPromptPress(glass, 0, 0, 0, 0.0f);
  EXPECT_EQ(glass->mActionNo, HourGlassUnit::kActBreak);
  // Pressed before the glass has stepped: the first press already holds the grant, so the second
  // is turned away even within the same frame.
  HourGlassUnit::onPromptPress(glass, 1, 0, 0, 0.0f);
  b->stepAction();
  EXPECT_EQ(b->mActionNo, 0) << "refused";
  glass->stepAction();
  EXPECT_EQ(a->mActionNo, HourGlassUnit::kPlayerPunchAction);
  EXPECT_EQ(a->mpObjLink.get(), glass);
  EXPECT_EQ(a->mActionTarget.mPos, glass->mPos) << "the punch aims elsewhere than at the glass";
  EXPECT_FALSE(glass->mObjAdj.isAllSkip()) << "it pushes the puncher while it is hit";
  // The character sits in bits 8 to 23 of the kind id: 0x300 shifted by 8 gives 3, whose delay is
  // 0.7 s.
  const f32 delay = HourGlassUnit::getBreakDelay((a->getKindId() >> 8) & 0xFFFFu);
  // Rounded up to whole steps: 0.6 s * 32 = 19.2 gives 20 steps, and 0.7 s gives 23.
  const s32 delayFrames = s32(std::ceil(delay * 32.0f));
  for (s32 i = 0; i < delayFrames; ++i) glass->stepAction();
  EXPECT_EQ(game().mMatchTime, start) << "not before the punch lands";
  // The bonus may fall on either of these two steps, which is why the timer below is allowed one
  // and a half steps of error.
  glass->stepAction();
  glass->stepAction();
  EXPECT_EQ(game().mMatchTime, start + 45.0f);
  EXPECT_TRUE(glass->mHit.mSleep);
  EXPECT_TRUE(glass->mObjAdj.isAllSkip());
  for (s32 i = 0; i < 32; ++i) glass->stepAction();
  EXPECT_EQ(game().mMatchTime, start + 45.0f) << "once";
  const auto* vanish = static_cast<const HourGlassUnit::cActBreak*>(glass->getRunningAction());
  EXPECT_NEAR(vanish->mTimer, 1.0f, 1.5f / 32.0f);
  // The timer runs down from 2 s. At 2 the sine is 1 and the scale untouched; at 1 it is about
  // 0.707, so x and z are 0.707 and y 1.293; at 0 the width is gone and y reaches 2.
  const f32 s = std::sin(vanish->mTimer * cSub::kPi / 4.0f);
  EXPECT_NEAR(glass->mScale.x, s, 1e-4f);
  EXPECT_NEAR(glass->mScale.y, 2.0f - s, 1e-4f) << "thinner and taller";
  EXPECT_NEAR(glass->mScale.z, s, 1e-4f);
  EXPECT_TRUE(glass->isAlive());
  // With the 32 steps above this makes 65, one past the 64 of the 2 s.
  for (s32 i = 0; i < 33; ++i) glass->stepAction();
  EXPECT_FALSE(glass->isAlive()) << "gone 2 s after the bonus";
}

// With the demo tree's lists on file the waiting glass streams its sand on
// itself (effect 0) and the punch's bonus ends it and bursts (effect 1).
TEST_F(HourGlass, TheWrittenListsGiveTheSandWhileItWaitsAndTheBurstAtTheBonus) {
  ASSERT_NE(sNoxEffect::get(), nullptr);
  // The files have to be there before `make`, because the waiting action starts the sand. Lists
  // already noted as missing are forgotten for the same reason.
  ASSERT_TRUE(stagetool::writeHourglassEffectFiles(mRoot.string()));
  sNoxEffect::get()->forgetMissingLists();
  // Yields an empty path when the effect or its list is gone, so a failed check prints a mismatch
  // and does not follow a null pointer.
  const auto listOf = [](s32 handle) -> std::string {
    const uNoxEffect* effect = sNoxEffect::get()->findOwnerEffect(handle);
    return effect && effect->getEffectList() ? effect->getEffectList()->getPath() : "";
  };
  HourGlassUnit* glass = make();
  ASSERT_GT(glass->mGlowEffect, 0) << "no sand while it waits";
  EXPECT_EQ(listOf(glass->mGlowEffect), "effect\\efl\\om\\om0100\\om010000");
  EXPECT_EQ(listOf(glass->mGlowEffect), stagetool::hourglassEffectPath(HourGlassUnit::kEffectGlow));
  // Kept apart because the glass sets its own handle to -1 at the bonus, and the lookup afterwards
  // needs the old one.
  const s32 sand = glass->mGlowEffect;
  player(0);
  HourGlassUnit::onPromptPress(glass, 0, 0, 0, 0.0f);
  glass->stepAction();
  // 40 steps are 1.25 s, enough for the longest listed delay of 0.7 s and short of the end of the
  // vanishing.
  for (s32 i = 0; i < 40 && glass->mGlowEffect > 0; ++i) glass->stepAction();
  EXPECT_EQ(glass->mGlowEffect, -1) << "the sand stays after the bonus";
  EXPECT_EQ(sNoxEffect::get()->findOwnerEffect(sand), nullptr) << "the sand goes on";
  // The test has no handle for the burst, so it walks the running effects and compares list paths.
  bool burst = false;
  for (uNoxEffect* e = sNoxEffect::get()->getEffectTop(); e && !burst; e = e->mpNext)
    burst = e->getEffectList() &&
            std::string(e->getEffectList()->getPath()) == stagetool::hourglassEffectPath(HourGlassUnit::kEffectBurst);
  EXPECT_TRUE(burst) << "no burst at the bonus";
}

TEST_F(HourGlass, AGuestOrALostPartnerGivesNoTime) {
  HourGlassUnit* glass = make(false);
  const auto* wait = static_cast<const HourGlassUnit::cActWait*>(glass->getRunningAction());
  ASSERT_NE(wait->mpZone, nullptr);
  EXPECT_EQ(wait->mpZone->mFlags, 0x03000010u | 0x00400000u);
  const f32 start = game().mMatchTime;
  glass->onNetEvent(2, HourGlassUnit::kWhatBreak, 1);  // no player 2: nothing
  EXPECT_EQ(glass->mActionNo, HourGlassUnit::kActWait);
  // Skips the press and names the glass as its own partner, so the break runs with a partner that
  // is no player.
  glass->requestAction(HourGlassUnit::kActBreak, uPawn::kNetFlagLocal, glass, -1, 0);
  // 1.25 s, well past any delay in the table: a bonus that ignored the partner would have been
  // paid by now.
  for (s32 i = 0; i < 40; ++i) glass->stepAction();
  EXPECT_EQ(game().mMatchTime, start) << "the break waits for a partner that is a player";
  EXPECT_TRUE(glass->isAlive());
}

}  // namespace
