// The game's effect unit: registration and parents, the frame step, the
// area zones' wind and colours, hit effects, camera quakes, group sounds and
// the pawn-bound auto effect's fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/effect/DemoLists.h"
#include "tools/effect/EflBuilder.h"
#include "tools/formats/TexWriter.h"
#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/sound/sNoxSound.h"
#include "platform/os/Clock.h"
#include "render/trans/cTrans.h"
#include "resource/cResource.h"
#include "resource/sResource.h"
#include "sound/sSoundN.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace noxeffecttest {

using Group = uEffectVFR::Group;

// A box 200 across and 300 high around x; every zone of a test covers it.
EffectArrayElement* zoneEntry(u32 priority, AHEffectData* data, f32 x = 0.0f) {
  // The corners run around the box's floor in order, with z from 100 to -100, and the height goes
  // from 0 to 300. The caller keeps no pointer to the box; it hangs off the entry, as the effect
  // data does.
  auto* box = static_cast<AHShapeBox*>(AreaHitShape::createByType(AreaHitShape::kBox));
  box->mPos[0] = ZeVector3(x - 100, 0, 100);
  box->mPos[1] = ZeVector3(x + 100, 0, 100);
  box->mPos[2] = ZeVector3(x + 100, 0, -100);
  box->mPos[3] = ZeVector3(x - 100, 0, -100);
  box->mPosY = 0.0f;
  box->mHeight = 300.0f;
  auto* entry = new EffectArrayElement;
  entry->Priority = priority;
  entry->setShape(box);
  entry->setEffectData(data, 0);
  return entry;
}

// In the tests r weighs the zone's colour against the particle's, and r2 does the same for
// intensity: 0 leaves the old value, 1 replaces it. The default channel 0 also reaches a group on
// channel 2, as the blending test shows.
AHEffectColor* colourZone(u32 argb, f32 r, f32 intensity, f32 r2, s32 channel = 0, f32 envPower = 1.0f) {
  auto* c = new AHEffectColor;
  c->Color = argb;
  c->R = r;
  c->Intensity = intensity;
  c->R2 = r2;
  c->ColorCorrectType = channel;
  c->mEnvMapPower = envPower;
  return c;
}

// Direction and power are kept apart and multiplied on use: (0, 0, 1) with power 10 pushes a
// particle by 10 along z in a full step once its blend has reached 1.
AHEffectWind* windZone(const ZeVector3& direction, f32 power) {
  auto* w = new AHEffectWind;
  w->Direction = direction;
  w->Power = power;
  return w;
}

// Sees the parent during the engine move (the group update runs inside it).
class ParentProbe : public uNoxEffect {
public:
  // The flag is written anew on every group update, so it tells about the latest move only. The
  // effect needs at least one group, or this hook is never reached. The base call keeps the move
  // itself unchanged.
  void updateGroup(Group& group) override {
    mbParentDuringMove = getParent() != nullptr;
    uNoxEffect::updateGroup(group);
  }
  bool mbParentDuringMove = false;
};

class NoxEffectUnit : public ::testing::Test {
protected:
  void SetUp() override {
    // A fixed frame rate of 60 gives the step tests a known divisor; the frame-step test replaces
    // it case by case.
    mMain.mFps = 60.0f;
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mpEffects = sNoxEffect::get();
    ASSERT_NE(mpEffects, nullptr);
    ASSERT_NE(sUnit::get(), nullptr);
  }
  void TearDown() override {
    // The effect system lets go of the zone list first, so it is not left pointing at the list
    // when the test's own hold is released.
    mpEffects->setStageEffectList(nullptr);
    if (mpZones) mpZones->release();
  }
  // Zones held by the effect system: entries in order.
  void holdZones(std::initializer_list<EffectArrayElement*> entries) {
    mpZones = new rAHEffect;
    mpZones->setEffectNum(u32(entries.size()));
    u32 n = 0;
    for (EffectArrayElement* e : entries) mpZones->setEffect(e, n++);
    mpEffects->setStageEffectList(mpZones);
  }
  // An unlisted effect with 16 bytes of user data and one group of two
  // particles, whose generator block has the options word `options`.
  std::unique_ptr<uNoxEffect> zonedEffect(u32 options, u32 channel = 0) {
    // The group points at these bytes instead of copying them, so they are kept in the fixture,
    // which outlives the effects local to a test. Adding to a deque leaves references to its
    // earlier elements valid.
    std::vector<u8>& generator = mGenerators.emplace_back(uEffectVFR::GeneratorField::kSize, 0);
    std::memcpy(generator.data() + uEffectVFR::GeneratorField::kOptions, &options, sizeof options);
    auto effect = std::make_unique<uNoxEffect>();
    effect->setParticleDataSize(16);
    Group* group = effect->addGroup(generator.data(), 2);
    // This sets the whole flag word, so the group carries its channel number and no other flag.
    group->mFlags = channel << Group::kChannelShift;
    return effect;
  }

  gametest::ModelRoot mRoot;  // pawns make models
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  sNoxEffect* mpEffects = nullptr;
  rAHEffect* mpZones = nullptr;
  std::deque<std::vector<u8>> mGenerators;
};

