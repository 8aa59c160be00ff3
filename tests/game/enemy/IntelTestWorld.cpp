// The intels' test world: its systems, stage, players, enemies, NAV grid,
// scripted tracer and journals.
#include "tests/game/enemy/IntelTestWorld.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeRandom.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmDoor.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/adjust/cObjAdjTree.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "geometry/collision/rCollision.h"
#include "resource/sResource.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tools/ai/NavWriter.h"
#include "tools/collision/SbcBuilder.h"
#include "tests/game/net/RecordingSessionManager.h"

// Builds a small running game for intel tests and records what an intel does to it. The
// constructor sets the resource root, member indices, frame step and seed, then fills four player
// slots. Helpers then add stage quads, enemies, a door, a navigation grid or a co-op session. Most
// state lives in the engine's singletons, reached through get(), so helpers and tests share it,
// while the world itself keeps the collision meshes the stage points at. TestEnemy and
// ScriptedTrace journal each call before answering it, and the getters at the end read the other
// systems' records.
ZE_DTI_DEFINE(inteltest::TestEnemy, uEnemy, 0, 0x03007c00)

namespace inteltest {
// Adds nothing to uPlayer but its own class record, whose kind word is the reason to use it.
class KindPlayer : public uPlayer {
  ZE_DTI_DECLARE(KindPlayer)
};
}  // namespace inteltest
ZE_DTI_DEFINE(inteltest::KindPlayer, uPlayer, 0, 0x0100ec00)

namespace inteltest {

namespace world {
// Entry types of the stage quads: the surface probes and the floor attribute.
constexpr u32 kStageType = 3;
constexpr u32 kActionRows = 32;
// Row i is a null pointer and the number i, so row 5 is {nullptr, 5}. The array is static, so the
// returned pointer outlives the call, and refilling it writes the same values again.
const uPawn::ActionRow* actionRows() {
  static uPawn::ActionRow rows[kActionRows];
  for (u32 i = 0; i < kActionRows; ++i) rows[i] = {nullptr, s32(i)};
  return rows;
}
cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
}  // namespace world

bool TestEnemy::requestAction(s32 no, u32 netFlags, cUnit* partner, s32 priority, s32 spare) {
  // Journaled before the accept test, so refused requests are listed too. The random word and dead
  // flag are read before the base class runs and show the state the request met.
  mRequests.push_back({no, netFlags, mActRandom, mbDeadFlag});
  if (!mbAccept) return false;
  // With mbAccept set the base class still decides, so the result can be false.
  return uEnemy::requestAction(no, netFlags, partner, priority, spare);
}

// Answers are taken in call order and the last one repeats: with two answers, calls 1, 2 and 3 get
// answers 0, 1 and 1. With no answers the step fails and leaves the point and the tracer's walk as
// they were.
u32 ScriptedTrace::step(cAIPathTrace& trace, ZeVector3& point, const ZeVector3& toward, f32 range, s32 arg) {
  // The point is copied here because a successful answer overwrites the caller's variable below.
  mCalls.push_back({point, toward, range, arg});
  if (mAnswers.empty()) return cAIPathTrace::kFailed;
  // This call is already in mCalls, hence the minus one. The empty check above must stay first, or
  // mAnswers.size() - 1 would wrap.
  const size_t n = mCalls.size() - 1 < mAnswers.size() ? mCalls.size() - 1 : mAnswers.size() - 1;
  const Answer& answer = mAnswers[n];
  if (answer.mResult != cAIPathTrace::kFailed) point = answer.mPoint;
  // The walk state is set for a failed answer as well; only the point is held back.
  trace.setWalk(answer.mCurrent > 0 ? cAIPathTrace::kStateFollow : cAIPathTrace::kStateFound, answer.mCurrent);
  return answer.mResult;
}

// The old root is read in the initialiser, before the body replaces it. mSavedRoot is declared
// after mMain, so the main system is already constructed when sResource is asked; keep that member
// order.
IntelTestWorld::IntelTestWorld() : mSavedRoot(sResource::get()->getRootDirectory()) {
  sResource::get()->setRootDirectory(mRoot.string().c_str());
  world::sys().mMemberIndex = 0;
  world::sys().mHostIndex = 0;
  // No time passes by default. A test that needs a frame step sets one, as Em10ActionTest does
  // with 1/30 second.
  setDeltaSec(0.0f);
  seed(kSeed);
  for (s32 n = 0; n < 4; ++n) {
    uPlayer* p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, n);
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 100;
    placePlayer(n, {f32(n) * 100.0f, 0.0f, 1000.0f});
  }
}

// This body runs before any member is destroyed, so the systems can still be reached through
// mMain. mMeshes, declared last, is destroyed first after it.
IntelTestWorld::~IntelTestWorld() {
  if (sNoxNetwork* net = sNoxNetwork::get()) net->clearSessionState();
  // The stage entries go before their meshes.
  if (sNoxCollision* stage = sNoxCollision::get()) stage->clearEntries();
  sResource::get()->setRootDirectory(mSavedRoot.c_str());
}

