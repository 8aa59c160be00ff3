// The stage's hand-over to its neighbouring systems: each resource kind
// reaches the system that takes it (and only when it is of that system's
// class), the stage end gives every hold back; automatic effects by file
// name; link units offered each spawned unit; the task controller's entries
// and camera check; the tone-map event; the units the stage owns; and the
// byte-kept resources against bytes written by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/io/ZeMemoryStream.h"
#include "core/unit/sUnit.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/path/cAIPositionPickUp.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/ai/resource/rAIWayPoint.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "game/ai/toolkit/cAIWayPoint.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/flow/script/cFSMTaskCtrl.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/resource/rLinkUnit.h"
#include "game/flow/script/resource/rNoxBgmMap.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/resource/rSoundReverbTable.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/uFSMTask.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/base/sMessage.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/effect/uEfCamRain.h"
#include "game/view/effect/uEfPlRain.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/light/uItemLight.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/sNoxSoundMan.h"
#include "game/view/sound/uSoundSeGenerator.h"
#include "game/view/uNavMeshNodePickUp.h"
#include "platform/os/Clock.h"
#include "render/filter/uToneMapFilter.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"
#include "tests/game/flow/physics/PhysResourceTestSupport.h"
#include "tools/collision/SbcTestMeshes.h"
#include "tools/physics/PhysFixtures.h"