TEST_F(NoxEffectUnit, InitRegistersOnceAndTheDestructorLeavesTheList) {
  auto* effect = new uNoxEffect;
  // A handle of -1 means not registered. Construction does not list the unit; init does.
  EXPECT_EQ(effect->mHandle, -1);
  EXPECT_EQ(effect->mMode & uEffectVFR::kMoveExUpdateMode, 0u);
  EXPECT_EQ(effect->mbInheritViewMask, 1);
  EXPECT_EQ(effect->mbKeepInEvent, 0);
  effect->init();
  const s32 handle = effect->mHandle;
  ASSERT_GT(handle, 0);
  EXPECT_EQ(mpEffects->findOwnerEffect(handle), effect);
  effect->init();
  EXPECT_EQ(effect->mHandle, handle) << "a listed unit keeps its handle";
  delete effect;
  EXPECT_EQ(mpEffects->findOwnerEffect(handle), nullptr);

  // A unit already being killed is not listed.
  uNoxEffect dying;
  // The state is set before init, since init decides by it whether to register the unit.
  dying.setState(cUnit::kStateKill);
  dying.init();
  EXPECT_EQ(dying.mHandle, -1);
}

// An owned effect ended on a held line goes at once (the line moves
// nothing that could reap a kill); on a running line it is killed and the
// line's next move reaps it. Either way it leaves the effect list.
TEST_F(NoxEffectUnit, AnOwnedEffectEndedOnAHeldLineGoesAtOnce) {
  constexpr u32 kLine = 20;
  sUnit::MoveLine* line = sUnit::get()->getLine(kLine);
  // The line belongs to the shared unit system, so its pause state is remembered here and put back
  // at the end.
  const bool wasPaused = line->isPause();
  for (const bool held : {true, false}) {
    auto* effect = new uNoxEffect;
    // The unit is made fixed on purpose: on the running line, endOwned is also expected to take
    // that mark off again.
    effect->setFix(true);
    ASSERT_TRUE(sUnit::get()->addUnit(kLine, effect));
    effect->init();
    const s32 handle = effect->mHandle;
    ASSERT_GT(handle, 0);
    // The hold is applied only after the effect is on the line and registered, so both cases begin
    // from the same state and differ in nothing but the pause.
    line->setPause(held);
    uNoxEffect::endOwned(effect);
    if (held) {
      EXPECT_EQ(line->getUnitNum(), 0u) << "deleted at once";
    } else {
      ASSERT_EQ(line->getUnitNum(), 1u);
      EXPECT_FALSE(effect->isFix());
      EXPECT_FALSE(effect->isAlive());
      sUnit::get()->moveLine(line);
      sUnit::get()->moveLine(line);
      EXPECT_EQ(line->getUnitNum(), 0u) << "reaped by the line";
    }
    // The lookup comes after the effect system's own step, in both cases alike, so it tests the
    // state the list settles into.
    mpEffects->moveExtra();
    EXPECT_EQ(mpEffects->findOwnerEffect(handle), nullptr) << (held ? "held" : "running");
  }
  // One that no line holds goes at once too: nothing would ever reap it.
  auto* loose = new uNoxEffect;
  // A plain pointer could not be examined after the deletion. The reference turns null when the
  // unit goes, which makes the deletion visible.
  const cUnitRef<cUnit> looseRef = loose;
  uNoxEffect::endOwned(loose);
  EXPECT_EQ(looseRef.get(), nullptr);
  // Null is accepted and does nothing, so an owner need not check whether it still has an effect.
  uNoxEffect::endOwned(nullptr);
  line->setPause(wasPaused);
}

