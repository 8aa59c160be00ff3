// The test stage as written by tools/stage: both archives open through the
// resource manager with every entry of its own class, the scenario list holds
// exactly the bytes of its document layout, every entry reaches the receiver
// the stage area's routing table names, and stage 100 loads through the
// loading manager into the stage area and gives everything back at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/unit/sUnit.h"
#include "game/ai/resource/rAIWayPoint.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/stage/aS100.h"
#include "game/flow/stage/aS601.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmDoor.h"
#include "tools/ai/FsmWriter.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uObjModel.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollision.h"
#include "platform/os/Clock.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "resource/rArchive.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "game/flow/script/resource/rScrHiding.h"
#include "game/pawn/adjust/cScrHiding.h"
#include "tests/game/flow/stage/StageEnemyTreeTestSupport.h"
#include "tools/stage/StageBanner.h"
#include "tools/stage/StageLamp.h"
#include "tools/stage/StageEffects.h"
#include "tools/stage/StageCrowd.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageCorpse.h"
#include "tools/stage/StageScripts.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageBlastProps.h"
#include "tools/stage/StageControlCorner.h"
#include "tools/stage/StageDecor.h"
#include "tools/stage/StageGlassProps.h"
#include "tools/stage/StagePile.h"
#include "tools/stage/StageLaserCorner.h"
#include "tools/stage/StageSpikeTrap.h"
#include "tools/stage/StageWindow.h"
#include "tools/stage/StageObjects.h"
#include "tools/stage/StagePhysicsObjects.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/stage/StageAmbientUnits.h"
#include "tools/stage/StageSound.h"
#include "tools/formats/TexWriter.h"
#include "tools/stage/StageUnits.h"
#include "tools/stage/StageViewEffects.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageLightLinks.h"
#include "tools/stage/StageScenario.h"
#include "game/pawn/item/uItem.h"
#include "tools/stage/StageOrders.h"
#include "tools/stage/StageMapLayout.h"
#include "tools/stage/StageWriter.h"
#include "tools/stage/StageCarriers.h"
#include "tests/game/flow/system/LoaderWait.h"

namespace {

using Receiver = aStageBase::Receiver;

// A running main system over a temporary root that holds the test stage.
class StageWrite : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(stagetool::writeStage100(mRoot.string()));
    ASSERT_TRUE(gametest::writeStageEnemyTree(mRoot.string()));
    // Model units ask for the null-white texture: a real one keeps the load quiet.
    ASSERT_TRUE(ArcWriter::writeFile(mRoot.string() + "/nativePC/system/texture/NullWhite.tex", texWriter::sample()));
    mMain = std::make_unique<sNoxMain>();
    mMain->mbCoreLoaded = true;
    sResource::get()->setRootDirectory(mRoot.string().c_str());
  }
  void TearDown() override { mMain.reset(); }

  // Runs a stage's load with the loader and the units moving until it is
  // ready, in at most 200 frames (frames while the loader thread works do
  // not count).
  static bool loadStage(aStageBase& stage) {
    sLoadMan* loader = sLoadMan::get();
    bool ready = false;
    u32 frames = 0;
    loaderwait::LoaderWait wait;
    for (; frames < 200 && !ready; ++frames) {
      ready = stage.load();
      loader->move();
      if (sUnit* units = sUnit::get()) units->move();
      if (wait.uncounted(loader->isLoading())) --frames;
      std::this_thread::yield();
    }
    return ready;
  }

  rArchive* loadArchive(const char* path) {
    cResource* r = sResource::get()->getResource(&rArchive::DTI, path, sResource::kLoadNow);
    return r ? r->castTo<rArchive>() : nullptr;
  }

  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  std::unique_ptr<sNoxMain> mMain;
};

TEST_F(StageWrite, EveryEntryLoadsAsItsOwnClass) {
  struct Archive {
    const char* mPath;
    std::vector<stagetool::Entry> mEntries;
  } archives[] = {{stagetool::kStageArchive, stagetool::stageEntries()},
                  {stagetool::kEventArchive, stagetool::eventEntries()}};
  for (const Archive& a : archives) {
    rArchive* archive = loadArchive(a.mPath);
    ASSERT_NE(archive, nullptr) << a.mPath;
    ASSERT_TRUE(archive->isReady()) << a.mPath;
    ASSERT_EQ(archive->getResourceNum(), a.mEntries.size()) << a.mPath;
    for (u32 i = 0; i < archive->getResourceNum(); ++i) {
      cResource* r = archive->getResource(i);
      ASSERT_NE(r, nullptr) << a.mEntries[i].mPath;
      EXPECT_STREQ(r->getDTI()->getName(), a.mEntries[i].mClassName.c_str()) << a.mEntries[i].mPath;
      EXPECT_STREQ(r->getPath(), a.mEntries[i].mPath.c_str());
      EXPECT_TRUE(r->isReady() && !r->isFailed()) << a.mEntries[i].mPath;
    }
    archive->release();
  }
}

