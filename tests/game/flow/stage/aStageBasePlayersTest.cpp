// The stage area's players phase and the archives of its placement sets:
// costumes by choice and armour, upgrade bits, the stripped inventory of the
// viewer and no-spawn areas, the plain costume of the opening chapter, the
// archives each active slot asks for (demo play and other modes untouched),
// the enemy set records' extra archives, every placement list slot read, the
// object skip and kind-id rules, the item sets before the stage rows, and the
// stage archive kept through the load's extras phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/stage/aS100.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/stage/StageWriter.h"

namespace {

// Classes found by kind id (kind byte, 16-bit id, variant); their names are
// the archives the loading manager asks for. Enemy 0d, objects 4610 and
// 4611 and the display piece of row "om0962" (0x06f00282) are the game's
// own classes.
#define SP_CLASS(Name)     \
  class Name : public ZeObject { \
    ZE_DTI_DECLARE(Name)   \
  };
SP_CLASS(tSpWeapon)
SP_CLASS(tSpItem)
SP_CLASS(tSpEm16)
SP_CLASS(tSpObjPlain)
SP_CLASS(uOmf303)
SP_CLASS(tSpSetItem)
#undef SP_CLASS

// The players are the program's character classes (0x01000000 character 0
// in its first costume, 0x01000004 its plain one, 0x01000005 its fifth,
// 0x01000102 character 1 in its second armour).
ZE_DTI_DEFINE(tSpWeapon, ZeObject, 0, 0x0701F000)  // weapon 0x1f0 (kind byte 1)
ZE_DTI_DEFINE(tSpItem, ZeObject, 0, 0x07031000)    // item 0x310
ZE_DTI_DEFINE(tSpEm16, ZeObject, 0, 0x03001080)
ZE_DTI_DEFINE(tSpObjPlain, ZeObject, 0, 0x06F0F080)
ZE_DTI_DEFINE(uOmf303, ZeObject, 0, 0x06F0F280)
ZE_DTI_DEFINE(tSpSetItem, ZeObject, 0, 0x07032000)  // item 0x320

using Outfit = aStageBase::SlotOutfit;
using Extra = aStageBase::ExtraArchive;

// The upgradable-weapon ids, written out here so that a wrong list in the
// statistics tables is caught too.
constexpr u32 kUpgradeIds[19] = {258, 272, 273, 286, 260, 278, 279, 281, 259, 285,
                                 275, 265, 261, 288, 284, 267, 282, 283, 269};

cPlayerInfo::PlayerBlock blockWith(u32 slot, s32 character, s32 variant) {
  cPlayerInfo::PlayerBlock block;
  block.mHeader[slot].mPresent = 1;
  block.mHeader[slot].mId = character;
  block.mHeader[slot].mVariant = variant;
  return block;
}

// ---- Outfit rules on a block

TEST(StageOutfit, CostumeByChoiceOrArmourItems) {
  struct Case {
    u32 mSlot;
    s32 mCharacter;
    s32 mChoice;
    u32 mItemA, mItemB;  // ids placed in entries 2 and 8
    s32 mVariant;
    bool mApplied;
  } cases[] = {
      {0, 0, 1, 0, 0, 5, true},     {0, 0, 2, 0, 0, 6, true},       {0, 0, 3, 0, 0, 7, true},
      {1, 1, 1, 0, 0, 6, true},     {1, 1, 2, 0, 0, 5, true},       {1, 1, 3, 0, 0, 7, true},
      {0, 0, 0, 0, 0, 0, true},     {0, 0, 0, 1537, 0, 1, true},    {0, 0, 0, 0, 1542, 2, true},
      {1, 1, 0, 1542, 1537, 3, true},
      {0, 0, 4, 0, 0, 3, true},     // no such choice: its own costume stays
      {0, 0, -1, 1537, 0, 3, true},
      {1, 0, 1, 0, 0, 3, false},    // header 1 holding character 0
      {0, 1, 1, 0, 0, 3, false},
      {2, 2, 1, 0, 0, 3, true},     // character 2 has no row: its own costume
  };
  for (const Case& c : cases) {
    cPlayerInfo::PlayerBlock block = blockWith(c.mSlot, c.mCharacter, 3);
    block.mItem[c.mSlot][2].mId = c.mItemA;
    block.mItem[c.mSlot][8].mId = c.mItemB;
    Outfit outfit;
    outfit.mCostumeChoice = c.mChoice;
    EXPECT_EQ(aStageBase::applySlotOutfit(block, c.mSlot, outfit), c.mApplied) << c.mSlot << " " << c.mChoice;
    EXPECT_EQ(block.mHeader[c.mSlot].mVariant, c.mVariant) << c.mSlot << " " << c.mChoice << " " << c.mItemA;
  }
  // Armour past the first nine entries does not count; an absent header is left alone.
  cPlayerInfo::PlayerBlock block = blockWith(0, 0, 7);
  block.mItem[0][9].mId = 1537;
  EXPECT_TRUE(aStageBase::applySlotOutfit(block, 0, Outfit{}));
  EXPECT_EQ(block.mHeader[0].mVariant, 0);
  block.mHeader[0].mPresent = 0;
  block.mHeader[0].mVariant = 7;
  EXPECT_FALSE(aStageBase::applySlotOutfit(block, 0, Outfit{}));
  EXPECT_EQ(block.mHeader[0].mVariant, 7);
  EXPECT_FALSE(aStageBase::applySlotOutfit(block, cPlayerInfo::kSlotNum, Outfit{}));
}

TEST(StageOutfit, UpgradeBitFollowsTheMaskInTheFirstNineEntries) {
  std::mt19937 random(2611);
  for (int round = 0; round < 20; ++round) {
    const u32 mask = u32(random()) & 0x7FFFF;
    const u32 first = random() % 19;
    const u32 second = random() % 19;
    cPlayerInfo::PlayerBlock block = blockWith(1, 1, 0);
    cPlayerInfo::Item* items = block.mItem[1];
    // Entries 0-8: two upgradable ids (one of them twice) and a plain item;
    // entry 9 holds an upgradable id but lies outside the nine.
    items[0].mId = kUpgradeIds[first];
    items[0].mLevelWord = 0x05000000;
    items[4].mId = kUpgradeIds[first];
    items[4].mLevelWord = 0x85000000;
    items[8].mId = kUpgradeIds[second];
    items[8].mLevelWord = 0x80000003;
    items[6].mId = 0x310;
    items[6].mLevelWord = 0x80000000;
    items[9].mId = kUpgradeIds[second];
    items[9].mLevelWord = 0x01000000;
    Outfit outfit;
    outfit.mUpgradeMask = mask;
    ASSERT_TRUE(aStageBase::applySlotOutfit(block, 1, outfit));
    const u32 top = 0x80000000u;
    const u32 firstBit = (mask >> first & 1) ? top : 0;
    const u32 secondBit = (mask >> second & 1) ? top : 0;
    EXPECT_EQ(items[0].mLevelWord, 0x05000000 | firstBit) << mask << " " << first;
    EXPECT_EQ(items[4].mLevelWord, 0x05000000 | firstBit) << mask << " " << first;
    EXPECT_EQ(items[8].mLevelWord, 0x00000003 | secondBit) << mask << " " << second;
    EXPECT_EQ(items[6].mLevelWord, 0x80000000u);  // not on the list
    EXPECT_EQ(items[9].mLevelWord, 0x01000000u);  // past the nine
  }
}

TEST(StageOutfit, StripKeepsSlotNineTenElevenAndTheArmour) {
  struct Entry {
    s32 mSlotNo;
    u32 mId;
    s32 mEquip;
    u32 mWantId;
    s32 mWantEquip;
  } entries[cPlayerInfo::kItemNum] = {
      {0, 258, 1, 0, 0},      {1, 1537, 2, 1537, 0}, {2, 1542, 0, 1542, 0}, {3, 0x310, 1, 0, 0},
      {9, 272, 0, 272, 1},    {10, 273, 1, 273, 0},  {11, 256, 2, 256, 0},  {4, 0, 0, 0, 0},
      {5, 0xffff, 0, 0, 0},   {6, 286, 0, 0, 0},     {7, 260, 0, 0, 0},     {8, 278, 2, 0, 0},
      // Entries past the twelve are not the inventory's: untouched.
      {3, 279, 1, 279, 1},
  };
  cPlayerInfo::PlayerBlock block = blockWith(0, 0, 0);
  for (u32 i = 0; i < cPlayerInfo::kItemNum; ++i) {
    block.mItem[0][i].mSlotNo = entries[i].mSlotNo;
    block.mItem[0][i].mId = entries[i].mId;
    block.mItem[0][i].mEquip = entries[i].mEquip;
  }
  Outfit outfit;
  outfit.mbStrip = true;
  ASSERT_TRUE(aStageBase::applySlotOutfit(block, 0, outfit));
  for (u32 i = 0; i < 13; ++i) {
    EXPECT_EQ(block.mItem[0][i].mId, entries[i].mWantId) << i;
    EXPECT_EQ(block.mItem[0][i].mEquip, entries[i].mWantEquip) << i;
  }
}

TEST(StageOutfit, PlainCostumeCarriesItemElevenEquipped) {
  cPlayerInfo::PlayerBlock block = blockWith(1, 1, 6);
  for (cPlayerInfo::Item& item : block.mItem[1]) {
    item.mId = 258;
    item.mEquip = 1;
  }
  ASSERT_TRUE(aStageBase::applyPlainOutfit(block, 1));
  EXPECT_EQ(block.mHeader[1].mVariant, 4);
  for (u32 i = 0; i < 11; ++i) EXPECT_EQ(block.mItem[1][i].mEquip, 0) << i;
  EXPECT_EQ(block.mItem[1][11].mId, 311u);
  EXPECT_EQ(block.mItem[1][11].mEquip, 1);
  EXPECT_EQ(block.mItem[1][12].mEquip, 1);  // past the inventory
  EXPECT_FALSE(aStageBase::applyPlainOutfit(block, 0));  // header 0 is absent
}

// ---- Enemy set records

TEST(StageSets, EnemyExtrasByIdWeaponCompanionAndVariant) {
  struct Case {
    u32 mId;
    bool mRecord;
    u32 mWeapon, mCompanion, mVariant;
    s32 mStage;
    std::vector<std::pair<u8, u16>> mRows;  // after objects 4610 and 4611
    bool mFamily;
  } cases[] = {
      {15, true, 340, 1, 0, 100, {}, false},
      {22, true, 340, 1, 0, 100, {}, false},
      {32, true, 340, 1, 0, 100, {}, false},
      {16, false, 0, 0, 0, 100, {}, true},
      {146, true, 0, 0, 0, 100, {}, true},
      {33, true, 336, 0, 0, 100, {{7, 336}}, true},
      {29, true, 373, 0, 0, 100, {{7, 373}}, true},
      {29, true, 335, 0, 0, 100, {}, true},
      {29, true, 374, 0, 0, 100, {}, true},
      {16, true, 351, 0, 0, 299, {{7, 351}}, true},
      {16, true, 351, 0, 0, 300, {{7, 367}}, true},
      {16, true, 352, 0, 0, 399, {{7, 355}}, true},
      {16, true, 352, 0, 0, 400, {{7, 352}}, true},
      {17, true, 0, 1, 0, 100, {{3, 13}}, true},
      {17, true, 0, 2, 0, 100, {{3, 14}}, true},
      {17, true, 0, 4, 0, 100, {{3, 12}}, true},
      {17, true, 0, 8, 0, 100, {{3, 11}}, true},
      {17, true, 0, 3, 0, 100, {}, true},
      {18, true, 0, 0, 0, 100, {{6, 4618}}, true},
      {18, true, 0, 0, 3, 100, {{6, 4621}}, true},
      {18, true, 0, 0, 4, 100, {{6, 4656}}, true},
      {18, true, 0, 0, 5, 100, {}, true},
      {20, true, 0, 0, 0, 100, {{6, 4657}}, true},
      {20, true, 0, 0, 1, 100, {}, true},
      {19, true, 0, 0, 0, 100, {}, true},
      {18, true, 345, 8, 2, 310, {{7, 345}, {3, 11}, {6, 4620}}, true},
  };
  for (const Case& c : cases) {
    cSetInfoEm10 record;
    record.mArmId = s32(c.mWeapon);
    record.mSkarnType = c.mCompanion;
    record.mMaskType = s32(c.mVariant);
    Extra rows[aStageBase::kEnemyExtraMax];
    const u32 n = aStageBase::listEnemyExtras(c.mId, c.mRecord ? &record : nullptr, c.mStage, rows);
    std::vector<std::pair<u8, u16>> got;
    for (u32 i = 0; i < n; ++i) {
      got.emplace_back(rows[i].mKind, rows[i].mId);
      EXPECT_EQ(rows[i].mVariant, 0) << c.mId;
    }
    std::vector<std::pair<u8, u16>> want;
    if (c.mFamily) want = {{6, 4610}, {6, 4611}};
    want.insert(want.end(), c.mRows.begin(), c.mRows.end());
    EXPECT_EQ(got, want) << "enemy " << c.mId << " weapon " << c.mWeapon << " stage " << c.mStage;
  }
}

// ---- The phase and the set requests through the loading manager

struct StagePlayersWorld : ::testing::Test {
  // A stage whose number and spawn rule a test sets without the load.
  struct Stage : aS100 {
    void setStageNo(s32 n) { mStageNo = n; }
    void setNoSpawn(bool on) { mNoSpawn = on ? 1 : 0; }
  };