// An effect that lasts as long as its owner (a lamp whose generator starts
// over, never going out by itself) ends with it: it watches the owner and
// ends at its first move once the owner is killed, or once it is deleted;
// ended by the owner on the effect lines held past a stage's end, it goes
// at once.
TEST_F(NoxEffectUnit, ALampThatNeverGoesOutEndsWithItsOwner) {
  const effectkit::BurstList glow = effectkit::switchLamp();
  // Game paths use backslashes and carry no extension. The lambda adds the extension, turns the
  // separators for the host's file system and creates the folders. The cell animation and texture
  // are written along with the list, ahead of the load below.
  const auto put = [&](const char* path, const char* extension, const std::vector<u8>& bytes) {
    std::string file = mRoot.string() + "/nativePC/" + path + extension;
    std::replace(file.begin(), file.end(), '\\', '/');
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  put("effect\\efl\\om\\watch_lamp", ".efl", effectkit::burstList(glow));
  put(effectkit::kDemoCellAnim, ".ean", effectkit::cellAnim());
  put(glow.texture, ".tex", texWriter::white());
  cResource* list = sResource::get()->getResource(&rEffectList::DTI, "effect\\efl\\om\\watch_lamp", sResource::kLoadNow);
  ASSERT_NE(list, nullptr);
  constexpr u32 kOwnerLine = 5, kLine = 21;
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units->getLine(kLine);
  const bool wasPaused = line->isPause();
  // Other units may already stand on this line, so the checks below compare with this count
  // instead of with fixed numbers.
  const u32 before = line->getUnitNum();
  enum End { kOwnerKilled, kOwnerDeleted, kEndedOnAHeldLine };
  for (const End end : {kOwnerKilled, kOwnerDeleted, kEndedOnAHeldLine}) {
    auto* owner = new uCoord;
    units->addUnit(kOwnerLine, owner);
    const s32 handle =
        mpEffects->attachEffectLight(list, owner, -1, ZeVector3(0, 0, 0), 4, sNoxEffect::SpawnParam(), kLine);
    // The watch is set up separately from the attaching and returns the effect that bears the
    // handle. Without this call the lamp would not be told which owner to end with.
    uNoxEffect* lamp = mpEffects->watchOwner(handle, owner);
    ASSERT_NE(lamp, nullptr) << end;
    EXPECT_EQ(mpEffects->watchOwner(0, owner), nullptr) << "no effect bears 0";
    ASSERT_GT(lamp->getGroupNum(), 0u);
    // Well past its sixty steps it still glows.
    for (u32 i = 0; i < 3 * glow.steps; ++i) units->moveLine(line);
    ASSERT_TRUE(lamp->isAlive()) << end;
    ASSERT_EQ(line->getUnitNum(), before + 1);
    switch (end) {
      case kOwnerKilled:
        // The killed owner stays on its line, which this test never moves, so the object still
        // exists. The lamp has to react to the owner's state, not to its disappearance.
        owner->kill();
        units->moveLine(line);
        EXPECT_FALSE(lamp->isAlive()) << "the lamp outlives its killed owner";
        break;
      case kOwnerDeleted:
        // The owner is taken off its line before it is deleted, or the line would keep a pointer
        // to freed memory. Nulling the pointer afterwards makes the cleanup at the loop's end skip
        // it.
        units->removeUnit(owner);
        delete owner;
        owner = nullptr;
        units->moveLine(line);
        EXPECT_FALSE(lamp->isAlive()) << "the lamp outlives its deleted owner";
        break;
      case kEndedOnAHeldLine:
        line->setPause(true);
        mpEffects->endOwnedEffect(handle);
        // The count is read while the line is still paused. No move has run since the call, so
        // only the call itself can have removed the lamp.
        EXPECT_EQ(line->getUnitNum(), before) << "the held line keeps the ended lamp";
        line->setPause(wasPaused);
        break;
    }
    // In the first two cases the lamp is only marked as ended by now; these moves let the line
    // remove it before the final count.
    for (u32 i = 0; i < 2; ++i) units->moveLine(line);
    mpEffects->moveExtra();
    EXPECT_EQ(line->getUnitNum(), before) << end;
    EXPECT_EQ(mpEffects->findOwnerEffect(handle), nullptr) << end;
    // Covers the killed owner and the one whose lamp ended on the held line: both are still on the
    // owner line, which nothing here moves, so they have to be taken off by hand.
    if (owner) {
      units->removeUnit(owner);
      delete owner;
    }
  }
  // Gives back the reference taken by getResource, once every lamp made from the list is gone.
  sResource::get()->releaseResource(list);
}

TEST_F(NoxEffectUnit, MoveTakesTheParentsViewByteAndLetsADeadParentGoAfterTheEngineMove) {
  auto* parent = new uCoord;
  sUnit::get()->addUnit(5, parent);
  parent->setTransView(0x02);
  ParentProbe effect;
  // An empty group is enough: it gives the move something to update, and with it the probe a
  // chance to look at the parent.
  effect.addGroup(nullptr, 0);
  effect.setupOnJoint(nullptr, parent, 3);
  // The effect's own byte of 0x0F is there to be overwritten, so that finding 0x02 proves the
  // parent's was taken.
  effect.setTransView(0x0F);
  effect.move();
  EXPECT_EQ(effect.getTransView(), 0x02u);
  EXPECT_EQ(effect.getJoint(), 3);

  effect.mbInheritViewMask = 0;
  parent->setTransView(0x04);
  effect.move();
  // The value kept is 0x02 from the earlier move, not the original 0x0F: inheriting overwrites the
  // effect's own byte and leaves no copy to return to.
  EXPECT_EQ(effect.getTransView(), 0x02u) << "without the inherit byte the unit keeps its own";

  parent->kill();
  effect.move();
  // The unit's world step lets the dead parent go before the groups step.
  EXPECT_FALSE(effect.mbParentDuringMove);
  // Three things change together when the parent goes: the link is dropped, the joint returns from
  // 3 to -1, and the loss is remembered, so the effect can be told from one that never had a
  // parent.
  EXPECT_TRUE(effect.isParentLost());
  EXPECT_EQ(effect.getParent(), nullptr);
  EXPECT_EQ(effect.getJoint(), -1);
}

TEST_F(NoxEffectUnit, TheFrameStepSnapsNearNormalSpeedsWhenTheSettingIsOn) {
  // The step is the base rate over the frame rate, times the coefficient k. With the setting on, a
  // k close to 1 counts as 1: 1.25 and 0.7 are within range, 1.31 is not. A frame rate of zero or
  // less is replaced by 60, which also avoids dividing by zero.
  const struct {
    bool enable;
    f32 k;
    f32 fps;
    f32 expected;
  } cases[] = {
      {true, 1.25f, 60.0f, 0.5f},          // 30 / 60, k ignored
      {true, 1.31f, 60.0f, 0.5f * 1.31f},  // past the snap range
      {true, 0.7f, 60.0f, 0.5f},           // |1 - k| = 0.3 still snaps
      {false, 1.25f, 60.0f, 0.5f * 1.25f},
      {true, 1.0f, 0.0f, 0.5f},    // no frame rate yet: 60
      {true, 1.0f, -5.0f, 0.5f},
      {false, 2.0f, 30.0f, 2.0f},
  };
  for (const auto& c : cases) {
    mpEffects->mEnableDeltaTimeRate = c.enable;
    mMain.mFps = c.fps;
    uNoxEffect effect;
    effect.mBaseFps = 30.0f;
    effect.mDeltaTimeCoef = c.k;
    effect.updateDeltaTimeRate();
    EXPECT_NEAR(effect.mDeltaTimeRate, c.expected, 1e-6f) << c.k << " " << c.enable << " " << c.fps;
  }
  // The setting is on the shared effect system and not on the effect, so it is switched off again
  // after the last case.
  mpEffects->mEnableDeltaTimeRate = false;
}

TEST_F(NoxEffectUnit, ZoneLightingFillsEachGroupsRecordFromTheZonesItStandsIn) {
  // The first two boxes reach from -100 to 100 in x and cover the effect. The third is centred at
  // 5000 and so spans 4900 to 5100; its wind along z must not show up in the record.
  holdZones({zoneEntry(1, windZone(ZeVector3(1, 0, 0), 50.0f)),
             zoneEntry(2, colourZone(0x80FF0000u, 0.5f, 3.0f, 0.25f, 0, 7.0f)),
             zoneEntry(0, windZone(ZeVector3(0, 0, 1), 9.0f), 5000.0f)});
  auto effect = zonedEffect(uNoxEffect::kZoneLighting);
  // The emitter and the unit's world position are set separately, and both lie inside the boxes,
  // 10 above the floor. Other tests show that wind is looked up at the emitter and colour at the
  // unit.
  effect->getGroup(0)->mEmitterPos = ZeVector3(0, 10, 0);
  effect->mWorldMat.m[3] = ZeVector4(5, 10, 5, 1);
  ASSERT_TRUE(effect->buildGroups());
  EXPECT_EQ(effect->mbZoneLighting, 1);
  EXPECT_EQ(effect->mbZonePerUse, 0);
  const uNoxEffect::ZoneRecord* zone = effect->getZoneRecord(*effect->getGroup(0));
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->mbWindValid, 1);
  EXPECT_EQ(zone->mWindDir.x, 1.0f);
  EXPECT_EQ(zone->mWindPower, 50.0f);
  // The colour 0x80FF0000 is split into components from 0 to 1 with red first: FF gives 1 and the
  // alpha 0x80 gives 128 / 255, about 0.502, in w.
  EXPECT_EQ(zone->mColor.x, 1.0f);
  EXPECT_EQ(zone->mColor.y, 0.0f);
  EXPECT_NEAR(zone->mColor.w, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(zone->mColorRate, 0.5f);
  EXPECT_EQ(zone->mIntensity, 3.0f);
  EXPECT_EQ(zone->mIntensityRate, 0.25f);
  EXPECT_EQ(zone->mEnvMapPower, 7.0f);

  // Both bits: per-use lookup. Without bit 30 nothing is set up at all.
  auto perUse = zonedEffect(uNoxEffect::kZoneLighting | uNoxEffect::kZonePerUse);
  ASSERT_TRUE(perUse->buildGroups());
  EXPECT_EQ(perUse->mbZonePerUse, 1);
  auto plain = zonedEffect(uNoxEffect::kZonePerUse);
  ASSERT_TRUE(plain->buildGroups());
  EXPECT_EQ(plain->mbZoneLighting, 0);
  EXPECT_EQ(plain->getZoneRecord(*plain->getGroup(0)), nullptr);
  // An effect without any group cannot be built, which makes it the simplest way to a failed
  // build.
  uNoxEffect empty;
  EXPECT_FALSE(empty.buildGroups()) << "a failed build is reported and sets nothing";
  EXPECT_EQ(empty.mbZoneLighting, 0);
}

TEST_F(NoxEffectUnit, AParticleTakesTenUpdatesToReachTheFullZoneWind) {
  holdZones({zoneEntry(1, windZone(ZeVector3(0, 0, 1), 10.0f))});
  auto effect = zonedEffect(uNoxEffect::kZoneLighting);
  ASSERT_TRUE(effect->buildGroups());
  Group& group = *effect->getGroup(0);
  // The group's own wind along x and the zone's along z share no axis, so each one's part in the
  // blend can be read off separately.
  group.mWind = ZeVector3(2, 0, 0);
  // The blend lives in the user bytes behind the first record of the pool.
  u8* blend = effect->getParticleUserArea(group, group.mpPool + group.mBlockOffset[3]);
  ASSERT_EQ(blend, group.mpPool + uEffectVFR::kHandUserOffset);
  // Each call adds 0.1 to the particle's blend and then mixes the two winds by it. At step 3 the
  // blend is 0.3, so z moves 10 x 0.3 = 3 and x moves 2 x 0.7 = 1.4. Steps 11 and 12 check that it
  // stops at 1.
  for (int step = 1; step <= 12; ++step) {
    ZeVector3 p(0, 0, 0);
    effect->pushByWind(group, blend, p, 1.0f);
    f32 b;
    // The blend is a float stored in plain bytes, so it is copied out instead of being read
    // through a cast pointer.
    std::memcpy(&b, blend, sizeof b);
    const f32 expectedB = std::min(1.0f, 0.1f * f32(step));
    EXPECT_NEAR(b, expectedB, 1e-5f) << step;
    EXPECT_NEAR(p.z, 10.0f * expectedB, 1e-4f) << step;
    EXPECT_NEAR(p.x, 2.0f * (1.0f - expectedB), 1e-4f) << step;
  }
  f32 second;
  // The second particle's record starts mRecordSize further on, with its user bytes at the same
  // offset inside it. It was never pushed, so its blend is still zero.
  std::memcpy(&second, group.mpPool + group.mRecordSize + uEffectVFR::kHandUserOffset, sizeof second);
  EXPECT_EQ(second, 0.0f) << "each particle has its own blend";

  // Without user bytes the particle stays.
  ZeVector3 p(1, 1, 1);
  effect->pushByWind(group, nullptr, p, 1.0f);
  EXPECT_TRUE(p == ZeVector3(1, 1, 1));
  // No zone wind: the group's own wind, scaled by the step.
  auto windless = zonedEffect(0);
  ASSERT_TRUE(windless->buildGroups());
  Group& still = *windless->getGroup(0);
  still.mWind = ZeVector3(0, 3, 0);
  p = ZeVector3(0, 0, 0);
  // A step of 0.5 moves the particle by 3 x 0.5 = 1.5. With no zone there is nothing to blend
  // towards, so the full group wind applies at once.
  windless->pushByWind(still, windless->getParticleUserArea(still, still.mpPool + still.mBlockOffset[3]), p, 0.5f);
  EXPECT_TRUE(p == ZeVector3(0, 1.5f, 0));

  // Through slot 40: the weight from the move data, the blend in the user
  // bytes after it, the kind from the move block's word.
  std::vector<u8> motion(uEffectVFR::MotionField::kMinSize, 0);
  motion[4] = 1;
  // The block's size goes along with its pointer, so that the effect can tell how much of the
  // block it may read.
  group.mpMotionBlock = motion.data();
  group.mMotionRoom = u32(motion.size());
  effect->setParticleDataSize(16);
  // One record is the move data for this motion kind followed by 16 user bytes. It is filled with
  // zeros, so the blend starts from nothing again, whatever the pool's particles have reached.
  std::vector<u8> record(uEffectVFR::getMotionBlockSize(group.mMotionKind) + 16, 0);
  uEffectVFR::MoveDataHead head;
  head.mWeight = 0.5f;
  std::memcpy(record.data(), &head, sizeof head);
  // The call goes through the engine's base type, as the engine makes it, and still has to arrive
  // at the game's wind.
  uEffectVFR& base = *effect;
  p = ZeVector3(0, 0, 0);
  EXPECT_EQ(base.applyWind(group, record.data(), p), 0u);
  // The first update brings the blend to 0.1, and the weight scales the mixed result: 10 x 0.1 x
  // 0.5 = 0.5 along z and 2 x 0.9 x 0.5 = 0.9 along x.
  EXPECT_NEAR(p.z, 10.0f * 0.1f * 0.5f, 1e-5f) << "a tenth of the zone wind at weight 0.5";
  EXPECT_NEAR(p.x, 2.0f * 0.9f * 0.5f, 1e-5f);
  motion[4] = 2;
  p = ZeVector3(0, 0, 0);
  base.applyWind(group, record.data(), p);
  EXPECT_TRUE(p == ZeVector3(0, 0, 0)) << "kind 2 moves nothing";
  EXPECT_NEAR(base.adjustSpawnValue(group, ZeVector3(5000, 0, 0), 2.0f),
              effect->blendEnvMapPower(group, ZeVector3(5000, 0, 0), 2.0f), 1e-6f);
}

TEST_F(NoxEffectUnit, ZoneColoursBlendByRAndIntensityByR2KeepingTheAlpha) {
  // The half case starts from 0x40204060. Red goes from 0x20 to 0x10, green from 64 halfway to
  // 255, which is 159.5 and becomes 0xA0, and blue from 0x60 to 0x30. Intensity follows its own
  // weight: r2 = 1 replaces 2 by the zone's 6.
  const struct {
    f32 r, r2;
    u32 expectedColour;
    f32 expectedIntensity;
  } cases[] = {
      {0.0f, 0.0f, 0x40204060u, 2.0f},  // unchanged
      {1.0f, 0.0f, 0x4000FF00u, 2.0f},  // R, G and B replaced, alpha kept
      {0.5f, 1.0f, 0x4010A030u, 6.0f},
  };
  for (const auto& c : cases) {
    holdZones({zoneEntry(1, colourZone(0xFF00FF00u, c.r, 6.0f, c.r2))});
    auto effect = zonedEffect(uNoxEffect::kZoneLighting, 2);
    ASSERT_TRUE(effect->buildGroups());
    u32 colour = 0x40204060u;
    f32 intensity = 2.0f;
    // The position given is far outside the zone. It makes no difference, since this effect uses
    // the record filled when the groups were built and looks nothing up per particle.
    effect->lightParticle(*effect->getGroup(0), colour, 1, intensity, ZeVector3(9999, 0, 0));
    EXPECT_EQ(colour, c.expectedColour) << c.r;
    EXPECT_NEAR(intensity, c.expectedIntensity, 1e-5f) << c.r;
    // Every case holds its own zone list, so the old one is detached and released here. The null
    // keeps TearDown from releasing it a second time.
    mpEffects->setStageEffectList(nullptr);
    mpZones->release();
    mpZones = nullptr;
  }
}

TEST_F(NoxEffectUnit, PerUseLookupFollowsTheUnitAndTheChannel) {
  // The red zone at the origin is on channel 3, the same as the group. The blue one stands at x
  // 1000 on channel 1 and comes into play only in the env-map checks.
  holdZones({zoneEntry(1, colourZone(0xFFFF0000u, 1.0f, 1.0f, 0.0f, 3, 4.0f)),
             zoneEntry(2, colourZone(0xFF0000FFu, 1.0f, 1.0f, 0.0f, 1, 8.0f), 1000.0f)});
  auto effect = zonedEffect(uNoxEffect::kZoneLighting | uNoxEffect::kZonePerUse, 3);
  effect->mWorldMat.m[3] = ZeVector4(0, 10, 0, 1);
  ASSERT_TRUE(effect->buildGroups());
  Group& group = *effect->getGroup(0);
  u32 colour = 0xFF000000u;
  f32 intensity = 1.0f;
  effect->lightParticle(group, colour, 2, intensity, ZeVector3(0, 0, 0));
  EXPECT_EQ(colour, 0xFFFF0000u);
  // Moved out of every zone: untouched.
  effect->mWorldMat.m[3] = ZeVector4(0, 10, 500, 1);
  colour = 0xFF000000u;
  effect->lightParticle(group, colour, 2, intensity, ZeVector3(0, 0, 0));
  EXPECT_EQ(colour, 0xFF000000u);

  // Env-map power: looked up at the given point; a "ColorCorrectType" 1 zone is passed over.
  EXPECT_NEAR(effect->blendEnvMapPower(group, ZeVector3(0, 10, 0), 2.0f), 4.0f, 1e-6f);
  // The group is switched to channel 1 to match the second zone. Even with the channels equal and
  // the point inside that box, the value stays 2.
  group.mFlags = 1u << Group::kChannelShift;
  EXPECT_EQ(effect->blendEnvMapPower(group, ZeVector3(1000, 10, 0), 2.0f), 2.0f);
  EXPECT_EQ(effect->blendEnvMapPower(group, ZeVector3(0, 10, 900), 2.0f), 2.0f);
  // Once per group: the recorded rate and power.
  auto once = zonedEffect(uNoxEffect::kZoneLighting, 3);
  once->mWorldMat.m[3] = ZeVector4(0, 10, 0, 1);
  ASSERT_TRUE(once->buildGroups());
  // The point at x 5000 is in no zone, but an effect without per-use lookup does not ask: the
  // recorded rate of 1 turns 2 into the zone's power of 4.
  EXPECT_NEAR(once->blendEnvMapPower(*once->getGroup(0), ZeVector3(5000, 0, 0), 2.0f), 4.0f, 1e-6f);
}

TEST_F(NoxEffectUnit, WithoutZonesTheLinkerScaleAloneApplies) {
  sLightLinker* linker = sLightLinker::get();
  ASSERT_NE(linker, nullptr);
  // The linker's factor scales the intensity, 3 x 0.5 = 1.5, and leaves the colour and the env-map
  // power alone. It is shared state, so the test sets it back to 1 at the end.
  linker->mEffectIntensity = 0.5f;
  auto effect = zonedEffect(uNoxEffect::kZoneLighting);
  ASSERT_TRUE(effect->buildGroups());
  u32 colour = 0x11223344u;
  f32 intensity = 3.0f;
  effect->lightParticle(*effect->getGroup(0), colour, 1, intensity, ZeVector3(0, 0, 0));
  EXPECT_EQ(colour, 0x11223344u);
  EXPECT_EQ(intensity, 1.5f);
  EXPECT_EQ(effect->blendEnvMapPower(*effect->getGroup(0), ZeVector3(0, 0, 0), 2.0f), 2.0f);
  linker->mEffectIntensity = 1.0f;
}

TEST_F(NoxEffectUnit, PerUseWindIsLookedUpEachUpdate) {
  holdZones({zoneEntry(1, windZone(ZeVector3(0, 1, 0), 4.0f))});
  auto effect = zonedEffect(uNoxEffect::kZoneLighting | uNoxEffect::kZonePerUse);
  ASSERT_TRUE(effect->buildGroups());
  Group& group = *effect->getGroup(0);
  // Wind is looked up at the group's emitter, so that is what moves here. At z 800 it is outside
  // the box, and the valid mark from the previous update has to be cleared, not merely left
  // unrefreshed.
  group.mEmitterPos = ZeVector3(0, 10, 0);
  effect->updateGroup(group);
  EXPECT_EQ(effect->getZoneRecord(group)->mbWindValid, 1);
  group.mEmitterPos = ZeVector3(0, 10, 800);
  effect->updateGroup(group);
  EXPECT_EQ(effect->getZoneRecord(group)->mbWindValid, 0);
}

TEST_F(NoxEffectUnit, MoveType16QuakesEveryActivePlayCameraOnce) {
  sNoxCamera* cameras = sNoxCamera::get();
  ASSERT_NE(cameras, nullptr);
  uCameraCtrl ctrl0, ctrl1;
  uCameraCtrl::QuakeFilter& q0 = ctrl0.mQuake;
  cameras->setView(0, &ctrl0, true);
  cameras->setView(1, &ctrl1, true);
  // The quake record of the type-16 particle block, written byte by byte:
  // no-quake 0 at 424; attack 3, hold 15, release 30 at 428-439; amplitude
  // (1, 2, 3) at 440; start radius 10, speed 20, attenuation 30 at 452;
  // life 60 at 464; roll 4 and pivot 0.5 at 468; flag word 2 at 476.
  std::vector<u8> block(uNoxEffect::QuakeField::kEnd, 0);
  // Numbers are stored low byte first: 00 00 A0 41 is 0x41A00000, the float 20, and 3C 00 00 00 is
  // the integer 60. The rows do not follow the fields, so a field can start in the middle of one.
  const u8 quakeBytes[] = {
      0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00,  // 424
      0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x20, 0x41,  // 440
      0x00, 0x00, 0xA0, 0x41, 0x00, 0x00, 0xF0, 0x41, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x40,  // 456
      0x00, 0x00, 0x00, 0x3F, 0x02, 0x00, 0x00, 0x00,                                                  // 472
  };
  // Ties the hand-written bytes to the declared layout: if the record changes its length, the test
  // stops compiling instead of copying too little or too much.
  static_assert(sizeof quakeBytes == uNoxEffect::QuakeField::kEnd - uNoxEffect::QuakeField::kNoQuake);
  std::memcpy(block.data() + uNoxEffect::QuakeField::kNoQuake, quakeBytes, sizeof quakeBytes);
  uNoxEffect effect;
  Group& group = *effect.addGroup(nullptr, 1);
  group.mpParticleBlock = block.data();
  group.mParticleRoom = u32(block.size());
  group.mEmitterPos = ZeVector3(7, 8, 9);
  u8 record[256] = {};
  effect.initCustomParticle(group, record, 0.0f);
  for (uCameraCtrl* ctrl : {&ctrl0, &ctrl1}) {
    const uCameraCtrl::QuakeFilter::Slot& s = ctrl->mQuake.mSlot[0];
    EXPECT_NE(s.mState, uCameraCtrl::QuakeFilter::kFree);
    EXPECT_EQ(s.mKey, 8);
    // The times are stored in thirtieths of a second, whatever the frame rate of 60 set for the
    // test: 3 / 30 = 0.1, 15 / 30 = 0.5, 30 / 30 = 1 and a life of 60 / 30 = 2 seconds.
    EXPECT_NEAR(s.mAttack, 0.1f, 1e-6f);
    EXPECT_NEAR(s.mHold, 0.5f, 1e-6f);
    EXPECT_NEAR(s.mRelease, 1.0f, 1e-6f);
    EXPECT_NEAR(s.mLife, 2.0f, 1e-6f);
    EXPECT_TRUE(s.mEpicentre == ZeVector3(7, 8, 9));
    EXPECT_TRUE(s.mAmplitude == ZeVector3(1, 2, 3));
    EXPECT_EQ(s.mSpeed, 20.0f);
    EXPECT_EQ(s.mAttenuation, 30.0f);
    EXPECT_EQ(s.mRoll, 4.0f);
    EXPECT_EQ(s.mPivot, 0.5f);
    // The flag word 2 has only its second bit set, which switches the strong table on and leaves
    // the separate target off.
    EXPECT_EQ(s.mbSeparateTarget, 0);
    EXPECT_EQ(s.mbStrongTable, 1);
    EXPECT_EQ(ctrl->mQuake.mSlot[1].mState, uCameraCtrl::QuakeFilter::kFree) << "one quake per view";
  }
  // The no-quake byte, or a view that is not shown, quakes nothing more.
  block[uNoxEffect::QuakeField::kNoQuake] = 1;
  effect.initCustomParticle(group, record, 0.0f);
  EXPECT_EQ(q0.mSlot[1].mState, uCameraCtrl::QuakeFilter::kFree);
  // One byte less than the record needs. The no-quake byte is cleared again as well, so that the
  // length is the only thing left to stop the quake.
  group.mParticleRoom = uNoxEffect::QuakeField::kEnd - 1;
  block[uNoxEffect::QuakeField::kNoQuake] = 0;
  effect.initCustomParticle(group, record, 0.0f);
  EXPECT_EQ(q0.mSlot[1].mState, uCameraCtrl::QuakeFilter::kFree) << "a block too short for the record";
  group.mParticleRoom = u32(block.size());
  // View 1 keeps its controller but is no longer shown. The next quake therefore reaches view 0
  // alone and fills its slot 1, while the other controller's slot 1 stays free.
  cameras->setView(1, &ctrl1, false);
  effect.initCustomParticle(group, record, 0.0f);
  EXPECT_NE(q0.mSlot[1].mState, uCameraCtrl::QuakeFilter::kFree);
  EXPECT_EQ(ctrl1.mQuake.mSlot[1].mState, uCameraCtrl::QuakeFilter::kFree);
  // Both controllers are local to this test, so the views must let go of them before they are
  // destroyed.
  cameras->setView(0, nullptr, false);
  cameras->setView(1, nullptr, false);
}

TEST_F(NoxEffectUnit, GroupSoundsAreSilentInEventModeButStopsStillGoOut) {
  sNoxSound* sound = sNoxSound::get();
  sSoundN* engine = sSoundN::get();
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(engine, nullptr);
  // Held by the queued commands past the test: one reference of the test's.
  cResource& request = *new cResource;
  uNoxEffect effect;
  std::vector<u8> generator(uEffectVFR::GeneratorField::kSize, 0);
  Group& group = *effect.addGroup(generator.data(), 0);
  group.mMatrix.m[3] = ZeVector4(1, 2, 3, 1);
  group.mIndex = 4;

  const u32 before = sound->mSeRequestNum;
  // With this flag set, the sound is placed at the position in the group's matrix. With it clear,
  // the sound follows a joint, numbered by the group's index. The flag is changed after addGroup
  // and still takes effect, because the group reads the generator block in place.
  generator[uEffectVFR::kSoundFlags] = 1;
  effect.playGroupSound(group, &request, 6);
  EXPECT_EQ(sound->mSeRequestNum, before + 1);
  EXPECT_EQ(sound->mLastSe.mpOwner, reinterpret_cast<const void*>(effect.getGroupSoundOwner(group)));
  EXPECT_EQ(sound->mLastSe.mPos[2], 3.0f) << "at the emitter";
  generator[uEffectVFR::kSoundFlags] = 0;
  effect.playGroupSound(group, &request, 6);
  EXPECT_EQ(sound->mLastSe.mJoint, 4) << "on the group's joint";

  mpEffects->mIsEventMode = true;
  effect.playGroupSound(group, &request, 6);
  // The two earlier plays account for the increase of 2; the third call must add nothing.
  EXPECT_EQ(sound->mSeRequestNum, before + 2) << "nothing in event mode";
  const u32 queued = engine->getSeQueueCount();
  effect.stopGroupSound(group, &request, 6);
  // Since exactly one command was added, the old count is also the index of the new one. A stop
  // has to go out even in event mode, or a sound begun earlier would have nothing to end it.
  ASSERT_EQ(engine->getSeQueueCount(), queued + 1);
  const sSoundN::Command& stop = engine->getSeCommand(queued);
  EXPECT_EQ(stop.mpRequest, &request);
  EXPECT_EQ(stop.mRequestNo, 6);
  EXPECT_EQ(stop.mOwner, effect.getGroupSoundOwner(group)) << "the unit and the group, not an address";
  mpEffects->mIsEventMode = false;
  request.release();
}

TEST_F(NoxEffectUnit, SurfaceAttributesStopParticlesAndSpawnHitEffects) {
  // Keeping a particle alive takes both bits of 0x80400 in the flags. The attribute bits 0x80000
  // and 0x400 count as one surface kind and bring one hit effect together, while 0x40000 brings
  // its own without stopping anything. So 0xC0400 stops the particle and spawns two.
  const struct {
    u32 attr, flags;
    bool stop;
    u32 spawns;
  } cases[] = {
      {0x80000, 0, true, 1},         {0x400, 0x400, true, 1},  // one keep bit is not enough
      {0x80400, 0x80400, false, 0},  {0x40000, 0x80400, false, 1},
      {0xC0400, 0, true, 2},         {0x1000, 0, false, 0},
  };
  for (const auto& c : cases) {
    // The result packs two answers into one word: bit 0 says whether the particle stops, and the
    // bits above it hold the number of hit effects. A stop with two spawns is 2 x 2 + 1 = 5.
    const u32 outcome = uNoxEffect::hitOutcome(c.attr, c.flags);
    EXPECT_EQ((outcome & 1) != 0, c.stop) << std::hex << c.attr << " " << c.flags;
    EXPECT_EQ(outcome >> 1, c.spawns) << std::hex << c.attr << " " << c.flags;
  }
}

TEST_F(NoxEffectUnit, AHitEffectNeedsAPathAndAList) {
  uEffectVFR::CollisionDef def;
  const u32 before = mpEffects->getEffectNum();
  uNoxEffect effect;
  // No stage collision: nothing is hit, nothing spawns, the flag stays.
  u8 out = 0;
  uEffectVFR::ParticleHit hit;
  ZeSegment segment{};
  std::strcpy(def.mHitEffect, "effect\\efl\\core\\cr9999");
  EXPECT_FALSE(effect.testParticleCollision(&hit, &out, segment, &def));
  EXPECT_EQ(out, 0);
  EXPECT_EQ(mpEffects->getEffectNum(), before);

  // With its list on file the hit effect is spawned at the point on line 19;
  // an empty path or a missing list spawns nothing.
  const std::string file = mRoot.string() + "/nativePC/effect/efl/core/cr9999.efl";
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  const std::vector<u8> emptyEfl = effectkit::emptyList();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(emptyEfl.data()), std::streamsize(emptyEfl.size()));
  auto onLine19 = [] {
    u32 n = 0;
    // Only units that really are game effects are counted, so anything else standing on the line
    // does not disturb the comparison.
    for (cUnit* u = sUnit::get()->getLine(19)->getTop(); u; u = u->mpNext) n += u->castTo<uNoxEffect>() ? 1 : 0;
    return n;
  };
  const u32 listed = onLine19();
  uNoxEffect::spawnHitEffect(def, ZeVector3(1, 2, 3));
  ASSERT_EQ(onLine19(), listed + 1);
  std::strcpy(def.mHitEffect, "effect\\efl\\core\\cr9998");
  uNoxEffect::spawnHitEffect(def, ZeVector3(1, 2, 3));
  def.mHitEffect[0] = '\0';
  uNoxEffect::spawnHitEffect(def, ZeVector3(1, 2, 3));
  // One check covers both calls above: neither the path without a file nor the empty one may add
  // to the single effect spawned before.
  EXPECT_EQ(onLine19(), listed + 1);
}

