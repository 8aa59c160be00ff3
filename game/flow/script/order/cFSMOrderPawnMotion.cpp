// The "Motion" order and its event action: the pawn plays the record's motion
// on layer 0 with the switches the record asks for, the order set's flag
// reports the record's condition every frame, and the switches go back at
// the action's end.
#include "game/flow/script/order/cFSMOrderPawn.h"

#include "core/ZeString.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/stage/aStageBase.h"
#include "game/object/uOmPlCopy.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "resource/rMotionList.h"

ZE_DTI_DEFINE(cFSMOrderPawn::cMotionAct, cFSMAct, 0, 0)

namespace orderpawnmotion {
constexpr u32 kSharedList = 15;  // banks from 15 up play from the stage's shared list
constexpr u32 kNoMotion = 0xFFFF;

u32 motionNumber(const cFSMOrderPawn::FuncParamMotion& r) { return (r.mBankNo & 15u) * 256u + r.mNo; }

constexpr u32 kWeaponBank = 5, kFallbackList = 2;
constexpr u32 kFallbackMotion = kFallbackList * 256u;
constexpr u16 kCopyHeld = 0x100, kCopyAttr = 4;
// The first player's weapon list, whose bank-5 motions play from list 2.
constexpr const char* kPlayerWeaponList = "pawn\\pl\\pl00\\motion\\pl00wp0a";

f32 frameCount(const uModel* model, u32 motionNo) {
  const auto* motion = static_cast<const rMotionList::Motion*>(model->findMotion(motionNo));
  return motion ? f32(motion->mFrameNum) : 0.0f;
}
}  // namespace orderpawnmotion


void cFSMOrderPawn::motionEnter(cAIFSMAgent* agent) {
  FuncParamMotion* param = getOwner() ? getParam<FuncParamMotion>(agent) : nullptr;
  if (!param) return;
  clearReport(*param);
  param->mProgress = 0;
}

void cFSMOrderPawn::motionUpdate(cAIFSMAgent* agent) {
  uPawn* pawn = getOwner();
  FuncParamMotion* param = pawn ? getParam<FuncParamMotion>(agent) : nullptr;
  if (!param || param->mProgress >= 2) return;
  if (param->mProgress == 0) {
    if (pawn->getState() != cUnit::kStateActive) return;
    param->mProgress = 1;
  }
  // A player keeps getting a new action while the state lasts whenever
  // something replaced the one it had; other pawns get one.
  const bool player = pawn->castTo<uPlayer>() != nullptr;
  if (player && pawn->isEventActionOf(&cMotionAct::DTI)) return;
  pushAction(pawn, new cMotionAct, 0, param);
  if (!player) param->mProgress = 2;
}

bool cFSMOrderPawn::cMotionAct::getParts(FuncParamMotion** record, uPawn** pawn, cFSMOrder** order) {
  *record = getParamOf<FuncParamMotion>();
  cUnit* owner = getOwner();
  if (!owner) {
    *pawn = nullptr;
  } else if (mpPawnOwner && mPawnOwner == mpOwner) {
    *pawn = mpPawnOwner;
  } else {
    *pawn = owner->castTo<uPawn>();
    mPawnOwner = mpOwner;
    mpPawnOwner = *pawn;
  }
  *order = *pawn ? (*pawn)->mpFsmOrder : nullptr;
  return *record && *pawn && *order;
}

void cFSMOrderPawn::cMotionAct::start() {
  cFSMAct::start();
  FuncParamMotion* r;
  uPawn* p;
  cFSMOrder* order;
  if (!getParts(&r, &p, &order)) return;
  f32 frame = r->mFrame, speed = r->mSpeed;
  if (uPlayer* player = p->castTo<uPlayer>()) player->stopForEvent(1, 0, 1);
  if (uCharacter* character = p->castTo<uCharacter>(); character && character->mpNeck) {
    r->mSavedNeckType = character->mpNeck->getActionType();
    character->mpNeck->setActionType(1);
  }
  u32 motionNo = orderpawnmotion::motionNumber(*r);
  u32 bank = r->mBankNo;
  u16 attr = u16(r->mAttr);
  startCopyMotion(p, *r, motionNo, &attr);
  choosePlayerBank(p, *r, &motionNo, &bank);
  for (u32 layer = 1; layer < p->mBlendNum && layer < uModel::kLayerMax; ++layer)
    p->setMotion(layer, orderpawnmotion::kNoMotion, 0.0f, 0.0f, 1.0f, 4);
  if (r->mAttrEx & kMotStateByte) p->setStateByte(1);
  if (!(r->mAttrEx & kMotKeepFlag)) p->mMotionFlag |= uPawn::kMotionFlagScripted;
  rMotionList* list = nullptr;
  if (bank < orderpawnmotion::kSharedList) {
    list = p->mpMotionList[bank];
  } else if (aStageBase* stage = cFSMOrder::getStageArea()) {
    cResource* shared = stage->getMotionList();
    list = shared ? shared->castTo<rMotionList>() : nullptr;
  }
  p->setMotionList(list, orderpawnmotion::kSharedList);
  if (r->mAttrEx & kMotReverse) {
    frame = orderpawnmotion::frameCount(p, motionNo) - r->mFrame;
    speed = -r->mSpeed;
  }
  if (r->mAttrEx & kMotScrHitOn) {
    r->mSavedScrHit = p->mbScrAdjOn;
    p->mbScrAdjOn = 1;
  }
  if (r->mAttrEx & kMotObjAdjOn) {
    r->mSavedObjAdj = p->mbObjAdjSwitch;
    p->mbObjAdjSwitch = 1;
  }
  if ((r->mAttrEx & kMotSkipObjAdj) && p->mObjAdj.getNode(0)) {
    r->mSavedSkip = p->mObjAdj.mbSleep ? 1 : 0;
    p->mObjAdj.setAllSkip(true);
  }
  p->setMotion(0, motionNo, r->mHokan, frame, speed, attr);
  order->clearReport(*r);
}

