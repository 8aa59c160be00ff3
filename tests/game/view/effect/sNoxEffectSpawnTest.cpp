// The effect list spawns: what the new unit carries from the spawn
// parameter and its placement, the joint spawns' control nibble and
// own-view hiding, auto effects, key spawns of missing files, the engine
// settings the system sets up and the handle wrap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/effect/EflBuilder.h"
#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "game/object/uOmCoopDoor.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOmCoopTreasure.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "platform/os/Clock.h"
#include "resource/cResource.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/stage/StageObjectEffects.h"

// Spawns effects through the application's sNoxEffect and reads the resulting units back by handle
// to check what they carry, where they go and when they end. The handle a spawn returns is the
// link through a test: find turns it into the unit, listed walks the live list in order, and the
// kill and end calls take it back. Spawns share the fixture's list resource and its parameter.
// Several tests expect the fixture's first handle to be 1, so set-up must not spawn. This struct
// reaches the handle counter and the index size, so that tests can jump close to the wrap or to a
// shared slot.
struct sNoxEffectTestAccess {
  static void setNextHandle(sNoxEffect* effects, s32 next) { effects->mNextHandle = next; }
  static constexpr s32 kHandleSlots = s32(sNoxEffect::kHandleSlots);
};

namespace {

// The member order matters: C++ builds members in declaration order, so the model root and the
// manual clock are in place before the application and main objects, and they outlast both at the
// end.
class EffectSpawn : public ::testing::Test {
protected:
  void SetUp() override {
    mpEffects = sNoxEffect::get();
    ASSERT_NE(mpEffects, nullptr);
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // These values differ from the defaults, all ones for the mask and 1 for scale and time
    // factor, so a spawn that ignored its parameter would show. Mask A stays at its default.
    mParam.mGeneratorMaskB = 8;
    mParam.mScale = ZeVector3(2, 3, 4);
    mParam.mDeltaTimeCoef = 0.5f;
  }
  // TearDown runs before the members are destroyed, so the list's reference is dropped while the
  // application still stands.
  void TearDown() override { mpList->release(); }
  uNoxEffect* find(s32 handle) { return mpEffects->findOwnerEffect(handle); }
  s32 spawn() { return mpEffects->spawnEffect(mpList, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, mParam, 18); }
  // The handles come in list order, which the callers compare as well as the contents.
  std::vector<s32> listed() const {
    std::vector<s32> handles;
    for (const uNoxEffect* e = mpEffects->getEffectTop(); e; e = e->mpNext) handles.push_back(e->mHandle);
    return handles;
  }