// ---- The auto effect.

TEST_F(NoxEffectUnit, AnAutoEffectIsExemptAlwaysUpdatesAndDropsADeadOrChangedOwner) {
  uAutoEffect effect;
  EXPECT_EQ(effect.mbKeepInEvent, 1);
  EXPECT_EQ(effect.mMode & uEffectVFR::kSyncUpdateMode, 0u);
  EXPECT_NE(effect.mMode & uEffectVFR::kMoveExUpdateMode, 0u);
  EXPECT_TRUE(effect.isForceUpdate());
  auto* pawn = new uPawn;
  sUnit::get()->addUnit(5, pawn);
  effect.mpOwnerPawn = pawn;
  effect.move();
  // A live pawn has to survive a move first; otherwise the drop after the kill would prove
  // nothing.
  EXPECT_EQ(effect.mpOwnerPawn.get(), pawn);
  pawn->kill();
  effect.move();
  EXPECT_EQ(effect.mpOwnerPawn.get(), nullptr);
  uCoord plain;
  // This unit is alive, so only its type can be the reason for the drop: the effect needs a pawn
  // to take its fade from.
  effect.mpOwnerPawn = &plain;
  effect.move();
  EXPECT_EQ(effect.mpOwnerPawn.get(), nullptr) << "not a pawn";
}

