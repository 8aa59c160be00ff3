// The enemy manager: spawn serials, placements and scripted spawns with the
// co-op rules, attack slots, counters and holders, the army wait, the
// per-view level of detail, the token exchange, the death report, the water
// splash and the game-flow 12 record.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sound/sNoxSound.h"
#include "sound/rSoundRequest.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/camera/uCameraCtrl.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/pawn/work/ResourceRowFiles.h"
#include "tests/game/net/RecordingSessionManager.h"

// An enemy of the kind id 0x63, whose water splash never plays.
class uEnemyTestNoSplash : public uEnemy {
  ZE_DTI_DECLARE(uEnemyTestNoSplash)
public:
  uEnemyTestNoSplash() = default;
};
ZE_DTI_DEFINE(uEnemyTestNoSplash, uEnemy, 0, 0x03006380)

// An enemy that needs two further consecutive work ids.
class uEnemyTestTriple : public uEnemy {
  ZE_DTI_DECLARE(uEnemyTestTriple)
public:
  // A triple takes its own work id plus two more, so its run is three entries long. The game-flow
  // 12 guest test uses this to ask for a run that starts on the table's last entry.
  uEnemyTestTriple() { mExtraIdNum = 2; }
};
ZE_DTI_DEFINE(uEnemyTestTriple, uEnemy, 0, 0x0300FE80)

namespace {

// Members are initialised in declaration order before the constructor body runs, so the body can
// already use mRoot, mMain and mEnemy. A new member that needs the game's systems has to be
// declared after mMain.
struct EnemyWorld : ::testing::Test {
  EnemyWorld() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // The enemies made here reach init when the unit manager moves.
    pawntest::writeUnreadableRows(uEm10::DTI);
    // A fixed seed makes each test draw the same random numbers on each run. The tests still check
    // ranges or "any player" where a draw decides, so they don't depend on the sequence itself.
    const u32 seed[4] = {1, 2, 3, 4};
    ZeRandom::setState(seed);
    // Deaths are reported only while the manager is active, so the flag is raised here and the
    // death test lowers it for one move.
    mEnemy.mbActive = 1;
    // One mEnemy.move() therefore counts as half a second. The army wait tests rely on it: 31
    // moves are 15.5 s, the first step past 15 s.
    sFps::get()->mDeltaSec = 0.5f;
    // Member index and host index are equal, so this machine is the host unless a test changes
    // them. Tests that act as a guest may leave their index behind, because it is set again here.
    sys().mMemberIndex = 0;
    sys().mHostIndex = 0;
  }
  ~EnemyWorld() override {
    // The destructor body runs before the members are destroyed, so the views let go of the tests'
    // cameras while mMain still exists.
    for (u32 v = 0; v < sNoxCamera::kViewNum; ++v) sNoxCamera::get()->setView(v, nullptr, false);
  }

  static cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  // Makes a living enemy standing still at pos. It has its serial at once, but searches and the
  // live list see it only after the manager's next update or move.
  uEm10* makeEm10(const ZeVector3& pos = ZeVector3(0, 0, 0)) {
    auto* em = static_cast<uEm10*>(mEnemy.create(&uEm10::DTI, sEnemy::kMoveLine, true, 0));
    em->mLife = 100;
    em->mPos = pos;
    // With both positions equal the enemy has crossed nothing. The water tests set mPrevPos.y
    // afterwards to make it come down through the plane.
    em->mPrevPos = pos;
    em->mBoundSphere = ZeVector4(pos.x, pos.y, pos.z, 10.0f);
    return em;
  }
  // Going through the player manager puts the unit in a player slot. Attack slots and claims need
  // that: a uPlayer made with new and merely added to the unit manager is refused by both.
  uPlayer* makePlayer(s32 slot, const ZeVector3& pos = ZeVector3(0, 0, 0)) {
    uPlayer* p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mPos = pos;
    return p;
  }
  // A play camera at the origin looking along +z, shown in view `view`.
  uCameraCtrl* makeView(u32 view, bool scope = false) {
    auto* cam = new uCameraCtrl;
    sUnit::get()->addUnit(uCameraCtrl::kMoveLine, cam);
    cam->mCameraPos = ZeVector3(0, 0, 0);
    cam->mTargetPos = ZeVector3(0, 0, 100);
    cam->mNearPlane = 1.0f;
    // The farthest enemy in the detail tests stands at 9000, so none drops out of view because of
    // the far plane.
    cam->mFarPlane = 100000.0f;
    cam->mFov = 60.0f;
    cam->mbScope[1] = scope ? 1 : 0;
    // The pose is the test's: the controller's own frames leave it alone.
    cam->mbSuspended = true;
    // The controller is suspended, so nothing else rebuilds the frustum from the pose set above. A
    // test that turns the camera later has to call this again, as the scope test does for its rear
    // view.
    cam->updateFrustum();
    sNoxCamera::get()->setView(view, cam, true);
    return cam;
  }
  // A placement list "em<nn>" of the given records, entered in the manager.
  rLayout* enterList(const char* path, std::vector<std::pair<const char*, cSetInfo*>> records) {
    // The position of a record in the vector becomes its placement number, and the two digits in
    // the path become the list (group) number. "em04.lot" with two records gives placements (4, 0)
    // and (4, 1).
    auto* layout = new rLayout;
    layout->setPath(path);
    for (auto& [name, info] : records) layout->addSetInfo(new rLayout::SetInfo(name, info));
    mEnemy.entrySetList(layout);
    // Drops the reference held here once the manager has had its chance to take the list. The
    // pointer returned below is therefore no owning reference, and the tests ignore it.
    layout->release();
    return layout;
  }
  // jumpInit decides what spawnAll does with the placement. With the default 0 it is left alone at
  // stage start, so such a placement has to be spawned by number.
  static cSetInfoEnemy* enemyInfo(u32 jumpInit = 0) {
    auto* info = new cSetInfoEnemy;
    info->mJumpInit = jumpInit;
    return info;
  }

  // The manual clock has to be declared before the scoped one that refers to it, so that it is
  // built first and destroyed last.
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  gametest::ModelRoot mRoot;
  sNoxMain mMain;
  sEnemy& mEnemy = *sEnemy::get();
};

using EnemySpawn = EnemyWorld;
using EnemyAttack = EnemyWorld;
using EnemyGroup = EnemyWorld;
using EnemyLod = EnemyWorld;
using EnemyWater = EnemyWorld;

// ---- Spawning

TEST_F(EnemySpawn, SerialRunsFromOneTo255AndWrapsToOne) {
  // 257 units are two more than there are serials. Units 0 to 254 get 1 to 255, unit 255 gets 1
  // again and unit 256 gets 2, so 0 is skipped at the wrap.
  std::vector<uEm10*> units;
  for (int i = 0; i < 257; ++i) units.push_back(makeEm10());
  for (int i = 0; i < 255; ++i) ASSERT_EQ(units[size_t(i)]->mSpawnSerial, u32(i + 1)) << i;
  EXPECT_EQ(units[255]->mSpawnSerial, 1u);
  EXPECT_EQ(units[256]->mSpawnSerial, 2u);
  EXPECT_EQ(mEnemy.getSpawnSerial(), 2);
  // A refused creation must not use up a serial, so the last one given is still 2 afterwards.
  EXPECT_EQ(mEnemy.create(&uPlayer::DTI, sEnemy::kMoveLine, true, 0), nullptr) << "not an enemy class";
  EXPECT_EQ(mEnemy.getSpawnSerial(), 2);
  // The created units join the live list here; findBySerial looks there.
  mEnemy.update();
  EXPECT_EQ(mEnemy.findBySerial(200), units[199]);
  EXPECT_EQ(mEnemy.findBySerial(1), units[0]) << "the first in list order";
  // Clearing puts the last serial back to 0, which no unit carries, so the next enemy starts again
  // at 1.
  mEnemy.clear();
  EXPECT_EQ(mEnemy.getSpawnSerial(), 0);
  EXPECT_EQ(makeEm10()->mSpawnSerial, 1u);
}

TEST_F(EnemySpawn, SearchKeepsToEnemiesOfTheDefaultKinds) {
  auto* other = static_cast<uEnemy*>(mEnemy.create(&uEnemyTestNoSplash::DTI, sEnemy::kMoveLine, true, 0));
  uEm10* em = makeEm10(ZeVector3(0, 0, 500));
  // The excluded kind is put nearer than the Em10, so a nearest search tells by its result whether
  // the kind list was applied: 100 wins without it, 500 with it.
  other->mPos = ZeVector3(0, 0, 100);
  other->setState(cUnit::kStateActive);
  em->setState(cUnit::kStateActive);
  mEnemy.update();
  sWork::SearchParam param;
  param.mFlags = sWork::kSearchNearest;
  EXPECT_EQ(mEnemy.searchEnemy(param), other) << "without 0x40 the kind list is not applied";
  param.mFlags = sWork::kSearchNearest | sWork::kSearchKindList;
  EXPECT_EQ(mEnemy.searchEnemy(param), em) << "0x63 is not in the default list";
  const sWork::SearchKind only63[] = {{0x63, 0xff, 0}};
  // A list given in the parameter takes the place of the default one, so the same flags now find
  // the kind that was left out a moment ago.
  param.mpKinds = only63;
  param.mKindNum = 1;
  EXPECT_EQ(mEnemy.searchEnemy(param), other);
  EXPECT_EQ(sEnemy::kDefaultKindNum, 39);

  // An active enemy must be in the live list and have its move bit set. The calls below take away
  // one condition at a time, then pass null, which is refused without being read.
  EXPECT_TRUE(mEnemy.isActiveEnemy(em));
  em->setMove(false);
  EXPECT_FALSE(mEnemy.isActiveEnemy(em)) << "its move bit is off";
  EXPECT_FALSE(mEnemy.isActiveEnemy(makeEm10())) << "not in the live list yet";
  EXPECT_FALSE(mEnemy.isActiveEnemy(nullptr));
}