  gametest::ModelRoot mRoot;  // players and weapons ask for textures
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  sNoxEffect* mpEffects = nullptr;
  cResource* mpList = new cResource;
  sNoxEffect::SpawnParam mParam;
};

TEST_F(EffectSpawn, ParameterDefaultsSelectEveryGenerator) {
  const sNoxEffect::SpawnParam param;
  EXPECT_EQ(param.mGeneratorMaskA, 0xFFFFFFFFu);
  EXPECT_EQ(param.mGeneratorMaskB, 0xFFFFFFFFu);
  EXPECT_EQ(param.mScale.y, 1.0f);
  EXPECT_EQ(param.mDeltaTimeCoef, 1.0f);
}

TEST_F(EffectSpawn, EachPlacementCarriesTheParameterAndGoesOnItsLine) {
  uCoord parent;  // effects follow positioned units
  ZeMatrix matrix;
  // Row 3 is the translation, so the matrix spawn should place its effect at (7, 8, 9); the check
  // below takes y, 8.
  matrix.m[3] = ZeVector4(7, 8, 9, 1);
  const s32 handles[] = {
      mpEffects->spawnEffect(mpList, ZeVector3(1, 2, 3), ZeVector3(0, 1, 0), 5, mParam, 18),
      mpEffects->spawnEffectAtMatrix(mpList, matrix, mParam, 19),
      mpEffects->spawnEffectWithOffset(mpList, ZeVector3(1, 2, 3), ZeVector3(0, 0, 10), mParam, 20),
      mpEffects->attachEffectLight(mpList, &parent, 3, ZeVector3(0, 0, 10), 6, mParam, 21),
  };
  const u32 lines[] = {18, 19, 20, 21};
  for (u32 i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    uNoxEffect* effect = find(handles[i]);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(handles[i], s32(i + 1));
    EXPECT_EQ(effect->getEffectList(), mpList);
    EXPECT_EQ(effect->mGeneratorMask[0], 0xFFFFFFFFu);
    EXPECT_EQ(effect->mGeneratorMask[1], 8u);
    EXPECT_EQ(effect->mScale.z, 4.0f);
    EXPECT_EQ(effect->mDeltaTimeCoef, 0.5f);
    EXPECT_EQ(effect->mRelationType, 4u);
    EXPECT_EQ(effect->mBufferSize, 16u);
    EXPECT_EQ(effect->getMoveLine(), lines[i]);
  }
  // The low byte of mControl is the control argument. The mask is needed because bits 12 to 15
  // hold the particle volume.
  EXPECT_EQ(find(handles[0])->mControl & 0xFF, 5u);
  EXPECT_EQ(find(handles[0])->mPlaceDir.y, 1.0f);
  EXPECT_EQ(find(handles[1])->mPlacePos.y, 8.0f);
  EXPECT_EQ(find(handles[1])->mPlaceOffset.z, 0.0f);
  // The offset spawn keeps (0, 0, 10) apart from the position and follows no unit, while the
  // matrix spawn above leaves its offset at zero.
  EXPECT_EQ(find(handles[2])->mPlaceOffset.z, 10.0f);
  EXPECT_EQ(find(handles[2])->getParent(), nullptr);
  // The joint placement of a light points along z.
  EXPECT_EQ(find(handles[3])->getParent(), &parent);
  EXPECT_EQ(find(handles[3])->getJoint(), 3);
  EXPECT_EQ(find(handles[3])->mPlaceDir.z, 1.0f);
  EXPECT_EQ(find(handles[3])->mControl & 0xFF, 6u);
}

TEST_F(EffectSpawn, NoListMakesNoEffect) {
  // The parent is a real unit, so the zeros below can come only from the null list.
  cUnit parent;
  EXPECT_EQ(mpEffects->spawnEffect(nullptr, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, mParam, 18), 0);
  EXPECT_EQ(mpEffects->spawnEffectAtMatrix(nullptr, ZeMatrix(), mParam, 18), 0);
  EXPECT_EQ(mpEffects->spawnEffectWithOffset(nullptr, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), mParam, 18), 0);
  EXPECT_EQ(mpEffects->spawnOnJointDir(nullptr, &parent, 0, ZeVector3(0, 0, 0), ZeVector3(0, 0, 1), 0, mParam, 18, 1),
            0);
  EXPECT_EQ(mpEffects->spawnAutoOnJoint(nullptr, &parent, 0, ZeVector3(0, 0, 0), 0, mParam, 18), 0);
  // Nothing was listed, so the next effect still takes handle 1.
  EXPECT_EQ(mpEffects->spawnEffect(mpList, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, mParam, 18), 1);
}

TEST_F(EffectSpawn, ControlValuePutsItsLowNibbleInBits12To15) {
  cUnit parent;
  // Only the low nibble of 0x2A counts: 0xA moves up to 0xA000 and the control argument 3 stays in
  // the low byte, giving 0xA003.
  const s32 set = mpEffects->spawnOnJointDir(mpList, &parent, 2, ZeVector3(0, 0, 0), ZeVector3(1, 0, 0), 3, mParam,
                                             18, 0x2A);
  // Minus one means no control value and has to be told apart before masking: its low nibble is
  // 0xF, which would give 0xF003 instead of 0x2003.
  const s32 kept = mpEffects->spawnOnJointDir(mpList, &parent, 2, ZeVector3(0, 0, 0), ZeVector3(1, 0, 0), 3, mParam,
                                              18, -1);
  EXPECT_EQ(find(set)->mControl, 0xA003u);
  EXPECT_EQ(find(set)->mPlaceDir.x, 1.0f);
  // Without a control value the nibble holds the unit's particle volume,
  // the effect system's level at construction.
  EXPECT_EQ(find(kept)->mControl, 0x2003u);
}

TEST_F(EffectSpawn, AutoEffectKnowsItsPawnAndSurvivesTheEvent) {
  uPlayer player;
  cUnit plain;
  // The two spawns differ only in the parent: a player is a pawn and becomes the owner, while a
  // plain unit leaves the owner null although it still gets an auto effect.
  const s32 onPawn = mpEffects->spawnAutoOnJoint(mpList, &player, 1, ZeVector3(0, 0, 0), 0, mParam, 19);
  const s32 onUnit = mpEffects->spawnAutoOnJoint(mpList, &plain, 1, ZeVector3(0, 0, 0), 0, mParam, 19);
  auto* pawnEffect = find(onPawn)->castTo<uAutoEffect>();
  auto* unitEffect = find(onUnit)->castTo<uAutoEffect>();
  ASSERT_NE(pawnEffect, nullptr);
  ASSERT_NE(unitEffect, nullptr);
  EXPECT_EQ(pawnEffect->mpOwnerPawn.get(), &player);
  EXPECT_EQ(unitEffect->mpOwnerPawn.get(), nullptr);
  EXPECT_EQ(pawnEffect->mbKeepInEvent, 1);
  EXPECT_EQ(pawnEffect->mScale.x, 2.0f);
  mpEffects->setEventMode(true);
  EXPECT_EQ(pawnEffect->getState(), cUnit::kStateInit);
  mpEffects->setEventMode(false);
}