TEST_F(StageWrite, EntriesHoldWhatTheStageNeeds) {
  rArchive* archive = loadArchive(stagetool::kStageArchive);
  ASSERT_NE(archive, nullptr);
  auto find = [&](const char* path) -> cResource* {
    for (u32 i = 0; i < archive->getResourceNum(); ++i)
      if (std::strcmp(archive->getResource(i)->getPath(), path) == 0) return archive->getResource(i);
    return nullptr;
  };
  // The level's models take the archive's own textures: the paving's
  // material its albedo, normal and gloss maps, the sky's its day gradient.
  // What stands on the paving casts shadows, the paving and the sky do not.
  struct LevelModel {
    const char* mPath;
    std::string mBaseMap;
    bool mCasts, mReceives;
  } models[] = {
      {stagetool::kModelGround, stagetool::texturePath(art::kPaving, stagetool::kAlbedoMap), false, true},
      {stagetool::kModelWall, stagetool::texturePath(art::kBrick, stagetool::kAlbedoMap), true, true},
      {stagetool::kModelSky, stagetool::kTextureSkyDay, false, false}};
  for (const LevelModel& m : models) {
    rModel* model = find(m.mPath) ? find(m.mPath)->castTo<rModel>() : nullptr;
    ASSERT_NE(model, nullptr) << m.mPath;
    ASSERT_GT(model->mMaterialNum, 0u) << m.mPath;
    ASSERT_GT(model->mPrimitiveNum, 0u) << m.mPath;
    EXPECT_EQ(static_cast<cResource*>(model->mMaterial[0].mpBaseMap), find(m.mBaseMap.c_str())) << m.mPath;
    for (u32 i = 0; i < model->mPrimitiveNum; ++i) {
      EXPECT_EQ((model->mPrimitive[i].mFlags >> 29 & 1) != 0, m.mCasts) << m.mPath << " " << i;
      EXPECT_EQ((model->mPrimitive[i].mFlags >> 30 & 1) != 0, m.mReceives) << m.mPath << " " << i;
    }
  }
  cResource* pavingNormal = find(stagetool::texturePath(art::kPaving, stagetool::kNormalMap).c_str());
  const rModel* ground = find(stagetool::kModelGround)->castTo<rModel>();
  ASSERT_NE(pavingNormal, nullptr);
  EXPECT_EQ(static_cast<cResource*>(ground->mMaterial[0].mpNormalMap), pavingNormal);
  EXPECT_NE(ground->mMaterial[0].mpGlossMap, nullptr);
  // The navigation mesh reached the archive, and its way points beside it:
  // the yard's middle is open paving, its point linked all round.
  EXPECT_NE(find(stagetool::kNavMesh), nullptr);
  const rAIWayPoint* way = nullptr;
  for (u32 i = 0; i < archive->getResourceNum() && !way; ++i) way = archive->getResource(i)->castTo<rAIWayPoint>();
  ASSERT_NE(way, nullptr);
  EXPECT_GT(way->getNodeNum(), 100u);
  const rAIWayPoint::Node* middle = way->findNearestNode(ZeVector3(10, 0, 10));
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->mPos, ZeVector3(0, 0, 0));
  EXPECT_EQ(middle->getLinkNum(), 8u);
  // The camera scheduler holds the camera list of the same archive.
  rScheduler* camera = find(stagetool::kCameraScheduler)->castTo<rScheduler>();
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(camera->getTrackNum(), 4u);
  EXPECT_EQ(camera->getResourceValue(3, 0), find(stagetool::kCameraList));
  EXPECT_EQ(find(stagetool::kStageScheduler)->castTo<rScheduler>()->getFrameNum(), stagetool::kStageSchedulerFrames);
  // Collision: a floor and a wall, each with triangles; every floor triangle
  // carries an attribute the stage queries select, or the players' ground
  // probes would pass through it.
  for (const char* path : {stagetool::kCollisionScr, stagetool::kCollisionEff}) {
    rCollision* mesh = find(path)->castTo<rCollision>();
    ASSERT_NE(mesh, nullptr) << path;
    EXPECT_GT(mesh->getTriangleNum(), 0u) << path;
  }
  const rCollision* floor = find(stagetool::kCollisionScr)->castTo<rCollision>();
  for (u32 i = 0; i < floor->getTriangleNum(); ++i)
    EXPECT_TRUE(sCollision::passAttributes(floor->getTriangles()[i].mAttr, rCollision::kAttrQueryMask)) << i;
  // The scenario list: the courtyard's four triggers, the flag trigger
  // second, remembered as its flag.
  rScenario* scenario = find(stagetool::kScenarioList)->castTo<rScenario>();
  ASSERT_NE(scenario, nullptr);
  ASSERT_EQ(scenario->getRecordNum(), stagetool::kCourtyardTriggerNum);
  const cScenarioData* record = scenario->getData(1);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->mpParam, nullptr);
  ASSERT_NE(record->mpArg, nullptr);
  EXPECT_EQ(record->mpParam->mTaskType, 4u);
  EXPECT_EQ(record->mpParam->mHitMemType, 1u);
  EXPECT_EQ(record->mpParam->mHitMemIndex, stagetool::kCourtyardFlagNo);
  ASSERT_NE(record->mpArg->castTo<cScenarioArg_Flag>(), nullptr);
  EXPECT_EQ(record->mpArg->castTo<cScenarioArg_Flag>()->mFlagNo, stagetool::kCourtyardFlagNo);
  EXPECT_NE(record->mpShape, nullptr);
  // The placement lists: no enemy, the door, the item table's rows.
  const std::vector<stagetool::ItemRow> itemRows = stagetool::stageItemRows(stagetool::kStageNo);
  struct List {
    const char* mPath;
    const char* mUnitClass;  // null: an empty list
    const ZeDTI* mRecordClass;
    u32 mCount;
  } lists[] = {{stagetool::kLayoutEnemies, nullptr, nullptr, 0},
               {stagetool::kLayoutObjects, stagetool::kObjectClass, &cSetInfoCoord::DTI, 1},
               {stagetool::kLayoutItems, stagetool::kItemClass, &cSetInfoItem::DTI, u32(itemRows.size())}};
  for (const List& l : lists) {
    rLayout* layout = find(l.mPath) ? find(l.mPath)->castTo<rLayout>() : nullptr;
    ASSERT_NE(layout, nullptr) << l.mPath;
    const bool objects = l.mPath == std::string_view(stagetool::kLayoutObjects);
    const size_t placed = std::size(stagetool::kPlacedModelRows) + std::size(stagetool::kPhysicsObjectRows);
    ASSERT_EQ(layout->getSetInfoCount(), l.mCount + (objects ? placed : 0))
        << l.mPath;
    for (u32 n = 0; n < l.mCount; ++n) {
      const rLayout::SetInfo* entry = layout->getSetInfo(n);
      ASSERT_NE(entry, nullptr) << l.mPath << " " << n;
      EXPECT_STREQ(entry->mUnitClass.getText(), l.mUnitClass);
      EXPECT_STREQ(entry->mInfoClass.getText(), l.mRecordClass->getName());
      ASSERT_NE(entry->mpInfo, nullptr) << l.mPath << " " << n;
      EXPECT_EQ(entry->mpInfo->getDTI(), l.mRecordClass) << l.mPath << " " << n;
    }
  }
  // After the door: the coin, the lid, the co-op area, the co-op door, the
  // crate, the two-lever switch, the co-op gate, the jump point and the
  // co-op chest, the area's box 300 x 200 x 300 on the ground at its place,
  // the jump point's box at its place turned with it.
  const rLayout* objectList = find(stagetool::kLayoutObjects)->castTo<rLayout>();
  const ZeDTI* const placedRecords[] = {&cSetInfoCoord::DTI, &cSetInfoCoord::DTI, &cSetInfoOmArea::DTI,
                                        &cSetInfoCoord::DTI, &cSetInfoCoord::DTI, &cSetInfoCoord::DTI,
                                        &cSetInfoCoord::DTI, &cSetInfoOmCoopJumpBroad::DTI, &cSetInfoCoord::DTI};
  static_assert(std::size(placedRecords) == std::size(stagetool::kPlacedModelRows));
  for (u32 n = 0; n < std::size(stagetool::kPlacedModelRows); ++n) {
    const stagetool::StageObjectRow& row = stagetool::kPlacedModelRows[n];
    const rLayout::SetInfo* entry = objectList->getSetInfo(n + 1);
    ASSERT_NE(entry, nullptr) << n;
    EXPECT_STREQ(entry->mUnitClass.getText(), row.mClass);
    ASSERT_NE(entry->mpInfo, nullptr) << n;
    EXPECT_EQ(entry->mpInfo->getDTI(), placedRecords[n]) << n;
    const cSetInfoCoord* coord = entry->mpInfo->castTo<cSetInfoCoord>();
    ASSERT_NE(coord, nullptr) << n;
    EXPECT_EQ(coord->mPosition, ZeVector3(row.mPos[0], row.mPos[1], row.mPos[2])) << n;
    if (const cSetInfoOmArea* area = entry->mpInfo->castTo<cSetInfoOmArea>()) {
      const AHShapeBoxRotate* box = area->getBox();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->getPos(), ZeVector3(0, 0, -300));
      EXPECT_EQ(box->getCorner(0), ZeVector3(-150, 0, 150));
      EXPECT_EQ(box->getCorner(2), ZeVector3(150, 0, -150));
      EXPECT_EQ(box->mHeight, 200.0f);
    } else {
      EXPECT_FLOAT_EQ(coord->mAngle.y, row.mYaw) << n;
    }
    if (const cSetInfoOmCoopJumpBroad* jump = entry->mpInfo->castTo<cSetInfoOmCoopJumpBroad>()) {
      const AHShapeBoxRotate* box = jump->getBox();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->getPos(), coord->mPosition);
      EXPECT_FLOAT_EQ(box->getAngle().y, row.mYaw);
      // The facing window is a stage direction: the record's default turned
      // by the spot's yaw, kept in 0 to 2 pi.
      cSetInfoOmCoopJumpBroad fresh;
      ASSERT_NE(fresh.getBox(), nullptr);
      const f64 turned = f64(fresh.getBox()->CheckAngle) + row.mYaw;
      EXPECT_GE(box->CheckAngle, 0.0f);
      EXPECT_LT(box->CheckAngle, 6.2831854f);
      EXPECT_NEAR(std::remainder(box->CheckAngle - turned, 2 * 3.14159265358979), 0.0, 1e-4) << n;
    }
  }
  const rLayout* items = find(stagetool::kLayoutItems)->castTo<rLayout>();
  for (u32 n = 0; n < itemRows.size(); ++n) {
    const cSetInfoItem* item = items->getSetInfo(n)->mpInfo->castTo<cSetInfoItem>();
    ASSERT_NE(item, nullptr) << n;
    EXPECT_EQ(item->mItemSet.ItemId, itemRows[n].mItemId) << n;
    EXPECT_EQ(item->mItemSet.SetType, itemRows[n].mSetType) << n;
    EXPECT_EQ(item->mItemSet.mLifeTime, cSetInfoItem::kPlacedLifeTime) << n;
  }
  archive->release();

  // The event's timeline: its frames and the markers at its start and middle.
  rArchive* event = loadArchive(stagetool::kEventArchive);
  ASSERT_NE(event, nullptr);
  rScheduler* scene = event->getResource(0)->castTo<rScheduler>();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getFrameNum(), stagetool::kEventFrames);
  const u32 marker = scene->getMarkerTrack();
  ASSERT_EQ(scene->getTrack(marker).mKeyNum, 2u);
  EXPECT_EQ(scene->getKeyFrame(marker, 1), stagetool::kEventFrames / 2);
  event->release();
}