TEST_F(EnemySpawn, LivingCountIsRecountedEachMove) {
  uEm10* a = makeEm10();
  uEm10* b = makeEm10();
  makeEm10()->mLife = 0;
  // The number changes meaning over the next moves. Creation adds one without looking at life,
  // while a move replaces the number by a fresh count of the kept units that have life.
  EXPECT_EQ(mEnemy.getLivingNum(), 3) << "each creation counts";
  mEnemy.move();
  EXPECT_EQ(mEnemy.getLivingNum(), 0) << "units joining in this step were not yet kept";
  mEnemy.move();
  EXPECT_EQ(mEnemy.getLivingNum(), 2) << "the dead one is kept but not living";
  // Two ways of no longer living: a killed unit leaves the list, while one with negative life
  // stays in it uncounted. The work number 2 below is b and the unit that started at zero life.
  a->kill();
  b->mLife = -5;
  mEnemy.move();
  EXPECT_EQ(mEnemy.getLivingNum(), 0);
  EXPECT_EQ(mEnemy.getWorkNum(), 2) << "the killed unit left the list";
}

TEST_F(EnemySpawn, ListIndexIsTheTwoDigitsAfterTheFirstEm) {
  // The search ignores letter case and looks at the file name only, so the em12 of a folder gives
  // -1. It does not try again after a first "em" without two digits: in "rem_em04" the match
  // inside "rem" is followed by "_e", and the 04 is never reached.
  const struct {
    const char* mPath;
    s32 mIndex;
  } cases[] = {
      {"em10", 10},
      {"stage\\r0100\\EM03.lot", 3},
      {"stage/r0100/set_em31_a.lot", 31},
      {"em5.lot", -1},
      {"rem_em04.lot", -1},  // the first "em" decides
      {"folder_em12/layout.lot", -1},
      {"em1", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(mEnemy.getSetListIndex(c.mPath), c.mIndex) << c.mPath;
  EXPECT_EQ(mEnemy.getSetListIndex(nullptr), -1);
  // Here "em" is followed by "_x", so the path yields -1 and the manager has no slot to enter the
  // list in.
  enterList("stage/rem_x.lot", {{"uEm10", enemyInfo()}});
  EXPECT_EQ(mEnemy.mSetListNum, 0) << "a name without a list index is refused";
}

TEST_F(EnemySpawn, UsedPlacementStaysDoneUntilUnmarked) {
  // The five records are placements 0 to 4 of list 2. Number 0 is a proper enemy, 1 has plain pawn
  // data, and 2 to 4 each break one condition of a spawn.
  enterList("em02.lot", {{"uEm10", enemyInfo()},
                         {"uEm10", new cSetInfoPawn},
                         {"uPlayer", enemyInfo()},
                         {"uNoSuchClass", enemyInfo()},
                         {"uEm10", new cSetInfo}});
  uNoxModel* unit = mEnemy.spawnFromSet(2, 0, 1);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->mSetGroup, 2);
  EXPECT_EQ(unit->mSetNo, 0);
  EXPECT_EQ(unit->mWorkId, 1u);
  EXPECT_EQ(mEnemy.spawnFromSet(2, 0, 1), nullptr) << "the placement's unit exists";
  EXPECT_NE(mEnemy.spawnFromSet(2, 1, 0), nullptr) << "any pawn placement spawns";
  EXPECT_EQ(mEnemy.spawnFromSet(2, 2, 0), nullptr) << "not an enemy class";
  EXPECT_EQ(mEnemy.spawnFromSet(2, 3, 0), nullptr) << "unknown class";
  EXPECT_EQ(mEnemy.spawnFromSet(2, 4, 0), nullptr) << "not a pawn placement";
  EXPECT_EQ(mEnemy.spawnFromSet(2, 5, 0), nullptr) << "past the list";
  EXPECT_EQ(mEnemy.spawnFromSet(7, 0, 0), nullptr) << "empty list slot";

  // The unit must first join the live list. The update after the kill can then prune it, and it is
  // the pruning that marks the placement as done.
  mEnemy.update();
  unit->kill();
  mEnemy.update();
  EXPECT_TRUE(mEnemy.isSetDone(2, 0)) << "the pruned enemy's placement is used up";
  EXPECT_TRUE(mMain.checkSetFlag(2, 0));
  // No unit of the placement is left at this point, so it is the done mark alone that stops the
  // spawn.
  EXPECT_EQ(mEnemy.spawnFromSet(2, 0, 1), nullptr);
  mEnemy.clearSetDone(2, 0);
  auto* again = static_cast<uEnemy*>(mEnemy.spawnFromSet(2, 0, 1));
  ASSERT_NE(again, nullptr);
  // The mark is set while the unit is still alive, so the placement stays used up whatever becomes
  // of the unit.
  mEnemy.callPlacementSlot(again);
  EXPECT_TRUE(mEnemy.isSetDone(2, 0)) << "an enemy can use up its own placement";

  // Not from a placement: group 0xff or number bit 15 is never done nor marked.
  mEnemy.setSetDone(0xff, 3);
  mEnemy.setSetDone(1, 0x8001);
  EXPECT_FALSE(mEnemy.isSetDone(0xff, 3));
  EXPECT_FALSE(mEnemy.isSetDone(1, 0x8001));
  // 0x8001 is bit 15 plus number 1. Checking flag (1, 1) shows that the bit was not simply cut off
  // and the real placement 1 marked in its stead.
  EXPECT_FALSE(mMain.checkSetFlag(1, 1));
}

TEST_F(EnemySpawn, SpawnStopBitStopsEverySpawn) {
  // jumpInit 1 makes the placement one that spawnAll would spawn, so a count of zero can come only
  // from the stop bit.
  enterList("em00.lot", {{"uEm10", enemyInfo(1)}});
  mMain.setSystemFlag(sEnemy::kSystemSpawnStop);
  EXPECT_EQ(mEnemy.spawnFromSet(0, 0, 0), nullptr);
  mEnemy.spawnAll();
  EXPECT_EQ(mEnemy.getUnitCount(), 0);
  mMain.clearSystemFlag(sEnemy::kSystemSpawnStop);
  // The same placement spawns once the bit is cleared, so the refused attempts neither marked it
  // done nor used it up.
  mEnemy.spawnAll();
  EXPECT_EQ(mEnemy.getUnitCount(), 1);
}

TEST_F(EnemySpawn, StageStartFollowsEachPlacementsJumpInit) {
  // Placements 0 to 3 start out done and 4 does not. Number 0 (jumpInit 1) stays done and is not
  // spawned; 1 (jumpInit 2) is unmarked and spawned; 2 (jumpInit 3) is unmarked but not spawned; 3
  // (jumpInit 0) is left as it was; 4 (jumpInit 1) spawns because it was not done.
  enterList("em01.lot", {{"uEm10", enemyInfo(1)},
                         {"uEm10", enemyInfo(2)},
                         {"uEm10", enemyInfo(3)},
                         {"uEm10", enemyInfo(0)},
                         {"uEm10", enemyInfo(1)}});
  for (s32 no = 0; no < 5; ++no) mMain.setSetFlag(1, u32(no));
  mMain.clearSetFlag(1, 4);
  mEnemy.spawnAll();
  // Brings the spawned units into the live list before they are looked up by placement.
  mEnemy.update();
  const bool spawned[5] = {false, true, false, false, true};
  const bool done[5] = {true, false, false, true, false};
  for (s32 no = 0; no < 5; ++no) {
    EXPECT_EQ(mEnemy.findBySetNo(1, s16(no)) != nullptr, spawned[no]) << no;
    EXPECT_EQ(mEnemy.isSetDone(1, no), done[no]) << no;
  }
}

// Spawning and announcing are separate decisions. A guest spawns nothing itself unless the
// local-spawn status or stage 100 applies, and a host under that status spawns a local enemy with
// no work id, no host hook and no record.
TEST_F(EnemySpawn, ScriptedSpawnFollowsTheCoopRules) {
  const struct {
    const char* mName;
    s32 mMember;
    u32 mStatus;
    s32 mStage;
    bool mSpawned;
    bool mHost;  // spawned by the host: work id, hook, game-flow 12
  } cases[] = {
      {"guest", 1, 0, 0, false, false},
      {"guest, local-spawn status", 1, sEnemy::kStatusLocalSpawn, 0, true, false},
      {"guest on stage 100", 1, 0, sEnemy::kLocalSpawnStage, true, false},
      {"host", 0, 0, 0, true, true},
      {"host, local-spawn status", 0, sEnemy::kStatusLocalSpawn, 0, true, false},
  };
  // A session with a peer: what the host spawns goes to the log.
  ASSERT_TRUE(nettest::openRecordedSession(true));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    mEnemy.clear();
    // The log is emptied for each case, so that the record counts below belong to this case alone.
    nettest::sentLog().forget();
    enterList("em04.lot", {{"uEm10", enemyInfo()}, {"uEm10", new cSetInfoPawn}});
    // The placement is marked done beforehand, so a spawn can succeed only if the call takes the
    // mark off first. The mark goes even when a guest is then refused.
    mMain.setSetFlag(4, 0);
    sys().mMemberIndex = c.mMember;
    sys().mSpawnRequestCount = 0;
    sys().mHostSpawnCount = 0;
    mMain.mStatusFlag = c.mStatus;
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = c.mStage;

    EXPECT_EQ(mEnemy.spawnEnemy(4, 1, true), nullptr) << "a pawn placement is no enemy placement";
    auto* em = static_cast<uEm10*>(mEnemy.spawnEnemy(4, 0, true));
    // Both calls count as requests, including the one refused for its placement type. Only a
    // host's real spawn adds to mHostSpawnCount.
    EXPECT_EQ(sys().mSpawnRequestCount, 2);
    ASSERT_EQ(em != nullptr, c.mSpawned);
    EXPECT_FALSE(mEnemy.isSetDone(4, 0)) << "unmarked first";
    if (!em) continue;
    EXPECT_EQ(em->mUnitSeed, uEm10::placementSeed(4, 0)) << "its placement's number, whoever spawns it";
    EXPECT_EQ(em->mHostSpawnCalls, c.mHost ? 1u : 0u);
    EXPECT_EQ(sys().mHostSpawnCount, c.mHost ? 1 : 0);
    EXPECT_EQ(em->mWorkId, c.mHost ? 1u : 0u);
    ASSERT_EQ(nettest::sentLog().gameFlowNum(), c.mHost ? 1u : 0u);
    if (c.mHost) {
      const std::vector<std::vector<u8>> spawn =
          nettest::sentLog().records(cNetRecord::kChannelGameFlow, u8(sEnemy::kGameFlowEnemySpawn));
      ASSERT_EQ(spawn.size(), 1u);
      // The record's first four bytes are the header word; the work id follows with its low byte
      // first.
      EXPECT_EQ(spawn[0][4] | spawn[0][5] << 8, 1) << "the work id";
    }
  }
  // The fixture sets the member indices again for each test but not the status, stage or session,
  // so these are put back here.
  mMain.mStatusFlag = 0;
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
  sys().mOnlineSession = 0;
  sNoxNetwork::get()->clearSessionState();
}