  void SetUp() override {
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath,
                                  (std::filesystem::path(mRoot.string()) / "config.ini").string().c_str());
    mApp = std::make_unique<sApp>();
    mMain = std::make_unique<sNoxMain>();
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    mUnits = std::make_unique<sUnit>();
    mInfo = std::make_unique<sInfoMan>();
    mLoad = std::make_unique<sLoadMan>();
    mStage = std::make_unique<Stage>();
  }
  void TearDown() override {
    mStage.reset();
    mObjects.reset();
    mItems.reset();
    mEnemies.reset();
    mLoad.reset();
    mResources.reset();
    mInfo.reset();
    mUnits.reset();
    mMain.reset();
    mApp.reset();
    sInfoMan::env() = sInfoMan::Environment();
  }

  static std::string archiveOf(u32 kindId) {
    const ZeDTI* dti = ZeDTI::findById(kindId);
    return dti ? sLoadMan::archivePath(dti->getName()) : std::string("(no class)");
  }
  std::vector<std::string> paths(u32 list) const {
    std::vector<std::string> out;
    for (const sLoadMan::Entry& e : mLoad->getList(list)) out.push_back(e.mPath);
    return out;
  }
  bool listed(u32 list, u32 kindId) const {
    const std::vector<std::string> p = paths(list);
    return std::find(p.begin(), p.end(), archiveOf(kindId)) != p.end();
  }
  // The user's stored players, which the phase copies into the live record.
  cPlayerInfo::PlayerBlock& stored() { return mInfo->getGameInfoOf(0).mPlayer.block(cPlayerInfo::kCheckpoint); }
  cPlayerInfo::PlayerBlock& live() { return mInfo->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive); }
  void storePlayer(u32 slot, s32 character, s32 variant, std::initializer_list<u32> items) {
    cPlayerInfo::PlayerBlock& block = stored();
    block.mHeader[slot] = cPlayerInfo::Header();
    block.mHeader[slot].mPresent = 1;
    block.mHeader[slot].mKind = 1;
    block.mHeader[slot].mId = character;
    block.mHeader[slot].mVariant = variant;
    for (cPlayerInfo::Item& item : block.mItem[slot]) item = cPlayerInfo::Item();
    u32 i = 0;
    for (u32 id : items) {
      block.mItem[slot][i].mId = id;
      block.mItem[slot][i].mSlotNo = s32(i);
      ++i;
    }
  }
  void setProgress(s32 stage, s32 progress) {
    mInfo->getLiveGameInfo().mProgress.mStage = stage;
    mInfo->getLiveGameInfo().mProgress.mProgress = progress;
    mStage->setStageNo(stage);
  }
  rLayout* enter(sWork& manager, const char* path, std::vector<std::pair<const char*, cSetInfo*>> records) {
    auto* layout = new rLayout;
    layout->setPath(path);
    for (auto& [name, info] : records) layout->addSetInfo(new rLayout::SetInfo(name, info));
    manager.entrySetList(layout);
    layout->release();
    return layout;
  }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  gametest::ModelRoot mRoot;
  cGameSys mGameSys;
  std::unique_ptr<sApp> mApp;
  std::unique_ptr<sNoxMain> mMain;
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sInfoMan> mInfo;
  std::unique_ptr<sResource> mResources;
  std::unique_ptr<sLoadMan> mLoad;
  std::unique_ptr<sEnemy> mEnemies;
  std::unique_ptr<sItem> mItems;
  std::unique_ptr<sObjModel> mObjects;
  std::unique_ptr<Stage> mStage;
};