TEST_F(EffectSpawn, HeldSightedWeaponsHideTheirEffectsFromTheHoldersView) {
  cGameSys* sys = sInfoMan::env().mpGameSys;
  ASSERT_NE(sys, nullptr);
  // The slot state picks the hidden view: 0 clears bit 0 (0xE), 1 clears bit 1 (0xD), and 2 or -1
  // clear nothing (0xF).
  struct Case {
    s32 slotState;
    u32 view;
  } cases[] = {{0, 0xE}, {1, 0xD}, {2, 0xF}, {-1, 0xF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slotState);
    uPlayer player;
    // The player number must match the slot set on the next line, since the hiding follows the
    // holder's slot.
    player.mPlayerNo = 1;
    sys->setSlotState(1, c.slotState);
    uWp05 rifle;
    uWp1c sight;
    uWp20 scope;
    uWp24 blade;
    // The casts bring three classes to one pointer type, without which the braced list has no
    // element type.
    for (uCoord* weapon : {static_cast<uCoord*>(&rifle), static_cast<uCoord*>(&sight), static_cast<uCoord*>(&scope)}) {
      weapon->setParentUnit(&player);
      const s32 handle = mpEffects->spawnOnJointDir(mpList, weapon, 0, ZeVector3(0, 0, 0), ZeVector3(0, 0, 1), 0,
                                                    mParam, 18, -1);
      EXPECT_EQ(find(handle)->getTransView() & 0xF, c.view);
    }
    // This weapon is not one of those that hide their effects, so its four view bits stay set
    // whatever the slot state.
    blade.setParentUnit(&player);
    const s32 other = mpEffects->attachEffectLight(mpList, &blade, 0, ZeVector3(0, 0, 0), 0, mParam, 18);
    EXPECT_EQ(find(other)->getTransView() & 0xF, 0xFu);
    // The effects are killed before the pass ends, because their parent weapons and the player are
    // locals that go out of scope here.
    mpEffects->killAllEffects();
  }
  // Without a holding player nothing is hidden.
  sys->setSlotState(0, 0);
  uWp05 loose;
  const s32 handle = mpEffects->attachEffectLight(mpList, &loose, 0, ZeVector3(0, 0, 0), 0, mParam, 18);
  EXPECT_EQ(find(handle)->getTransView() & 0xF, 0xFu);
}

TEST_F(EffectSpawn, KeySpawnOfAMissingFileMakesNothing) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindPlayer;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 0x77;
  cUnit parent;
  // A key without a file gives the same 0 as a null list, whether the spawn is placed freely, by
  // matrix or on a unit.
  EXPECT_EQ(mpEffects->spawnById(key, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, mParam), 0);
  EXPECT_EQ(mpEffects->spawnByIdAtMatrix(key, ZeMatrix(), mParam), 0);
  EXPECT_EQ(mpEffects->spawnOnUnit(key, &parent, 0, ZeVector3(0, 0, 0), 0, mParam), 0);
  EXPECT_EQ(mpEffects->spawnAutoOnUnitGroup20(key, &parent, 0, ZeVector3(0, 0, 0), ZeVector3(0, 0, 1), 0, mParam), 0);
  // An unknown kind has no path at all.
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindNum + 1;
  EXPECT_EQ(mpEffects->spawnByIdGroup20(key, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, mParam), 0);
}