// The host's game flow 12 as its bytes: work id, spawn parameter, montage
// (the placement's 0, then 3), group, placement number.
TEST_F(EnemySpawn, TheHostsGameFlow12GoesOutAsItsBytes) {
  sNoxNetwork& net = *sNoxNetwork::get();
  // This machine is member 0 and the host is 0. Member 1 is added below so that there is a peer to
  // send to.
  ASSERT_TRUE(net.openSession(0, 0, &nettest::sentLog()));
  const u8 guestRecord[sNoxNetwork::kMemberRecordBytes] = {'G'};
  ASSERT_TRUE(net.addMember(1, guestRecord));
  sys().mMemberIndex = 0, sys().mHostIndex = 0, sys().mOnlineSession = 1;
  ASSERT_TRUE(net.isCoopOn());
  // Anything sent while the session was set up is dropped, so that index 0 of the log is the spawn
  // record.
  nettest::sentLog().forget();
  enterList("em04.lot", {{"uEm10", enemyInfo()}, {"uEm10", enemyInfo()}});
  auto* em = static_cast<uEm10*>(mEnemy.spawnEnemy(4, 1, true));
  ASSERT_NE(em, nullptr);
  ASSERT_EQ(em->mWorkId, 1u);
  ASSERT_EQ(nettest::sentLog().num(), 1u);
  // An index past the log gives an empty vector. The comparison then fails and prints, where a
  // null record would crash the test.
  const auto sentBytes = [&](u32 i) {
    const nettest::SentRecord* r = nettest::sentLog().get(i);
    return r ? std::vector<u8>(r->mBytes, r->mBytes + r->mSize) : std::vector<u8>{};
  };
  // The first four bytes are the header 0x0c000100, low byte first: member 0, channel 2 << 7 =
  // 0x100, type 12 in the top byte. After it come work id 1, spawn parameter 0, montage 0, group 4
  // and placement number 1.
  EXPECT_EQ(sentBytes(0), (std::vector<u8>{0x00, 0x01, 0x00, 12, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0x00}));
  // The two bytes of the argument differ on purpose: 0x0102 must appear as 02 01, which shows both
  // the byte order and that mSetArg is what travels as the spawn parameter.
  em->mSetArg = 0x0102;
  em->setMontage(3);
  ASSERT_TRUE(net.sendEnemySpawn(em));
  EXPECT_EQ(sentBytes(1), (std::vector<u8>{0x00, 0x01, 0x00, 12, 0x01, 0x00, 0x02, 0x01, 0x03, 0x04, 0x01, 0x00}));
  sys().mOnlineSession = 0;
  net.clearSessionState();
}

// Game flow 12 on a guest: the placed enemy takes the host's work id (its
// copy spawned from the placement when it has none), the spawn parameter
// and the spawn count; nothing happens without a game area.
TEST_F(EnemySpawn, GameFlow12OnAGuestSpawnsThePlacementWithTheHostsWorkId) {
  sNoxNetwork& net = *sNoxNetwork::get();
  // The roles are the reverse of the test above: this machine is member 1 and the host is 0, so
  // the records come in under sender 0.
  ASSERT_TRUE(net.openSession(1, 0, &nettest::sentLog()));
  const u8 hostRecord[sNoxNetwork::kMemberRecordBytes] = {'H'};
  ASSERT_TRUE(net.addMember(0, hostRecord));
  enterList("em04.lot", {{"uEm10", enemyInfo()}, {"uEm10", enemyInfo()}, {"uEnemyTestTriple", enemyInfo()}});
  // Builds a record as the host would send it. Montage 255 means "keep the placement's", so it
  // serves as the default.
  const auto spawnBytes = [](u16 workId, u16 no, u8 montage = 255) {
    cNetRecordEnemySpawn record;
    record.mMember = 0, record.mWorkId = workId, record.mSpawnParam = 7, record.mMontage = montage;
    record.mGroup = 4, record.mSetNo = no;
    std::vector<u8> bytes(12);
    record.write(bytes.data(), bytes.size());
    return bytes;
  };
  const std::vector<u8> first = spawnBytes(9, 0);
  // The refused record leaves no trace: nothing is spawned, and the same bytes are accepted once
  // the game area exists.
  EXPECT_FALSE(net.receiveMessage(0, first.data(), first.size()));  // no game area
  EXPECT_EQ(mEnemy.findBySetNo(4, 0), nullptr);

  // The area only has to exist for the record to be taken. It is dropped at the end, before the
  // session is cleared.
  auto game = std::make_unique<aGame>();
  sys().mHostSpawnCount = 0;
  ASSERT_TRUE(net.receiveMessage(0, first.data(), first.size()));
  uNoxModel* spawned = mEnemy.findBySetNo(4, 0);
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->mWorkId, 9u);
  EXPECT_EQ(spawned->mSetArg, 7);
  EXPECT_EQ(static_cast<uEm10*>(spawned)->getMontageNo(), 0) << "255 leaves the placement's montage";
  // The fixed number is the placement's, as the host's copy has it.
  EXPECT_EQ(static_cast<uEm10*>(spawned)->mUnitSeed, uEm10::placementSeed(4, 0));
  EXPECT_EQ(sys().mHostSpawnCount, 1);
  // A copy this machine already has takes the id as it is.
  uNoxModel* local = mEnemy.spawnFromSet(4, 1, 0);
  ASSERT_NE(local, nullptr);
  ASSERT_EQ(local->mWorkId, 0u);
  const std::vector<u8> second = spawnBytes(12, 1, 3);
  ASSERT_TRUE(net.receiveMessage(0, second.data(), second.size()));
  EXPECT_EQ(local->mWorkId, 12u);
  EXPECT_EQ(mEnemy.findBySetNo(4, 1), local);
  EXPECT_EQ(static_cast<uEm10*>(local)->getMontageNo(), 3);
  EXPECT_EQ(static_cast<uEm10*>(local)->mUnitSeed, uEm10::placementSeed(4, 1));
  // The number depends on both the group and the placement number, so neighbouring placements
  // differ. Without this the equal seeds checked above would prove little.
  EXPECT_NE(uEm10::placementSeed(4, 1), uEm10::placementSeed(4, 0));
  EXPECT_NE(uEm10::placementSeed(5, 0), uEm10::placementSeed(4, 0));
  // A placement that is not there spawns nothing and keeps no forced id:
  // the next enemy made here takes an id of its own.
  const std::vector<u8> missing = spawnBytes(14, 5);
  // List 4 has placements 0 to 2, so number 5 names none. The forced id 14 must be let go on this
  // path too, or the next enemy created would get it.
  EXPECT_FALSE(net.receiveMessage(0, missing.data(), missing.size()));
  EXPECT_EQ(mEnemy.findBySetNo(4, 5), nullptr);
  uNoxModel* next = mEnemy.create(&uEnemyTestNoSplash::DTI, sEnemy::kMoveLine, true, 1);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->mWorkId, 14u);
  // A spawn whose id run does not fit the table (the id is its last entry,
  // the enemy needs three) is refused, and its copy is not kept.
  const std::vector<u8> noFit = spawnBytes(u16(mEnemy.getWorkIdNum() - 1), 2);
  EXPECT_FALSE(net.receiveMessage(0, noFit.data(), noFit.size()));
  // The copy may have been created before its ids were refused, so the check waits for an update
  // to settle the live list.
  mEnemy.update();
  EXPECT_EQ(mEnemy.findBySetNo(4, 2), nullptr);
  game.reset();
  net.clearSessionState();
}

