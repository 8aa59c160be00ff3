// The object-model manager: spawning from placement lists, the destroy-once
// table and its bit order, the kind table and its capacity, serials, the
// cartridge pool, and the co-op spawn record (game-flow 7).
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmDoor.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmCartridge.h"
#include "game/object/uOmBreak.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/hit/ObjModelKind.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/camera/uCameraCtrl.h"
#include "geometry/ZeGeomRecords.h"
#include "platform/os/Clock.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/flow/manager/sObjModelTestWorld.h"
#include "tests/game/flow/physics/PhysResourceTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

// Object classes of the tests, each with its object id in its kind id word.
#define OM_TEST_CLASS(Name, Parent, word)  \
  class Name : public Parent {             \
    ZE_DTI_DECLARE(Name)                   \
  public:                                  \
    Name() = default;                      \
  };                                       \
  ZE_DTI_DEFINE(Name, Parent, 0, word)

// The object id is bits 8-23 of the word: 0x06087280 >> 8 & 0xFFFF is 0x0872, which is 2162. The
// low byte 0x80 tells classes of one id apart, so two classes may share an id as long as their low
// bytes differ. The numbers in the class names are these decimal ids.
OM_TEST_CLASS(uOmTest2162, uObjModel, 0x06087280u)      // destroy-once, comes back marked used; synced
OM_TEST_CLASS(uOmTest3, uObjModel, 0x06000380u)         // destroy-once, comes back; synced
OM_TEST_CLASS(uOmTest4355, uObjModel, 0x06110380u)      // destroy-once, comes back
OM_TEST_CLASS(uOmTest63491, uObjModel, 0x06F80380u)     // destroy-once, never comes back; not synced
OM_TEST_CLASS(uOmTest5, uObjModel, 0x06000580u)         // plain
OM_TEST_CLASS(uOmTestBreak, uOmBreak, 0x06F80280u)      // a plain breakable
OM_TEST_CLASS(uOmTestLine2322, uObjModel, 0x06091280u)  // move line 5
OM_TEST_CLASS(uOmTest63489, uObjModel, 0x06F80180u)     // keeps a per-view mask

// An abstract class of a synced kind: a record naming it makes nothing.
class uOmTestAbstract2162 : public uObjModel {
  // Shares id 0x872 with uOmTest2162 and differs only in the low byte, 0xFD. The spawn record case
  // with class low byte 0xfd therefore finds a class of a synced kind, and must be refused because
  // that class can't be instantiated.
  ZE_DTI_DECLARE(uOmTestAbstract2162)
};
ZE_DTI_DEFINE_NOINSTANCE(uOmTestAbstract2162, uObjModel, ZeDTI::kAbstract, 0x060872FDu)