using StagePlayers = StagePlayersWorld;
using StageSetArchives = StagePlayersWorld;

TEST_F(StagePlayers, StoryDressesTheSlotsThenAsksForTheirArchives) {
  storePlayer(0, 0, 0, {0x1F0, 0x310, 0x1F0, 258});
  storePlayer(1, 1, 0, {0x310, 0, 1542});
  mGameSys.setSlotValueC(0, 1);
  mGameSys.setSlotValueC(1, 0);
  mGameSys.setSlotValueD(0, 1);  // entry 0 of the upgradable list: 258
  setProgress(100, 2000);
  mStage->requestPlayerPhase();
  EXPECT_EQ(live().mHeader[0].mVariant, 5);
  EXPECT_EQ(live().mHeader[1].mVariant, 2);
  EXPECT_EQ(live().mItem[0][3].mLevelWord >> 31, 1u);
  EXPECT_TRUE(listed(3, 0x01000005));
  EXPECT_TRUE(listed(3, 0x01000102));
  EXPECT_TRUE(listed(3, 0x0701F000));
  EXPECT_TRUE(listed(3, 0x07031000));
  EXPECT_FALSE(listed(3, 0x01000000));  // the stored costume is not asked for
  EXPECT_FALSE(listed(3, 0x01000004));  // past the opening chapter: no plain costume
  // The weapon carried twice is one request; the stage archive is not held yet.
  EXPECT_EQ(mStage->requestPlayers(), 3u + 2u);
  EXPECT_EQ(mGameSys.mSessionByte[2], 0);
}