// ---- Attack slots, claims, counters, holders

TEST_F(EnemyAttack, LimitTwoAdmitsTwoUntilABusySlotFrees) {
  uPlayer* player = makePlayer(0);
  EXPECT_TRUE(mEnemy.takeAttackSlot(player)) << "no limit after reset";
  // A limit of 2 gives two free slots, mask 0x3. Each successful take makes one of them busy, so
  // the third request finds the mask at 0.
  mEnemy.setAttackerLimit(2);
  EXPECT_TRUE(mEnemy.takeAttackSlot(player));
  EXPECT_TRUE(mEnemy.takeAttackSlot(player));
  EXPECT_FALSE(mEnemy.takeAttackSlot(player));
  EXPECT_EQ(mEnemy.getAttackSlot(0)->mFreeMask, 0u);
  for (int i = 0; i < 9; ++i) mEnemy.updateAttackSlots(0.5f);
  EXPECT_FALSE(mEnemy.takeAttackSlot(player)) << "4.5 s of the 5-s busy time";
  // The tenth half second completes the 5 s. Both slots were taken in the same instant, so both
  // come free together.
  mEnemy.updateAttackSlots(0.5f);
  EXPECT_EQ(mEnemy.getAttackSlot(0)->mAvailable, 2);
  EXPECT_TRUE(mEnemy.takeAttackSlot(player));
  // Slot 0 is busy again and slot 1 still free, which leaves 0x2.
  EXPECT_EQ(mEnemy.getAttackSlot(0)->mFreeMask, 0x2u) << "the lowest free slot is taken";

  EXPECT_FALSE(mEnemy.takeAttackSlot(makeEm10())) << "not a player";
  // This player is known to the unit manager but sits in no player slot, so there is no set of
  // attack slots to take from.
  auto* stranger = new uPlayer;
  sUnit::get()->addUnit(0, stranger);
  EXPECT_FALSE(mEnemy.takeAttackSlot(stranger)) << "a player unit in no slot";
  // A limit of 0 lifts the limit instead of forbidding attacks: the available number becomes -1
  // and requests pass again.
  mEnemy.setAttackerLimit(0);
  EXPECT_EQ(mEnemy.getAttackSlot(0)->mAvailable, -1);
  EXPECT_TRUE(mEnemy.takeAttackSlot(player));
}

TEST_F(EnemyAttack, FreeSlotsFallBusyByThemselvesOnlyForActivePlayers) {
  makePlayer(0);
  mEnemy.setAttackerLimit(2);
  // Free timers lie in [3, 6) s: by 6 s each slot has fallen busy once. The
  // available count follows the free mask all along.
  s32 lowest = 2;
  // Twelve steps of 0.5 s make 6 s. A slot that fell busy after at least 3 s needs 5 s more to
  // come free, so none can fall busy a second time here.
  for (int i = 0; i < 12; ++i) {
    mEnemy.updateAttackSlots(0.5f);
    const sEnemy::AttackSlot* slot = mEnemy.getAttackSlot(0);
    // The number and the mask are kept separately, so they are compared after each step, not just
    // at the end.
    EXPECT_EQ(slot->mAvailable, std::popcount(slot->mFreeMask)) << i;
    lowest = std::min(lowest, slot->mAvailable);
  }
  EXPECT_LT(lowest, 2);
  const sEnemy::AttackSlot* slot1 = mEnemy.getAttackSlot(1);
  EXPECT_EQ(slot1->mFreeMask, 0x3u) << "no player in slot 1: its timers stand";
  EXPECT_EQ(slot1->mAvailable, 2);
}

TEST_F(EnemyAttack, LimitAboveSixteenHoldsSixteenSlots) {
  uPlayer* player = makePlayer(2);
  // The mask has one bit for each of the sixteen slots, so 40 is cut to 16 and all sixteen bits
  // start set.
  mEnemy.setAttackerLimit(40);
  const sEnemy::AttackSlot* slot = mEnemy.getAttackSlot(2);
  EXPECT_EQ(slot->mCount, 16);
  EXPECT_EQ(slot->mFreeMask, 0xffffu);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(mEnemy.takeAttackSlot(player)) << i;
  EXPECT_FALSE(mEnemy.takeAttackSlot(player));
  // No time has passed since the takes, so all timers still hold the full busy time.
  for (s32 j = 0; j < 16; ++j) EXPECT_EQ(slot->mBusyTimer[j], sEnemy::kAttackBusySec) << j;
}

TEST_F(EnemyAttack, ClaimNeedsAnUnclaimedLocalPlayer) {
  // Control kinds 0 and 1 can be claimed and 2 cannot. In mClaim bit 0x1 is the claim itself, and
  // bit 0x4 lets a claim through during an event action, which would otherwise refuse it.
  const struct {
    const char* mName;
    s32 mControlKind;
    u32 mStateFlag;
    u8 mClaim;
    s32 mActionNo;
    bool mClaimed;
  } cases[] = {
      {"free", 0, 0, 0, 0, true},
      {"computer partner", 1, 0, 0, 0, true},
      {"network player", 2, 0, 0, 0, false},
      {"exempt", 0, 0x80000, 0, 0, false},
      {"already claimed", 0, 0, 0x1, 0, false},
      {"event action", 0, 0, 0, uPawn::kEventAction, false},
      {"event action, claim allowed", 0, 0, 0x4, uPawn::kEventAction, true},
  };
  uPlayer* player = makePlayer(0);
  for (const auto& c : cases) {
    player->mControlKind = c.mControlKind;
    player->mStatus = c.mStateFlag;
    player->mClaim = c.mClaim;
    player->mActionNo = c.mActionNo;
    EXPECT_EQ(mEnemy.claimPlayer(player), c.mClaimed) << c.mName;
    // Bit 0 must be set after a successful claim, must stay set where it was before, and must not
    // appear after any other refusal.
    EXPECT_EQ((player->mClaim & 1) != 0, c.mClaimed || (c.mClaim & 1)) << c.mName;
  }
  // A claim lasts the frame: the player's update lets it go, and the next
  // grab may claim him (a grab that holds him keeps others off by its event
  // action, above).
  player->mControlKind = 0, player->mStatus = 0, player->mClaim = 0, player->mActionNo = 0;
  ASSERT_TRUE(mEnemy.claimPlayer(player));
  EXPECT_FALSE(mEnemy.claimPlayer(player)) << "one enemy a frame";
  player->update();
  EXPECT_TRUE(mEnemy.claimPlayer(player)) << "the claim of an earlier frame still holds";
  EXPECT_FALSE(mEnemy.claimPlayer(nullptr));
  auto* stranger = new uPlayer;
  sUnit::get()->addUnit(0, stranger);
  EXPECT_FALSE(mEnemy.claimPlayer(stranger));
}

TEST_F(EnemyGroup, CountersClampAndIgnoreNumbersOutside) {
  // With a maximum of 2, four increments stop at 2 and four decrements stop at 0. Extra calls on
  // either side are lost, not remembered.
  mEnemy.setCounterMax(1, 2);
  for (int i = 0; i < 4; ++i) mEnemy.incCounter(1);
  EXPECT_EQ(mEnemy.getCounter(1), 2);
  EXPECT_TRUE(mEnemy.isCounterFull(1));
  for (int i = 0; i < 4; ++i) mEnemy.decAttackerCount(1);
  EXPECT_EQ(mEnemy.getCounter(1), 0);
  EXPECT_FALSE(mEnemy.isCounterFull(1));
  // The valid numbers are 0 to 2. A number outside is ignored by the setters and reads 0, yet
  // counts as full, so a caller asking for room is turned away.
  for (s32 n : {-1, 3, 1000}) {
    mEnemy.incCounter(n);
    mEnemy.decAttackerCount(n);
    mEnemy.setCounterMax(n, 9);
    EXPECT_EQ(mEnemy.getCounter(n), 0) << n;
    EXPECT_TRUE(mEnemy.isCounterFull(n)) << "a counter that does not exist admits nothing: " << n;
  }
  // Shows that the maximum of 9 set for the bad numbers did not land in a real counter.
  for (s32 n = 0; n < sEnemy::kCounterNum; ++n) EXPECT_NE(mEnemy.getCounterMax(n), 9) << n;

  mEnemy.setCounterMaxAll(-2);
  EXPECT_EQ(mEnemy.getCounter(0), -2) << "a negative maximum sets the counts too";
  // One step up from -2 gives 0, not -1: the lower bound of 0 wins over the negative maximum.
  mEnemy.incCounter(0);
  EXPECT_EQ(mEnemy.getCounter(0), 0);
  mEnemy.setCounterMaxAll(5);
  mEnemy.incCounter(2);
  // kill-all clears the counts but leaves the maxima; a reset puts the maxima back to the default
  // as well.
  mEnemy.killAll();
  EXPECT_EQ(mEnemy.getCounter(2), 0);
  EXPECT_EQ(mEnemy.getCounterMax(2), 5) << "kill-all keeps the maxima";
  mEnemy.reset();
  EXPECT_EQ(mEnemy.getCounterMax(2), sEnemy::kCounterMaxDefault);
}