// A player copy starts the motion's code for its character on its own layer
// 0 at once; in mode 1 the weapon bank's motions are held (0x100, also on the
// motion the action sets).
void cFSMOrderPawn::cMotionAct::startCopyMotion(uPawn* p, const FuncParamMotion& r, u32 motionNo, u16* attr) {
  uOmPlCopy* copy = p->castTo<uOmPlCopy>();
  if (!copy) return;
  const bool held = copy->mMode == 1 && r.mBankNo == orderpawnmotion::kWeaponBank;
  if (held) *attr |= orderpawnmotion::kCopyHeld;
  const u32 code = cSub::mapKindCode(motionNo, copy->mCharacterWord);
  if (code == 0) return;
  copy->startCopyMotion(0, code, 0.0f, 0.0f, 1.0f,
                        held ? u16(orderpawnmotion::kCopyHeld | orderpawnmotion::kCopyAttr) : orderpawnmotion::kCopyAttr);
  copy->updateMotion();
}

// Bank 5 without its own list, or with the first player's weapon list, plays
// from list 2; a number the model lacks falls back to list 2's first motion.
void cFSMOrderPawn::cMotionAct::choosePlayerBank(uPawn* p, const FuncParamMotion& r, u32* motionNo, u32* bank) {
  if (r.mBankNo != orderpawnmotion::kWeaponBank) return;
  const rMotionList* weapons = p->mpMotionList[orderpawnmotion::kWeaponBank];
  if (!weapons || ZeString::equalNoCase(weapons->getPath(), orderpawnmotion::kPlayerWeaponList)) {
    *motionNo = r.mNo + orderpawnmotion::kFallbackMotion;
    *bank = orderpawnmotion::kFallbackList;
  }
  if (!p->findMotion(*motionNo)) *motionNo = orderpawnmotion::kFallbackMotion;
}

s32 cFSMOrderPawn::cMotionAct::eventMove() {
  FuncParamMotion* r;
  uPawn* p;
  cFSMOrder* order;
  if (!getParts(&r, &p, &order)) return kStateFinished;
  if (r->mAttrEx & kMotLookAtPlayer) lookAtNearestPlayer(p);
  const bool ended = (p->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0;
  const bool condition = ((r->mAttrEx & kMotEndOnHit) && isHitByPlayer(p)) ||
                         (!(r->mAttrEx & kMotIgnoreEnd) && ended) ||
                         ((r->mAttrEx & kMotEndOnIntel) && askEnemyIntel(p));
  if (condition)
    order->report(*r);
  else
    order->clearReport(*r);
  return kStateRunning;
}

void cFSMOrderPawn::cMotionAct::end() {
  cFSMAct::end();
  FuncParamMotion* r;
  uPawn* p;
  cFSMOrder* order;
  if (!getParts(&r, &p, &order)) return;
  if (r->mAttrEx & kMotScrHitOn) p->mbScrAdjOn = r->mSavedScrHit;
  if (r->mAttrEx & kMotObjAdjOn) p->mbObjAdjSwitch = r->mSavedObjAdj;
  if (r->mAttrEx & kMotSkipObjAdj) p->mObjAdj.setAllSkip(r->mSavedSkip != 0);
  if (!(r->mAttrEx & kMotKeepFlag)) p->mMotionFlag &= ~uPawn::kMotionFlagScripted;
  if (uCharacter* character = p->castTo<uCharacter>(); character && character->mpNeck)
    character->mpNeck->setActionType(r->mSavedNeckType);
  order->report(*r);
}