TEST_F(StagePlayers, OpeningChapterAddsThePlainCostumeOutsideTheViewer) {
  struct Case {
    s32 mStage, mProgress, mMenuReturn;
    bool mPlain;
  } cases[] = {
      {100, 1175, 0, true}, {100, 1100, 0, true}, {100, 1176, 0, false}, {99, 1100, 0, false}, {100, 1100, 2, false},
  };
  for (const Case& c : cases) {
    storePlayer(0, 0, 0, {0x1F0, 0x310});
    mGameSys.setSlotValueC(0, 1);
    mGameSys.mMenuReturn = c.mMenuReturn;
    setProgress(c.mStage, c.mProgress);
    mStage->requestPlayerPhase();
    EXPECT_TRUE(listed(3, 0x01000005)) << c.mStage << " " << c.mProgress;
    EXPECT_EQ(listed(3, 0x01000004), c.mPlain) << c.mStage << " " << c.mProgress;
    EXPECT_EQ(live().mHeader[0].mVariant, c.mPlain ? 4 : 5) << c.mStage << " " << c.mProgress;
    EXPECT_EQ(live().mItem[0][11].mId, c.mPlain ? 311u : 0u) << c.mStage << " " << c.mProgress;
    // The viewer return strips the inventory: entry 1 (slot index 1, item 0x310) is gone.
    EXPECT_EQ(live().mItem[0][1].mId, c.mMenuReturn == 2 ? 0u : 0x310u) << c.mStage;
  }
}