TEST_F(EnemyGroup, HolderIsExclusivePerSlot) {
  uEm10* a = makeEm10();
  uEm10* b = makeEm10();
  EXPECT_TRUE(mEnemy.isHolderFree(1, b));
  EXPECT_TRUE(mEnemy.tryHold(1, a));
  EXPECT_TRUE(mEnemy.tryHold(1, a)) << "already its holder";
  EXPECT_FALSE(mEnemy.tryHold(1, b));
  EXPECT_FALSE(mEnemy.isHolderFree(1, b));
  EXPECT_TRUE(mEnemy.isHolderFree(1, a));
  // A release by anyone but the holder is refused and changes nothing, so a can still give the
  // slot up afterwards.
  EXPECT_FALSE(mEnemy.releaseSlot(1, b));
  EXPECT_TRUE(mEnemy.releaseSlot(1, a));
  EXPECT_TRUE(mEnemy.tryHold(1, b));
  for (s32 n : {-1, 4}) {
    EXPECT_FALSE(mEnemy.tryHold(n, a)) << n;
    EXPECT_FALSE(mEnemy.isHolderFree(n, a)) << n;
    EXPECT_FALSE(mEnemy.releaseSlot(n, a)) << n;
  }
  // The holder is deleted without releasing its slot. The slot must not keep pointing at it, or no
  // other enemy could ever hold it again.
  b->kill();
  sUnit::get()->move();
  sUnit::get()->move();
  EXPECT_EQ(mEnemy.getHolder(1), nullptr) << "a deleted holder reads null";
  EXPECT_TRUE(mEnemy.tryHold(1, a));
}

// Units on job threads call the locked setters while the manager is marked
// multi-threaded: nothing is lost or doubled.
TEST_F(EnemyGroup, LockedSettersHoldUpUnderThreads) {
  mEnemy.setMultiThreaded(true);
  // The passed sound requests reach the sound system from these threads too;
  // it locks for them as it would in a parallel job run.
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  sound->setMultiThreaded(true);
  // The maximum lies far above the 8000 increments to come. With a low one the clamp would hide
  // lost increments.
  mEnemy.setCounterMaxAll(1000000);
  // The units are created before the threads start, so creation takes no part in what is tested.
  std::array<uEm10*, 4> units{};
  for (uEm10*& u : units) u = makeEm10();
  // Each thread writes just its own element, so these arrays need no lock and are read after the
  // join.
  std::array<int, 4> holds{};
  // Each thread owns one bit of the same work-id entry's reservation byte: a
  // lost update would let a second claim of a bit that is set pass.
  std::array<int, 4> reserveFaults{};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // The first set of a clear bit must succeed and the second be refused; either failing
        // counts as a fault. With t = 2, a neighbour's write that lost bit 2 in between would let
        // the second call pass.
        if (!mEnemy.setReserveBit(5, t) || mEnemy.setReserveBit(5, t)) ++reserveFaults[size_t(t)];
        mEnemy.clearReserveBit(5, t);
        mEnemy.incCounter(0);
        mEnemy.incCounter(1);
        // Each decrement follows an increment of the same thread, so the count never has to go
        // below 0. The clamp there cannot hide an error, and the end value must be exactly 0.
        mEnemy.decAttackerCount(1);
        if (mEnemy.tryHold(0, units[size_t(t)])) {
          ++holds[size_t(t)];
          mEnemy.releaseSlot(0, units[size_t(t)]);
        }
        mEnemy.playSeLimited(t, nullptr, 1, nullptr);
      }
      // A thread whose rivals held the slot whenever it tried (one may be
      // preempted while holding) goes on until it has held it once.
      while (holds[size_t(t)] == 0) {
        if (mEnemy.tryHold(0, units[size_t(t)])) {
          ++holds[size_t(t)];
          mEnemy.releaseSlot(0, units[size_t(t)]);
        } else {
          std::this_thread::yield();
        }
      }
    });
  // All threads must have finished before the locking is switched off below.
  for (std::thread& th : threads) th.join();
  mEnemy.setMultiThreaded(false);
  sound->setMultiThreaded(false);
  // Four threads with 2000 increments each make 8000; one lost update would show.
  EXPECT_EQ(mEnemy.getCounter(0), 8000);
  EXPECT_EQ(mEnemy.getCounter(1), 0);
  EXPECT_EQ(mEnemy.getHolder(0), nullptr);
  for (int h : holds) EXPECT_GT(h, 0);
  for (int faults : reserveFaults) EXPECT_EQ(faults, 0);
  EXPECT_EQ(mEnemy.getEntryInfo(5)->mReserve, 0);
  for (s32 kind = 0; kind < sEnemy::kSoundKindNum; ++kind)
    EXPECT_EQ(mEnemy.getSoundCount(kind), sEnemy::kSoundLimit);
}

TEST_F(EnemyGroup, SoundRequestsPassThreePerKindAndFrame) {
  sNoxSound* sound = sNoxSound::get();
  // The request number keeps running across tests, so the difference is checked and not the value.
  const u32 before = sound->mSeRequestNum;
  int passed = 0;
  rSoundRequest* set = new rSoundRequest;
  // Any address will do as an emitter: the test just compares the pointer that arrives at the
  // sound system.
  int emitter = 0;
  for (int i = 0; i < 5; ++i) passed += mEnemy.playSeAtLimited(2, set, 7, &emitter, ZeVector3(1, 2, 3)) ? 1 : 0;
  EXPECT_EQ(passed, 3);
  EXPECT_EQ(sound->mSeRequestNum - before, 3u);
  EXPECT_EQ(sound->mLastSe.mRequest, 7);
  EXPECT_EQ(sound->mLastSe.mpResource, set) << "the caller's triple is passed on";
  EXPECT_EQ(sound->mLastSe.mpOwner, &emitter);
  EXPECT_EQ(sound->mLastSe.mPos[2], 3.0f);
  EXPECT_TRUE(mEnemy.playSeLimited(0, set, 1, nullptr)) << "another kind counts apart";
  // Kinds 4 and -1 lie just outside both ends and are refused before any count is touched.
  EXPECT_FALSE(mEnemy.playSeOnJointLimited(4, set, 1, nullptr, nullptr, 0)) << "kinds are 0-3";
  EXPECT_FALSE(mEnemy.playSeOnJointExLimited(-1, set, 1, nullptr, nullptr));
  mEnemy.move();
  EXPECT_TRUE(mEnemy.playSeOnJointExLimited(2, set, 8, nullptr, nullptr)) << "the move clears the counts";
  set->release();
}

TEST_F(EnemyGroup, ArmyWaitAlternatesByLevel) {
  // The time has to exceed its limit. At levels 0 to 6, 30 steps make exactly 15 s and do not
  // switch, while the 31st does; the flag is still on after 3 s and off at 3.5 s. From level 7 it
  // is 20 s (41 steps) and 1.5 s (4 steps). Levels -3 and 99 behave like the nearest end.
  const struct {
    s32 mLevel;
    int mActiveSteps;  // half-second steps until it switches on (the time must be exceeded)
    int mWaitSteps;
  } cases[] = {{0, 31, 7}, {6, 31, 7}, {7, 41, 4}, {8, 41, 4}, {10, 41, 4}, {-3, 31, 7}, {99, 41, 4}};
  for (const auto& c : cases) {
    mEnemy.clearArmyWait();
    // The second cycle shows that the timer starts from zero after switching off as well as after
    // switching on.
    for (int cycle = 0; cycle < 2; ++cycle) {
      for (int i = 1; i < c.mActiveSteps; ++i) mEnemy.updateArmyWait(c.mLevel, 0.5f);
      EXPECT_FALSE(mEnemy.mArmyWaitFlag) << c.mLevel;
      mEnemy.updateArmyWait(c.mLevel, 0.5f);
      EXPECT_TRUE(mEnemy.mArmyWaitFlag) << c.mLevel;
      EXPECT_EQ(mEnemy.mArmyWaitTimer, 0.0f);
      for (int i = 1; i < c.mWaitSteps; ++i) mEnemy.updateArmyWait(c.mLevel, 0.5f);
      EXPECT_TRUE(mEnemy.mArmyWaitFlag) << c.mLevel;
      mEnemy.updateArmyWait(c.mLevel, 0.5f);
      EXPECT_FALSE(mEnemy.mArmyWaitFlag) << c.mLevel;
    }
  }
  EXPECT_EQ(sEnemy::getArmyActiveTime(8), 20.0f);
  EXPECT_EQ(sEnemy::getArmyWaitTime(8), 1.5f);
  // The move runs it with the frame's seconds; with no player the level is 0.
  mEnemy.clearArmyWait();
  for (int i = 0; i < 31; ++i) mEnemy.move();
  EXPECT_TRUE(mEnemy.mArmyWaitFlag);
}

TEST_F(EnemyGroup, DeathIsReportedOnceAndOnlyWhileActive) {
  uEm10* a = makeEm10();
  makeEm10();
  mEnemy.move();
  a->mLife = 0;
  // A death while the manager is inactive is put off, not lost: it is reported in the first move
  // after the flag is set again.
  mEnemy.mbActive = 0;
  mEnemy.move();
  EXPECT_EQ(a->mFoundDeadCalls, 0u);
  mEnemy.mbActive = 1;
  mEnemy.move();
  // The second move finds mbDeadReported set and must not call the hook again.
  mEnemy.move();
  EXPECT_EQ(a->mFoundDeadCalls, 1u);
  EXPECT_EQ(a->mbDeadReported, 1);
  EXPECT_EQ(mEnemy.getDeadNum(), 1);
  mEnemy.reset();
  EXPECT_EQ(mEnemy.getDeadNum(), 0);
}