// Stage 100 through the loading manager and the stage area's own load: every
// resource reaches its slot, and the end gives back every collision entry and
// every reference the stage took.
TEST_F(StageWrite, StageAreaLoadsTheArchiveAndGivesItAllBackAtEnd) {
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = stagetool::kStageNo;
  sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = stagetool::kProgress;
  // No player slot: the stage alone (player archives are not part of it). A
  // story session would make slots 0 and 1 active at the load's start.
  sInfoMan::env().mpGameSys->mDemoPlay = true;
  sInfoMan::env().mpGameSys->mActiveMask = 0;
  sCollision* collision = sCollision::get();
  sLoadMan* loader = sLoadMan::get();
  ASSERT_NE(collision, nullptr);
  ASSERT_NE(loader, nullptr);
  const u32 registeredBefore = collision->getRegisteredNum();

  auto stage = std::make_unique<aS100>();
  ASSERT_TRUE(loadStage(*stage)) << "load step " << u32(stage->getLoadStep());

  rArchive* archive = stage->getArchive(0) ? stage->getArchive(0)->castTo<rArchive>() : nullptr;
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive, loader->findStageArchive(stagetool::kStageNo));
  auto find = [&](const char* path) -> cResource* {
    for (u32 i = 0; i < archive->getResourceNum(); ++i)
      if (std::strcmp(archive->getResource(i)->getPath(), path) == 0) return archive->getResource(i);
    return nullptr;
  };
  for (s32 slot : {0, 1}) {
    const s32 handle = stage->getCollisionSlot(slot);
    ASSERT_NE(handle, -1) << slot;
    EXPECT_NE(collision->getEntryState(u32(handle)), 0) << slot;
  }
  EXPECT_EQ(collision->getRegisteredNum(), registeredBefore + 2);
  EXPECT_EQ(stage->getMotionList(), find(stagetool::kMotionList));
  EXPECT_EQ(stage->getKeptResource(), find(stagetool::kCameraList));
  EXPECT_EQ(static_cast<cResource*>(stage->getStageScheduler(0)), find(stagetool::kStageScheduler));
  EXPECT_EQ(static_cast<cResource*>(stage->getCameraSchedulerResource(0)), find(stagetool::kCameraScheduler));
  for (s32 n = 1; n < 16; ++n) EXPECT_EQ(stage->getStageScheduler(n), nullptr) << n;
  // The scenario list became the stage's "sce" list, holding the
  // courtyard's triggers, each in the row of its priority.
  const SCE_AH_LIST* triggers = sScenario::get()->getAHList(0);
  ASSERT_NE(triggers, nullptr);
  EXPECT_STREQ(triggers->mFileName.getText(), "s100_sce");
  ASSERT_EQ(triggers->getEntryNum(), stagetool::kCourtyardTriggerNum);
  ASSERT_NE(triggers->getAreaHit(1), nullptr);
  ASSERT_NE(triggers->getAreaHit(1)->getParam(), nullptr);
  EXPECT_EQ(triggers->getAreaHit(1)->getParam()->mHitMemIndex, stagetool::kCourtyardFlagNo);
  EXPECT_EQ(triggers->getAreaHit(1)->mRow, triggers->getAreaHit(1)->getParam()->mPriority);
  // The stage keeps its own copies of the link list's five units, and its
  // first screen hider reads the hiding list.
  EXPECT_EQ(stage->getLinkUnitNum(), 5u);
  ASSERT_NE(stage->getScrHiding(0), nullptr);
  EXPECT_EQ(static_cast<cResource*>(stage->getScrHiding(0)->getResource()), find(stagetool::kScreenHiding));
  // The placement lists became list 0 of their managers, and the stage
  // placed the door and the items from them. The item manager makes an item
  // as the class of its item id's kind word: record 0, the handgun, a
  // weapon class.
  struct SetList {
    sWork* mpManager;
    const char* mPath;
    const ZeDTI* mUnitClass;  // null: nothing placed
  } setLists[] = {{sEnemy::get(), stagetool::kLayoutEnemies, nullptr},
                  {sObjModel::get(), stagetool::kLayoutObjects, &uOm1003::DTI},
                  {sItem::get(), stagetool::kLayoutItems, ZeDTI::findById(uItem::kindWordOf(stagetool::kItemHandgun))}};
  for (const SetList& l : setLists) {
    ASSERT_NE(l.mpManager, nullptr) << l.mPath;
    EXPECT_EQ(static_cast<cResource*>(l.mpManager->getSetList(0)), find(l.mPath)) << l.mPath;
    uNoxModel* placed = l.mpManager->findBySetNo(0, 0);
    if (!l.mUnitClass) {
      EXPECT_EQ(placed, nullptr) << l.mPath;
      continue;
    }
    ASSERT_NE(placed, nullptr) << l.mPath;
    EXPECT_EQ(placed->getDTI(), l.mUnitClass) << l.mPath;
  }

  stage->end();
  // Killed units go, with the references they held: the first move marks
  // them for deletion, the second deletes them (the level's scroll models
  // hold their models and through them the base texture).
  sUnit::get()->move();
  sUnit::get()->move();
  EXPECT_EQ(collision->getRegisteredNum(), registeredBefore);
  for (s32 slot : {0, 1}) EXPECT_EQ(stage->getCollisionSlot(slot), -1) << slot;
  EXPECT_EQ(stage->getMotionList(), nullptr);
  EXPECT_EQ(stage->getKeptResource(), nullptr);
  EXPECT_EQ(stage->getStageScheduler(0), nullptr);
  EXPECT_EQ(stage->getCameraSchedulerResource(0), nullptr);
  EXPECT_EQ(sScenario::get()->getAHList(0), nullptr);
  stage.reset();

  // The object manager holds the lot selector's tables until it is cleared.
  if (sObjModel* objects = sObjModel::get()) objects->getLotSelector().clear();
  // With the stage list dropped the archive and all its resources leave the manager.
  loader->clearStageList();
  for (const stagetool::Entry& e : stagetool::stageEntries()) {
    const ZeDTI* dti = ZeDTI::findByName(e.mClassName.c_str(), nullptr);
    ASSERT_NE(dti, nullptr) << e.mClassName;
    EXPECT_EQ(sResource::get()->getResource(dti, e.mPath.c_str(), sResource::kFindOnly), nullptr) << e.mPath;
  }
  EXPECT_EQ(sResource::get()->getResource(&rArchive::DTI, stagetool::kStageArchive, sResource::kFindOnly), nullptr);
}