TEST_F(StagePlayers, DemoPlayAndOtherModesTakeTheStoredOutfit) {
  struct Case {
    s32 mMode;
    u8 mDemoPlay;
  } cases[] = {{cGameSys::kModeStory, 1}, {cGameSys::kModeVersus, 0}, {cGameSys::kModeSkirm, 0}};
  for (const Case& c : cases) {
    storePlayer(0, 0, 0, {0x1F0});
    live() = cPlayerInfo::PlayerBlock();
    live().mHeader[0] = stored().mHeader[0];
    live().mItem[0][0].mId = 0x310;
    mGameSys.mPlayMode = c.mMode;
    mGameSys.mDemoPlay = c.mDemoPlay;
    mGameSys.setSlotValueC(0, 1);
    setProgress(100, 1100);
    mStage->requestPlayerPhase();
    EXPECT_EQ(live().mHeader[0].mVariant, 0) << c.mMode;
    EXPECT_EQ(live().mItem[0][0].mId, 0x310u) << c.mMode;  // the live record is not reloaded
    EXPECT_TRUE(listed(3, 0x01000000)) << c.mMode;
    EXPECT_TRUE(listed(3, 0x07031000)) << c.mMode;
    EXPECT_FALSE(listed(3, 0x01000005)) << c.mMode;
    EXPECT_FALSE(listed(3, 0x01000004)) << c.mMode;
  }
}