namespace {

// A stage whose camera controller the test sets.
class tuNbStage : public aStageBase {
  ZE_DTI_DECLARE(tuNbStage)
public:
  // Stores the bare pointer in the base's member. The test adds the same camera to the unit
  // manager itself, so the setter passes on no ownership.
  void setCameraCtrl(uCameraCtrl* camera) { mpCameraCtrl = camera; }
};
ZE_DTI_DEFINE(tuNbStage, aStageBase, 0, 0)

// A resource of any kind that no receiver takes as its own class.
class tuNbResource : public cResource {
  // The class stays tuNbResource whatever kind it reports, so a dispatch that trusted the
  // extension alone would be caught handing it to a system.
  ZE_DTI_DECLARE(tuNbResource)
public:
  const char* getExtension() override { return mKind; }
  // Borrowed pointer: the text must outlive the resource. The tests assign string literals.
  const char* mKind = "";
};
ZE_DTI_DEFINE(tuNbResource, cResource, 0, 0)

// A link record that takes every unit offered to it.
// A link of every unit (a class target of the unit base) that records what it is applied to.
class tuNbLink : public cLinkUnit {
  ZE_DTI_DECLARE(tuNbLink)
public:
  // Gives back a new record. The tests pass it to rLinkUnit::addRecord and never delete it
  // themselves.
  static tuNbLink* ofEveryUnit() {
    tuNbLink* link = new tuNbLink;
    link->addTarget(cLinkUnit::kClass, -1, -1);
    // The target has to be added first, because getLink(0) reads the entry that addTarget has just
    // made. The class is given by name, and the name "cUnit" makes it match units of any derived
    // class.
    link->getLink(0)->mName = "cUnit";
    return link;
  }
  // Changes nothing on the unit. Tests compare the recorded addresses, so the vector's length
  // shows how many offers were made and its entries show which units they were.
  void apply(cUnit* unit) override { mOffered.push_back(unit); }
  std::vector<cUnit*> mOffered;
};
ZE_DTI_DEFINE(tuNbLink, cLinkUnit, 0, 0)

template <class T>
T* makeResource(const char* path) {
  // The caller owns the one hold a new resource starts with, and each test ends it with release().
  // That is why a count of 1 in the checks below means that nobody but the test holds the
  // resource.
  T* resource = new T;
  std::strcpy(resource->mPath, path);
  return resource;
}

// Builds the real neighbouring systems around one stage. The tests hand the stage resources and
// units, then ask the systems what arrived. The systems are not passed to the stage: it finds them
// itself, so they have to exist before a dispatch. The camera controller is the exception and is
// set by the test that needs it.
struct NeighbourFixture : ::testing::Test {
  void SetUp() override {
    // The running test's name is part of the folder name, so fixture tests running at the same
    // time do not remove each other's files.
    mFolder = std::filesystem::temp_directory_path() /
              (std::string("gw_stageneighbours_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(mFolder);
    // Set before sApp is created, so the configuration path already points into the temporary
    // folder when the application and the main system come up.
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mFolder / "config.ini").string().c_str());
    mApp = std::make_unique<sApp>();
    mMain = std::make_unique<sNoxMain>();
    // The environment is shared by the whole process, so it starts from defaults before the one
    // pointer needed here is filled in.
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    mUnits = std::make_unique<sUnit>();
    mAI = std::make_unique<sAI>();
    mPathFinding = new cAIPathFinding("PATH_FINDING");
    mCosts = new cAINavMeshCostManager("COST");
    // The cost manager has to know the path finding module before a mesh is dispatched. The first
    // test relies on this when it expects exactly one refresh.
    mCosts->setPathFinding(mPathFinding);
    mWayPoint = new cAIWayPoint("WAYPOINT");
    mPickUp = new cAIPositionPickUp("PICKUP", mWayPoint, new cAIPositionEvaluationFuncList("Main", true));
    // The modules are handed to the AI system and the fixture never deletes them. The raw pointers
    // kept here are for looking at the modules while mAI lives.
    mAI->appendModule(mPathFinding);
    mAI->appendModule(mCosts);
    mAI->appendModule(mWayPoint);
    mAI->appendModule(mPickUp);
    mScenario = std::make_unique<sScenario>();
    mEffects = sNoxEffect::get();  // the main system's: it registers a settings item
    mLinker = std::make_unique<sLightLinker>();
    mCubeMaps = std::make_unique<sCubeMapInterp>();
    mMessages = std::make_unique<sMessage>();
    mSoundMan = std::make_unique<sNoxSoundMan>();
    mSound = std::make_unique<sNoxSound>();
    mStage = std::make_unique<tuNbStage>();
  }
  void TearDown() override {
    // Teardown runs in the reverse order of SetUp. The stage goes first, while the systems whose
    // resources it may still have to give back are alive.
    mStage.reset();
    mSound.reset();
    mSoundMan.reset();
    mMessages.reset();
    mCubeMaps.reset();
    mLinker.reset();
    mScenario.reset();
    mAI.reset();
    mUnits.reset();
    mMain.reset();
    mApp.reset();
    // Drops the pointer to mGameSys, a member of this fixture that is about to be destroyed, so
    // that no later test finds it in the shared environment.
    sInfoMan::env() = sInfoMan::Environment();
    // With an error code remove_all reports a failure instead of throwing, so a file that cannot
    // be deleted does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  // Lets the unit manager delete what was killed.
  void settleUnits() {
    for (int i = 0; i < 3; ++i) mUnits->move();
  }

  // Declared before mScopedClock, which takes a reference to it. Members are built in this order
  // and destroyed in reverse, so the clock outlives its scope object and the systems below.
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  std::filesystem::path mFolder;
  cGameSys mGameSys;
  std::unique_ptr<sApp> mApp;
  std::unique_ptr<sNoxMain> mMain;
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sAI> mAI;
  cAIPathFinding* mPathFinding = nullptr;
  cAINavMeshCostManager* mCosts = nullptr;
  cAIWayPoint* mWayPoint = nullptr;
  cAIPositionPickUp* mPickUp = nullptr;
  std::unique_ptr<sScenario> mScenario;
  // Borrowed from sNoxEffect::get() and therefore not reset in TearDown.
  sNoxEffect* mEffects = nullptr;
  std::unique_ptr<sLightLinker> mLinker;
  std::unique_ptr<sCubeMapInterp> mCubeMaps;
  std::unique_ptr<sMessage> mMessages;
  std::unique_ptr<sNoxSoundMan> mSoundMan;
  std::unique_ptr<sNoxSound> mSound;
  std::unique_ptr<tuNbStage> mStage;
};

using StageNeighbours = NeighbourFixture;

// Table driven: each row gives a kind, a resource of the matching class and a function that lists
// the present holders. The same rows serve twice, first to check that each resource arrived and
// then that each hold was given back.
TEST_F(StageNeighbours, EachKindReachesItsSystemAndReleaseGivesItBack) {
  uCameraCtrl* camera = new uCameraCtrl();
  ASSERT_TRUE(mUnits->addUnit(aStageBase::kCameraCtrlLine, camera));
  mStage->setCameraCtrl(camera);

  rLinkUnit* links = makeResource<rLinkUnit>("stage\\s000\\soft\\s000");
  links->addRecord(tuNbLink::ofEveryUnit());
  links->addRecord(tuNbLink::ofEveryUnit());

  // The stage number is 0 before load: the stage's own paths are those of "s000".
  struct Case {
    const char* mName;
    cResource* mpResource;
    // Asks the systems anew on each call. The length of the result is also the number of holds the
    // stage's dispatch is expected to add.
    std::function<std::vector<cResource*>()> mHeld;
  } cases[] = {
      {"nav", makeResource<rNavigationMesh>("stage\\s000\\soft\\s000"),
       [&] { return std::vector<cResource*>{mPathFinding->getNavigationMesh()}; }},
      {"way", makeResource<rAIWayPoint>("stage\\s000\\soft\\s000"),
       [&] { return std::vector<cResource*>{mWayPoint->getWayPoint()}; }},
      {"ahc", makeResource<rAHCamera>("stage\\s000\\soft\\s000"),
       [&] { return std::vector<cResource*>{camera->getStageCameraList()}; }},
      {"aef", makeResource<rAHEffect>("stage\\s000\\soft\\s000"),
       [&] {
         // This kind has two receivers, the effect system and the light linker, so its count must
         // reach 1 + 2 = 3, where a kind with one receiver reaches 2.
         return std::vector<cResource*>{mEffects->getStageEffectList(), mLinker->getAHEffResource()};
       }},
      {"seg", makeResource<rSoundSeGenerator>("sound\\seg\\s000"),
       [&] { return std::vector<cResource*>{mStage->getSeGenerator()->getGenerator()}; }},
      {"stq", makeResource<rSoundStreamRequest>("sound\\bgm\\s000_radio"),
       [&] { return std::vector<cResource*>{mMessages->getVoiceResource()}; }},
      {"cmi", makeResource<sCubeMapInterp::rCubeMapInterp>("stage\\s000\\soft\\s000"),
       [&] { return std::vector<cResource*>{mCubeMaps->getResource()}; }},
      {"lnk", makeResource<sLightLinker::rLightLinker>("stage\\s000\\LightLnk\\s000"),
       [&] { return std::vector<cResource*>{mLinker->getLinkResource()}; }},
      {"bgm", makeResource<rNoxBgmMap>("sound\\bgm\\s000"),
       [&] { return std::vector<cResource*>{mSoundMan->getBgmMap()}; }},
      {"rvt", makeResource<rSoundReverbTable>("sound\\rvt\\s000"),
       [&] { return std::vector<cResource*>{mSound->getAreaTable()}; }},
      {"lku", links,
       [&] { return std::vector<cResource*>{mStage->getLinkUnitNum() == 2 ? links : nullptr}; }},
  };
  for (Case& c : cases) {
    // Guards the table itself: a row whose class reports another extension would test the wrong
    // route.
    ASSERT_STREQ(c.mpResource->getExtension(), c.mName);
    mStage->dispatchResource(c.mpResource);
    // The link unit row has no getter to compare with, so its function gives back the resource
    // when both records were taken, and null, which fails here, for any other number.
    for (cResource* held : c.mHeld()) EXPECT_EQ(held, c.mpResource) << c.mName;
    EXPECT_EQ(c.mpResource->mRefCount, s32(1 + c.mHeld().size())) << c.mName;
  }
  EXPECT_EQ(mStage->getUnplacedCount(), 0u);
  // The navigation-mesh cost manager was told to refresh for the new mesh.
  EXPECT_EQ(mCosts->getRefreshCount(), 1u);

  // Read before the release, so that the check below can tell the same list kept from a new one
  // put in its place.
  cAIPositionEvaluationFuncList* functions = mPickUp->getEvaluationFuncList();
  mStage->releaseNeighbours();
  EXPECT_FALSE(mPathFinding->hasGraph());
  EXPECT_EQ(mWayPoint->getWayPoint(), nullptr);
  EXPECT_EQ(mPickUp->getEvaluationFuncList(), functions);  // kept for the next stage
  EXPECT_EQ(mStage->getLinkUnitNum(), 0u);
  EXPECT_EQ(mLinker->getLinkResource(), nullptr);
  // The radio voices leave with a stop of all their requests; the queued
  // stop holds them until the sound system's next step.
  EXPECT_EQ(mMessages->getVoiceResource(), nullptr);
  // The sound system may be absent, hence the test for null. When it is there, this step lets go
  // of the stopped voice list. Without it the "stq" row could still show an extra hold in the loop
  // below.
  if (sSoundN* sound = sSoundN::get()) sound->move();
  // By now the test's own hold is the last one, so release() is the final use of each resource.
  for (Case& c : cases) {
    EXPECT_EQ(c.mpResource->mRefCount, 1) << c.mName;
    c.mpResource->release();
  }
}

TEST_F(StageNeighbours, ScenarioListsAreBuiltByTheScenarioSystem) {
  rScenario* list = makeResource<rScenario>("stage\\s000\\soft\\s000_sce");
  mStage->dispatchResource(list);
  EXPECT_NE(mScenario->getAHList(0), nullptr);  // kind 0: "sce"
  EXPECT_EQ(mStage->getUnplacedCount(), 0u);
  // In versus only a list inside the mode's folder is built.
  mGameSys.mPlayMode = cGameSys::kModeVersus;
  // The file name alone would make this a valid list. What rules it out is the folder, so slot 1
  // must stay empty although slot 0 was filled from the same folder before the mode changed.
  rScenario* outside = makeResource<rScenario>("stage\\s000\\soft\\s000_door");
  mStage->dispatchResource(outside);
  EXPECT_EQ(mScenario->getAHList(1), nullptr);
  list->release();
  outside->release();
}

// Both ways of being refused end alike: the unplaced count goes up by one and the resource gains
// no hold.
TEST_F(StageNeighbours, WrongClassOrAbsentSystemIsCountedNotTaken) {
  // Every kind with a receiver of its own class, under a class that is not it.
  const char* kinds[][2] = {
      {"nav", "stage\\s000\\soft\\s000"},
      {"way", "stage\\s000\\soft\\s000"},
      {"sce", "stage\\s000\\soft\\s000_sce"},
      {"ahc", "stage\\s000\\soft\\s000"},
      {"aef", "stage\\s000\\soft\\s000"},
      {"efl", "effect\\auto\\s000_cf"},
      {"seg", "sound\\seg\\s000"},
      {"stq", "sound\\bgm\\s000_radio"},
      {"cmi", "stage\\s000\\soft\\s000"},
      {"lnk", "stage\\s000\\soft\\s000"},
      {"hkx", "stage\\s000\\soft\\s000"},
      {"lku", "stage\\s000\\soft\\s000"},
      {"glp", "stage\\s000\\soft\\s000"},
      {"bgm", "sound\\bgm\\s000"},
      {"rvt", "sound\\rvt\\s000"},
  };
  std::vector<tuNbResource*> held;
  for (auto& [kind, path] : kinds) {
    // The paths have the form the real classes use, so the class is the one thing wrong with each
    // resource.
    tuNbResource* resource = makeResource<tuNbResource>(path);
    resource->mKind = kind;
    mStage->dispatchResource(resource);
    held.push_back(resource);
  }
  // One count for each of the 15 rows. The two checks after it confirm that the effect list row
  // made no units and that the "glp" row left no goal position behind.
  EXPECT_EQ(mStage->getUnplacedCount(), u32(std::size(kinds)));
  EXPECT_EQ(mStage->getAutoEffectNum(), 0u);
  EXPECT_EQ(mStage->getGoalPos(), nullptr);
  for (tuNbResource* resource : held) {
    EXPECT_EQ(resource->mRefCount, 1) << resource->getPath();
    resource->release();
  }

  // The right class with its system gone (or no camera controller) is counted too.
  mCubeMaps.reset();
  // Destroys the system early. TearDown resets the same pointer again, which does nothing once it
  // is empty.
  mSound.reset();
  // The third one fails for a different reason: this test never calls setCameraCtrl, so there is
  // no controller to take the camera list.
  cResource* right[] = {makeResource<sCubeMapInterp::rCubeMapInterp>("stage\\s000\\soft\\s000"),
                        makeResource<rSoundReverbTable>("sound\\rvt\\s000"),
                        makeResource<rAHCamera>("stage\\s000\\soft\\s000")};
  for (cResource* resource : right) mStage->dispatchResource(resource);
  // The counter runs on from the first half: 15 wrong classes and 3 absent receivers make 18.
  EXPECT_EQ(mStage->getUnplacedCount(), u32(std::size(kinds) + std::size(right)));
  for (cResource* resource : right) {
    EXPECT_EQ(resource->mRefCount, 1) << resource->getExtension();
    resource->release();
  }
}

// The end of the file name chooses the unit's class, its mode or player, and how many units are
// made, but only under effect\auto. A name ending in "_cfrain" also contains "_cf", and the rows
// keep the two apart: the first must give the rain class and not the plain camera one.
TEST_F(StageNeighbours, AutomaticEffectsByFileName) {
  struct Case {
    const char* mPath;
    const ZeDTI* mpClass;  // null: no unit
    u32 mCount;
    u32 mLine;
    s32 mMode;  // -1: no mode
  } cases[] = {
      {"effect\\auto\\s000_cfrain", &uEfCamRain::DTI, 2, 20, 0},
      {"effect\\auto\\s000_clrain", &uEfCamRain::DTI, 2, 20, 1},
      {"effect\\auto\\s000_cf", &uEfCam::DTI, 2, 20, 0},
      {"effect\\auto\\s000_cl", &uEfCam::DTI, 2, 20, 1},
      {"effect\\auto\\s000_pl1", &uEfPlRain::DTI, 1, 19, -1},
      {"effect\\auto\\s000_fog", &uNoxEffect::DTI, 1, 20, -1},
      {"effect\\s000\\s000_cfrain", nullptr, 0, 0, -1},  // not an automatic list
  };
  for (const Case& c : cases) {
    rEffectList* list = makeResource<rEffectList>(c.mPath);
    // Units of earlier rows stay in the stage, so each row's units start at this index. The second
    // row, for example, finds 2 units already there and checks indices 2 and 3.
    const u32 before = mStage->getAutoEffectNum();
    mStage->dispatchResource(list);
    ASSERT_EQ(mStage->getAutoEffectNum(), before + c.mCount) << c.mPath;
    for (u32 i = 0; i < c.mCount; ++i) {
      cUnit* unit = mStage->getAutoEffect(before + i);
      ASSERT_NE(unit, nullptr) << c.mPath;
      // Compares the exact class, so a unit of a derived class would not pass.
      EXPECT_EQ(unit->getDTI(), c.mpClass) << c.mPath;
      EXPECT_EQ(unit->getMoveLine(), c.mLine) << c.mPath;
      EXPECT_TRUE(unit->isFix()) << c.mPath;
      EXPECT_EQ(static_cast<uEffectVFR*>(unit)->getEffectList(), list) << c.mPath;
      if (c.mCount == 2) {
        // The first of the pair must have view value 1 and the second 2, so neither viewport is
        // served twice.
        EXPECT_EQ(unit->getTransView(), i + 1u) << c.mPath;  // one per viewport
      }
      // castTo gives null for a unit of another class, so each of these blocks runs only for the
      // rows it concerns.
      if (uEfCamRain* rain = unit->castTo<uEfCamRain>()) {
        EXPECT_EQ(s32(rain->mCamMode), c.mMode) << c.mPath;
      }
      if (uEfCam* cam = unit->castTo<uEfCam>()) {
        EXPECT_EQ(s32(cam->mCamMode), c.mMode) << c.mPath;
      }
      if (uEfPlRain* rain = unit->castTo<uEfPlRain>()) {
        EXPECT_EQ(rain->mPlayer, 1);
        EXPECT_TRUE(rain->isForceUpdate());
        EXPECT_EQ(rain->getParent(), nullptr);  // no player yet: it stands free
      }
    }
    // Each unit holds the list once: 3 for a pair, 2 for a single unit, and still 1 for the row
    // outside the automatic folder.
    EXPECT_EQ(list->mRefCount, s32(1 + c.mCount)) << c.mPath;
    list->release();
  }
  // Handles have to be collected before the release empties the stage's list. Unlike raw pointers,
  // they can still be asked after the units are deleted, and then give null.
  std::vector<cUnitHandle> units;
  for (u32 i = 0; i < mStage->getAutoEffectNum(); ++i) units.push_back(mStage->getAutoEffect(i));
  mStage->releaseNeighbours();
  EXPECT_EQ(mStage->getAutoEffectNum(), 0u);
  settleUnits();
  for (const cUnitHandle& unit : units) EXPECT_EQ(unit.get(), nullptr);
}

TEST_F(StageNeighbours, LinkUnitsAreOfferedEverySpawnedUnitUntilRelease) {
  rLinkUnit* links = makeResource<rLinkUnit>("stage\\s000\\soft\\s000");
  tuNbLink* record = tuNbLink::ofEveryUnit();
  links->addRecord(record);
  // Of the three records only two are links, so the stage must count 2.
  links->addRecord(new cFSMOrder);  // not a link record: skipped
  links->addRecord(tuNbLink::ofEveryUnit());
  mStage->dispatchResource(links);
  mStage->dispatchResource(links);  // the same list twice is kept once
  ASSERT_EQ(mStage->getLinkUnitNum(), 2u);
  // One hold is the test's and one the stage's. A second dispatch that took another hold would
  // show 3 here.
  EXPECT_EQ(links->mRefCount, 2);
  // The stage applies its own copies, not the resource's records.
  tuNbLink* first = mStage->getLinkUnit(0)->castTo<tuNbLink>();
  tuNbLink* second = mStage->getLinkUnit(1)->castTo<tuNbLink>();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, record);
  ASSERT_EQ(first->getTargetCount(), 1u);
  // The copy must carry the target and its class name along, or it would match no unit when one is
  // offered.
  EXPECT_STREQ(first->getLink(0)->mName.getText(), "cUnit");
  // Lives on the stack and is never added to the unit manager, so offering it must not hand over
  // its ownership.
  uItemLight unit;
  mStage->dispatchUnitToFsm(&unit);
  // Null is accepted and ignored, which is why the size checked next is still 1.
  mStage->dispatchUnitToFsm(nullptr);
  ASSERT_EQ(first->mOffered.size(), 1u);
  EXPECT_EQ(first->mOffered[0], &unit);
  EXPECT_EQ(second->mOffered.size(), 1u);
  EXPECT_TRUE(record->mOffered.empty());
  mStage->releaseNeighbours();
  EXPECT_EQ(mStage->getLinkUnitNum(), 0u);
  mStage->dispatchUnitToFsm(&unit);
  // Only the resource's own record is looked at here: first and second point to the stage's
  // copies, which must not be used after the release.
  EXPECT_TRUE(record->mOffered.empty());
  EXPECT_EQ(links->mRefCount, 1);
  links->release();
}

// An entry is found by its three keys and its flag together, and taking it removes it. An entry
// may also name an owner effect and stays valid only while that effect lives and shows the list it
// had when the entry was added. Stale entries are cleared during the next addTaskEntry.
TEST_F(StageNeighbours, TaskEntriesAreTakenByAllKeysAndDroppedWithTheirEffect) {
  uNoxEffect* effect = new uNoxEffect;
  ASSERT_TRUE(mUnits->addUnit(20, effect));
  rEffectList* shown = makeResource<rEffectList>("effect\\a");
  rEffectList* other = makeResource<rEffectList>("effect\\b");
  effect->setEffectList(shown);
  // Only the addresses matter: they tell which entry was returned.
  int payload[3] = {};
  mStage->addTaskEntry(1, 2, 300, 4, &payload[0], nullptr);
  mStage->addTaskEntry(1, 2, 300, 5, &payload[1], effect);
  // Each key must match: a different flag, third, first or second key takes nothing.
  EXPECT_EQ(mStage->takeTaskEntry(1, 2, 300, 6), nullptr);
  EXPECT_EQ(mStage->takeTaskEntry(1, 2, 301, 4), nullptr);
  EXPECT_EQ(mStage->takeTaskEntry(0, 2, 300, 4), nullptr);
  EXPECT_EQ(mStage->takeTaskEntry(1, 3, 300, 4), nullptr);
  EXPECT_EQ(mStage->takeTaskEntry(1, 2, 300, 4), &payload[0]);
  EXPECT_EQ(mStage->takeTaskEntry(1, 2, 300, 4), nullptr);  // taken once
  // The owner effect shows another list now: the next addition drops its entry.
  effect->setEffectList(other);
  mStage->addTaskEntry(9, 9, 9, 9, &payload[2], nullptr);
  // Three entries were added. The one with flag 4 was taken and the one with flag 5 was dropped,
  // so just the new one remains.
  EXPECT_EQ(mStage->getTaskCtrl()->getEntryNum(), 1u);
  EXPECT_EQ(mStage->takeTaskEntry(1, 2, 300, 5), nullptr);
  // An entry whose owner effect is deleted goes the same way.
  effect->setEffectList(shown);
  mStage->addTaskEntry(1, 2, 300, 5, &payload[1], effect);
  effect->kill();
  // The kill has to be carried out by the unit manager first. The addition after it then meets an
  // entry whose owner is really gone.
  settleUnits();
  mStage->addTaskEntry(7, 7, 7, 7, &payload[2], nullptr);
  EXPECT_EQ(mStage->takeTaskEntry(1, 2, 300, 5), nullptr);
  mStage->postTaskText("open", 3, -4);
  EXPECT_EQ(mStage->getTaskCtrl()->getPostedText(), "open");
  // Word 1 is the second of the two numbers posted with the text.
  EXPECT_EQ(mStage->getTaskCtrl()->getPostedWord(1), -4);
  mStage->releaseNeighbours();
  EXPECT_EQ(mStage->getTaskCtrl()->getEntryNum(), 0u);
  shown->release();
  other->release();
}

TEST_F(StageNeighbours, TaskCameraBusyOnlyWhileATaskOrderRunsItsCamera) {
  cFSMTaskCtrl* tasks = mStage->getTaskCtrl();
  // This task keeps an order that never runs a camera, so the answer has to come from looking at
  // more than the first task.
  uFSMTask* walk = tasks->addTask();
  walk->mpOrder = new cFSMOrder(walk);
  uFSMTask* cam = tasks->addTask();
  cam->mpOrder = new cFSMOrder(cam);
  EXPECT_FALSE(mStage->isTaskCameraBusy());
  cam->mpOrder->mCameraState = cFSMOrder::kCameraRunning;
  EXPECT_TRUE(mStage->isTaskCameraBusy());
  cam->mpOrder->mCameraState = cFSMOrder::kCameraEnded;
  EXPECT_FALSE(mStage->isTaskCameraBusy());
  cam->mpOrder->mCameraState = cFSMOrder::kCameraRunning;
  // The units are not settled afterwards, so the task still exists and its order still says the
  // camera is running. The answer must therefore come from the kill itself.
  cam->kill();  // a task being killed runs no camera
  EXPECT_FALSE(mStage->isTaskCameraBusy());
  mStage->releaseNeighbours();
  EXPECT_EQ(tasks->getTaskUnitNum(), 0u);
}

TEST_F(StageNeighbours, SoundGeneratorStepsWithTheStageAndResets) {
  rSoundSeGenerator* generator = makeResource<rSoundSeGenerator>("sound\\seg\\s000");
  // Made before a generator is dispatched. The count of 3 after the loop shows that this call was
  // not counted, although four steps were made in all.
  mStage->stepNeighbours(1.0f / 30);  // nothing held: nothing stepped
  mStage->dispatchResource(generator);
  for (int i = 0; i < 3; ++i) mStage->stepNeighbours(1.0f / 30);
  EXPECT_EQ(mStage->getSeGenerator()->getStepCount(), 3u);
  mStage->getSeGenerator()->setGenerator(nullptr);  // null resets
  EXPECT_EQ(mStage->getSeGenerator()->getStepCount(), 0u);
  // The reset also gives back the hold, so the test's own is left.
  EXPECT_EQ(generator->mRefCount, 1);
  generator->release();
}

TEST_F(StageNeighbours, ToneMapAverageClearedOnTheFirstFilterOfEachLine) {
  // Lines 4 and 5 each hold one; line 4 holds a second one, behind the first.
  uToneMapFilter* filters[3] = {new uToneMapFilter, new uToneMapFilter, new uToneMapFilter};
  const u32 lines[3] = {4, 5, 4};
  for (u32 i = 0; i < 3; ++i) {
    ASSERT_TRUE(mUnits->addUnit(lines[i], filters[i]));
    filters[i]->mClearMask = 0;  // the first draw's clear already consumed
  }
  // The first filter is read from the line and not assumed to be filters[0], so the test does not
  // depend on which end addUnit inserts at.
  cUnit* first = mUnits->getLine(4)->getTop();
  EXPECT_EQ(mStage->clearToneMapAverage(), 2u);
  // "ClearAverage" is a one-argument event: it requests the clear (bit 0).
  for (uToneMapFilter* filter : filters) {
    const bool cleared = filter == first || filter == filters[1];
    EXPECT_EQ(filter->mClearMask, cleared ? 1u : 0u);
  }
}

// The stage keeps one unit of each sort. Spawning again first gives up the old one, then kills it,
// and returns a new unit.
TEST_F(StageNeighbours, OwnedUnitsOnTheirLinesReplaceTheOldOne) {
  struct Case {
    std::function<cUnit*()> mSpawn;
    const ZeDTI* mpClass;
    u32 mLine;
  } cases[] = {
      {[&] { return mStage->spawnItemLight(); }, &uItemLight::DTI, 29},
      {[&] { return mStage->spawnNavPickUp(); }, &uNavMeshNodePickUp::DTI, 7},
  };
  for (const Case& c : cases) {
    cUnit* first = c.mSpawn();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getDTI(), c.mpClass);
    EXPECT_EQ(first->getMoveLine(), c.mLine);
    EXPECT_TRUE(first->isFix());
    if (uItemLight* light = first->castTo<uItemLight>()) {
      EXPECT_EQ(light->mColor.z, 1.5f);
      EXPECT_EQ(light->mColor.w, 1.0f);
      // Masked so that only bits 27 and 11 are required. Other flags may have any value.
      EXPECT_EQ(light->mFlags & 0x8000800u, 0x8000800u);
      EXPECT_EQ(light->mGroup, 2048u);
    }
    cUnitHandle old = first;
    cUnit* second = c.mSpawn();
    ASSERT_NE(second, nullptr);
    // The raw pointer may still be read here because a killed unit is deleted only when the
    // manager moves. After settleUnits the handle has to be used instead.
    EXPECT_FALSE(first->isFix());  // given up before it was killed
    settleUnits();
    EXPECT_EQ(old.get(), nullptr);
  }
}