// ---- The scenario list, byte by byte

// Little-endian words and texts appended to a document being written by hand.
struct HandBytes {
  std::vector<u8> mBytes;
  void word(u32 v) {
    for (int b = 0; b < 4; ++b) mBytes.push_back(u8(v >> (8 * b)));
  }
  void half(u16 v) {
    mBytes.push_back(u8(v));
    mBytes.push_back(u8(v >> 8));
  }
};

TEST(StageWriteScenario, ListIsTheDocumentWrittenByHand) {
  // Type words: type code | attribute byte << 8 | value size << 16 (an object
  // reference counts as a 32-bit pointer). Codes: 2 class reference, 6 u32,
  // 10 s32, 25 group marker, 31 group end; attribute
  // 0x80 marks an accessor, 0x20 an array, 0x10 a reference-only value, 0x01
  // read-only. Properties with attribute 0x02 (path, id, counts) are not stored.
  struct Descriptor {
    const char* mName;
    u32 mTypeWord;
  };
  const std::vector<Descriptor> listClass = {
      {"Desc", 25}, {"mState", 6 | 0x80u << 8 | 4u << 16}, {"mQuality", 6 | 0x91u << 8 | 4u << 16},
      {"", 31},     {"mArray", 2 | 0xA0u << 8 | 4u << 16}};
  const std::vector<Descriptor> dataClass = {{"Param", 2 | 4u << 16}, {"Shape", 2 | 4u << 16}, {"Arg", 2 | 4u << 16}};
  // Groups of the parameter block carry attribute 0x02 and are not stored.
  const u32 u32Word = 6 | 4u << 16, u32Read = 6 | 0x01u << 8 | 4u << 16, u8Word = 4 | 1u << 16;
  const std::vector<Descriptor> paramClass = {
      {"mTaskType", u32Read},    {"mBootType", u32Word},    {"mSceNo", u32Word},        {"mStatus", u32Word},
      {"mHitMemType", u32Word},  {"mHitMemIndex", u32Word}, {"mDetectAttr", u32Word},   {"mCheckType", u32Word},
      {"mActBtnMesId", u32Word}, {"mActBtnType", u32Word},  {"mActPushType", u32Word},  {"mActGachaMass", u32Word},
      {"mActBtnTimer", 12 | 4u << 16}, {"mActBtnScePrio", u32Word}, {"mPriority", u32Read}};
  const std::vector<Descriptor> argClass = {{"mFlagType", u8Word}, {"mFlagNo", u32Word}, {"mSetType", u8Word}};
  const struct {
    const char* mClass;
    const std::vector<Descriptor>* mDescriptors;
  } classes[] = {{"rScenario", &listClass},
                 {"cScenarioData", &dataClass},
                 {"cScenarioParam", &paramClass},
                 {"cScenarioArg_Flag", &argClass}};

  // The name area: each name once, in the order first met.
  std::vector<u8> names;
  std::vector<std::pair<std::string, u32>> offsets;
  for (const auto& c : classes)
    for (const Descriptor& d : *c.mDescriptors) {
      bool known = false;
      for (const auto& o : offsets) known = known || o.first == d.mName;
      if (known) continue;
      offsets.push_back({d.mName, u32(names.size())});
      names.insert(names.end(), d.mName, d.mName + std::strlen(d.mName) + 1);
    }
  while (names.size() % 4) names.push_back(0);
  auto nameOffset = [&](const char* name) {
    for (const auto& o : offsets)
      if (o.first == name) return o.second;
    return 0xFFFFFFFFu;
  };

  u32 entriesSize = 0;
  for (const auto& c : classes) entriesSize += 8 + 24 * u32(c.mDescriptors->size());
  const u32 classNum = 4, namesBase = 4 * classNum + entriesSize;

  HandBytes doc;
  doc.word(0x00534451);  // "QDS\0"
  doc.half(6);
  doc.half(11);
  doc.word(classNum);
  doc.word(namesBase + u32(names.size()));
  u32 entryAt = 4 * classNum;
  for (const auto& c : classes) {
    doc.word(entryAt);
    entryAt += 8 + 24 * u32(c.mDescriptors->size());
  }
  for (const auto& c : classes) {
    doc.word(ArcWriter::classIdOf(c.mClass));
    doc.word(u32(c.mDescriptors->size()));
    for (const Descriptor& d : *c.mDescriptors) {
      doc.word(namesBase + nameOffset(d.mName));
      doc.word(d.mTypeWord);
      for (int z = 0; z < 4; ++z) doc.word(0);
    }
  }
  doc.mBytes.insert(doc.mBytes.end(), names.begin(), names.end());

  // Records: head word (contents bit, class index << 1, object index << 16),
  // length from the length word to the record's end, then per descriptor a
  // count and the values.
  const u32 quality = cResource::kQualityDefault;
  doc.word(1 | 0 << 1 | 0 << 16);
  doc.word(210);
  doc.word(0);                  // "Desc": no encoding, an empty array
  doc.word(1), doc.word(quality << 16);  // mState of a resource not loaded
  doc.word(1), doc.word(quality);
  doc.word(0);                  // group end
  doc.word(1);                  // mArray: one record
  doc.word(1 | 1 << 1 | 1 << 16);
  doc.word(174);
  doc.word(1), doc.word(1 | 2 << 1 | 2 << 16), doc.word(4 + 15 * 8);
  const u32 paramValues[] = {stagetool::kTriggerTaskType,  3, 99999, 0, stagetool::kTriggerHitMemType,
                             stagetool::kTriggerFlag, 0x10, 0, 0, 1, 1, 20, 0 /* 0.0f */, 4,
                             stagetool::kTriggerPriority};
  for (u32 v : paramValues) doc.word(1), doc.word(v);
  doc.word(1), doc.word(0xFFFE);  // no shape
  doc.word(1), doc.word(1 | 3 << 1 | 3 << 16), doc.word(4 + 5 + 8 + 5);
  doc.word(1), doc.mBytes.push_back(0);  // set locally
  doc.word(1), doc.word(stagetool::kTriggerFlag);
  doc.word(1), doc.mBytes.push_back(0);  // set

  const std::vector<u8> written = stagetool::scenarioList();
  EXPECT_EQ(written.size(), doc.mBytes.size());
  size_t first = 0;
  while (first < written.size() && first < doc.mBytes.size() && written[first] == doc.mBytes[first]) ++first;
  EXPECT_EQ(first, std::max(written.size(), doc.mBytes.size())) << "first difference at byte " << first;
}