TEST_F(StageSetArchives, EveryListSlotIsReadAndTheSkipRowHoldsTheEnemies) {
  mEnemies = std::make_unique<sEnemy>();
  mObjects = std::make_unique<sObjModel>();
  mItems = std::make_unique<sItem>();
  // The enemy list sits at index 3: the first three slots are empty.
  auto* em10 = new cSetInfoEm10;
  em10->mSkarnType = 1;
  enter(*mEnemies, "stage\\s100\\scr\\s100_em03", {{"tSpEm16", em10}, {"noSuchClass", new cSetInfoEnemy}});
  setProgress(100, 1360);  // a skip-sets row
  mLoad->selectList(4);
  mStage->requestEnemySets(false);
  EXPECT_TRUE(paths(4).empty());
  mStage->requestEnemySets(true);
  EXPECT_TRUE(listed(4, 0x03001080));
  EXPECT_TRUE(listed(4, 0x06120200));
  EXPECT_TRUE(listed(4, 0x06120300));
  EXPECT_TRUE(listed(4, 0x03000D00));  // parasite type 1

  // Objects: by name, a coordinate-only generic record by its kind id, and the skipped classes.
  auto* byKind = new cSetInfoCoord;
  byKind->setName("om0962");
  auto* unknownKind = new cSetInfoCoord;
  unknownKind->setName("zz0000");  // no row
  enter(*mObjects, "stage\\s100\\scr\\s100_id001",
        {{"tSpObjPlain", new cSetInfoCoord}, {"uNoxModel", byKind}, {"uNoxModel", unknownKind},
         {"uOmf303", new cSetInfoCoord}});
  mLoad->selectList(5);
  mStage->requestObjects();
  EXPECT_TRUE(listed(5, 0x06F0F080));
  EXPECT_TRUE(listed(5, 0x06F00282));
  EXPECT_FALSE(listed(5, 0x06F0F280));
  const std::vector<std::string> objects = paths(5);
  EXPECT_EQ(std::count(objects.begin(), objects.end(), sLoadMan::archivePath("uNoxModel")), 0);

  // Items of the item sets, then the stage's rows (stage 113: item 324).
  auto* named = new cSetInfoItem;
  named->mItemSet.ItemId = 0x320;
  auto* none = new cSetInfoItem;
  none->mItemSet.ItemId = 0xffff;
  enter(*mItems, "stage\\s100\\scr\\s100_it00", {{"uItem", named}, {"uItem", none}});
  mStage->setStageNo(113);
  mLoad->selectList(6);
  mStage->requestStageExtras();
  const std::vector<std::string> extras = paths(6);
  ASSERT_GE(extras.size(), 2u);
  EXPECT_EQ(extras[0], archiveOf(0x07032000));
  EXPECT_TRUE(listed(6, 0x07014400));  // item 324, stage 113's row: the weapon class uWp44

  // A no-spawn area asks for no objects and no extras.
  mStage->setNoSpawn(true);
  mLoad->selectList(5);
  mStage->requestObjects();
  mLoad->commit();
  EXPECT_TRUE(paths(5).empty());
  mLoad->selectList(6);
  mStage->requestStageExtras();
  mLoad->commit();
  EXPECT_TRUE(paths(6).empty());
  mObjects->releaseSetLists();
  mItems->releaseSetLists();
  mEnemies->releaseSetLists();
}