// The stage finds its state machines by the name the resource carries.
TEST_F(StageNeighbours, StateMachinesFoundByTheirName) {
  // Neither file name resembles the machine's name, so a search by path could not succeed.
  rAIFSM* machines[2] = {makeResource<rAIFSM>("stage\\s000\\soft\\fix_a"),
                         makeResource<rAIFSM>("stage\\s000\\soft\\b")};
  machines[0]->setFSMName("doorFsm");
  machines[1]->setFSMName("gateFsm");
  for (rAIFSM* machine : machines) mStage->dispatchResource(machine);
  EXPECT_EQ(mStage->findFsmResource("gateFsm"), machines[1]);
  EXPECT_EQ(mStage->findFsmResource("doorFsm"), machines[0]);
  // The whole name has to match: "door" is only the beginning of "doorFsm".
  EXPECT_EQ(mStage->findFsmResource("door"), nullptr);
  // Ends the stage as a whole instead of calling releaseNeighbours, and this too must give back
  // the hold on each machine.
  mStage->end();
  for (rAIFSM* machine : machines) {
    EXPECT_EQ(machine->mRefCount, 1);
    machine->release();
  }
}

// Outside the fixture: a physics system of its own on the default heaps, as
// the physics tests make it, without the main system's sized heaps.
TEST(StageNeighbourPhysics, PackfileBecomesTheStageWorldUntilRelease) {
  // The physics reports are muted for the whole test, and the loop at the end turns them on again.
  for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  {
    // The inner block destroys the stage and then the physics system, in reverse order of
    // declaration, before the reports are turned on again.
    sNoxHavok havok;
    havok.init();
    auto stage = std::make_unique<tuNbStage>();
    rHkCollision* packfile = makeResource<rHkCollision>("stage\\s000\\hkx\\s000");
    ASSERT_TRUE(physLoad(*packfile, physfixtures::statics(SbcTestMeshes::floor()).write()));
    stage->dispatchResource(packfile);
    EXPECT_EQ(havok.getStageCollision(), packfile);
    EXPECT_GT(havok.getStageBodyCount(), 0u);
    EXPECT_EQ(stage->getUnplacedCount(), 0u);
    // A packfile that does not parse adds nothing and is counted.
    rHkCollision* broken = makeResource<rHkCollision>("stage\\s000\\hkx\\bad");
    // Loading succeeds because the bytes are merely kept. That they are no packfile shows only at
    // the dispatch, which must then count the resource and take no hold.
    ASSERT_TRUE(physLoadText(*broken, "not a packfile"));
    stage->dispatchResource(broken);
    EXPECT_EQ(stage->getUnplacedCount(), 1u);
    stage->releaseNeighbours();
    EXPECT_EQ(havok.getStageCollision(), nullptr);
    EXPECT_EQ(havok.getStageBodyCount(), 0u);
    EXPECT_EQ(packfile->mRefCount, 1);
    EXPECT_EQ(broken->mRefCount, 1);
    packfile->release();
    broken->release();
    havok.shutdown();
  }
  for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, false);
}

}  // namespace
