// The stage scripts' shared routines.
#include "game/flow/stage/aStageScript.h"

#include <cmath>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/object/uOmCoopGate.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"

namespace aStageScript {

namespace {
// Gives stage scripts guarded access to the game's managers: finding live units, checking
// positions, registering scenario checks, and passing on flags, sounds, gate actions, notices and
// effects. Routines that fetch a manager through get() do so on each call, and return null or
// false or do nothing when it is absent, so a script need not test for it first. The object and
// enemy lookups share one filter, which treats a dead unit or one of the wrong class as not found;
// a null class record accepts any class.
uNoxModel* ofClass(uNoxModel* unit, const ZeDTI* dti) {
  if (!unit || !unit->isAlive()) return nullptr;
  return !dti || unit->isKindOf(dti) ? unit : nullptr;
}
}  // namespace

uNoxModel* findObject(s32 a, s32 b, s32 set, const ZeDTI* dti) {
  sObjModel* objects = sObjModel::get();
  // The range is tested before the narrowing cast: a set of 65537 would otherwise wrap to 1 and
  // find some other object.
  if (!objects || set < INT16_MIN || set > INT16_MAX) return nullptr;
  return ofClass(objects->findBySetStageRoom(a, b, s16(set)), dti);
}

uPawn* findEnemy(s32 group, s32 set, const ZeDTI* dti) {
  sEnemy* enemies = sEnemy::get();
  // Same guard for both keys; a group of 256 would turn into 0 as a u8.
  if (!enemies || group < 0 || group > 0xFF || set < INT16_MIN || set > INT16_MAX) return nullptr;
  uNoxModel* unit = ofClass(enemies->findBySetNo(u8(group), s16(set)), dti);
  uPawn* enemy = unit ? unit->castTo<uPawn>() : nullptr;
  return isLivePawn(enemy, true) ? enemy : nullptr;
}

uPlayer* findPlayer(s32 slot) {
  sPlayer* players = sPlayer::get();
  if (!players || slot < 0 || slot >= kPlayerSlotNum) return nullptr;
  uPlayer* player = players->getPlayer(slot);
  // A player who is present but not alive counts as an empty slot, which also ends the loop in
  // showNotices.
  return player && player->isAlive() ? player : nullptr;
}

bool isWritablePos(const ZeVector3& pos) {
  // The limit itself is allowed. The test is negated because a plain "greater than" would be false
  // for NaN and let it through.
  for (f32 v : {pos.x, pos.y, pos.z})
    if (!(std::fabs(v) <= kPosLimit)) return false;  // NaN fails too
  return true;
}

// On refusal the target keeps its old value.
bool writePosChecked(ZeVector3* out, const ZeVector3& pos) {
  if (!out || !isWritablePos(pos)) return false;
  *out = pos;
  return true;
}

// Takes over arg: when nothing can be registered it is deleted here, so the caller must not use or
// free it after a null result.
cScenario* registerCheck(cScenarioArg::TaskFunc check, cScenarioArg::EndFunc run, cScenarioArg* arg) {
  sScenario* scenario = sScenario::get();
  if (!scenario || !check) {
    delete arg;
    return nullptr;
  }
  // The default argument is made only past the early return, so that path has nothing extra to
  // free.
  if (!arg) arg = cScenarioArg::initForStage(cScenarioArg::operatorNew(0));
  return scenario->entryAreaHit(check, run, 0, arg, nullptr, kCheckFlags, kCheckRow);
}

s32 currentProgress() { return sInfoMan::getLiveProgress(); }

bool isEventStopped() {
  const cNoxMainState* main = cNoxMainState::get();
  // Only the event bit counts; other bits set in the same stop word do not make this true.
  return main && (main->getStopFlag(cNoxMainState::kStopMix) & kEventStopBit);
}

bool gameFlag(u32 n) {
  const cNoxMainState* main = cNoxMainState::get();
  return main && main->checkGameFlag(n);
}

void setGameFlag(u32 n, bool on) {
  cNoxMainState* main = cNoxMainState::get();
  if (!main) return;
  if (on)
    main->setGameFlag(n);
  else
    main->clearGameFlag(n);
}

void setSoundSlot(const char* path, u32 slot) {
  sResource* resources = sResource::get();
  sNoxSound* sound = sNoxSound::get();
  if (!resources || !sound) return;
  cResource* request = resources->getPresentResource(&rSoundRequest::DTI, path);
  if (!request) return;
  sound->setSoundSlot(request, slot);
  // Gives back the reference only after the hand-over, so the request is still held during
  // setSoundSlot.
  request->release();
}

bool openGateByScript(s32 set, s32 action) {
  uOmCoopGate* gate = findObjectOf<uOmCoopGate>(2, 0, set);
  // Only a gate in its ready state takes the request. True means the action was asked for, not
  // that the gate has finished opening.
  if (!gate || gate->getSubRoutine() != uOmCoopGate::kSubReady) return false;
  gate->setScriptBit(true);
  gate->requestAction(action, 1, nullptr, -1, 0);
  return true;
}

// Zero, negative and NaN lengths all get the default; 2.5 stays 2.5.
f32 noticeSeconds(f32 seconds) { return seconds > 0.0f ? seconds : kNoticeSeconds; }

u32 showNotices(s32 first, s32 last, s32 notice, f32 seconds) {
  u32 served = 0;
  for (s32 slot = first; slot <= last; ++slot) {
    uPlayer* player = findPlayer(slot);
    uIdCockpit00* cockpit = player ? player->mpIdCockpit.get() : nullptr;
    // The first slot without a live player or a cockpit ends the run: for slots 0 to 3 with slot 1
    // empty, only slot 0 is served and the result is 1.
    if (!cockpit) break;
    cockpit->showNotice(notice, noticeSeconds(seconds));
    ++served;
  }
  return served;
}

// Stage and number together pick the effect, which is spawned at the world origin.
void spawnStageEffect(s32 stage, u32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = 1;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = u32(stage);
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  effects->spawnById(key, ZeVector3(0, 0, 0));
}

}  // namespace aStageScript