// The move walks the units for the dead report only when it has work: a unit
// that joins at no life is reported in the move it joins, and one that dies
// after quiet frames in the move after.
TEST_F(EnemyGroup, DeathIsReportedInTheMoveThatFirstSeesIt) {
  uEm10* joining = makeEm10();
  joining->mLife = 0;
  uEm10* later = makeEm10();
  mEnemy.move();
  EXPECT_EQ(joining->mFoundDeadCalls, 1u) << "joined this move at no life";
  EXPECT_EQ(later->mFoundDeadCalls, 0u);
  // Quiet moves with no new unit and no death. They must not repeat the first report, nor make the
  // manager miss the death that follows.
  for (int i = 0; i < 3; ++i) mEnemy.move();
  EXPECT_EQ(joining->mFoundDeadCalls, 1u);
  later->mLife = 0;
  mEnemy.move();
  EXPECT_EQ(later->mFoundDeadCalls, 1u);
  EXPECT_EQ(mEnemy.getDeadNum(), 2);
  EXPECT_EQ(mEnemy.getLivingNum(), 0);
}

TEST_F(EnemyGroup, TokenGoesToTheFirstAskerAndIsHeldThreeFrames) {
  uEm10* a = makeEm10();
  // Both will ask for the same token in the same frame, and a wins because it comes first in the
  // list.
  uEm10* b = makeEm10();
  mEnemy.update();
  a->mTokenRequest = 5;
  b->mTokenRequest = 5;
  mEnemy.updateTokens();
  EXPECT_EQ(a->mToken, 5);
  EXPECT_EQ(a->mTokenCountdown, 3);
  EXPECT_EQ(b->mToken, 0) << "another holds it: the request is dropped";
  EXPECT_EQ(b->mTokenRequest, 0);
  for (int frame = 0; frame < 3; ++frame) {
    // A refused request is cleared, so b has to ask anew each frame. The countdown of a goes from
    // 3 to 0 over these three updates.
    b->mTokenRequest = 5;
    mEnemy.updateTokens();
    EXPECT_EQ(b->mToken, 0) << frame;
  }
  EXPECT_EQ(a->mTokenCountdown, 0);
  EXPECT_EQ(a->mToken, 5) << "kept until the frame after its countdown ends";
  b->mTokenRequest = 5;
  // The countdown ended in the update before, so this one takes the token from a and gives it to b
  // in the same pass. The release has to come before the requests are looked at.
  mEnemy.updateTokens();
  EXPECT_EQ(a->mToken, 0);
  EXPECT_EQ(b->mToken, 5);
}

TEST_F(EnemyGroup, FocusPlayerIsTheOneMoreEnemiesTarget) {
  uPlayer* p0 = makePlayer(0, ZeVector3(-500, 0, 0));
  uPlayer* p1 = makePlayer(1, ZeVector3(500, 0, 0));
  // Both face +z (yaw 0); the enemies stand ahead of both.
  uEm10* a = makeEm10(ZeVector3(0, 0, 1000));
  uEm10* b = makeEm10(ZeVector3(100, 0, 1000));
  // Both enemies target player 1, so he leads player 0 by two to none.
  a->mpTarget = p1;
  b->mpTarget = p1;
  mEnemy.update();
  mEnemy.updateFocusPlayer(1.0f);
  EXPECT_EQ(mEnemy.getFocusPlayer().mFlag, 1);
  EXPECT_EQ(mEnemy.getFocusPlayer().mpPlayer.get(), p1);
  EXPECT_EQ(mEnemy.getFocusPlayer().mTimer, sEnemy::kFocusFrames);
  // The whole period passes at once. The preference is dropped and a new period begins, but no new
  // choice is made in this call.
  mEnemy.updateFocusPlayer(sEnemy::kFocusFrames);
  EXPECT_EQ(mEnemy.getFocusPlayer().mFlag, 0) << "an expired preference is dropped";
  EXPECT_EQ(mEnemy.getFocusPlayer().mTimer, sEnemy::kFocusFrames);

  // Facing away from every enemy: player 0 saw none, look again in 300 frames.
  p0->setAngleY(2.5f);
  mEnemy.updateFocusPlayer(sEnemy::kFocusFrames);
  EXPECT_EQ(mEnemy.getFocusPlayer().mFlag, 0);
  EXPECT_EQ(mEnemy.getFocusPlayer().mTimer, sEnemy::kFocusRetryFrames);

  // Standing together: no walk, the check repeats next frame.
  p0->setAngleY(0.0f);
  // The players are now 100 apart instead of 1000. The timer is left run out, which is what makes
  // the check come again on the next call.
  p0->mPos = ZeVector3(400, 0, 0);
  mEnemy.updateFocusPlayer(sEnemy::kFocusRetryFrames);
  EXPECT_EQ(mEnemy.getFocusPlayer().mFlag, 0);
  EXPECT_LE(mEnemy.getFocusPlayer().mTimer, 0.0f);
}

TEST_F(EnemyGroup, SecondFocusPicksThePlayerThatIsNotBusy) {
  uPlayer* p0 = makePlayer(0);
  uPlayer* p1 = makePlayer(1);
  // Status 0x100 and 0x400 mark a player as busy, while 0x2 and 0x8 do not. If one is busy the
  // other is chosen, if both are there is no preference, and if neither is one of them is drawn.
  const struct {
    u32 mFlag0, mFlag1;
    const uPlayer* mChosen;
    bool mSet;
  } cases[] = {
      {0x100, 0, p1, true}, {0, 0x400, p0, true}, {0x100, 0x400, nullptr, false}, {0x2, 0x8, nullptr, true}};
  for (const auto& c : cases) {
    p0->mStatus = c.mFlag0;
    p1->mStatus = c.mFlag1;
    // Starts each case without a preference, so the choice of the case before cannot carry over.
    mEnemy.clearFocusPlayer2();
    mEnemy.updateFocusPlayer2(sEnemy::kFocusFrames);  // the time runs out without a preference
    EXPECT_EQ(mEnemy.getFocusPlayer2().mFlag, c.mSet ? 1 : 0);
    if (c.mChosen) {
      EXPECT_EQ(mEnemy.getFocusPlayer2().mpPlayer.get(), c.mChosen);
    } else if (c.mSet) {
      EXPECT_NE(mEnemy.getFocusPlayer2().mpPlayer.get(), nullptr) << "one at random";
    }
    EXPECT_EQ(mEnemy.getFocusPlayer2().mTimer, sEnemy::kFocusFrames);
  }
  // The preference is still set from the last case; it has to go as soon as one of the two players
  // is missing.
  sPlayer::get()->removePlayer(p1);
  mEnemy.updateFocusPlayer2(1.0f);
  EXPECT_EQ(mEnemy.getFocusPlayer2().mFlag, 0) << "a player missing clears it";
}

// ---- Level of detail

// Enemies along the camera's view at the given distances; levels of view 0.
std::vector<u8> enemyLodLevels(const std::vector<uEm10*>& units) {
  std::vector<u8> out;
  for (const uEm10* u : units) out.push_back(u->mViewLod[0]);
  return out;
}