// ---- Through the load with a real stage archive

struct StageLoadWorld : StagePlayersWorld {
  void SetUp() override {
    StagePlayersWorld::SetUp();
    std::filesystem::create_directories(folder());
    writeArchive("s100");
    // Every player class's archives, as the demo tree has them: a costume
    // also asks for the classes the loader's dependency table names for it
    // (the other character's among them).
    ASSERT_TRUE(stagetool::writePlayerSet(mRoot.string()));
    mResources = std::make_unique<sResource>(sResource::kRingSize, 1);
    mResources->setRootDirectory(mRoot.string().c_str());
  }
  std::filesystem::path folder() const { return std::filesystem::path(mRoot.string()) / "nativePC/Image/Archive"; }
  // An empty archive: the resource manager treats a missing file as fatal.
  void writeArchive(const std::string& name) {
    ArcWriter writer;
    ASSERT_TRUE(writer.write((folder() / (name + ".arc")).string()));
  }
  // Steps the stage and the loader until the stage passes `step`. Frames
  // while the loader thread works are not counted: the loop sleeps instead.
  void loadPast(u8 step) {
    u32 frames = 0, waits = 0;
    while (mStage->getLoadStep() <= step && frames < 100 && waits < 200000) {
      mStage->load();
      mLoad->move();
      if (mLoad->isLoading()) {
        ++waits;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      } else {
        ++frames;
      }
    }
    ASSERT_GT(mStage->getLoadStep(), step);
  }
  const sLoadMan::Entry* stageEntry() const {
    for (const sLoadMan::Entry& e : mLoad->getList(6))
      if (e.mPath == sLoadMan::archivePath("s100")) return &e;
    return nullptr;
  }
};

using StageLoad = StageLoadWorld;

TEST_F(StageLoad, StageArchiveOutlivesTheExtrasPhaseAndMarksARetry) {
  storePlayer(0, 0, 0, {0x310});
  mGameSys.setSlotValueC(0, 1);
  mGameSys.mActiveMask = 1;
  setProgress(100, 2000);
  // Every player and item archive, with the cartridge objects the weapons'
  // rows name: the live lists' weapons bring theirs.
  ASSERT_TRUE(stagetool::writePlayerSet(mRoot.string()));
  loadPast(2);
  const sLoadMan::Entry* entry = stageEntry();
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->mpResource, nullptr);
  EXPECT_EQ(mStage->getArchive(0), entry->mpResource);
  EXPECT_EQ(mGameSys.mSessionByte[2], 0);  // the first load held no stage archive
  // A retry of the stage with a new costume: the stage archive is held, the
  // player list has something new to load.
  mGameSys.setSlotValueC(0, 0);
  mStage->requestPlayerPhase();
  EXPECT_EQ(mGameSys.mSessionByte[2], 1);
  mStage->end();
}

}  // namespace
