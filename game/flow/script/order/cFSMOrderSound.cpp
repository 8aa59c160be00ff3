// The order set's sound, effect and music orders: sound requests played and
// stopped by one owner key shared by every order set, effects started into
// the stage's effect log and stopped by their key, the stage music, streams
// and the battle music mode.
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/stage/aStageBase.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/sNoxSoundMan.h"

namespace orderflow {
bool isSessionHost();
}  // namespace orderflow

namespace ordersound {
// The game-flow message that carries the battle music mode to the peers.
constexpr u32 kGameFlowBattleBgm = 15;
// The stage's sound request table is its first sound slot.
constexpr s32 kStageSoundSlot = 0;
// What every sound request of the orders names as its owner, so that any
// order set stops what another started.
const void* ownerKey() { return &cFSMOrder::DTI; }

uPawn* firstPawn(const cLinkUnit& link) {
  cUnit* unit = link.getLinkedUnit(0);
  return unit ? unit->castTo<uPawn>() : nullptr;
}
}  // namespace ordersound

using namespace ordersound;

void cFSMOrder::orderApplySound(cAIFSMAgent* agent) { applySound(agent, nullptr); }

void cFSMOrder::applySound(cAIFSMAgent* agent, uPawn* target) {
  const FuncParamApplySound* param = getParam<FuncParamApplySound>(agent);
  aStageBase* stage = getStageArea();
  sNoxSound* sound = sNoxSound::get();
  if (!param || !stage || !sound) return;
  uPawn* pawn = target ? target : firstPawn(param->mTarget);
  cResource* table = nullptr;
  switch (param->mSoundType) {
    case 0:
      table = stage->getSoundSlot(kStageSoundSlot);
      break;
    case 1:
      table = nullptr;  // pawns carry no request table of their own yet
      break;
    case 2:
      table = param->mpRes;
      break;
    default:
      return;
  }
  const s32 id = s32(param->mId);
  if (param->mActType == 1) {
    sound->stopSe(table, id, ownerKey(), 3);
    return;
  }
  if (param->mActType != 0) return;
  switch (param->mPosType) {
    case 0: {
      const f32 at[3] = {param->mPos.x, param->mPos.y, param->mPos.z};
      sound->playSeAt(table, id, ownerKey(), at);
      break;
    }
    case 1:
      sound->playSe(table, id, ownerKey());
      break;
    case 2:
      if (pawn) sound->playSeOnJoint(table, id, ownerKey(), pawn, param->mJointNo);
      break;
    default:
      break;
  }
}

void cFSMOrder::orderApplyEffect(cAIFSMAgent* agent) { applyEffect(agent, nullptr); }

void cFSMOrder::applyEffect(cAIFSMAgent* agent, uPawn* target) {
  FuncParamApplyEffect* param = getParam<FuncParamApplyEffect>(agent);
  sNoxEffect* effects = sNoxEffect::get();
  if (!param || !effects) return;
  uPawn* pawn = target ? target : firstPawn(param->mTarget);
  // Key words: kind, sub, number (an effect list id or the stage number),
  // then the type (the effect's number in its list).
  sNoxEffect::EffectKey key;
  using Word = sNoxEffect::EffectKey::Word;
  switch (param->mGroup) {
    case 0:
      key.mWord[Word::kIdLow] = param->mId & 0xFFu;
      key.mWord[Word::kNo] = param->mType;
      break;
    case 1: {
      sInfoMan* info = sInfoMan::get();
      key.mWord[Word::kKind] = 1;
      key.mWord[Word::kIdLow] = info ? u32(info->getLiveGameInfo().mProgress.mStage) : 0;
      key.mWord[Word::kNo] = param->mType;
      break;
    }
    case 2:
      if (pawn) key.set(pawn, param->mType);
      break;
    default:
      return;
  }
  const u8 kind = u8(key.mWord[Word::kKind]);
  const u8 sub = u8(key.mWord[Word::kIdHigh]);
  const u16 no = u16(key.mWord[Word::kIdLow]);
  const u8 type = u8(key.mWord[Word::kNo]);
  aStageBase* stage = getStageArea();
  if (param->mActType == 1 || param->mActType == 2) {
    EffectLog* log = stage ? stage->takeEffectLog(kind, sub, no, type) : nullptr;
    if (!log) return;
    if (param->mActType == 1)
      effects->killOwnerEffect(log->mEffectHandle);
    else
      effects->endOwnerEffect(log->mEffectHandle);
    delete log;
    return;
  }
  if (param->mActType != 0 || !stage) return;
  s32 handle = -1;
  const sNoxEffect::SpawnParam spawn;
  if (param->mPosType == 0) {
    ZeMatrix turn;
    ZeMatrix::makeEulerOrder(turn, ZeMatrix::kOrderZXY, param->getAngle());
    const ZeVector4& forward = turn[2];  // (0, 0, 1) turned by the placement
    handle = effects->spawnById(key, param->getPos(), ZeVector3(forward.x, forward.y, forward.z), 4, spawn);
  } else if (param->mPosType == 1) {
    if (!pawn) return;
    handle = effects->spawnOnUnit(key, pawn, param->mJointNo, ZeVector3(0, 0, 0), 4, spawn);
  } else {
    return;
  }
  if (handle <= 0) return;
  auto* log = new EffectLog;
  if (!log) return;
  log->mEffectHandle = handle;
  log->mKeyKind = kind;
  log->mKeySub = sub;
  log->mKeyNo = no;
  log->mKeyType = type;
  stage->addEffectLog(log);
}

void cFSMOrder::orderBGM(cAIFSMAgent* agent) {
  const FuncParamBGM* param = getParam<FuncParamBGM>(agent);
  sNoxSoundMan* music = sNoxSoundMan::get();
  if (param && music) music->requestBgm(param->mpRes, param->mNo);
}

void cFSMOrder::orderSoundStream(cAIFSMAgent* agent) {
  const FuncParamBGM* param = getParam<FuncParamBGM>(agent);
  sNoxSound* sound = sNoxSound::get();
  if (param && sound) sound->playStream(param->mpRes, param->mNo, this);
}

void cFSMOrder::orderBattleBGM(cAIFSMAgent* agent) {
  const FuncParamBattleBGM* param = getParam<FuncParamBattleBGM>(agent);
  if (!param || param->mType > 2 || !orderflow::isSessionHost()) return;
  sNoxSoundMan::setBattleBgm(param->mType);
  if (sNoxNetwork* net = sNoxNetwork::get()) net->sendGameFlowMessage(kGameFlowBattleBgm, s32(param->mType));
}