// A key whose list was missing is not looked for on disk again: a list
// written later is found once its writer says so, after a change of the
// resource folders, or at the stage's cleanup.
TEST_F(EffectSpawn, AMissingListIsRememberedUntilItsWriterOrAFolderChangeForgetsIt) {
  cUnit parent;
  // The passes use numbers 1, 2 and 3 in the key, hence different files, so a list found in one
  // pass cannot satisfy the next.
  for (u32 way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    sNoxEffect::EffectKey key;
    key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindPlayer;
    key.mWord[sNoxEffect::EffectKey::kIdLow] = 0x77;
    key.mWord[sNoxEffect::EffectKey::kNo] = 1 + way;
    const auto spawned = [&] { return mpEffects->spawnOnUnit(key, &parent, 0, ZeVector3(0, 0, 0), 0, mParam) > 0; };
    // This first failure is what puts the key among the missing ones; without it the later spawn
    // would simply find the file.
    EXPECT_FALSE(spawned());
    ZeString path;
    sNoxEffect::makeEffectPath(path, key);
    std::string file = mRoot.string() + "/nativePC/" + path.getText() + ".efl";
    // The key's path may use backslashes, which are ordinary characters in a file name outside
    // Windows.
    for (char& c : file)
      if (c == '\\') c = '/';
    // An ofstream does not create folders, so they have to exist before the write.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const std::vector<u8> empty = effectkit::emptyList();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the next spawn looks for it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(empty.data()), std::streamsize(empty.size()));
    EXPECT_FALSE(spawned()) << "remembered as missing";
    if (way == 0) mpEffects->forgetMissingLists();
    // Setting the same root again is enough; the folder need not differ for the misses to be
    // forgotten.
    if (way == 1) sResource::get()->setRootDirectory(mRoot.string().c_str());
    if (way == 2) mpEffects->cleanup();
    EXPECT_TRUE(spawned());
  }
}

// The demo tree's object lists are where the objects' keys look: the door,
// the chest and the switch's stage lists spawn, and each file is a valid
// empty effect list.
TEST_F(EffectSpawn, WrittenObjectListsAreTheOnesTheObjectsAskFor) {
  ASSERT_TRUE(stagetool::writeObjectEffectFiles(mRoot.string()));
  sNoxEffect::EffectKey stage;
  stage.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  stage.mWord[sNoxEffect::EffectKey::kIdLow] = uOmCoopSwitch_S301::kEffectStage;
  // The lambda overwrites one shared key but returns it by value, so the array entries keep their
  // own numbers.
  const auto stageKey = [&](u32 no) {
    stage.mWord[sNoxEffect::EffectKey::kNo] = no;
    return stage;
  };
  const sNoxEffect::EffectKey keys[] = {
      sNoxEffect::EffectKey::fromClass(&uOm1010::DTI, 0), sNoxEffect::EffectKey::fromClass(&uOm1010::DTI, 1),
      sNoxEffect::EffectKey::fromClass(&uOm08e2::DTI, 0), sNoxEffect::EffectKey::fromClass(&uOm08e2::DTI, 1),
      stageKey(uOmCoopSwitch_S301::kEffectPull),          stageKey(uOmCoopSwitch_S301::kEffectOpen)};
  cUnit parent;
  for (const sNoxEffect::EffectKey& key : keys) {
    ZeString path;
    sNoxEffect::makeEffectPath(path, key);
    SCOPED_TRACE(path.getText());
    EXPECT_GT(mpEffects->spawnOnUnit(key, &parent, 0, ZeVector3(0, 0, 0), 0, mParam), 0);
  }
  // With each key above found, equal counts mean that a list added to the tool without a key here
  // fails the test.
  EXPECT_EQ(stagetool::objectEffectPaths().size(), std::size(keys));
  // The path is spelled out by hand, so this check does not lean on makeEffectPath: number 1 of
  // om1010 becomes om101001.
  std::ifstream door(mRoot.string() + "/nativePC/effect/efl/om/om1010/om101001.efl", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(door)), std::istreambuf_iterator<char>());
  const std::vector<u8> empty = effectkit::emptyList();
  EXPECT_EQ(bytes, std::string(empty.begin(), empty.end()));
  std::ifstream pull(mRoot.string() + "/nativePC/effect/efl/stage/s301/s30108.efl", std::ios::binary);
  EXPECT_TRUE(pull.good());
}

TEST_F(EffectSpawn, CleanupSetsTheParticleFiltersAndRestartsHandles) {
  EXPECT_EQ(mpEffects->mDefaultLODType, 6u);
  EXPECT_EQ(mpEffects->mParticleCollisionWord2, 0x8000D000u);
  // The filters are zeroed so that the values read after the cleanup must have been written by it.
  mpEffects->mParticleCollisionKind = 0;
  mpEffects->mParticleCollisionMask[0] = 0;
  mpEffects->mParticleCollisionMask[1] = 0;
  const s32 handle = mpEffects->spawnEffect(mpList, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, mParam, 18);
  mpEffects->cleanup();
  EXPECT_EQ(find(handle), nullptr);
  EXPECT_EQ(mpEffects->mParticleCollisionKind, 2u);
  EXPECT_EQ(mpEffects->mParticleCollisionMask[0], 0x3FFFEF00u);
  EXPECT_EQ(mpEffects->mParticleCollisionMask[1], 0xFFFF7FFFu);
  EXPECT_EQ(mpEffects->getParticleCollisionKind(), 2u);
  // The getter gives the first of the two mask words.
  EXPECT_EQ(mpEffects->getParticleCollisionMask(), 0x3FFFEF00u);
  EXPECT_EQ(mpEffects->getParticleCollisionWord2(), 0x8000D000u);
  EXPECT_EQ(mpEffects->spawnEffect(mpList, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, mParam, 18), 1);
}

