// The intels' test world: the game's systems (the main system) with a stage
// of attributed quads, four scripted players, the seeded generator, an
// injected frame step and clock, object units, a NAV grid on the path finder, the
// scripted path tracer, and journals of what an intel causes: its owner's
// action requests, co-op messages, effects, sounds, rank events and kills.
// Every intel test builds on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/math/ZeVector.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/enemy/uEnemy.h"
#include "platform/os/Clock.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

class aGame;

class cAIPathFinding;
class rCollision;
class uObjModel;
class uPlayer;

namespace inteltest {

// The stage quads' filter word, which the game's attribute masks select.
constexpr u32 kStageAttr = 0x100;
constexpr u32 kSeed = 0x1234;

// An enemy that journals the action requests it gets and accepts them.
class TestEnemy : public uEnemy {
  ZE_DTI_DECLARE(TestEnemy)
public:
  struct Request {
    s32 mAction;
    u32 mFlags;
    u32 mRandom;  // the action random word when the request came
    u8 mDead;     // the status byte then
  };
  bool requestAction(s32 no, u32 netFlags = 0, cUnit* partner = nullptr, s32 priority = -1,
                     s32 spare = 0) override;
  bool isStopped() override { return mbStopped; }

  std::vector<Request> mRequests;
  bool mbAccept = true;
  bool mbStopped = false;
};

// The tracer's scripted walk: each step takes the next scripted answer (the
// last repeats) and writes its point; every call is journaled.
class ScriptedTrace : public cAIPathTrace::Script {
public:
  struct Answer {
    u32 mResult;
    ZeVector3 mPoint;
    u32 mCurrent;  // the tracer's current point index afterwards (state 2 when above 0)
  };
  struct Call {
    ZeVector3 mPoint;
    ZeVector3 mToward;
    f32 mRange;
    s32 mArg;
  };
  ScriptedTrace() { cAIPathTrace::setScript(this); }
  ~ScriptedTrace() override { cAIPathTrace::setScript(nullptr); }
  ScriptedTrace(const ScriptedTrace&) = delete;
  ScriptedTrace& operator=(const ScriptedTrace&) = delete;

  u32 step(cAIPathTrace& trace, ZeVector3& point, const ZeVector3& toward, f32 range, s32 arg) override;

  std::vector<Answer> mAnswers;
  std::vector<Call> mCalls;
};

class IntelTestWorld {
public:
  IntelTestWorld();
  ~IntelTestWorld();
  IntelTestWorld(const IntelTestWorld&) = delete;
  IntelTestWorld& operator=(const IntelTestWorld&) = delete;

  // ---- Stage: a quad a-b-c-d (two triangles) with its filter word and
  // attribute word 0.
  void addQuad(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, const ZeVector3& d,
               u32 attr0 = 0, u32 filter = kStageAttr);
  // A wall across x = `x` from z0 to z1, `height` high, facing both ways.
  void addWallX(f32 x, f32 z0, f32 z1, f32 height);

  // ---- Players: slots 0-3, each made at (slot * 100, 0, 1000) by default.
  uPlayer* player(s32 n) const;
  void placePlayer(s32 n, const ZeVector3& position);
  void removePlayer(s32 n);
  // Slot n's player made anew of a class with the player kind word (kind
  // byte 1), as the game's own players carry: the rules that ask "a player
  // of the player kind" (the avoided-attack rank event) count it. Active,
  // life 100, at the slot's place.
  uPlayer* makeKindPlayer(s32 n);

  // ---- Enemies: made through the enemy manager, active, at the position
  // and yaw, with life 100.
  TestEnemy* makeEnemy(const ZeVector3& position, f32 yaw = 0.0f);

  // ---- Objects: a solid door with a push-out box of half size `half`
  // around the centre, which the object line tests meet.
  uObjModel* makeObject(const ZeVector3& centre, f32 half);

  // ---- Navigation: a NAV grid written by our writer, loaded, handed to the
  // path finder, whose search graph is built from it; `origin` moves it.
  cAIPathFinding* loadNavGrid(u32 side, f32 size, u32 attribute, const ZeVector3& origin = {0, 0, 0});
  cAIPathFinding* pathFinding() const;

  // ---- Frame step and generator.
  void setDeltaSec(f32 seconds);
  static void seed(u32 value);

  // ---- A story game with the four slots active at difficulty 3 (player
  // levels up to 10), its running area made with its rank points.
  static std::unique_ptr<aGame> startStoryGame();

  // ---- Co-op: a session with this machine as `own` (0 host) and the other
  // member joined.
  void openCoop(u8 own);
  u32 sentRecordNum() const;
  u32 getSentType(u32 n) const;
  u32 getSentChannel(u32 n) const;

  // ---- Journals of the other systems.
  // The effects spawned: the requests noted and the effect units listed.
  u32 getEffectNum() const;
  u32 getSoundNum() const;
  // Kills and rank events land in the running game area (0 without one).
  s32 getKillCount() const;
  s32 getRankPoints(s32 slot) const;

private:
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  gametest::ModelRoot mRoot;
  sNoxMain mMain;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<rCollision>> mMeshes;
};

}  // namespace inteltest