void IntelTestWorld::addQuad(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, const ZeVector3& d,
                             u32 attr0, u32 filter) {
  SbcBuilder::Mesh mesh;
  mesh.mParts.emplace_back();
  mesh.mParts[0].addQuad(a, b, c, d, filter);
  auto collision = std::make_unique<rCollision>();
  // A failed build returns from this function only: the test is marked failed but its caller runs
  // on, without the quad.
  ASSERT_TRUE(SbcBuilder::buildInto(mesh, *collision));
  // The attribute word is stamped into every triangle after the build, since the builder's quad is
  // given only the filter.
  for (u32 i = 0; i < collision->getTriangleNum(); ++i) std::memcpy(collision->mpTriangles[i].mUnused1, &attr0, sizeof(attr0));
  // The stage gets a raw pointer. Moving the unique_ptr into mMeshes afterwards leaves the mesh at
  // the same address, so the pointer stays good until the world goes.
  sNoxCollision::get()->registerSbc(collision.get(), world::kStageType, true, 0);
  mMeshes.push_back(std::move(collision));
}

void IntelTestWorld::addWallX(f32 x, f32 z0, f32 z1, f32 height) {
  addQuad({x, 0, z0}, {x, height, z0}, {x, height, z1}, {x, 0, z1});
  // The same four corners in the opposite winding, which gives the wall its second face.
  addQuad({x, 0, z1}, {x, height, z1}, {x, height, z0}, {x, 0, z0});
}

uPlayer* IntelTestWorld::player(s32 n) const { return sPlayer::get()->getPlayer(n); }

void IntelTestWorld::placePlayer(s32 n, const ZeVector3& position) {
  // Only mPos is written. Code that reads the world matrix needs it rebuilt as well, as
  // Em10ActionTest::place does.
  if (uPlayer* p = player(n)) p->mPos = position;
}

void IntelTestWorld::removePlayer(s32 n) { sPlayer::get()->removePlayerAt(n); }

uPlayer* IntelTestWorld::makeKindPlayer(s32 n) {
  const uPlayer* old = player(n);
  // Copied before the removal, because the old player must not be read after it. An empty slot
  // falls back to the default place, (200, 0, 1000) for slot 2.
  const ZeVector3 at = old ? old->mPos : ZeVector3(f32(n) * 100.0f, 0.0f, 1000.0f);
  removePlayer(n);
  uPlayer* p = sPlayer::get()->createPlayer(&KindPlayer::DTI, n);
  if (!p) return nullptr;
  p->setState(cUnit::kStateActive);
  p->mLife = p->mLifeMax = 100;
  p->mPos = at;
  return p;
}

TestEnemy* IntelTestWorld::makeEnemy(const ZeVector3& position, f32 yaw) {
  // The cast holds because the manager is asked for TestEnemy's own class record.
  auto* enemy = static_cast<TestEnemy*>(sEnemy::get()->create(&TestEnemy::DTI, sEnemy::kMoveLine, true, 1));
  if (!enemy) return nullptr;
  enemy->buildActionTable(world::actionRows(), world::kActionRows);
  enemy->setState(cUnit::kStateActive);
  enemy->mLife = enemy->mLifeMax = 100;
  enemy->mPos = position;
  enemy->setAngleY(yaw);
  return enemy;
}

uObjModel* IntelTestWorld::makeObject(const ZeVector3& centre, f32 half) {
  sObjModel* objects = sObjModel::get();
  objects->mbActive = 1;
  uNoxModel* made = objects->create(&uOm1000::DTI, sObjModel::kMoveLine, true, 0);
  auto* door = made ? made->castTo<uOmDoor>() : nullptr;
  if (!door) return nullptr;
  door->mDoorState = uOmDoor::kDoorSolid;
  door->mObjAdj.setup(door, 1);
  cObjAdjTree tree;
  auto* node = tree.createShapeNode(door, cNoxTree::kShapeBox)->castTo<cObjAdj::Node>();
  // The slot's node is deleted before the box replaces it; deleting a null pointer does nothing,
  // so an empty slot is fine too.
  delete door->mObjAdj.mppNode[0];
  door->mObjAdj.mppNode[0] = node;
  door->mObjAdj.mUseNum = 1;
  node->mEntry = true;
  // Opposite corners of the box: centre (0, 100, 400) with half 40 gives (-40, 60, 360) and (40,
  // 140, 440).
  const ZeVector3 lo = centre - ZeVector3{half, half, half}, hi = centre + ZeVector3{half, half, half};
  node->setShapeFromPoints(1.0f, &lo, &hi);
  objects->move();  // the kind table the line tests walk
  return door;
}

cAIPathFinding* IntelTestWorld::pathFinding() const { return sAI::get()->findPathFinding(nullptr); }