// 81 object ids 0x3000-0x3050 for the kind table's capacity.
#define OM_KIND_CLASS(n) OM_TEST_CLASS(uOmKindTest##n, uObjModel, 0x06000080u | ((0x3000u + (n)) << 8))
#define OM_KIND_CLASS10(t)                                                                                   \
  OM_KIND_CLASS(t##0) OM_KIND_CLASS(t##1) OM_KIND_CLASS(t##2) OM_KIND_CLASS(t##3) OM_KIND_CLASS(t##4)       \
  OM_KIND_CLASS(t##5) OM_KIND_CLASS(t##6) OM_KIND_CLASS(t##7) OM_KIND_CLASS(t##8) OM_KIND_CLASS(t##9)
OM_KIND_CLASS(0) OM_KIND_CLASS(1) OM_KIND_CLASS(2) OM_KIND_CLASS(3) OM_KIND_CLASS(4)
OM_KIND_CLASS(5) OM_KIND_CLASS(6) OM_KIND_CLASS(7) OM_KIND_CLASS(8) OM_KIND_CLASS(9)
OM_KIND_CLASS10(1) OM_KIND_CLASS10(2) OM_KIND_CLASS10(3) OM_KIND_CLASS10(4)
OM_KIND_CLASS10(5) OM_KIND_CLASS10(6) OM_KIND_CLASS10(7) OM_KIND_CLASS(80)

namespace {

// Node 0 of the unit's push-out set (set up with one slot): a node of the
// shape kind, enabled, its shape 1 unit to each side of (x, 0, 0).
cObjAdj::Node* givePushOutNode(uObjModel* unit, u32 shape, f32 x) {
  // The set must already have been given its slot by mObjAdj.setup(unit, 1), since slot 0 is
  // written without a check. The node in the slot is deleted first, so a second call swaps the
  // shape. The set keeps the new node; the returned pointer is only for adjusting it and dies with
  // the next swap.
  cObjAdj& set = unit->mObjAdj;
  delete set.mppNode[0];
  cObjAdjTree tree;
  // The local tree only builds the node. The node goes on living in the unit's set after the tree
  // has gone out of scope.
  cObjAdj::Node* node = tree.createShapeNode(unit, shape)->castTo<cObjAdj::Node>();
  set.mppNode[0] = node;
  set.mUseNum = 1;
  node->mEntry = true;
  const ZeVector3 c{x, 0, 0}, lo{x - 1, -1, -1}, hi{x + 1, 1, 1}, bottom{x, -1, 0}, top{x, 1, 0};
  // The two points mean something different for each shape: the ends of the axis for a capsule,
  // the centre and no second point for a sphere, the low and high corners for the boxes.
  if (shape == cNoxTree::kShapeCapsule)
    node->setShapeFromPoints(1.0f, &bottom, &top);
  else if (shape == cNoxTree::kShapeSphere)
    node->setShapeFromPoints(1.0f, &c, nullptr);
  else
    node->setShapeFromPoints(1.0f, &lo, &hi);
  return node;
}


// Fixture for the whole file. The aliases below only give the one fixture several suite names, and
// gtest builds a new instance for each test, so lists entered in one test must be entered again in
// the next.
struct ObjModelTestWorld : objmodeltest::MainWorld {

  sObjModel& om() { return *sObjModel::get(); }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }

  // A placement list entered at the index its name gives ("_id" + first
  // digit + two digits of the second part).
  rLayout* addList(s32 index, std::initializer_list<const char*> classes) {
    // The inverse of getSetListIndex(): 20 lists to each first digit. Index 39 gives 39 / 20 = 1
    // and 39 % 20 = 19, so "obj_id119"; index 1 gives "obj_id001", with the zero filled in to keep
    // two digits.
    rLayout* layout = new rLayout;
    const std::string path = "stage/s100/obj_id" + std::to_string(index / 20) + (index % 20 < 10 ? "0" : "") +
                             std::to_string(index % 20);
    layout->setPath(path.c_str());
    // Every record gets a coordinate record with default values. Tests that need other values
    // change it through getSetInfo() before they spawn.
    for (const char* name : classes) layout->addSetInfo(new rLayout::SetInfo(name, new cSetInfoCoord));
    om().entrySetList(layout);
    // Drops the reference held since new. From here the manager's own reference keeps the list
    // alive, and the returned pointer is good only as long as the list stays entered.
    layout->release();
    return layout;
  }
  // Gives null when the manager refuses the placement, so a test can check refusals and successes
  // through the same call.
  uObjModel* spawn(s32 list, s32 no) {
    uNoxModel* unit = om().spawnFromSet(list, no);
    return unit ? unit->castTo<uObjModel>() : nullptr;
  }
};

using ObjModelSpawn = ObjModelTestWorld;
using ObjModelSetTable = ObjModelTestWorld;
using ObjModelKindTable = ObjModelTestWorld;
using ObjModelNet = ObjModelTestWorld;

// Being synced depends on id and variant together, while taking a destroy-once entry depends on
// the id alone: 2314 is synced as variant 1 but not as variant 2, and 63491 is remembered without
// being synced.
TEST(ObjModelKinds, ListsAndMoveLines) {
  struct Case {
    u32 mId, mVariant;
    bool mSynced, mSetTable;
  } cases[] = {
      {3, 0, true, true},          {2162, 9, true, true},      {4096, 0, true, true},
      {63491, 0, false, true},     {63490, 0, true, true},     {5, 0, false, false},
      {2314, 1, true, false},      {2314, 2, false, false},    {61442, 136, true, false},
      {61442, 135, false, false},  {63488, 0, true, false},    {63489, 21, true, false},
      {63489, 20, false, false},   {61701, 1, true, false},    {2275, 0, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sObjModel::isSyncedKind(c.mId, c.mVariant), c.mSynced) << c.mId << "/" << c.mVariant;
    EXPECT_EQ(sObjModel::isSetTableKind(c.mId), c.mSetTable) << c.mId;
  }
  // 4096, 40968, 63490, 63491 and 63493 stay gone once destroyed.
  for (u32 id : {4096u, 40968u, 63490u, 63491u, 63493u}) EXPECT_FALSE(sObjModel::isRespawnedWhenDestroyed(id)) << id;
  // 2162 takes a destroy-once entry as well, but it is in the group that comes back, which shows
  // that the two questions are separate.
  EXPECT_TRUE(sObjModel::isRespawnedWhenDestroyed(2162));

  // The move line follows from the class id, and an id without a line of its own gets 12. The
  // spawn tests below expect the same two values from the units themselves.
  EXPECT_EQ(sObjModel::getMoveLineOf(&uOmTestLine2322::DTI), 5u);
  EXPECT_EQ(sObjModel::getMoveLineOf(&uOmTest5::DTI), 12u);
}

// The index is first digit * 20 + the last two digits: "id319" is 3 * 20 + 19 = 79, the last of
// the 80 lists. "id320" would be 80 and gives 0xff. A name without three digits gives -1, so a
// caller can tell a code out of range from no code at all.
TEST_F(ObjModelSpawn, SetListIndexFromTheStageRoomCode) {
  struct Case {
    const char* mPath;
    s32 mIndex;
  } cases[] = {
      {"stage/s100/obj_id000", 0}, {"stage/s100/obj_id119", 39}, {"stage/s100/obj_id319", 79},
      {"stage/s100/obj_id320", 0xff}, {"stage/s100/obj_id501", 0xff}, {"stage/s100/obj_id0x", -1},
      {"stage/s100/obj", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(om().getSetListIndex(c.mPath), c.mIndex) << c.mPath;
  // Codes past the 80 lists are not entered.
  rLayout* layout = new rLayout;
  layout->setPath("stage/s100/obj_id420");
  om().entrySetList(layout);
  layout->release();
  // Entering a list with such a code is no error, but it must not count as a list either.
  EXPECT_EQ(om().mSetListNum, 0);
}

TEST_F(ObjModelSpawn, UnknownClassNothingAndSecondSpawnNullWhileTheFirstLives) {
  addList(0, {"uOmNoSuchClass", "uOmTest5", "uOmTestLine2322"});
  // Changes the record before the spawn, so that the unit's scale shows whether the record was
  // applied.
  om().getSetInfo(0, 1)->castTo<cSetInfoCoord>()->mScale = ZeVector3(3, 3, 3);
  EXPECT_EQ(om().spawnFromSet(0, 0), nullptr);
  EXPECT_EQ(om().spawnFromSet(0, 9), nullptr);  // past the list
  EXPECT_EQ(om().spawnFromSet(7, 0), nullptr);  // no list
  rLayout* bare = om().getSetList(0);
  // Appended to a list that is already entered. It becomes record 3 and is seen by the next spawn
  // without entering the list again.
  bare->addSetInfo(new rLayout::SetInfo("uOmTest5", nullptr));  // no placement record
  EXPECT_EQ(om().spawnFromSet(0, 3), nullptr);
  uObjModel* first = spawn(0, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mSetGroup, 0);
  EXPECT_EQ(first->mSetNo, 1);
  // Four spawns were refused before this one. The serial is still 1, so a refused spawn uses up no
  // serial.
  EXPECT_EQ(first->mObjSerial, 1u);
  EXPECT_EQ(first->mWorkId, 0u);  // not a synced kind
  EXPECT_EQ(first->getMoveLine(), 12u);
  // The record was applied after the set numbers were stored.
  EXPECT_EQ(first->mScale.x, 3.0f);
  // The placement counts as taken from the moment the unit is made, and still does after update().
  EXPECT_EQ(om().spawnFromSet(0, 1), nullptr);
  om().update();
  EXPECT_EQ(om().spawnFromSet(0, 1), nullptr);
  EXPECT_EQ(spawn(0, 2)->getMoveLine(), 5u);
}

// Unlike an unknown class name, a class that exists but isn't a model unit is reported, with one
// error line for each attempt. The third spawn shows that a bad record doesn't hold up the others
// of its list.
TEST_F(ObjModelSpawn, AClassThatIsNoModelUnitIsRefused) {
  addList(0, {"uFSMTask", "cSetInfoCoord", "uOmTest5"});
  PhysErrorCapture errors;
  EXPECT_EQ(om().spawnFromSet(0, 0), nullptr);
  EXPECT_EQ(om().spawnFromSet(0, 1), nullptr);
  EXPECT_EQ(errors.lines().size(), 2u);
  EXPECT_NE(spawn(0, 2), nullptr);
}

TEST_F(ObjModelSpawn, ACoordinatePlacementNamesItsUnit) {
  addList(0, {"uOmTest5", "uOmTestLine2322"});
  // Only record 0 is given a name. Record 1 has a coordinate record without one and record 2 a
  // plain record; both must leave an empty text on the unit, not a null pointer.
  om().getSetInfo(0, 0)->castTo<cSetInfoCoord>()->setName("door_left");
  rLayout* list = om().getSetList(0);
  cSetInfo* plain = new cSetInfo;  // a record that is no coordinate record
  list->addSetInfo(new rLayout::SetInfo("uOmTest5", plain));
  struct Case {
    s32 mNo;
    const char* mName;
  } cases[] = {{0, "door_left"}, {1, ""}, {2, ""}};
  for (const Case& c : cases) {
    uObjModel* unit = spawn(0, c.mNo);
    ASSERT_NE(unit, nullptr) << c.mNo;
    EXPECT_STREQ(unit->mModelName.getText(), c.mName) << c.mNo;
  }
}

TEST_F(ObjModelSpawn, DemoPlaySpawnsNoPlainBreakableAndTheStopBitNothing) {
  addList(0, {"uOmTestBreak", "uOmTest5"});
  // Demo play is checked with the breakable and the system flag with the plain object. Each is
  // turned off again before the next check, so that one cause at a time explains a refusal.
  game().mDemoPlay = 1;
  EXPECT_EQ(om().spawnFromSet(0, 0), nullptr);
  game().mDemoPlay = 0;
  mMain.setSystemFlag(0x40000000);
  EXPECT_EQ(om().spawnFromSet(0, 1), nullptr);
  mMain.clearSystemFlag(0x40000000);
  // The record refused above now spawns, so the refusal came from the flag and left the placement
  // free.
  EXPECT_NE(om().spawnFromSet(0, 0), nullptr);
}

TEST_F(ObjModelSpawn, SerialRunsOneTo255ThenOne) {
  // 0 is never handed out: 255 is followed by 1.
  for (u32 n = 1; n <= 255; ++n) ASSERT_EQ(om().newObjSerial(), n);
  EXPECT_EQ(om().newObjSerial(), 1u);
  // The call before has just given 1, so the next would give 2. Getting 1 again shows that reset()
  // restarts the count.
  om().reset();
  EXPECT_EQ(om().newObjSerial(), 1u);
}

// The table follows list order, then record order; only destroy-once kinds
// take entries, and entry n is bit n of the main system's object flags.
TEST_F(ObjModelSetTable, EntriesInListAndRecordOrder) {
  // List 1 is entered first on purpose: the entries must follow the list index, not the order of
  // entering. List 0 takes entries 0 (2162) and 1 (uOm1000, id 4096), list 1 takes 2 (63491) and 3
  // (2162), and the uOmTest5 records take none.
  addList(1, {"uOmTest5", "uOmTest63491", "uOmTest2162"});
  addList(0, {"uOmTest2162", "uOmTest5", "uOm1000"});
  om().buildSetTable();
  EXPECT_EQ(om().findSetEntry(0, 0), 0);
  EXPECT_EQ(om().findSetEntry(0, 2), 1);
  EXPECT_EQ(om().findSetEntry(1, 1), 2);
  EXPECT_EQ(om().findSetEntry(1, 2), 3);
  // 256 is the answer for "no entry", one past the last valid entry 255. It must not be used as a
  // bit number.
  EXPECT_EQ(om().findSetEntry(0, 1), 256);
  EXPECT_EQ(om().findSetEntry(1, 0), 256);

  om().markSetDestroyed(1, 1);
  // Placement (1, 1) has entry 2, so bit 2 changes and bit 0 stays clear.
  EXPECT_TRUE(mMain.checkObjFlag(2));
  EXPECT_FALSE(mMain.checkObjFlag(0));
  EXPECT_TRUE(om().isSetDestroyed(1, 1));
  om().markSetDestroyed(0, 1);  // no entry: nothing
  EXPECT_FALSE(om().isSetDestroyed(0, 1));
  om().clearSetDestroyed(1, 1);
  EXPECT_FALSE(mMain.checkObjFlag(2));
  om().freeSetTable();
  // Once the table is freed, every lookup falls back to 256, even for a placement that had an
  // entry.
  EXPECT_EQ(om().findSetEntry(0, 0), 256);
}

TEST_F(ObjModelSetTable, DestroyedPlacementComesBackMarkedUsedOrNotAtAll) {
  addList(0, {"uOmTest2162", "uOm1000", "uOmTest4355"});
  om().buildSetTable();
  // Marks the placements as destroyed before any of them has spawned, which stands for coming back
  // to a room.
  for (s32 no = 0; no < 3; ++no) om().markSetDestroyed(0, no);
  uObjModel* used = spawn(0, 0);
  ASSERT_NE(used, nullptr);
  EXPECT_EQ(used->mbUsed, 1);
  EXPECT_EQ(om().spawnFromSet(0, 1), nullptr);  // the door (4096) stays gone
  ASSERT_NE(spawn(0, 2), nullptr);
  // Coming back doesn't lift the rule that a placement has one living unit at a time.
  EXPECT_EQ(spawn(0, 2), nullptr);
}

TEST_F(ObjModelSetTable, OnlyTheFirst256DestroyOncePlacementsAreRemembered) {
  // addList() takes an initializer list, which can't be filled from a vector, so the layout is
  // built by hand here under the path of index 0.
  std::vector<const char*> names(300, "uOmTest3");
  rLayout* layout = new rLayout;
  layout->setPath("stage/s100/obj_id000");
  for (const char* name : names) layout->addSetInfo(new rLayout::SetInfo(name, new cSetInfoCoord));
  om().entrySetList(layout);
  layout->release();
  om().buildSetTable();
  // All 300 records are of a destroy-once kind, so entry and record number are equal up to 255.
  // For record 256 the answer 256 is again "no entry", not a 257th entry.
  EXPECT_EQ(om().findSetEntry(0, 255), 255);
  EXPECT_EQ(om().findSetEntry(0, 256), 256);
  om().markSetDestroyed(0, 256);  // never remembered
  // Marking a placement that has no entry is silently dropped, so an object past the limit reads
  // as not destroyed.
  EXPECT_FALSE(om().isSetDestroyed(0, 256));
}

TEST_F(ObjModelSetTable, MoveMarksAnObjectWhoseLifeRanOut) {
  addList(0, {"uOmTest5", "uOmTest2162"});
  om().buildSetTable();
  uObjModel* object = spawn(0, 1);
  ASSERT_NE(object, nullptr);
  // The first move() runs with life left and must not mark the placement. Only the change to 0
  // does, without any call to markSetDestroyed() from outside.
  object->mLife = 10;
  om().move();
  EXPECT_FALSE(om().isSetDestroyed(0, 1));
  object->mLife = 0;
  om().move();
  EXPECT_TRUE(om().isSetDestroyed(0, 1));
}

TEST_F(ObjModelKindTable, HoldsThe80LowestIdsOfTheSortedLiveList) {
  // Made in descending id order, two units per id, so the sort has work to do.
  std::vector<const ZeDTI*> classes;
  // 81 ids, one more than the table's 80 entries. The word is put together as in OM_KIND_CLASS, so
  // the lookup finds the classes defined above.
  for (u32 n = 0; n <= 80; ++n) {
    const ZeDTI* dti = ZeDTI::findById(0x06000080u | ((0x3000u + n) << 8));
    ASSERT_NE(dti, nullptr) << n;
    classes.push_back(dti);
  }
  // Counts down with the decrement inside the test, because i is unsigned and could never be seen
  // below 0.
  for (size_t i = classes.size(); i-- > 0;)
    for (s32 k = 0; k < 2; ++k) ASSERT_NE(om().create(classes[i], 12, true, 0), nullptr);
  // The manager must be active and run move() once, since that is where the live list is sorted
  // and the table built.
  om().mbActive = 1;
  om().move();
  ASSERT_EQ(om().getKindNum(), 80);
  for (s32 n = 0; n < 80; ++n) {
    sObjModel::KindQuery query;
    query.mId = 0x3000u + u32(n);
    ASSERT_TRUE(om().lookupKindRange(&query)) << n;
    // With two units for each id, id 0x3000 + n covers sorted places 2n and 2n + 1. mEnd is one
    // past the last: n = 3 gives 6 to 8.
    EXPECT_EQ(query.mFirst, 2 * n);
    EXPECT_EQ(query.mEnd, 2 * n + 2);
    EXPECT_EQ(om().getSortedWork(query.mFirst)->getKindWord(), classes[size_t(n)]->getId());
  }
  sObjModel::KindQuery last;
  last.mId = 0x3000u + 80;
  // A value the lookup has to overwrite. For an id not in the table it returns false and still
  // sets the range to the whole list, 0 to 162 (81 ids * 2 units), so a caller can search
  // everything for the id.
  last.mFirst = 99;
  EXPECT_FALSE(om().lookupKindRange(&last));
  EXPECT_EQ(last.mFirst, 0);
  EXPECT_EQ(last.mEnd, 162);
  sObjModel::KindQuery any;
  // kKindEnd asks for all kinds: the range is the whole list as well, but here the lookup counts
  // as successful.
  any.mId = sObjModel::kKindEnd;
  EXPECT_TRUE(om().lookupKindRange(&any));
  EXPECT_EQ(any.mEnd, 162);
}

TEST_F(ObjModelKindTable, RebuiltOnlyWhenTheLiveListChangesAndRunsRequestedDoors) {
  om().mbActive = 1;
  uOmDoor* door = om().create(&uOm1000::DTI, 12, true, 0)->castTo<uOmDoor>();
  ASSERT_NE(door, nullptr);
  om().move();
  ASSERT_EQ(om().getKindNum(), 1);
  // Sorting the door into the table must not run its update; that waits for the request set next.
  EXPECT_EQ(door->mDoorUpdateCount, 0u);
  door->mDoorUpdateRequest = 1;
  om().move();
  EXPECT_EQ(door->mDoorUpdateCount, 1u);
  // The live list didn't change between the two moves, so the table stays valid. Creating a unit
  // below is what calls for a rebuild.
  EXPECT_FALSE(om().mbKindDirty);
  om().create(&uOmTest5::DTI, 12, true, 0);
  om().move();
  EXPECT_EQ(om().getKindNum(), 2);
  // uOmTest5 was made after the door but comes first, because entries are sorted by id: 5 before
  // 0x1000.
  EXPECT_EQ(om().getKindEntry(0).mId, 5u);
  EXPECT_EQ(om().getKindEntry(1).mId, 0x1000u);
}

// Segment tests against the objects' first push-out shapes: each shape type
// stops a segment at its near face; a later object in the id order wins only
// when it is nearer; an open door lets the segment through with flag 1.
TEST_F(ObjModelKindTable, SegmentTestsStopAtTheNearestPushOutShape) {
  om().mbActive = 1;
  // Makes a unit with a push-out set of one slot, which givePushOutNode() needs before it can put
  // a shape in.
  auto shaped = [&](const ZeDTI* dti) {
    uObjModel* unit = om().create(dti, 12, true, 0)->castTo<uObjModel>();
    unit->mObjAdj.setup(unit, 1);
    return unit;
  };
  // A shape of the type centred at (x, 0, 0), 1 unit to each side of it.
  auto place = [](uObjModel* unit, u32 type, f32 x) { givePushOutNode(unit, type, x); };
  uOmDoor* door = shaped(&uOm1000::DTI)->castTo<uOmDoor>();  // id 0x1000, tested first
  uObjModel* later = shaped(&uOmTest3::DTI);                 // id 3, tested later
  uObjModel* untested = shaped(&uOmTest5::DTI);              // id 5 is not among the tested ids
  // Sits at x = 2, nearer than any shape placed later. If its id were tested, the hits below would
  // be at x = 1.
  place(untested, cNoxTree::kShapeSphere, 2);
  // The segment test works on the sorted live list, so the three units have to be taken in by a
  // move() first. The shapes can be changed afterwards without another one.
  om().move();
  const ZeSegment segment(ZeVector3{0, 0, 0}, ZeVector3{30, 0, 0});
  ZeVector3 point, normal;
  // Runs through the shape kinds as consecutive values, from the sphere to the oriented box.
  for (u32 type = cNoxTree::kShapeSphere; type <= cNoxTree::kShapeOrientedBox; ++type) {
    SCOPED_TRACE(int(type));
    place(door, type, 10);
    place(later, cNoxTree::kShapeSphere, 20);
    // The result is 4 for each hit in this test and 0 when nothing is hit. The door at 10 reaches
    // 1 unit to each side, so the segment from x = 0 stops at 9, and the normal points back
    // towards its start.
    EXPECT_EQ(om().rayCastObjects(segment, &point, &normal, nullptr, 0), 4);
    EXPECT_NEAR(point.x, 9.0f, 1e-3f) << "the farther object tested later does not replace the hit";
    EXPECT_NEAR(normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(point.w, 1.0f);
    EXPECT_EQ(normal.w, 1.0f);
    // At 5 the sphere's near side is x = 4, in front of the door's 9. The normal may be left out
    // by passing null.
    place(later, cNoxTree::kShapeSphere, 5);
    EXPECT_EQ(om().rayCastObjects(segment, &point, nullptr, nullptr, 0), 4);
    EXPECT_NEAR(point.x, 4.0f, 1e-3f) << "the nearer object tested later does";
  }
  place(door, cNoxTree::kShapeBox, 10);
  place(later, cNoxTree::kShapeSphere, 20);
  door->mDoorState = 0;  // open
  EXPECT_EQ(om().rayCastObjects(segment, &point, nullptr, nullptr, 0), 4);
  EXPECT_NEAR(point.x, 9.0f, 1e-3f) << "without flag 1 an open door still stops it";
  // Flag 1 makes the segment pass the open door and go on to the sphere at 20, whose near side is
  // x = 19.
  EXPECT_EQ(om().rayCastObjects(segment, &point, nullptr, nullptr, 1), 4);
  EXPECT_NEAR(point.x, 19.0f, 1e-3f);
  door->mDoorState = uOmDoor::kDoorSolid;
  EXPECT_EQ(om().rayCastObjects(segment, &point, nullptr, nullptr, 1), 4);
  EXPECT_NEAR(point.x, 9.0f, 1e-3f) << "a closed door stops it with flag 1";
  // The excluded unit, an inactive node and a unit without nodes are passed by.
  EXPECT_EQ(om().rayCastObjects(segment, &point, nullptr, door, 0), 4);
  EXPECT_NEAR(point.x, 19.0f, 1e-3f);
  // Turns the node off but keeps its shape, so setting mEntry again further down brings the sphere
  // back. The door's nodes are removed for good.
  later->mObjAdj.getNode(0)->mEntry = false;
  door->mObjAdj.clearNodes();
  EXPECT_EQ(om().rayCastObjects(segment, &point, nullptr, nullptr, 0), 0);
  EXPECT_EQ(
      om().rayCastObjects(ZeSegment(ZeVector3{0, 0, 0}, ZeVector3{0, 0, 0}), &point, nullptr, nullptr, 0), 0);
  // The line test raises both points and refuses points 0.1 apart or less.
  later->mObjAdj.getNode(0)->mEntry = true;
  // Raised by 50, both points lie at y = 0 and the line meets the sphere at (20, 0, 0). The next
  // line starts at y = 0, is raised to 50 and passes over it.
  EXPECT_TRUE(om().checkLine(ZeVector3{0, -50, 0}, ZeVector3{30, -50, 0}, 50.0f, nullptr, 0));
  EXPECT_FALSE(om().checkLine(ZeVector3{0, 0, 0}, ZeVector3{30, 0, 0}, 50.0f, nullptr, 0));
  // 0.05 apart gives false even though both points are inside the sphere, which spans x 19 to 21.
  // The next pair, 0.2 apart, is tested and blocked, so a line that starts inside a shape counts
  // as hit.
  EXPECT_FALSE(om().checkLine(ZeVector3{19.5f, 0, 0}, ZeVector3{19.55f, 0, 0}, 0.0f, nullptr, 0));
  EXPECT_TRUE(om().checkLine(ZeVector3{19.5f, 0, 0}, ZeVector3{19.7f, 0, 0}, 0.0f, nullptr, 0));
}

// The search's view test asks the objects, 50 units up, when the stage
// collision finds nothing in the way; the target itself never blocks.
TEST_F(ObjModelKindTable, ViewTestIsBlockedByAnObjectsPushOutShape) {
  om().mbActive = 1;
  uObjModel* target = om().create(&uOmTest5::DTI, 12, true, 0)->castTo<uObjModel>();
  uObjModel* wall = om().create(&uOmTest3::DTI, 12, true, 0)->castTo<uObjModel>();
  ASSERT_TRUE(target && wall);
  om().move();
  target->mPos = ZeVector3{30, 0, 0};
  // The heights below are given relative to the aim point, so the test doesn't depend on how high
  // that point is.
  const ZeVector3 aim = sWork::getAimPoint(target);
  wall->mObjAdj.setup(wall, 1);
  // The box spans aim.y + 40 to aim.y + 60, around the raised line at aim.y + 50, and stands at x
  // 14 to 16 between the eye at 0 and the target at 30.
  ZeVector3 lo{14, aim.y + 40, -5}, hi{16, aim.y + 60, 5};
  // The helper's own shape is replaced at once; it is called for the enabled node it puts in the
  // slot.
  givePushOutNode(wall, cNoxTree::kShapeBox, 0)->setShapeFromPoints(0, &lo, &hi);
  EXPECT_TRUE(om().isViewBlocked(target, ZeVector3{0, aim.y, 0}));
  // Now the box stands right on the unraised line between eye and aim point, and must not block.
  lo = ZeVector3{14, aim.y - 10, -5};
  hi = ZeVector3{16, aim.y + 10, 5};
  wall->mObjAdj.getNode(0)->setShapeFromPoints(0, &lo, &hi);
  EXPECT_FALSE(om().isViewBlocked(target, ZeVector3{0, aim.y, 0})) << "the segment is tested 50 units up";
  wall->mObjAdj.clearNodes();
  target->mObjAdj.setup(target, 1);
  // The sphere of radius 5 surrounds the end of the raised line, so the line would hit it if the
  // target weren't left out. The wall's nodes are gone by then, so nothing else can block.
  const ZeVector3 centre{30, aim.y + 50, 0};
  givePushOutNode(target, cNoxTree::kShapeSphere, 0)->setShapeFromPoints(5.0f, &centre, nullptr);
  EXPECT_FALSE(om().isViewBlocked(target, ZeVector3{0, aim.y, 0})) << "the target's own shape";
}

TEST_F(ObjModelSpawn, CartridgePoolStartsAgainAfter100) {
  sObjModel::CartridgeMgr& pool = om().getCartridgeMgr();
  // Before create() the pool has no units, and the answer is null.
  EXPECT_EQ(om().getNextCartridge(), nullptr);
  pool.create();
  uOmCartridge* first = om().getNextCartridge();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isFix());
  EXPECT_FALSE(first->mFlags & cUnit::kFlagMove);
  EXPECT_EQ(first->getMoveLine(), 16u);
  // Takes the other 99 units; none of them may be the first. The next call is the 101st and starts
  // again at slot 0, so a cartridge still in use is handed out again.
  for (s32 n = 1; n < 100; ++n) ASSERT_NE(om().getNextCartridge(), first) << n;
  EXPECT_EQ(om().getNextCartridge(), first);
  // A null slot is passed over.
  pool.mpCase[1].clear();
  EXPECT_EQ(om().getNextCartridge(), pool.mpCase[2].get());
  // Empties the pool and takes back the mark given to its units. The unit itself must still exist
  // at this point, since it is read once more below.
  pool.killAll();
  EXPECT_EQ(om().getNextCartridge(), nullptr);
  EXPECT_FALSE(first->isFix());
}

TEST_F(ObjModelSpawn, LotExclusionFollowsTheStageRule) {
  uObjModel* object = om().create(&uOmTest5::DTI, 12, true, 0)->castTo<uObjModel>();
  cGameInfo& info = sInfoMan::get()->getLiveGameInfo();
  // Stage 100 goes by bit 0 of the flags, stages 200 and 204 by bit 1. Flags 0x03 exclude at stage
  // 200 because of bit 1, as 0x01 alone doesn't there.
  struct Case {
    s32 mStage;
    u32 mOmFlag;
    bool mExcluded;
  } cases[] = {{100, 0x01, true}, {100, 0x100, false}, {100, 0, false},
               {200, 0x01, false}, {200, 0x03, true}, {204, 0x02, true}, {204, 0x01, false}};
  for (const Case& c : cases) {
    info.mProgress.mStage = c.mStage;
    object->OmFlag = c.mOmFlag;
    EXPECT_EQ(om().isLotExcluded(object, 255), c.mExcluded) << c.mStage << " " << c.mOmFlag;
  }
}

// One play camera at the origin looking along +z, shown in view 0.
struct ObjModelViews : ObjModelTestWorld {
  std::unique_ptr<uCameraCtrl> mCamera{new uCameraCtrl};
  ObjModelViews() {
    mCamera->mCameraPos = ZeVector3(0, 0, 0);
    mCamera->mTargetPos = ZeVector3(0, 0, 1000);
    mCamera->mFov = 60.0f;
    // The frustum is worked out from position, target and field of view, so it is updated after
    // all three are set and before the camera is shown.
    mCamera->updateFrustum();
    sNoxCamera::get()->setView(0, mCamera.get(), true);
    // The reflection choice has a period of 0.1 s, so with this step each move() makes a new
    // choice.
    sFps::get()->mDeltaSec = 0.1f;
    om().mbActive = 1;
  }
  // Runs before mCamera is destroyed, so the view never points at a deleted camera.
  ~ObjModelViews() override { sNoxCamera::get()->setView(0, nullptr, false); }
  uObjModel* objectAt(f32 z) {
    uObjModel* unit = om().create(&uOmTest5::DTI, 12, true, 0)->castTo<uObjModel>();
    unit->mPos = ZeVector3(0, 0, z);
    unit->mLife = 1;
    return unit;
  }
};

TEST_F(ObjModelViews, OnlyThe20NearestReflectiveObjectsInViewReflect) {
  // units[i] stands at distance (25 - i) * 100, with units.back() the nearest at 100. The 20
  // nearest are those up to 2000.
  std::vector<uObjModel*> units;
  // Made farthest first, so the order of the live list is not the answer.
  for (s32 i = 25; i >= 1; --i) units.push_back(objectAt(f32(i) * 100.0f));
  uObjModel* behind = objectAt(-500.0f);
  // Nearer than all the others, but it has no reflective draw mode. If it took one of the 20
  // places, the object at 2000 would lose its own; the same goes for the one behind the camera.
  uObjModel* plain = objectAt(50.0f);
  plain->setTransMode(0);
  om().move();
  for (size_t i = 0; i < units.size(); ++i) {
    // i = 5 gives 20, the last one to reflect; i = 4 gives 21, the first one to go without.
    const s32 distance = 25 - s32(i);
    EXPECT_EQ(units[i]->mReflection[0], distance <= 20 ? uObjModel::kReflectOn : uObjModel::kReflectOff) << distance;
  }
  EXPECT_EQ(behind->mReflection[0], uObjModel::kReflectOff);
  EXPECT_EQ(plain->mReflection[0], uObjModel::kReflectOff);
  // The choice waits for its period.
  sFps::get()->mDeltaSec = 0.05f;
  // A marker that a new choice would overwrite. After one step of 0.05 s it is still there; the
  // second step completes the 0.1 s and the nearest object is chosen again.
  units.back()->mReflection[0] = 7;
  om().move();
  EXPECT_EQ(units.back()->mReflection[0], 7);
  om().move();
  EXPECT_EQ(units.back()->mReflection[0], uObjModel::kReflectOn);
}

// At the cut, objects at one distance keep the live list's order: the
// earlier ones reflect.
TEST_F(ObjModelViews, TiesAtTheCutGoToTheEarlierObjects) {
  // 18 nearer objects leave 2 of the 20 places for the four at 2500. A sort that doesn't keep
  // equal elements in order could give them to any two of the four.
  for (s32 i = 1; i <= 18; ++i) objectAt(f32(i) * 100.0f);
  std::vector<uObjModel*> tied;
  for (s32 i = 0; i < 4; ++i) tied.push_back(objectAt(2500.0f));
  om().move();
  EXPECT_EQ(tied[0]->mReflection[0], uObjModel::kReflectOn);
  EXPECT_EQ(tied[1]->mReflection[0], uObjModel::kReflectOn);
  EXPECT_EQ(tied[2]->mReflection[0], uObjModel::kReflectOff);
  EXPECT_EQ(tied[3]->mReflection[0], uObjModel::kReflectOff);
}

TEST_F(ObjModelViews, CullKeepsNearObjectsDetailedAndRemovesUnseenOnes) {
  uObjModel* near = objectAt(500.0f);
  uObjModel* far = objectAt(1500.0f);
  uObjModel* unseen = objectAt(-5000.0f);
  // Same place as the unseen object but without mbViewCull, so it must stay: culling is asked for
  // by each object.
  uObjModel* untouched = objectAt(-5000.0f);
  for (uObjModel* unit : {near, far, unseen, untouched}) unit->setState(cUnit::kStateActive);
  for (uObjModel* unit : {near, far, unseen}) unit->mbViewCull = 1;
  om().move();  // joins them
  om().move();
  EXPECT_EQ(near->mbOutOfView, 0);
  // In front of the camera, but at 1500 too far for detail. The mark is about distance here, and
  // the object isn't removed as the unseen one is.
  EXPECT_EQ(far->mbOutOfView, 1);
  EXPECT_EQ(unseen->getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(untouched->getState(), u32(cUnit::kStateActive));
}

TEST_F(ObjModelViews, PerViewMaskClearsTheViewsWhoseCameraIsNear) {
  uObjModel* near = om().create(&uOmTest63489::DTI, 12, true, 0)->castTo<uObjModel>();
  uObjModel* held = om().create(&uOmTest63489::DTI, 12, true, 0)->castTo<uObjModel>();
  for (uObjModel* unit : {near, held}) {
    unit->mPos = ZeVector3(0, 0, 300);
    // 400 is more than the 300 to the camera, so the camera counts as near.
    unit->mCameraDist = 400.0f;
    unit->mLife = 1;
    unit->setState(cUnit::kStateActive);
  }
  held->mViewHold = 1;
  om().move();
  // The mask has a bit for each of four views, 15 in all. The only camera is in view 0, so
  // clearing bit 0 leaves 14; the held object keeps all four.
  EXPECT_EQ(near->mViewMask, 14);
  EXPECT_EQ(held->mViewMask, 15);
  // With a limit of 200 the camera at 300 is no longer near, and the bit comes back on the next
  // move().
  near->mCameraDist = 200.0f;
  om().move();
  EXPECT_EQ(near->mViewMask, 15);
}

// ---- The stage: scripted-state dispatch and the water plane

// A stage with a water plane at height 0 whose water zone covers x >= 0.
struct ObjModelTestStage : sEnemy::StagePort {
  bool getWaterPlane(f32* height) override {
    *height = 0.0f;
    // The height is written even when the answer is no, so the result decides whether it may be
    // used.
    return mbWater;
  }
  bool hasWaterArea() override { return true; }
  bool isInWaterArea(const ZeVector3& pos) override { return pos.x >= 0.0f; }
  // Only keeps the pointers, in the order of the calls, so that a test can compare who was handed
  // over and when.
  void dispatchUnitToFsm(uNoxModel* unit) override { mDispatched.push_back(unit); }
  bool mbWater = true;
  std::vector<uNoxModel*> mDispatched;
};

struct ObjModelStageWorld : ObjModelTestWorld {
  ObjModelStageWorld() { sEnemy::setStagePort(&mStage); }
  // Takes the port away before mStage is destroyed, and puts the stage number back to 0, because a
  // test here sets it to 407 in the shared game info.
  ~ObjModelStageWorld() override {
    sEnemy::setStagePort(nullptr);
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
  }
  ObjModelTestStage mStage;
};

TEST_F(ObjModelStageWorld, PlacedObjectsTakeTheDefaultLightGroupAndGoToTheStageDispatch) {
  addList(0, {"uOmTest5", "uOmTest2162"});
  uObjModel* plain = spawn(0, 0);
  uObjModel* synced = spawn(0, 1);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(synced, nullptr);
  EXPECT_EQ(plain->mLightGroup, 0x8020u);
  // Compares the whole list, so each placed unit must have been handed over exactly once and in
  // spawn order.
  EXPECT_EQ(mStage.mDispatched, (std::vector<uNoxModel*>{plain, synced}));
  // A unit the manager makes outside a placement is not handed over.
  om().create(&uOmTest5::DTI, 12, true, 0);
  EXPECT_EQ(mStage.mDispatched.size(), 2u);
}

// A placed object of a class outside the kind table takes the default light
// group once; a row's draw settings ("om1103": light group 0x8040, render
// byte 5, shadow cast group 1) go onto a new object, a light group given
// before is kept.
TEST_F(ObjModelStageWorld, PlacedObjectsTakeTheirKindsDrawSettings) {
  addList(0, {"uOmTest4355"});
  uObjModel* plain = spawn(0, 0);
  ASSERT_NE(plain, nullptr);
  // The lookup goes by the full class word. This class has 0x06110380 and the row below
  // 0x06110300: the same id 0x1103, but another low byte, so no row is found.
  EXPECT_EQ(ObjModelKind::findByClassId(plain->getDTI()), nullptr);
  EXPECT_EQ(plain->mLightGroup, 0x8020u);
  EXPECT_TRUE(plain->mbLightGroupFixed);
  const ObjModelKind* row = ObjModelKind::findByClassId(0x06110300u);
  ASSERT_NE(row, nullptr);
  uObjModel fresh;
  // Fills bits 16-23 with ones first. Reading 5 afterwards shows that the byte was replaced;
  // merely adding the bits would leave 0xFF.
  fresh.mFlags |= 0x00FF0000u;
  sObjModel::applyKindSettings(&fresh, row);
  EXPECT_EQ(fresh.mLightGroup, 0x8040u);
  EXPECT_EQ(fresh.mFlags >> 16 & 0xFF, 5u);
  EXPECT_EQ(fresh.mShadowCastGroup, 1u);
  EXPECT_EQ(fresh.mShadowRecvGroup, 1u);
  EXPECT_TRUE(fresh.mbLightGroupFixed);
  uObjModel fixed;
  fixed.mLightGroup = 0x8000;
  // The mark protects the light group only: 0x8000 stays, while the row's shadow cast group is
  // still applied.
  fixed.mbLightGroupFixed = true;
  sObjModel::applyKindSettings(&fixed, row);
  EXPECT_EQ(fixed.mLightGroup, 0x8000u);
  EXPECT_EQ(fixed.mShadowCastGroup, 1u);
}

TEST_F(ObjModelStageWorld, SplashOnceTheStartDelayHasRunAndOnlyForObjectsSinkingInTheZone) {
  const sNoxEffect::EffectKey splashKey = effecttest::keyOf(0, 0, 0, 78);
  // Makes the effect list for the key available, so that a splash request can show up as a listed
  // effect.
  effecttest::addListUnderRoot(splashKey);
  addList(0, {"uOmTest5", "uOmTest5", "uOmTest5", "uOmTest5"});
  uObjModel* sinking = spawn(0, 0);
  uObjModel* outside = spawn(0, 1);
  uObjModel* below = spawn(0, 2);
  uObjModel* hidden = spawn(0, 3);
  sUnit::get()->move();  // the units start: active, with their move bit
  // Each object but the first misses one condition: outside has x = -10 and the water zone starts
  // at 0, below was already under the plane at -1, and hidden is made invisible. Only sinking
  // passes from 5 to -5 inside the zone.
  const struct {
    uObjModel* mpUnit;
    f32 mX, mPrevY, mY;
  } units[] = {{sinking, 10, 5, -5}, {outside, -10, 5, -5}, {below, 10, -1, -5}, {hidden, 10, 5, 0}};
  for (const auto& u : units) {
    u.mpUnit->mPos = ZeVector3(u.mX, u.mY, 3);
    // The height of the last frame is taken from the previous world matrix, so it is written there
    // by hand.
    u.mpUnit->mPrevWorldMat[3].y = u.mPrevY;
  }
  hidden->setVisible(false);
  om().mbActive = 1;
  // The start delay is 2 s: the first move() leaves 0.5 s and the second uses it up.
  sFps::get()->mDeltaSec = 1.5f;
  om().move();
  EXPECT_EQ(effecttest::listed().size(), 0u) << "0.5 s of the start delay left";
  // Taken before the move that splashes, so that the check below counts the sound of this one
  // splash.
  const u32 sounds = sNoxSound::get()->mSeRequestNum;
  om().move();
  ASSERT_EQ(effecttest::listed().size(), 1u);
  const std::vector<uNoxEffect*> splashes = effecttest::listedOf(splashKey);
  ASSERT_EQ(splashes.size(), 1u);
  EXPECT_EQ(splashes[0]->mPlacePos.x, 10.0f);
  EXPECT_EQ(splashes[0]->mPlacePos.y, 0.0f) << "on the plane";
  EXPECT_EQ(sinking->mPos.y, -5.0f) << "the object is not moved";
  EXPECT_EQ(sNoxSound::get()->mSeRequestNum, sounds + 1);
  EXPECT_EQ(sNoxSound::get()->mLastSe.mOwnerMask, 0x80000u);
  EXPECT_EQ(sNoxSound::get()->mLastSe.mRequest, 9);
  // The object that splashed carries the flag, the three others must not.
  EXPECT_TRUE(sinking->mFlag2 & uObjModel::kFlag2Splashed);
  for (uObjModel* unit : {outside, below, hidden}) EXPECT_FALSE(unit->mFlag2 & uObjModel::kFlag2Splashed);

  // Stage 407 has its own splash.
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 407;
  const sNoxEffect::EffectKey stageKey = effecttest::keyOf(1, 0, 407, 24);
  effecttest::addListUnderRoot(stageKey);
  // Removes the first splash, so that the counts below start from nothing. One more comes on the
  // next move() although the object's splashed flag was set before.
  sNoxEffect::get()->killAllEffects();
  om().move();
  ASSERT_EQ(effecttest::listed().size(), 1u);
  EXPECT_EQ(effecttest::listedOf(stageKey).size(), 1u);
  EXPECT_EQ(sNoxSound::get()->mLastSe.mOwnerMask, 1024u);
  EXPECT_EQ(sNoxSound::get()->mLastSe.mRequest, 9);

  const struct {
    const char* mName;
    bool mWater;
    u32 mStatus;
    bool mPause;
  } skipped[] = {{"no water plane", false, 0, false},
                 {"status 0x800", true, 0x800, false},
                 {"paused", true, 0, true}};
  // Each round sets all three conditions anew, so only the one named by the case is in the way.
  // The check is called directly, without the rest of move().
  for (const auto& c : skipped) {
    sNoxEffect::get()->killAllEffects();
    mStage.mbWater = c.mWater;
    mMain.mStatusFlag = c.mStatus;
    mMain.setPause(c.mPause);
    om().moveCheck();
    EXPECT_EQ(effecttest::listed().size(), 0u) << c.mName;
  }
  // The last round leaves the main system paused, so both settings are put back.
  mMain.mStatusFlag = 0;
  mMain.setPause(false);
}

// ---- Co-op: game-flow 7

TEST_F(ObjModelNet, HostSpawnsSyncedKindsAndAnnouncesTheirWorkIds) {
  addList(0, {"uOmTest2162", "uOmTest5", "uOmTest63491"});
  ASSERT_TRUE(nettest::openRecordedSession(false));  // what the host sends goes to the log
  // Drops whatever opening the session has sent, so the count below holds only what the spawns
  // announce.
  nettest::sentLog().forget();
  om().spawnAllNet();
  uNoxModel* synced = om().findBySetNo(0, 0);
  ASSERT_NE(synced, nullptr);
  ASSERT_NE(synced->mWorkId, 0u);
  // Neither the plain object nor the destroy-once but unsynced 63491 gets a work id, so three
  // spawns lead to one announcement.
  EXPECT_EQ(om().findBySetNo(0, 1)->mWorkId, 0u);
  EXPECT_EQ(om().findBySetNo(0, 2)->mWorkId, 0u);
  ASSERT_EQ(nettest::sentLog().gameFlowNum(), 1u);
  EXPECT_EQ(nettest::sentLog().gameFlowAt(0)->mType, 7u);
  EXPECT_EQ(nettest::sentLog().gameFlowAt(0)->mArgument, s32(synced->mWorkId));
}

TEST_F(ObjModelNet, GuestLeavesSyncedKindsToTheHost) {
  addList(0, {"uOmTest2162", "uOmTest5"});
  ASSERT_TRUE(nettest::openRecordedSession(false));
  // A member index different from the host index makes this machine a guest. It gets null for the
  // synced placement, makes the plain one itself and sends nothing for either.
  game().mMemberIndex = 1;
  game().mHostIndex = 0;
  nettest::sentLog().forget();
  EXPECT_EQ(om().spawnFromSetNet(0, 0), nullptr);
  EXPECT_NE(om().spawnFromSetNet(0, 1), nullptr);
  EXPECT_EQ(nettest::sentLog().gameFlowNum(), 0u);
}

// The record's bytes written out by hand: header word (member 0 in bits
// 4-6, channel 2 in 7-11, target = work id 37 in 12-23, type 7 in 24-31),
// then work id 37, spawn parameter 3, state flags 1, list 1, number 2,
// action 2, life 30, maximum 40, class low byte 0x80, state byte 5, two
// zero bytes, position (1, 2, -4), yaw 0.5, parameter word 0x01020304.
TEST(ObjModelNetRecord, WriterAndReaderMatchHandWrittenBytes) {
  const u8 expected[] = {0x00, 0x51, 0x02, 0x07, 37, 0, 3, 0, 1, 1, 2, 0, 2, 0, 0, 0, 30, 0, 40, 0, 0x80, 5, 0, 0,
                         0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x80, 0xc0, 0, 0, 0, 0x3f, 4, 3, 2, 1};
  // The three values are work id, list and number. The header word is 7 << 24 | 37 << 12 | 2 << 7
  // = 0x07025100, stored low byte first as 00 51 02 07.
  cNetRecordObjModel::Spawn spawn{37, 1, 2};
  spawn.mSpawnParam = 3, spawn.mStateFlags = 1, spawn.mAction = 2, spawn.mLife = 30, spawn.mLifeMax = 40;
  spawn.mClassLow = 0x80, spawn.mStateByte = 5, spawn.mPos = ZeVector3(1, 2, -4), spawn.mYaw = 0.5f;
  spawn.mParam0 = 0x01020304;
  u8 out[cNetRecordObjModel::kSpawnRecordBytes] = {};
  static_assert(sizeof(expected) == cNetRecordObjModel::kSpawnRecordBytes);
  ASSERT_EQ(cNetRecordObjModel::writeSpawn(out, sizeof(out), 0, spawn), sizeof(expected));
  for (size_t i = 0; i < sizeof(expected); ++i) EXPECT_EQ(out[i], expected[i]) << i;
  // A buffer one byte short gives 0, so the caller sees a failed write, not a cut record.
  EXPECT_EQ(cNetRecordObjModel::writeSpawn(out, sizeof(out) - 1, 0, spawn), 0u);
}

TEST_F(ObjModelNet, GuestTakesTheHostsWorkIdAndState) {
  addList(0, {"uOmTest2162", "uOmTest3"});
  game().mMemberIndex = 1;
  game().mHostIndex = 0;
  // The hand-written bytes above, read on the guest: list 1 is not entered
  // here, so the same record on list 0, number 0.
  const u8 bytes[] = {0x00, 0x81, 0x02, 0x07, 40, 0, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 30, 0, 40, 0, 0x80, 5, 0, 0,
                      0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x80, 0xc0, 0, 0, 0, 0x3f, 4, 3, 2, 1};
  // The target in the header must agree with the work id field: 40 << 12 | 2 << 7 is 0x28100,
  // which gives the bytes 00 81 02 below type 7.
  ASSERT_TRUE(om().receiveSpawnRecord(bytes, sizeof(bytes)));
  uNoxModel* unit = om().findBySetNo(0, 0);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->mWorkId, 40u);
  // The unit has to be entered under the host's id too, since later lookups go from id to unit.
  EXPECT_EQ(om().getEntryInfo(40)->mpUnit.get(), unit);
  uObjModel* object = unit->castTo<uObjModel>();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->mSetArg, 3);
  // Comes from the state flags value 1 in the record.
  EXPECT_EQ(object->mbDeadFlag, 1);
  EXPECT_EQ(object->mLife, 30);
  EXPECT_EQ(object->mLifeMax, 40);
  EXPECT_EQ(object->mObjState, 5);
  EXPECT_EQ(object->mShared[0], 0x01020304u);
  EXPECT_EQ(object->mPos.x, 1.0f);
  EXPECT_EQ(object->mPos.z, -4.0f);
  EXPECT_NEAR(object->getAngleY(), 0.5f, 1e-5f);
  // The host's own record of the unit reads back the same fields.
  const cNetRecordObjModel::Spawn back = cNetRecordObjModel::of(*object);
  EXPECT_EQ(back.mWorkId, 40);
  EXPECT_EQ(back.mList, 0);
  EXPECT_EQ(back.mLife, 30);
  EXPECT_EQ(back.mParam0, 0x01020304u);
  // A unit the guest already has is re-keyed.
  uNoxModel* own = om().spawnFromSet(0, 1);
  ASSERT_NE(own, nullptr);
  u8 record[cNetRecordObjModel::kSpawnRecordBytes];
  ASSERT_NE(cNetRecordObjModel::writeSpawn(record, sizeof(record), 0, {41, 0, 1}), 0u);
  ASSERT_TRUE(om().receiveSpawnRecord(record, sizeof(record)));
  // Placement (0, 1) already has a living unit, so the record doesn't make a second one but moves
  // the existing unit to id 41.
  EXPECT_EQ(own->mWorkId, 41u);
  EXPECT_EQ(om().getEntryInfo(41)->mpUnit.get(), own);
  // An unplaced unit goes by class: kind number 0x872, low byte 0x80.
  cNetRecordObjModel::Spawn byClass{43, cNetRecordObjModel::kGroupNotPlaced, 0x872};
  // With kGroupNotPlaced the number field holds the kind number. 0x872 and low byte 0x80 together
  // lead to the word 0x06087280 of uOmTest2162, and reading the unit back gives the same number.
  byClass.mClassLow = 0x80, byClass.mLife = 9;
  ASSERT_NE(cNetRecordObjModel::writeSpawn(record, sizeof(record), 0, byClass), 0u);
  ASSERT_TRUE(om().receiveSpawnRecord(record, sizeof(record)));
  uNoxModel* made = om().getEntryInfo(43)->mpUnit.get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getDTI(), &uOmTest2162::DTI);
  EXPECT_EQ(made->castTo<uObjModel>()->mLife, 9);
  EXPECT_EQ(cNetRecordObjModel::of(*made->castTo<uObjModel>()).mNo, 0x872);
  // A record whose spawn is refused leaves no forced id for the next unit.
  om().getSetList(0)->addSetInfo(new rLayout::SetInfo("uOmTest2162", new cSetInfoCoord));
  // Makes the spawn fail after the record itself has been accepted. The forced id 42 must be
  // withdrawn then, or the next unit made would take it.
  mMain.setSystemFlag(0x40000000);
  ASSERT_NE(cNetRecordObjModel::writeSpawn(record, sizeof(record), 0, {42, 0, 2}), 0u);
  EXPECT_FALSE(om().receiveSpawnRecord(record, sizeof(record)));
  EXPECT_EQ(om().mbIdRequest, 0);
  mMain.clearSystemFlag(0x40000000);
  EXPECT_NE(om().spawnFromSet(0, 2)->mWorkId, 42u);
}

TEST_F(ObjModelNet, CraftedRecordsChangeNothingWithOneDiagnosticEach) {
  addList(0, {"uOmTest2162", "uOmTest5"});
  ASSERT_TRUE(nettest::openRecordedSession(false));
  game().mMemberIndex = 1;
  game().mHostIndex = 0;
  game().mJoinMember = 2;  // present, but not the host
  constexpr u8 kNotPlaced = cNetRecordObjModel::kGroupNotPlaced;
  // mMember is the sender and mSize the length passed to the reader. mPatchAt is the offset of a
  // byte overwritten after writing, for values the writer's fields don't give; -1 leaves the
  // record as written.
  struct Case {
    const char* mName;
    u8 mMember;
    cNetRecordObjModel::Spawn mSpawn;
    size_t mSize;
    s32 mPatchAt = -1;
    u8 mPatch = 0;
    u8 mClassLow = 0x80;
  } cases[] = {
      {"short", 0, {5, 0, 0}, 40},
      {"empty", 0, {5, 0, 0}, 0},
      {"long", 0, {5, 0, 0}, 45},
      {"reserved header bits", 0, {5, 0, 0}, 44, 0, 0x21},
      {"another channel", 0, {5, 0, 0}, 44, 0, 0x30},
      {"another type", 0, {5, 0, 0}, 44, 3, 0x08},
      {"not the host", 2, {5, 0, 0}, 44},
      {"own member", 1, {5, 0, 0}, 44},
      {"absent member", 3, {5, 0, 0}, 44},
      {"work id 0", 0, {0, 0, 0}, 44},
      {"work id 256", 0, {256, 0, 0}, 44},
      {"zero bytes", 0, {5, 0, 0}, 44, 22, 1},
      {"position past 1e8", 0, {5, 0, 0}, 44, 27, 0x7f},
      {"yaw not finite", 0, {5, 0, 0}, 44, 39, 0xff},
      {"list not entered", 0, {5, 3, 0}, 44},
      {"list past 80", 0, {5, 200, 0}, 44},
      {"number past the list", 0, {5, 0, 2}, 44},
      {"negative number", 0, {5, 0, -1}, 44},
      {"placement not synced", 0, {5, 0, 1}, 44},
      {"class not synced", 0, {5, kNotPlaced, 5}, 44},
      {"no class of the id", 0, {5, kNotPlaced, 0x777}, 44},
      {"class of another kind byte", 0, {5, kNotPlaced, 0x872}, 44, -1, 0, 0x81},
      {"abstract class", 0, {5, kNotPlaced, 0x872}, 44, -1, 0, 0xfd},
      // The plain object's table has one action: checked before the unit is made.
      {"action past the placed class's table", 0, {5, 0, 0}, 44, 12, 1},
      {"action past the class's table", 0, {5, kNotPlaced, 0x872}, 44, 15, 0x01},
      {"negative action", 0, {5, 0, 0}, 44, 15, 0x80},
  };
  for (const Case& c : cases) {
    // Larger than the 44 bytes of a record, so the "long" case with 45 still reads inside the
    // buffer.
    u8 record[48] = {};
    cNetRecordObjModel::Spawn spawn = c.mSpawn;
    spawn.mClassLow = c.mClassLow;
    cNetRecordObjModel::writeSpawn(record, sizeof(record), c.mMember, spawn);
    // Offsets follow the record's layout: 3 is the type, 12-15 the action, 22 a byte that must be
    // zero, 27 the top byte of x. With 0x7f there, x is about 1.7e38, still finite but far past
    // 1e8.
    if (c.mPatchAt >= 0) record[c.mPatchAt] = c.mPatch;
    // 0xff in byte 39 alone gives 0xff000000, a large but finite number. With byte 38 also 0xff
    // the exponent bits are all ones and the fraction isn't zero, which makes a NaN.
    if (c.mPatchAt == 39) record[38] = 0xff;  // a NaN yaw
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(om().receiveSpawnRecord(record, c.mSize)) << c.mName;
    // Exactly one report for each refused record, neither silence nor one for every failed check.
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.mName;
    // The record must be refused before a unit is made, or made units would add up from case to
    // case.
    EXPECT_EQ(om().getUnitCount(), 0) << c.mName;
    EXPECT_EQ(om().mbIdRequest, 0) << c.mName;
  }
  // Starts at 1 because work id 0 means "none".
  for (s32 id = 1; id < om().getWorkIdNum(); ++id) EXPECT_EQ(om().getEntryInfo(id)->mpUnit.get(), nullptr) << id;
}

}  // namespace

namespace {

// Both objects stand at the same point, so only the id can decide which of them a query answers.
TEST_F(ObjModelKindTable, QueriesAnswerObjectsOfTheIdOnly) {
  om().mbActive = 1;
  uNoxModel* plain = om().create(&uOmTest5::DTI, 12, true, 0);
  uNoxModel* other = om().create(&uOmTest3::DTI, 12, true, 0);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(other, nullptr);
  plain->mPos = ZeVector3(10, 1, 3, 0.5f);
  other->mPos = ZeVector3(10, 1, 3, 0.5f);
  sUnit::get()->move();  // the units start: active, with their move bit
  om().move();
  const ZeVector3 at(10, 1, 3);
  s32 count = 0;
  EXPECT_EQ(om().findObject(5, 0xff, sWork::kSearchFirst, at, 0, 0, nullptr, nullptr, nullptr, 0, &count), plain);
  EXPECT_EQ(om().findObject(3, 0xff, sWork::kSearchFirst, at, 0, 0, nullptr, nullptr, nullptr, 0, &count), other);
  // No object has id 7, so the query gives null and doesn't fall back on another kind nearby.
  EXPECT_EQ(om().findObject(7, 0xff, sWork::kSearchFirst, at, 0, 0, nullptr, nullptr, nullptr, 0, &count), nullptr);

  // The box of half size 1 centred at (10, 1, 3): the reference at (10, 0, 0)
  // carries the local point (0, 0, 2) up by the half height, on by the half depth.
  uObjModel reference;
  reference.mPos = ZeVector3(10, 0, 0);
  const ZeVector3 half(1, 1, 1), local(0, 0, 2), none(0, 0, 0);
  // The centre is (10, 0 + 1, 0 + 2 + 1) = (10, 1, 3), exactly where both objects stand.
  EXPECT_EQ(om().findObjectAt(3, 0xff, 1, &reference, half, local, none), other);
  EXPECT_EQ(om().findObjectAt(5, 0xff, 1, &reference, half, local, none), plain);
  EXPECT_EQ(om().findObjectAt(5, 0xff, 0, &reference, half, local, none), nullptr) << "bit 0 off";
  // The box reaches from z = 2 to 4. The new position counts at once, without another move(),
  // because the query reads it from the unit.
  plain->mPos = ZeVector3(10, 1, 30, 0.5f);
  EXPECT_EQ(om().findObjectAt(5, 0xff, 1, &reference, half, local, none), nullptr) << "outside the box";
}

}  // namespace