// Handles are signed words: after 0x7FFFFFFF the next is 1, never 0 or -1,
// which holders read as "never started" and "ended".
TEST_F(EffectSpawn, HandlesWrapFromTheLargestToOne) {
  // The counter holds the handle given out last, not the next one: 0x7FFFFFFE leads to 0x7FFFFFFF,
  // and the spawn after that must go to 1 instead of overflowing.
  sNoxEffectTestAccess::setNextHandle(mpEffects, 0x7FFFFFFE);
  const s32 last = mpEffects->spawnEffect(mpList, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, mParam, 18);
  const s32 wrapped = mpEffects->spawnEffect(mpList, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0, mParam, 18);
  EXPECT_EQ(last, 0x7FFFFFFF);
  EXPECT_EQ(wrapped, 1);
  EXPECT_NE(find(last), nullptr);
  EXPECT_NE(find(wrapped), nullptr);
}

// Handles a whole index apart share one slot of the handle index: both are
// found and ended in any order, the list keeps its order, and a handle of
// that slot never given out is not found.
TEST_F(EffectSpawn, HandlesSharingAnIndexSlotAreFoundAndEndedInAnyOrder) {
  constexpr s32 kApart = sNoxEffectTestAccess::kHandleSlots;
  struct Case {
    const char* name;
    u32 endFirst;  // 0, 1 or 2 of the three spawned
  };
  const Case cases[] = {{"the indexed one", 0}, {"the one left out", 1}, {"the newest", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mpEffects->killAllEffects();
    // From 9 the first spawn takes 10. The jump then gives 10 + kApart, which shares its slot, and
    // 11 + kApart as the newest.
    sNoxEffectTestAccess::setNextHandle(mpEffects, 9);
    const s32 first = spawn();
    sNoxEffectTestAccess::setNextHandle(mpEffects, 9 + kApart);
    const s32 handles[3] = {first, spawn(), spawn()};
    ASSERT_EQ(handles[1], handles[0] + kApart);
    // This handle falls in the shared slot too, so a lookup must compare the whole handle and not
    // just the slot.
    EXPECT_EQ(find(handles[0] + 2 * kApart), nullptr);
    // A failed lookup reads as -1, so it fails the check instead of dereferencing null.
    for (s32 h : handles) EXPECT_EQ(find(h) ? find(h)->mHandle : -1, h);
    mpEffects->killOwnerEffect(handles[c.endFirst]);
    EXPECT_EQ(find(handles[c.endFirst]), nullptr);
    // The survivors are collected in spawn order, because the comparison with listed also tests
    // that unlinking kept the order.
    std::vector<s32> left;
    for (u32 n = 0; n < 3; ++n)
      if (n != c.endFirst) left.push_back(handles[n]);
    EXPECT_EQ(listed(), left);
    for (s32 h : left) EXPECT_EQ(find(h) ? find(h)->mHandle : -1, h);
    // A spawn after it joins at the end.
    const s32 later = spawn();
    left.push_back(later);
    EXPECT_EQ(listed(), left);
    for (s32 h : left) mpEffects->killOwnerEffect(h);
    EXPECT_TRUE(listed().empty());
    for (s32 h : left) EXPECT_EQ(find(h), nullptr);
  }
  sUnit::get()->move();
}

TEST_F(EffectSpawn, EndingFinishesTheEffectAndDetachesADeadParent) {
  uCoord parent;
  const s32 handle = mpEffects->attachEffectLight(mpList, &parent, 1, ZeVector3(0, 0, 0), 0, mParam, 18);
  // The pointer is taken before the end, since ending sets the unit's own handle to -1.
  uNoxEffect* effect = find(handle);
  // The parent is marked dead without a move in between, so the detaching has to happen in the end
  // call itself.
  parent.setState(cUnit::kStateKill);
  mpEffects->endOwnerEffect(handle);
  EXPECT_TRUE(effect->isFinished());
  EXPECT_EQ(effect->getParent(), nullptr);
  EXPECT_EQ(effect->mHandle, -1);
  // The null lookup just has to return; its result is not checked.
  mpEffects->findByUnitHandle(nullptr);
}

}  // namespace