// ---- Names against the stage area's routing

TEST(StageWriteRouting, EveryEntryReachesItsReceiver) {
  aStageBase::RouteContext story;
  story.mStageNo = stagetool::kStageNo;
  story.mAreaNo = stagetool::kStageNo;
  story.mPlayMode = cGameSys::kModeStory;
  struct Case {
    const char* mKind;
    Receiver mReceiver;
    s32 mSlot;
  };
  std::map<std::string, Case> expected = {
      {stagetool::kTextureSkyDay, {"tex", Receiver::kNone, -1}},
      {stagetool::kTextureSkyDusk, {"tex", Receiver::kNone, -1}},
      {stagetool::kModelSky, {"mod", Receiver::kNone, -1}},
      {stagetool::kDoorLampPattern, {"tex", Receiver::kNone, -1}},
      {stagetool::kShaftCookie, {"tex", Receiver::kNone, -1}},
      {stagetool::kPoolNormalMap, {"tex", Receiver::kNone, -1}},
      {stagetool::kPoolCaustics, {"tex", Receiver::kNone, -1}},
      {stagetool::kGrilleTexture, {"tex", Receiver::kNone, -1}},
      {stagetool::kMirrorTexture, {"rtex", Receiver::kNone, -1}},
      {stagetool::kMirrorPanelModel, {"mod", Receiver::kNone, -1}},
      {stagetool::kBannerTexture, {"tex", Receiver::kNone, -1}},
      {stagetool::kBannerModel, {"mod", Receiver::kNone, -1}},
      {stagetool::kBannerMotionList, {"lmt", Receiver::kNone, -1}},
      {stagetool::kBannerCloth, {"cdf", Receiver::kNone, -1}},
      {stagetool::kLampBeamModel, {"mod", Receiver::kNone, -1}},
      {stagetool::kLampModel, {"mod", Receiver::kNone, -1}},
      {stagetool::kBrazierModel, {"mod", Receiver::kNone, -1}},
      {stagetool::kBrazierFireSheet, {"tex", Receiver::kNone, -1}},
      {stagetool::kBrazierSmokeSheet, {"tex", Receiver::kNone, -1}},
      {stagetool::kBrazierAnimation, {"efa", Receiver::kNone, -1}},
      {stagetool::kBrazierList, {"esl", Receiver::kNone, -1}},
      {stagetool::kLampFlameList, {"esl", Receiver::kNone, -1}},
      {stagetool::kCoalModel, {"mod", Receiver::kNone, -1}},
      {stagetool::kLampFlareAnimation, {"efa", Receiver::kNone, -1}},
      {stagetool::kLampFlareList, {"esl", Receiver::kNone, -1}},
      {stagetool::kGoalAnimation, {"efa", Receiver::kNone, -1}},
      {stagetool::kGoalSheet, {"tex", Receiver::kNone, -1}},
      {stagetool::kGoalList, {"esl", Receiver::kNone, -1}},
      {stagetool::kFireworksList, {"esl", Receiver::kNone, -1}},
      // The effect beat's timeline: its scheduler unit on the stage's loads it.
      {stagetool::kEffectBeat, {"sdl", Receiver::kNone, -1}},
      {stagetool::kAshAnimation, {"efa", Receiver::kNone, -1}},
      {stagetool::kAshSheet, {"tex", Receiver::kNone, -1}},
      {stagetool::kRimStrip, {"efs", Receiver::kNone, -1}},
      {stagetool::kEmberAnim, {"ean", Receiver::kNone, -1}},
      {stagetool::kStageSetUnits[0].mSetData, {"esd", Receiver::kNone, -1}},
      {stagetool::kStageSetUnits[1].mSetData, {"esd", Receiver::kNone, -1}},
      {stagetool::kStageSetUnits[2].mSetData, {"esd", Receiver::kNone, -1}},
      {stagetool::kStageSetUnits[3].mSetData, {"esd", Receiver::kNone, -1}},
      {stagetool::kLeafAnimation, {"efa", Receiver::kNone, -1}},
      {stagetool::kLeafSheet, {"tex", Receiver::kNone, -1}},
      {stagetool::kEmberSheet, {"tex", Receiver::kNone, -1}},
      {stagetool::kHudEmbers, {"e2d", Receiver::kNone, -1}},
      {stagetool::kParchment, {"tex", Receiver::kNone, -1}},
      {stagetool::kBoardTargets[0], {"rtex", Receiver::kNone, -1}},
      {stagetool::kBoardTargets[1], {"rtex", Receiver::kNone, -1}},
      {stagetool::kBoardTargets[2], {"rtex", Receiver::kNone, -1}},
      {stagetool::kBoardFx, {"e2d", Receiver::kNone, -1}},
      {stagetool::kNoticeboardModel, {"mod", Receiver::kNone, -1}},
      {stagetool::kLeafShadowTarget, {"rtex", Receiver::kNone, -1}},
      {stagetool::kCrowdNestModel, {"mod", Receiver::kNone, -1}},
      {stagetool::kCrowdCrawlerModel, {"mod", Receiver::kNone, -1}},
      {stagetool::kCrowdPath, {"pth", Receiver::kNone, -1}},
      {stagetool::kCrowdPathList, {"ptl", Receiver::kNone, -1}},
      {stagetool::kBounceCube, {"tex", Receiver::kNone, -1}},
      {stagetool::kGridPath, {"lge", Receiver::kNone, -1}},
      {stagetool::kModelGround, {"mod", Receiver::kNone, -1}},
      {stagetool::kModelWall, {"mod", Receiver::kNone, -1}},
      {stagetool::kNavMesh, {"nav", Receiver::kNavMesh, -1}},
      {stagetool::kCollisionScr, {"sbc", Receiver::kCollision, 0}},
      {stagetool::kCollisionEff, {"sbc", Receiver::kCollision, 1}},
      {stagetool::kStagePhysics, {"hkx", Receiver::kPhysics, -1}},
      {stagetool::kMotionList, {"lmt", Receiver::kMotionList, -1}},
      {stagetool::kCameraList, {"lcm", Receiver::kKeep, -1}},
      {stagetool::kAreaEffects, {"aef", Receiver::kStageEffect, -1}},
      {stagetool::kWaterSet, {"ahs", Receiver::kWaterSet, -1}},
      {stagetool::kCameraScheduler, {"sdl", Receiver::kCameraScheduler, 0}},
      {stagetool::kStageScheduler, {"sdl", Receiver::kStageScheduler, 0}},
      {stagetool::kGameScheduler, {"sdl", Receiver::kNone, -1}},  // the in-game area's own
      {stagetool::kScenarioList, {"sce", Receiver::kScenario, -1}},
      {stagetool::kLinkList, {"lku", Receiver::kLinkUnits, -1}},
      {stagetool::kScreenHiding, {"smh", Receiver::kScrHiding, -1}},
      // Placement lists reach their managers through the stage's own walk (below).
      {stagetool::kLayoutEnemies, {"lot", Receiver::kNone, -1}},
      {stagetool::kLayoutObjects, {"lot", Receiver::kNone, -1}},
      {stagetool::kLayoutItems, {"lot", Receiver::kNone, -1}},
      {stagetool::kLayoutStageEnemies, {"lot", Receiver::kNone, -1}},
      {stagetool::kLayoutStageEnemies2, {"lot", Receiver::kNone, -1}},
      {demoSounds::kStageSet, {"srq", Receiver::kStageSe, -1}},
      {stagetool::kLayoutStageObjects, {"lot", Receiver::kNone, -1}},
      {stagetool::kMusicMapPath, {"bgm", Receiver::kMusic, -1}},
      {stagetool::kReverbTablePath, {"rvt", Receiver::kSoundArea, -1}},
      {stagetool::kSoundLayoutPath, {"seg", Receiver::kSoundGenerator, -1}},
      {stagetool::stageDataPath(stagetool::kStageNo, "_goal"), {"glp", Receiver::kGoalPos, -1}},
      // The light links and the schedules they play (the linker's own).
      {stagetool::kLightLinks, {"lnk", Receiver::kLightLink, -1}},
      {stagetool::kLightLinkSchedule[0], {"sdl", Receiver::kNone, -1}},
      {stagetool::kLightLinkSchedule[1], {"sdl", Receiver::kNone, -1}},
      {stagetool::kCubeMapInterp, {"cmi", Receiver::kCubeMapInterp, -1}},
      // The far corner's vignette, which the corner link's plane holds.
      {stagetool::kCornerVignette, {"tex", Receiver::kNone, -1}},
      // The pool's environment cube and the two sky cubes blended into it.
      {stagetool::kPoolEnvCube, {"rtex", Receiver::kNone, -1}},
      {stagetool::kSkyDayCube, {"tex", Receiver::kNone, -1}},
      {stagetool::kSkyDuskCube, {"tex", Receiver::kNone, -1}},
      // The gutter along the east wall.
      {stagetool::kGutterModel, {"mod", Receiver::kNone, -1}},
      // The stage's fixed machine and the yard's stock it draws on.
      {stagetool::kArrivalMachinePath, {"fsm", Receiver::kFsmFixed, -1}},
      // The machines the scenario and the link list start by name.
      {FsmWriter::kCorridorMachinePath, {"fsm", Receiver::kFsm, -1}},
      {FsmWriter::kDoorMachinePath, {"fsm", Receiver::kFsm, -1}},
      {stagetool::kLayoutYardStock, {"lot", Receiver::kNone, -1}},
      // The automatic camera rain, falling.
      {stagetool::kCameraRainList, {"efl", Receiver::kAutoEffect, aStageBase::kAutoCamRainF}},
      // The automatic rain on player 0.
      {stagetool::kPlayerRainList, {"efl", Receiver::kAutoEffect, aStageBase::kAutoPlayer0}},
      // The machine that scripts the first humanoid and the door, and theirs.
      {stagetool::kScriptMachinePath, {"fsm", Receiver::kFsmFixed, -1}},
      {stagetool::kScriptedEnemyMachinePath, {"fsm", Receiver::kFsm, -1}},
      {stagetool::kDoorMachinePath, {"fsm", Receiver::kFsm, -1}},
      {stagetool::kLiftMachinePath, {"fsm", Receiver::kFsm, -1}},
      {stagetool::kCorpseMachinePath, {"fsm", Receiver::kFsm, -1}},
      {stagetool::kCopyMachinePath, {"fsm", Receiver::kFsm, -1}},
      // The map's floor picture, and the layout the map binds.
      {stagetool::kMapTexturePath, {"tex", Receiver::kNone, -1}},
      {stagetool::kMapLayoutPath, {"lsp", Receiver::kMapLayout, -1}},
      // The tutorial pages the stage keeps for its "Tutorial" orders.
      {stagetool::kTutorialLayoutPath, {"lsp", Receiver::kTutoLayout, -1}},
      // The story script: its triggers, the machines they start, the carried
      // crates and their carriers.
      {stagetool::kStoryScenarioList, {"sce", Receiver::kScenario, -1}},
      {stagetool::kNoticeMachinePath, {"fsm", Receiver::kFsm, -1}},
      {stagetool::kChapterMachinePath, {"fsm", Receiver::kFsm, -1}},
      {stagetool::kLayoutCarriedCrates, {"lot", Receiver::kNone, -1}},
      {"stage\\s100\\scr\\s100_em02", {"lot", Receiver::kNone, -1}},
      {"stage\\s100\\scr\\s100_em03", {"lot", Receiver::kNone, -1}},
      {"stage\\s100\\scr\\s100_em04", {"lot", Receiver::kNone, -1}},
      {"stage\\s100\\scr\\s100_em07", {"lot", Receiver::kNone, -1}},
  };
  // The lot selector and its move table share a path.
  const Case lotMoves = {"lom", Receiver::kLotSelectorMove, -1};
  expected[stagetool::stageDataPath(stagetool::kStageNo, "_lot")] = {"los", Receiver::kLotSelector, -1};
  for (u32 surface = 0; surface < art::kSurfaceNum; ++surface)
    for (const char* map : stagetool::kSurfaceMaps)
      expected[stagetool::texturePath(art::Surface(surface), map)] = {"tex", Receiver::kNone, -1};
  // The area camera list shares the camera list's path, the way points the
  // navigation mesh's.
  const Case areaCameras = {"ahc", Receiver::kCameraList, -1};
  const Case wayPoints = {"way", Receiver::kWayPoints, -1};
  // The stage's request set's package, which its table loads.
  const Case soundPackage = {"spc", Receiver::kNone, -1};
  const std::vector<stagetool::Entry> entries = stagetool::stageEntries();
  // Four paths carry two entries each: the cameras, the mesh, the lot and
  // the stage's request set.
  ASSERT_EQ(entries.size(), expected.size() + 4);
  for (const stagetool::Entry& e : entries) {
    auto it = expected.find(e.mPath);
    ASSERT_NE(it, expected.end()) << e.mPath;
    const Case& c = e.mClassName == "rAHCamera"          ? areaCameras
                    : e.mClassName == "rAIWayPoint"      ? wayPoints
                    : e.mClassName == "rLotSelectorMove" ? lotMoves
                    : e.mClassName == "rSoundPackage"    ? soundPackage
                                                         : it->second;
    const aStageBase::Route route = aStageBase::routeResource(c.mKind, e.mPath.c_str(), story);
    EXPECT_EQ(route.mReceiver, c.mReceiver) << e.mPath << " " << e.mClassName;
    EXPECT_EQ(route.mSlot, c.mSlot) << e.mPath << " " << e.mClassName;
  }
  // The placement lists go to the enemy, object and item managers; the
  // ladder and cover spots' list to the object manager.
  const char managers[] = {'e', 'i', 't', 'i'};
  const std::vector<std::unique_ptr<rLayout>> lists = stagetool::placementLists();
  ASSERT_EQ(lists.size(), 4u);
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(aStageBase::routeLayout(lists[i]->getPath(), story), managers[i]) << i;
  EXPECT_EQ(lists[3]->getSetInfoCount(), size_t(stagetool::kDecorLastSetNo) + 1)
      << "the rows, the treasure box, the breakable door, the card reader, the lift, the ladder and the training "
         "corner, then the control corner, the window, the blast corner, the spike trap and the decor from their "
         "sets on";
  for (const stagetool::SetPieceRow& row : stagetool::kLaserCornerRows) {
    const rLayout::SetInfo* piece = lists[3]->getSetInfo(u32(row.mSetNo));
    ASSERT_NE(piece, nullptr) << row.mName;
    EXPECT_STREQ(piece->mUnitClass.getText(), row.mRow.mClass);
  }
  EXPECT_EQ(lists[3]->getSetInfo(u32(stagetool::kControlCornerSetNo) - 1), nullptr) << "the set before the corner";
  EXPECT_EQ(lists[3]->getSetInfo(u32(stagetool::kWindowSetNo) - 1), nullptr) << "the set before the window";
  const rLayout::SetInfo* window = lists[3]->getSetInfo(u32(stagetool::kWindowSetNo));
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->mUnitClass.getText(), "uOm1103");
  for (const u32 n : {u32(stagetool::kControlCornerSetNo) + 4, u32(stagetool::kBarrelSetNo) - 1})
    EXPECT_EQ(lists[3]->getSetInfo(n), nullptr) << "set " << n << " is left empty";
  for (const stagetool::StageSetRow& set : stagetool::kGlassPropsRows) {
    const rLayout::SetInfo* entry = lists[3]->getSetInfo(u32(set.mSetNo));
    ASSERT_NE(entry, nullptr) << set.mSetNo;
    EXPECT_STREQ(entry->mUnitClass.getText(), set.mRow.mClass);
  }
  const rLayout::SetInfo* pile = lists[3]->getSetInfo(u32(stagetool::kPileSetNo));
  ASSERT_NE(pile, nullptr);
  EXPECT_STREQ(pile->mUnitClass.getText(), stagetool::kPileRow.mRow.mClass);
  for (const stagetool::StageSetRow& set : stagetool::kBlastPropsRows) {
    const rLayout::SetInfo* entry = lists[3]->getSetInfo(u32(set.mSetNo));
    ASSERT_NE(entry, nullptr) << set.mSetNo;
    EXPECT_STREQ(entry->mUnitClass.getText(), set.mRow.mClass);
  }
  const rLayout::SetInfo* trap = lists[3]->getSetInfo(u32(stagetool::kSpikeTrapSetNo));
  ASSERT_NE(trap, nullptr);
  EXPECT_STREQ(trap->mUnitClass.getText(), stagetool::kSpikeTrapRow.mClass);
  const auto* trapRecord = trap->mpInfo ? trap->mpInfo->castTo<cSetInfoOmSpileTrap>() : nullptr;
  ASSERT_NE(trapRecord, nullptr) << "the trap's record carries its zone and waits";
  EXPECT_EQ(trapRecord->mUpWaitSec, stagetool::kSpikeTrapUpWait);
  EXPECT_EQ(trapRecord->mDownWaitSec, stagetool::kSpikeTrapDownWait);
  ASSERT_NE(trapRecord->getBox(), nullptr);
  EXPECT_EQ(trapRecord->getBox()->mHeight, stagetool::kSpikeTrapZoneHeight);
  EXPECT_EQ(trapRecord->getBox()->getPos(), trapRecord->mPosition) << "the zone is not over the plate";
  EXPECT_EQ(lists[3]->getSetInfo(u32(stagetool::kDecorSetNo) - 1), nullptr) << "the set before the decor";
  const rLayout::SetInfo* rotor = lists[3]->getSetInfo(u32(stagetool::kDecorSetNo));
  ASSERT_NE(rotor, nullptr);
  EXPECT_STREQ(rotor->mUnitClass.getText(), "uOm1316");
  for (const stagetool::SetPieceRow& row : stagetool::kDecorRows) {
    const rLayout::SetInfo* decor = lists[3]->getSetInfo(u32(row.mSetNo));
    ASSERT_NE(decor, nullptr) << row.mSetNo;
    EXPECT_STREQ(decor->mUnitClass.getText(), row.mRow.mClass);
  }
  EXPECT_EQ(lists[0]->getSetInfoCount(), 0u);
  EXPECT_EQ(aStageBase::routeLayout(stagetool::kLayoutYardStock, story), 'e');
  ASSERT_EQ(lists[1]->getSetInfoCount(),
            1u + std::size(stagetool::kPlacedModelRows) + std::size(stagetool::kPhysicsObjectRows));
  EXPECT_STREQ(lists[1]->getSetInfo(0)->mUnitClass.getText(), stagetool::kObjectClass);
  ASSERT_EQ(lists[2]->getSetInfoCount(), stagetool::stageItemRows(stagetool::kStageNo).size());
  EXPECT_STREQ(lists[2]->getSetInfo(0)->mUnitClass.getText(), stagetool::kItemClass);
  // Both class names are classes of the tree.
  EXPECT_NE(ZeDTI::findByName(stagetool::kObjectClass, nullptr), nullptr);
  EXPECT_NE(ZeDTI::findByName(stagetool::kItemClass, nullptr), nullptr);
}

