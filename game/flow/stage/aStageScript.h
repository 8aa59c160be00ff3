// The routines that the stage scripts repeat, each written once: finding a
// placed object, an enemy or a player of a stage by its room and set number
// (dead units, and units of another class, count as missing), the checked
// position write, the registration of a stage check and the HUD notice task.
// (The session-host test is cScenario::isSessionHost.)
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/script/scenario/cScenarioArg.h"
#include "game/pawn/work/uPawn.h"

class cScenario;
class uNoxModel;
class uPlayer;
class ZeDTI;

namespace aStageScript {
// Player slots the stages serve.
constexpr s32 kPlayerSlotNum = 4;
// Scenario row and detect flags of the stages' own checks.
constexpr s32 kCheckRow = 4;
constexpr u32 kCheckFlags = 16;
// A computed position is written only inside this box.
constexpr f32 kPosLimit = 1e8f;
// The notice time when the script gives none above zero.
constexpr f32 kNoticeSeconds = 10.0f;

// Placed object (a, b) #set, of class `dti` (any class for null); null when
// missing, dead or of another class.
uNoxModel* findObject(s32 a, s32 b, s32 set, const ZeDTI* dti = nullptr);
// Enemy of placement group `group` #set; null when missing, dead or of another class.
uPawn* findEnemy(s32 group, s32 set, const ZeDTI* dti = nullptr);
template <class T>
T* findObjectOf(s32 a, s32 b, s32 set) {
  return static_cast<T*>(findObject(a, b, set, &T::DTI));
}
// The player of a slot 0-3; null outside them or when the slot holds none.
uPlayer* findPlayer(s32 slot);
// A pawn that is there and not dead (life above 0 for pawns that keep one).
// Inline: stage 100 asks it of every riding pair each frame.
inline bool isLivePawn(const uPawn* pawn, bool lifeCounts) {
  if (!pawn || !const_cast<uPawn*>(pawn)->isAlive() || pawn->isDead()) return false;
  return !lifeCounts || pawn->mLife > 0;
}

// True when every component is a number inside ±1e8 (the write then happened).
bool isWritablePos(const ZeVector3& pos);
bool writePosChecked(ZeVector3* out, const ZeVector3& pos);

// Registers a stage check: the check answers 0 to stay or 2 to run `run`
// once and retire. The trigger takes the argument (a plain stage argument
// when null). Null without the scenario system.
cScenario* registerCheck(cScenarioArg::TaskFunc check, cScenarioArg::EndFunc run, cScenarioArg* arg);

// The live user's progress number (0 without the information manager).
s32 currentProgress();
// The vector getter that property lists share: copies the vector member the
// property registered into `out` and answers `out`.
inline const ZeVector3* copyVector(const ZeVector3& member, ZeVector3* out) {
  *out = member;
  return out;
}
// The combined stop word holds the event stop (0x20000000): the stages'
// scripted steps wait while it does.
constexpr u32 kEventStopBit = 0x20000000;
bool isEventStopped();
// Game flag n of the live user (false without the main state); the write
// does nothing without it.
bool gameFlag(u32 n);
void setGameFlag(u32 n, bool on);

// The stage sound requests of `paths` fetched into the sound slots from
// `first` on; a request that is not there leaves its slot as it was. The
// slots keep their own references.
void setSoundSlot(const char* path, u32 slot);
template <u32 N>
void setSoundSlots(const char* const (&paths)[N], u32 first) {
  for (u32 n = 0; n < N; ++n) setSoundSlot(paths[n], first + n);
}

// Effect (1, 0, stage, number) of the stage's effect table, spawned at the
// origin with no angle; nothing without the effect system.
void spawnStageEffect(s32 stage, u32 number);

// The co-op gate (2, 0) #set opened by the script, with no player pushing
// it: once its sub-routine stands at 2 it gets its script bit and is asked
// for `action`. False (nothing done) while the gate is missing or not ready.
bool openGateByScript(s32 set, s32 action);

// The HUD notice of a stage's event task: notice `notice` for `seconds`
// (10 when not above 0, or not a number) on the cockpit of each slot from
// `first` to `last` in order, stopping at the first slot whose player or
// cockpit is missing. Answers the slots served.
u32 showNotices(s32 first, s32 last, s32 notice, f32 seconds);
f32 noticeSeconds(f32 seconds);
}  // namespace aStageScript