TEST_F(EnemyLod, PassGivesNearMiddleFarByModeAndDistance) {
  const f32 distances[] = {100, 200, 300, 800, 900, 1000, 1100, 1200, 1300, 1600};
  // The values are 1 for near, 2 for middle and 4 for far. Along this row LOW gives neither near
  // nor middle, MIDDLE gives two near and the next five middle, and HIGH gives three and six. In
  // MIDDLE the enemy at 1100 is the seventh and still middle, while 1200 is far.
  const struct {
    const char* mName;
    u32 mMode;
    bool mScope;
    std::vector<u8> mLevels;
  } cases[] = {
      {"LOW", 0, false, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
      {"MIDDLE", 1, false, {1, 1, 2, 2, 2, 2, 2, 4, 4, 4}},
      {"HIGH", 2, false, {1, 1, 1, 2, 2, 2, 2, 2, 2, 4}},
      {"LOW in scope", 0, true, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
  };
  std::vector<uEm10*> units;
  // Made far to near, so list order is not distance order.
  for (int i = 9; i >= 0; --i) units.insert(units.begin(), makeEm10(ZeVector3(0, 0, distances[i])));
  mEnemy.update();
  for (const auto& c : cases) {
    makeView(0, c.mScope);
    mMain.setLODQuality(c.mMode);
    // The quality has to be set before init, which takes the mode from it and fills the numbers of
    // places.
    mEnemy.mLodCtrl.init();
    // pass() is called directly here. update(), which would set this flag from the camera, is not
    // involved.
    mEnemy.mLodCtrl.mbScope = c.mScope ? 1 : 0;
    mEnemy.mLodCtrl.pass();
    EXPECT_EQ(enemyLodLevels(units), c.mLevels) << c.mName;
    for (const uEm10* u : units) {
      EXPECT_EQ(u->mViewMask, 1u);
      EXPECT_EQ(u->mViewLod[1], uEnemy::kLodNone);
    }
  }
}

TEST_F(EnemyLod, ScopeTakesTheNearestWhateverTheirDistance) {
  uEm10* far1 = makeEm10(ZeVector3(0, 0, 3000));
  uEm10* far2 = makeEm10(ZeVector3(0, 0, 2000));
  uEm10* far3 = makeEm10(ZeVector3(0, 0, 9000));
  mEnemy.update();
  mMain.setLODQuality(1);
  mEnemy.mLodCtrl.init();
  uCameraCtrl* cam = makeView(0);
  mEnemy.mLodCtrl.update(0.1f);
  EXPECT_EQ(far2->mViewLod[0], uEnemy::kLodNone) << "no pass before the period";
  // Just 0.2 s will have passed, less than the period of 0.5 s, so the levels below can come only
  // from the change into scope.
  cam->mbScope[0] = 1;
  mEnemy.mLodCtrl.update(0.1f);
  EXPECT_EQ(mEnemy.mLodCtrl.mbScope, 1);
  EXPECT_EQ(far2->mViewLod[0], uEnemy::kLodNear) << "entering scope passes at once";
  // MIDDLE has two near places. They go to 2000 and 3000, and 9000 as the third gets middle,
  // although all three lie beyond the range used without scope.
  EXPECT_EQ(far1->mViewLod[0], uEnemy::kLodNear);
  EXPECT_EQ(far3->mViewLod[0], uEnemy::kLodMiddle);
  EXPECT_EQ(mEnemy.mLodCtrl.mLODTimer, 0.0f);

  // Two active views: no scope, and each view slot gets its own level.
  uCameraCtrl* back = makeView(3);
  // Same origin, opposite direction: the enemies ahead and the one behind are each seen by just
  // one of the two views. The frustum has to be rebuilt by hand after the turn.
  back->mTargetPos = ZeVector3(0, 0, -100);
  back->updateFrustum();
  uEm10* behind = makeEm10(ZeVector3(0, 0, -500));
  mEnemy.update();
  // Three steps of 0.25 s take the timer past the 0.5 s period, so a normal pass is sure to have
  // run.
  for (int i = 0; i < 3; ++i) mEnemy.mLodCtrl.update(0.25f);
  EXPECT_EQ(mEnemy.mLodCtrl.mbScope, 0);
  EXPECT_EQ(far2->mViewLod[0], uEnemy::kLodFar) << "past 1500 without scope";
  EXPECT_EQ(far2->mViewLod[3], uEnemy::kLodNone);
  EXPECT_EQ(behind->mViewMask, 1u << 3);
  EXPECT_EQ(behind->mViewLod[3], uEnemy::kLodNear);
  EXPECT_EQ(behind->mViewLod[0], uEnemy::kLodNone);
}

TEST_F(EnemyLod, UnseenAndDisabledEnemiesAreLeftOut) {
  makeView(0);
  uEm10* behind = makeEm10(ZeVector3(0, 0, -300));
  uEm10* off = makeEm10(ZeVector3(0, 0, 100));
  uEm10* seen = makeEm10(ZeVector3(0, 0, 200));
  mEnemy.update();
  // Values no pass has written, placed so that the checks can tell an untouched field from one
  // that was set.
  behind->mViewLod[2] = 7;
  behind->mRenderInfo.mLOD = 3;
  // The disabled enemy is nearer than the other and in view. It still gets its in-view flag, but
  // its level is cleared to none.
  off->mbLodEnable = 0;
  off->mViewLod[0] = 1;
  mMain.setLODQuality(2);
  mEnemy.mLodCtrl.init();
  mEnemy.mLodCtrl.pass();
  EXPECT_EQ(behind->mbInView, 0);
  EXPECT_EQ(behind->mRenderInfo.mLOD, -1);
  EXPECT_EQ(behind->mViewLod[2], 7) << "an unseen enemy keeps its levels";
  EXPECT_EQ(off->mbInView, 1);
  EXPECT_EQ(off->mViewLod[0], uEnemy::kLodNone);
  EXPECT_EQ(seen->mViewLod[0], uEnemy::kLodNear) << "the disabled one takes no near place";

  mMain.setStatusFlag(sEnemy::kStatusNoUpdate);
  seen->mPos = ZeVector3(0, 0, 5000);
  // Two seconds are four periods, and the enemy has moved far off. Its level stays near only
  // because no pass runs.
  for (int i = 0; i < 4; ++i) mEnemy.mLodCtrl.update(0.5f);
  EXPECT_EQ(seen->mViewLod[0], uEnemy::kLodNear) << "no pass while status 0x800 is set";
  mMain.clearStatusFlag(sEnemy::kStatusNoUpdate);
}

// This test uses no fixture, so there is no main system to ask for the quality and init has to
// manage without one.
TEST(EnemyLodControl, PropertiesAndModeTable) {
  sEnemy::cLodControl ctrl;
  EXPECT_EQ(ctrl.mLODPeriod, 0.5f);
  ZePropertyList list;
  ctrl.registerProperties(&list);
  // Both the names and their order are checked, so adding or moving a property means changing this
  // list.
  const char* names[] = {"mLODMode",   "mLODPeriod", "mLODTimer",  "mLength[0]", "mLength[1]",
                         "mLength[2]", "mMaxNum[0]", "mMaxNum[1]", "mMaxNum[2]"};
  ASSERT_EQ(list.count(), 9u);
  for (u32 i = 0; i < 9; ++i) EXPECT_STREQ(list.getAt(i)->mpName, names[i]);
  ctrl.init();
  EXPECT_EQ(ctrl.mLODMode, 0u) << "no main system: the LOW choice";
  EXPECT_EQ(ctrl.mMaxNum[0], 0);
}

// ---- Water splash

TEST_F(EnemyWater, SplashOnlyWhenCrossingThePlaneDownwards) {
  // A splash needs the enemy above the plane before and on or below it now: 10 to 0 counts, 10 to
  // 1 does not, and -1 to -5 was below already. The fall flag picks the heavy splash, but on stage
  // 407 the stage's own splash comes first, even with the flag set.
  const struct {
    const char* mName;
    s32 mStage;
    f32 mPrevY, mY;
    u8 mFall;
    s32 mSplash;
    u32 mEffect[4];
    u32 mOwnerMask;
    s32 mRequest;
  } cases[] = {
      {"plain", 0, 10, -5, 0, sEnemy::kSplashLight, {0, 0, 0, 78}, 0x80000, 9},
      {"falling", 0, 10, 0, 1, sEnemy::kSplashHeavy, {0, 0, 0, 79}, 0x80000, 4},
      {"stage 407", 407, 10, -5, 1, sEnemy::kSplashStage, {1, 0, 407, 23}, 0x400, 4},
      {"still above", 0, 10, 1, 0, sEnemy::kSplashNone, {}, 0, 0},
      {"already below", 0, -1, -5, 0, sEnemy::kSplashNone, {}, 0, 0},
  };
  // The main system's effect system is the game's own.
  sNoxEffect* effect = sNoxEffect::get();
  ASSERT_NE(effect, nullptr);
  for (const auto& c : cases)
    if (c.mSplash != sEnemy::kSplashNone)
      effecttest::addListUnderRoot(effecttest::keyOf(c.mEffect[0], c.mEffect[1], c.mEffect[2], c.mEffect[3]));
  for (const auto& c : cases) {
    uEm10* em = makeEm10(ZeVector3(5, c.mY, 7));
    em->setState(cUnit::kStateActive);
    // makeEm10 set both heights alike, so the starting height has to be set afterwards to make a
    // crossing.
    em->mPrevPos.y = c.mPrevY;
    em->mbFallEffect = c.mFall;
    // Removes the splash of the case before, so that the list below holds this case's effect
    // alone.
    effect->killAllEffects();
    const u32 sounds = sNoxSound::get()->mSeRequestNum;
    EXPECT_EQ(mEnemy.checkSplash(em, 0.0f, c.mStage), c.mSplash) << c.mName;
    const std::vector<uNoxEffect*> splash = effecttest::listed();
    if (c.mSplash == sEnemy::kSplashNone) {
      EXPECT_EQ(splash.size(), 0u) << c.mName;
      EXPECT_EQ(sNoxSound::get()->mSeRequestNum, sounds) << c.mName;
      continue;
    }
    ASSERT_EQ(splash.size(), 1u) << c.mName;
    EXPECT_TRUE(effecttest::plays(splash[0], effecttest::keyOf(c.mEffect[0], c.mEffect[1], c.mEffect[2], c.mEffect[3])))
        << c.mName;
    EXPECT_EQ(splash[0]->mPlacePos.y, 0.0f) << "on the plane";
    EXPECT_EQ(splash[0]->mPlacePos.x, 5.0f);
    EXPECT_EQ(em->mPos.y, c.mY) << "the enemy is not moved";
    EXPECT_EQ(sNoxSound::get()->mLastSe.mOwnerMask, c.mOwnerMask) << c.mName;
    EXPECT_EQ(sNoxSound::get()->mLastSe.mRequest, c.mRequest) << c.mName;
  }
}

TEST_F(EnemyWater, ExcludedEnemiesNeverSplash) {
  auto* noSplash = static_cast<uEnemy*>(mEnemy.create(&uEnemyTestNoSplash::DTI, sEnemy::kMoveLine, true, 0));
  uEm10* attached = makeEm10();
  uEm10* hidden = makeEm10();
  uEm10* grounded = makeEm10();
  for (uEnemy* e : {noSplash, static_cast<uEnemy*>(attached), static_cast<uEnemy*>(hidden),
                    static_cast<uEnemy*>(grounded)}) {
    e->setState(cUnit::kStateActive);
    e->mPrevPos.y = 10;
    // All four go from 10 to -10 and would splash by their heights alone. What keeps each one out
    // is its kind, its parent unit, its visibility or its ground state.
    e->mPos.y = -10;
  }
  attached->setParentUnit(hidden);
  hidden->setVisible(false);
  grounded->mbScrAdjOn = 0;
  grounded->mGroundRef = 1;
  EXPECT_EQ(mEnemy.checkSplash(noSplash, 0.0f, 0), sEnemy::kSplashNone);
  EXPECT_EQ(mEnemy.checkSplash(attached, 0.0f, 0), sEnemy::kSplashNone);
  EXPECT_EQ(mEnemy.checkSplash(hidden, 0.0f, 0), sEnemy::kSplashNone);
  EXPECT_EQ(mEnemy.checkSplash(grounded, 0.0f, 0), sEnemy::kSplashNone);
  EXPECT_EQ(mEnemy.checkSplash(grounded, 0.0f, 407), sEnemy::kSplashStage) << "stage 407 ignores the helper";
}

// A stage with a water plane at height 0 whose water zone covers x >= 0,
// and a level for each player slot.
struct EnemyTestStage : sEnemy::StagePort {
  bool getWaterPlane(f32* height) override {
    *height = 0.0f;
    return mbWater;
  }
  bool hasWaterArea() override { return true; }
  bool isInWaterArea(const ZeVector3& pos) override { return pos.x >= 0.0f; }
  // A slot outside 0 to 3 reads level 0 and does not go past the array.
  s32 getPlayerLevel(s32 slot) override { return slot >= 0 && slot < 4 ? mLevel[slot] : 0; }
  // Only notes the unit, so that a test can see what was handed over and how often.
  void dispatchUnitToFsm(uNoxModel* unit) override { mDispatched.push_back(unit); }
  bool mbWater = true;
  s32 mLevel[4] = {};
  std::vector<uNoxModel*> mDispatched;
};

// The base class is built first, so the game's systems exist when the port is set. The port is
// taken away in the destructor body, before mStage is destroyed, so the manager is not left with a
// pointer to a dead object.
struct EnemyStageWorld : EnemyWorld {
  EnemyStageWorld() { sEnemy::setStagePort(&mStage); }
  ~EnemyStageWorld() override { sEnemy::setStagePort(nullptr); }
  EnemyTestStage mStage;
};

TEST_F(EnemyStageWorld, ArmyWaitFollowsTheHighestLevelOfTheFirstTwoPlayers) {
  makePlayer(0);
  makePlayer(1);
  makePlayer(2);
  mStage.mLevel[0] = 3;
  // Level 8 in slot 1 must win over level 3 in slot 0. With 3 the flag would already be on after
  // 31 moves, which the check after 40 would catch.
  mStage.mLevel[1] = 8;
  mStage.mLevel[2] = 0;
  // Level 8: on after 20 s (the 41st half second), off 1.5 s later.
  for (int i = 0; i < 40; ++i) mEnemy.move();
  EXPECT_FALSE(mEnemy.mArmyWaitFlag);
  mEnemy.move();
  EXPECT_TRUE(mEnemy.mArmyWaitFlag);
  for (int i = 0; i < 4; ++i) mEnemy.move();
  EXPECT_FALSE(mEnemy.mArmyWaitFlag);
  // Slot 2's level does not count.
  mStage.mLevel[1] = 0;
  mStage.mLevel[2] = 10;
  mEnemy.clearArmyWait();
  // The highest level that counts is now the 3 of slot 0, so 15.5 s are enough. If slot 2's 10
  // counted, it would take 41 moves and the flag would still be off here.
  for (int i = 0; i < 31; ++i) mEnemy.move();
  EXPECT_TRUE(mEnemy.mArmyWaitFlag) << "levels 0-6: on after 15 s";
}

TEST_F(EnemyStageWorld, WaterCheckSplashesEnemiesInTheWaterZone) {
  effecttest::addListUnderRoot(effecttest::keyOf(0, 0, 0, 78));
  // Both enemies cross the plane in the same way and differ only in x, so the one splash at x = 10
  // shows that the zone decided.
  uEm10* inZone = makeEm10(ZeVector3(10, -5, 0));
  uEm10* outside = makeEm10(ZeVector3(-10, -5, 0));
  for (uEm10* e : {inZone, outside}) {
    e->setState(cUnit::kStateActive);
    e->mPrevPos.y = 5;
  }
  mEnemy.update();
  mEnemy.moveCheck();
  ASSERT_EQ(effecttest::listed().size(), 1u);
  EXPECT_EQ(effecttest::listed()[0]->mPlacePos.x, 10.0f);

  const struct {
    const char* mName;
    bool mWater;
    u32 mStatus;
    bool mPause;
  } skipped[] = {{"no water plane", false, 0, false},
                 {"status 0x800", true, sEnemy::kStatusNoUpdate, false},
                 {"paused", true, 0, true}};
  for (const auto& c : skipped) {
    sNoxEffect::get()->killAllEffects();
    mStage.mbWater = c.mWater;
    mMain.mStatusFlag = c.mStatus;
    mMain.setPause(c.mPause);
    mEnemy.moveCheck();
    EXPECT_EQ(effecttest::listed().size(), 0u) << c.mName;
  }
  mMain.mStatusFlag = 0;
  mMain.setPause(false);
}

TEST_F(EnemyStageWorld, PlacedEnemiesGoToTheStageDispatch) {
  cSetInfoEnemy* info = enemyInfo();
  // Just the low part, 77, arrives as the unit's maximum life; the bit at 0x10000 is not part of
  // the number.
  info->mLife = 0x10000 | 77;
  enterList("em09.lot", {{"uEm10", info}});
  uNoxModel* unit = mEnemy.spawnFromSet(9, 0, 0);
  ASSERT_NE(unit, nullptr);
  ASSERT_EQ(mStage.mDispatched.size(), 1u);
  EXPECT_EQ(mStage.mDispatched[0], unit);
  EXPECT_EQ(unit->castTo<uPawn>()->mLifeMax, 77) << "the placement was applied";
}

// ---- Co-op record

// Game-flow 12 as the host writes it, the bytes written out by hand: header
// word (member << 4 | channel 2 << 7 | type 12 << 24), then u16 work id, u16
// spawn parameter, u8 montage, u8 placement group, u16 placement number.
TEST_F(EnemyWorld, GameFlow12RecordChecksSenderWorkIdAndGroup) {
  // This machine is member 2; the host 0 and member 1 are present.
  sys().mMemberIndex = 2;
  sys().mHostIndex = 0;
  sys().mJoinMember = 1;
  // After the header come 2a 00 for work id 42, 34 12 for the parameter 0x1234, 03 and 04 for
  // montage and group, and 05 01 for placement number 0x105.
  const std::vector<u8> hand = {0x00, 0x01, 0x00, 0x0c, 0x2a, 0x00, 0x34, 0x12, 0x03, 0x04, 0x05, 0x01};
  cNetRecordEnemySpawn written;
  written.mMember = 0;
  written.mWorkId = 42;
  written.mSpawnParam = 0x1234;
  written.mMontage = 3;
  written.mGroup = 4;
  written.mSetNo = 0x105;
  u8 buffer[16] = {};
  ASSERT_EQ(written.write(buffer, sizeof(buffer)), 12u);
  EXPECT_EQ(std::vector<u8>(buffer, buffer + 12), hand);
  // One byte short of the record: nothing counts as written and the size comes back as 0, not as a
  // partial length.
  EXPECT_EQ(written.write(buffer, 11), 0u);

  cNetRecordEnemySpawn in;
  ASSERT_TRUE(in.validate(hand.data(), hand.size(), mEnemy));
  EXPECT_EQ(in.mWorkId, 42u);
  EXPECT_EQ(in.mSpawnParam, 0x1234u);
  EXPECT_EQ(in.mMontage, 3u);
  EXPECT_EQ(in.mGroup, 4u);
  EXPECT_EQ(in.mSetNo, 0x105u);

  // The count runs on across tests, so only its growth is checked at the end.
  const u32 reports = cNetRecord::getReportCount();
  // Copies the good record and changes just sender, work id and group, so a refusal below can be
  // traced to the one field that is wrong.
  auto record = [&](u8 member, u16 id, u8 group) {
    cNetRecordEnemySpawn r = written;
    r.mMember = member, r.mWorkId = id, r.mGroup = group;
    std::vector<u8> bytes(12);
    r.write(bytes.data(), bytes.size());
    return bytes;
  };
  std::vector<u8> longer = hand;
  longer.push_back(0);
  const struct {
    const char* mName;
    std::vector<u8> mBytes;
  } bad[] = {
      {"short", std::vector<u8>(hand.begin(), hand.begin() + 8)},
      {"long", longer},
      {"work id 0", record(0, 0, 4)},
      {"work id past the table", record(0, 256, 4)},
      {"group past the lists", record(0, 5, u8(mEnemy.mSetListMax))},
      {"from a member that is not the host", record(1, 5, 4)},
      {"from this machine's own index", record(2, 5, 4)},
      {"from a member not present", record(3, 5, 4)},
  };
  for (const auto& c : bad) {
    cNetRecordEnemySpawn out;
    // A marker that no record here carries. It must survive, since validate may fill the fields
    // only after all checks have passed.
    out.mWorkId = 77;
    EXPECT_FALSE(out.validate(c.mBytes.data(), c.mBytes.size(), mEnemy)) << c.mName;
    EXPECT_EQ(out.mWorkId, 77u) << "a refused record changes nothing: " << c.mName;
  }
  EXPECT_EQ(cNetRecord::getReportCount() - reports, u32(std::size(bad))) << "one diagnostic each";
}

}  // namespace