// ---- The event

TEST(StageWriteEvent, ProgressRowNamesTheWrittenEventArchiveAndScene) {
  const aStageBase::ProgressRow* row = aStageBase::findProgressRow(stagetool::kProgress);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->mEvent, stagetool::kEventRow);
  ZeString archive;
  ASSERT_TRUE(sEventPlayer::getArchivePath(stagetool::kEventRow, archive));
  EXPECT_STREQ(archive.getText(), stagetool::kEventArchive);
  const std::string scene = std::string("event\\") + sEventPlayer::kEventTable[stagetool::kEventRow].mScenePath;
  EXPECT_EQ(scene, stagetool::kEventScene);
  EXPECT_EQ(sEventPlayer::getSceneStage(stagetool::kEventRow), stagetool::kStageNo);
}

}  // namespace

namespace {

TEST(StageWriteCopy, PathsTakeTheOtherStageNumber) {
  EXPECT_EQ(stagetool::forStage("stage\\s100\\soft\\s100_sce", 601), "stage\\s601\\soft\\s601_sce");
  EXPECT_EQ(stagetool::forStage("stage\\game", 601), "stage\\game");
  for (const stagetool::Entry& e : stagetool::stageEntries(601))
    EXPECT_EQ(e.mPath.find("s100"), std::string::npos) << e.mPath;
}

// Each stage's placement lists hold its own rows of the tables, and its
// door's colour area stands around its door, away from the players' start.
TEST(StageWriteCopy, EachStageTakesItsOwnPlacementsAndDoorArea) {
  const struct {
    s32 mStage;
    ZeVector3 mDoor;
    u32 mItems;
    u32 mEnemies = 0;
  } cases[] = {{stagetool::kStageNo, ZeVector3(300, 0, 0), u32(stagetool::stageItemRows(stagetool::kStageNo).size())},
               {stagetool::kNewGameStage, ZeVector3(300, 0, 0), 0},  // the opening event: nothing to pick up
               // The placeholder, the handgun, the rounds and the first aid; the
               // two humanoids ahead of the start and the soldier between them.
               {stagetool::kSecondStage, ZeVector3(-1220, 0, 715), 4, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.mStage);
    const std::vector<std::unique_ptr<rLayout>> lists = stagetool::placementLists(c.mStage);
    // Stages 100 and 114 have their cover spots' list last.
    const bool spots = c.mStage == stagetool::kStageNo || c.mStage == stagetool::kSecondStage;
    ASSERT_EQ(lists.size(), spots ? 4u : 3u);
    ASSERT_EQ(lists[0]->getSetInfoCount(), c.mEnemies);
    for (u32 n = 0; n < c.mEnemies; ++n) {
      const rLayout::SetInfo* entry = lists[0]->getSetInfo(n);
      const bool soldier = c.mStage == stagetool::kSecondStage && n == 2;
      EXPECT_STREQ(entry->mUnitClass.getText(),
                   soldier ? stagetool::kSecondStageSoldierClass : stagetool::kStageEnemyClass);
      const cSetInfoEm10* record = entry->mpInfo->castTo<cSetInfoEm10>();
      ASSERT_NE(record, nullptr);
      // Ahead of the start, out of reach of its own search.
      EXPECT_GT(record->mPosition.z, record->mSearchCircle + 400.0f) << n;
    }
    // Stage 100's coin, lid and co-op area follow its door.
    ASSERT_EQ(lists[1]->getSetInfoCount(), 1u + (c.mStage == stagetool::kStageNo
                ? std::size(stagetool::kPlacedModelRows) + std::size(stagetool::kPhysicsObjectRows)
                : 0));
    const cSetInfoCoord* door = lists[1]->getSetInfo(0)->mpInfo->castTo<cSetInfoCoord>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->mPosition.x, c.mDoor.x);
    EXPECT_EQ(door->mPosition.z, c.mDoor.z);
    EXPECT_EQ(lists[2]->getSetInfoCount(), c.mItems);
    rAHEffect effects;
    std::vector<u8> bytes = stagetool::areaEffectList(c.mStage);
    ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    ASSERT_TRUE(effects.load(&in));
    const AreaHitShape* box = effects.getEffect(stagetool::kAreaDoorColor)->getShape();
    EXPECT_TRUE(box->isInside(ZeVector3(c.mDoor.x, 50, c.mDoor.z)));
    EXPECT_FALSE(box->isInside(ZeVector3(0, 50, 0)));
  }
}