cAIPathFinding* IntelTestWorld::loadNavGrid(u32 side, f32 size, u32 attribute, const ZeVector3& origin) {
  std::vector<u8> bytes = NavWriter::write(NavWriter::grid(side, size, attribute));
  auto* mesh = new rNavigationMesh;
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  const bool loaded = mesh->load(&stream);
  // EXPECT rather than ASSERT, as ASSERT cannot be used in a function that returns a value; the
  // null return below tells the caller.
  EXPECT_TRUE(loaded);
  cAIPathFinding* finder = pathFinding();
  if (!finder || !loaded) {
    mesh->release();
    return nullptr;
  }
  finder->setNavigationMesh(mesh);
  // Drops this function's own reference. The loop below still reads the mesh, so it relies on the
  // finder holding one.
  mesh->release();
  // The search graph: each node's first three corners, its first attribute
  // word and up to three links.
  finder->mNode.assign(mesh->getNodeNum(), cAIPathFinding::Node());
  for (u32 n = 0; n < mesh->getNodeNum(); ++n) {
    const rNavigationMesh::nodeData* data = mesh->getNode(n);
    cAIPathFinding::Node& node = finder->mNode[n];
    // The origin shifts only the search graph's copy, and the mesh keeps its own coordinates. With
    // origin (50, 0, 0), a corner at (0, 0, 100) becomes (50, 0, 100) here.
    for (u32 k = 0; k < 3; ++k) node.mVertex[k] = mesh->getVertex(u32(data->getVertexIndex(k))) + origin;
    node.mAttr = data->getAttribute(0);
    // A node with fewer than three links keeps the default Node's value in the rest.
    for (u32 k = 0; k < 3 && k < data->getNumberOfLink(); ++k) node.mLink[k] = data->getLink(k).linkNode;
  }
  return finder;
}

void IntelTestWorld::setDeltaSec(f32 seconds) { sFps::get()->mDeltaSec = seconds; }

void IntelTestWorld::seed(u32 value) {
  // Four different words come from one value: 0 gives 0, 1, 2, 3, so the state is never all zero.
  // Large values wrap, as unsigned arithmetic does.
  const u32 words[4] = {value, value * 3u + 1u, value * 7u + 2u, value * 13u + 3u};
  ZeRandom::setState(words);
}

// The caller owns the area and must keep the pointer for as long as the test needs the game
// running.
std::unique_ptr<aGame> IntelTestWorld::startStoryGame() {
  cGameSys* sys = sInfoMan::env().mpGameSys;
  sys->mActiveMask = 0xf;
  sys->mPlayMode = cGameSys::kModeStory;
  sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 3;
  auto game = std::make_unique<aGame>();
  game->initRankPoints();
  return game;
}

void IntelTestWorld::openCoop(u8 own) {
  sNoxNetwork* net = sNoxNetwork::get();
  // Only slots 0 and 1 take part, so own should be 0 or 1. The host is slot 0 either way, which
  // makes own 1 a member machine.
  const u8 peer = own == 0 ? 1 : 0;
  world::sys().mMemberIndex = own;
  world::sys().mHostIndex = 0;
  world::sys().mJoinMember = peer;
  ASSERT_TRUE(net->openSession(own, 0, &nettest::sentLog()));
  u8 record[sNoxNetwork::kMemberRecordBytes] = {'P', 'e', 'e', 'r'};
  ASSERT_TRUE(net->addMember(peer, record));
  world::sys().mActiveMask = 0xf;
  // For own 1, slot 1 becomes local and slot 0 network.
  world::sys().setControlKind(own == 0 ? 0 : 1, cGameSys::kControlLocal);
  world::sys().setControlKind(own == 0 ? 1 : 0, cGameSys::kControlNetwork);
  player(own == 0 ? 1 : 0)->mControlKind = 2;
  // Forgets what opening and joining sent, so that a test counts only its own messages.
  nettest::sentLog().forget();
}

u32 IntelTestWorld::sentRecordNum() const { return nettest::sentLog().num(); }
u32 IntelTestWorld::getSentType(u32 n) const {
  const nettest::SentRecord* r = nettest::sentLog().get(n);
  // All bits set marks an index with no record, so a comparison with a real type fails instead of
  // crashing.
  return r ? r->mType : ~0u;
}
u32 IntelTestWorld::getSentChannel(u32 n) const {
  const nettest::SentRecord* r = nettest::sentLog().get(n);
  return r ? r->mChannel : ~0u;
}

u32 IntelTestWorld::getEffectNum() const {
  // Counts what is on the list now, not a running total, so an effect that has left the list no
  // longer counts.
  u32 listed = 0;
  for (const uNoxEffect* e = sNoxEffect::get()->getEffectTop(); e; e = e->mpNext) ++listed;
  return listed;
}
u32 IntelTestWorld::getSoundNum() const { return sNoxSound::get()->mSeRequestNum; }
s32 IntelTestWorld::getRankPoints(s32 slot) const {
  aGame* game = aGame::get();
  // Zero also stands for no running area, so a test that expects zero should start a game first.
  return game ? game->getRankPoints(slot) : 0;
}

s32 IntelTestWorld::getKillCount() const {
  const aGame* game = aGame::get();
  return game ? game->getKillCount() : 0;
}

}  // namespace inteltest