TEST_F(NoxEffectUnit, AnAutoEffectFadesWithItsPawnAndHandsEachDrawTypeItsArguments) {
  EXPECT_EQ(uAutoEffect::fadeOf(1.0f), 1.0f);
  // The values fit 1.15 x a - 0.15, held at zero from below: 0.2 gives 0.23 - 0.15 = 0.08, and 0.1
  // would give -0.035 and so becomes 0. The effect is thus fully gone at about 0.13, before its
  // pawn is.
  EXPECT_NEAR(uAutoEffect::fadeOf(0.2f), 0.08f, 1e-6f);
  EXPECT_EQ(uAutoEffect::fadeOf(0.1f), 0.0f);
  EXPECT_NEAR(uAutoEffect::fadeOf(0.15f / 1.15f), 0.0f, 1e-6f);

  // What each draw type is handed: the pawn's fade, the view's work buffer.
  const struct {
    u32 type;
    bool fade, record;
  } expected[] = {{0, true, false}, {3, false, true}, {12, true, true}, {19, true, true}, {5, true, false},
                  {23, false, false}, {8, false, false}, {27, false, true}};
  for (const auto& e : expected) {
    EXPECT_EQ(uAutoEffect::takesFade(e.type), e.fade) << e.type;
    EXPECT_EQ(uAutoEffect::takesViewRecord(e.type), e.record) << e.type;
  }
}

}  // namespace noxeffecttest