// Stage 114's breakable crate stands in the open before its crouch spots:
// the line from each spot (a crouching player's eye) to the crate crosses
// no piece of the level, and the crate lies in a partner's guard range (700)
// of a player at a spot and out of it at the players' start.
TEST(StageWriteCopy, TheSecondStagesCrateStandsInSightOfItsCoverSpots) {
  const std::vector<std::unique_ptr<rLayout>> lists = stagetool::placementLists(stagetool::kSecondStage);
  ASSERT_EQ(lists.size(), 4u);
  std::vector<ZeVector3> spots;
  std::optional<ZeVector3> crate;
  for (u32 n = 0; n < lists[3]->getSetInfoCount(); ++n) {
    const rLayout::SetInfo* entry = lists[3]->getSetInfo(n);
    const cSetInfoCoord* record = entry->mpInfo->castTo<cSetInfoCoord>();
    ASSERT_NE(record, nullptr) << n;
    const std::string_view name = entry->mUnitClass.getText();
    if (name == "uOmCrouch") spots.push_back(record->mPosition);
    if (name == "uOm0823") crate = record->mPosition;
  }
  ASSERT_EQ(spots.size(), 2u);
  ASSERT_TRUE(crate.has_value());
  const ZeVector3 cratePos = *crate;
  constexpr f32 kGuard = 700.0f, kEye = 100.0f, kCrateMiddle = 50.0f;
  const auto distXZ = [](const ZeVector3& a, const ZeVector3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
  EXPECT_GT(distXZ(cratePos, ZeVector3(0, 0, 0)), kGuard) << "in guard range at the start";
  // Whether the segment from a to b passes through the box (slab test).
  const auto crosses = [](const ZeVector3& a, const ZeVector3& b, const f32 lo[3], const f32 hi[3]) {
    const f32 from[3] = {a.x, a.y, a.z}, step[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    f32 enter = 0.0f, leave = 1.0f;
    for (u32 k = 0; k < 3; ++k) {
      if (std::fabs(step[k]) < 1e-6f) {
        if (from[k] < lo[k] || from[k] > hi[k]) return false;
        continue;
      }
      f32 t0 = (lo[k] - from[k]) / step[k], t1 = (hi[k] - from[k]) / step[k];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
      if (enter > leave) return false;
    }
    return true;
  };
  for (const ZeVector3& spot : spots) {
    SCOPED_TRACE(testing::Message() << "the spot at (" << spot.x << ", " << spot.z << ")");
    EXPECT_LT(distXZ(cratePos, spot), kGuard);
    const ZeVector3 eye(spot.x, spot.y + kEye, spot.z), target(cratePos.x, cratePos.y + kCrateMiddle, cratePos.z);
    for (const courtyard::Piece& piece : courtyard::level()) {
      if (!courtyard::casts(piece)) continue;
      EXPECT_FALSE(crosses(eye, target, piece.mLo, piece.mHi)) << piece.mName;
    }
  }
}

// A new story enters stage 601, whose area class is the shell, the second
// playable stage is 114, and the benchmark runs play 800-804: each loads
// the archive stagebuild writes for it.
TEST_F(StageWrite, OtherStagesLoadTheirOwnArchives) {
  std::vector<s32> numbers = {stagetool::kNewGameStage, stagetool::kSecondStage};
  numbers.insert(numbers.end(), std::begin(stagetool::kBenchmarkStages), std::end(stagetool::kBenchmarkStages));
  for (s32 number : numbers) {
    SCOPED_TRACE(testing::Message() << "stage " << number);
    ASSERT_TRUE(stagetool::writeStageCopy(mRoot.string(), number));
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = number;
    sInfoMan::env().mpGameSys->mDemoPlay = true;
    sInfoMan::env().mpGameSys->mActiveMask = 0;
    char name[8];
    std::snprintf(name, sizeof name, "aS%03d", number);
    ZeDTI* record = ZeDTI::findByName(name, &aStageBase::DTI);
    ASSERT_NE(record, nullptr);
    std::unique_ptr<ZeObject> object(record->newInstance());
    auto* stage = object ? object->castTo<aStageBase>() : nullptr;
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->setupWait());
    sLoadMan* loader = sLoadMan::get();
    ASSERT_TRUE(loadStage(*stage)) << "load step " << u32(stage->getLoadStep());
    EXPECT_NE(loader->findStageArchive(number), nullptr);
    ASSERT_NE(stage->getMotionList(), nullptr);
    EXPECT_EQ(std::string(stage->getMotionList()->getPath()), stagetool::forStage(stagetool::kMotionList, number));
    stage->end();
    sUnit::get()->move();
    sUnit::get()->move();
    object.reset();
    loader->clearStageList();
  }
}

}  // namespace
