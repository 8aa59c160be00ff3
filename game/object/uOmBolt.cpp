// The bolted lid: its requests, its three actions and the player's opening.
#include "game/object/uOmBolt.h"

#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmArea.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs the opening of a lid as two linked step machines, one on the lid and one on the player. The
// lid's wait action offers a prompt, and its press becomes a request that onRequest() grants or
// refuses through the engaged player bits. The granted outcome puts the lid in its open action,
// which in turn starts the event action on the player. From there the player leads: mbShootFlag
// tells the lid to start its motion, and mbOpened is set when the player's motion ends. The lid
// moves to its opened action when its own motion ends, then hides and removes itself. The three
// concrete lids differ in their resource tables.
ZE_DTI_DEFINE_NOINSTANCE(uOmBolt, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOmBolt::cOmBoltAction, cAction, 0, 0)
ZE_DTI_DEFINE(uOmBolt::cOmBoltActWait, uOmBolt::cOmBoltAction, 0, 0)
ZE_DTI_DEFINE(uOmBolt::cOmBoltActOpen, uOmBolt::cOmBoltAction, 0, 0)
ZE_DTI_DEFINE(uOmBolt::cOmBoltActOpened, uOmBolt::cOmBoltAction, 0, 0)
ZE_DTI_DEFINE(cOmBoltEventPL_ActOpen, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOm089F, uOmBolt, 0, uOm089F::kKindId)
ZE_DTI_DEFINE(uOm0910, uOmBolt, 0, uOm0910::kKindId)
ZE_DTI_DEFINE(uOm089c, uOmBolt, 0, uOm089c::kKindId)

namespace {

// Indexed by action number, so the order must stay kActWait 0, kActOpen 1, kActOpened 2, and the
// size must match the 3 that getActionCount() returns.
const uPawn::ActionRow kBoltRows[3] = {{&uOmBolt::cOmBoltActWait::DTI, 0},
                                       {&uOmBolt::cOmBoltActOpen::DTI, 0},
                                       {&uOmBolt::cOmBoltActOpened::DTI, 0}};

// Gives null both for a null unit and for a unit that is no player, so callers need a single test.
uPlayer* asPlayer(cUnit* unit) { return unit ? unit->castTo<uPlayer>() : nullptr; }

}  // namespace

uOmBolt::uOmBolt() = default;

// The actions are cleared here, while the lid's own members still exist; action code reaches back
// into the lid through getBolt().
uOmBolt::~uOmBolt() { clearActions(); }

void uOmBolt::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  // Waiting is the default and needs the action table built above. With no player bit set, neither
  // branch below applies and the lid stays in this action.
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  mLightGroup = kObjLightGroup;
  setTransMode(kLidDrawPass);
  // A lid whose state came in engaged: opened already, or being opened.
  if ((mPlayerMask & 0xf) == 1) {
    requestAction(kActOpened, kNetFlagLocal, nullptr, -1, 0);
  } else if (const s32 first = getFirstPlayerBit(); first >= 0) {
    requestAction(kActOpen, kNetFlagLocal, coopobject::playerOf(first), -1, 0);
  }
}

bool uOmBolt::isStopped() {
  const bool stopped = uObjModel::isStopped();
  // It pauses with the player it is working with.
  const cAction* running = getRunningAction();
  // Of the three actions, the open one is requested with a player as partner, so the flags are
  // copied during an opening. The copy comes after the base call and does not change the value
  // returned here.
  if (const uPlayer* player = running ? asPlayer(running->getPartner()) : nullptr) {
    mbHiddenByStop = player->mbHiddenByStop;
    mbSuspend = player->mbSuspend;
  }
  return stopped;
}

const uPawn::ActionRow* uOmBolt::getActionTable() { return kBoltRows; }

void uOmBolt::onRequest(s32 a, s32 b, s32 c) {
  // The first request sets the bit and later ones find it. If player 0 asks with no bits set, the
  // open code goes out for 0; if player 1 asks while that bit stands, the code turns into
  // kCodeRefused and goes out for 1.
  if (b == kCodeOpen) {
    if (countPlayerBits() != 0) b = kCodeRefused;
    else setPlayerBit(a);
  }
  // With no session up the outcome is applied directly, so both cases end in onNetEvent().
  if (const sNoxNetwork* network = sNoxNetwork::get(); network && network->isSessionUp())
    sendNetRequest(a, b, c);
  else
    onNetEvent(a, b, c);
}

void uOmBolt::onNetEvent(s32 a, s32 b, s32) {
  uPlayer* player = coopobject::playerOf(a);
  if (!player) return;
  if (b == kCodeOpen) requestAction(kActOpen, kNetFlagLocal, player, -1, 0);
  else if (b == kCodeRefused) player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

void uOmBolt::onPrompt(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmBolt* bolt = owner ? owner->castTo<uOmBolt>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!bolt || !player) return;
  // The freeze starts before the request goes out, so the answer, an opening or a return to action
  // 0, comes after it and takes its place.
  player->startEventAction(&cOmEventPL_ActPre::DTI, bolt, 0);
  bolt->request(slot, kCodeOpen, 0);
}

rMotionList* uOmBolt::getPlayerMotionList() const { return mpMotionList[1]; }

// ---- The lid's actions

uOmBolt* uOmBolt::cOmBoltAction::getBolt() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmBolt>() : nullptr;
}

void uOmBolt::cOmBoltAction::start() {
  for (u8& b : mStep) b = 0;
}

void uOmBolt::cOmBoltActWait::start() {
  cOmBoltAction::start();
  uOmBolt* bolt = getBolt();
  if (!bolt) return;
  // Lowered before any opening, or the open action would take a flag left standing as its go
  // signal and move the lid before the player is in place.
  bolt->mbShootFlag = 0;
  mpZone = bolt->setZoneFromShape(mpZone, bolt->getAreaShape(0), uOmArea::kZoneAngle, uOmArea::kZonePlain);
  if (sActionButton* buttons = sActionButton::get())
    mpButton = buttons->entry(bolt, 0, kPromptPlayer, kPromptCategory, kPromptMode, kPromptButton, kPromptCaption, 0.0f,
                              mpZone, nullptr, 0, nullptr, -1, &uOmBolt::onPrompt, 0, 0, 0.0f, nullptr, 0);
}

void uOmBolt::cOmBoltActWait::move() {
  if (mpButton) mpButton->mEnable = 1;
}

// The prompt was created with the zone, so it is removed first and does not outlive it. Both
// pointers are cleared so that a later start() begins afresh.
void uOmBolt::cOmBoltActWait::end() {
  if (sActionButton* buttons = sActionButton::get(); buttons && mpButton) buttons->remove(mpButton);
  mpButton = nullptr;
  uObjModel::removeZone(mpZone);
  mpZone = nullptr;
}

void uOmBolt::cOmBoltActOpen::start() {
  cOmBoltAction::start();
  uOmBolt* bolt = getBolt();
  if (!bolt) return;
  if (uPlayer* player = asPlayer(getPartner())) player->startEventAction(&cOmBoltEventPL_ActOpen::DTI, bolt, 0);
  bolt->mbOpened = 0;
}

void uOmBolt::cOmBoltActOpen::move() {
  uOmBolt* bolt = getBolt();
  if (!bolt) return;
  if (mStep[0] == 0) {
    // Holds the lid still during the player's walk-in; the event action raises the flag in the
    // same step as it starts the player's motion.
    if (!bolt->mbShootFlag) return;
    const uPlayer* player = asPlayer(getPartner());
    // The same character test picks the player's motion in eventMove(), so the two choices must
    // change together: byte 1 gives attribute 260 here and motion 0xf01 there, other values give 4
    // and 0xf00.
    const u32 attr = player && player->mCharacterByte == 1 ? kLidAttrAlt : kLidAttr;
    bolt->setMotionLayer0(kLidMotion, 0.0f, 0.0f, 1.0f, attr);
    mStep[0] = 1;
    return;
  }
  if (mStep[0] == 1 && coopobject::isMotionOver(*bolt)) {
    // Step 2 matches neither test above, so the opened action is requested once.
    mStep[0] = 2;
    bolt->requestAction(kActOpened, 0, nullptr, -1, 0);
  }
}

void uOmBolt::cOmBoltActOpened::start() {
  cOmBoltAction::start();
  if (uOmBolt* bolt = getBolt()) bolt->mTimer = kHideSeconds;
}

// One timer serves two waits. It starts at 3 s; when it runs out the lid is hidden and the timer
// is set to 5 s, and the next time it runs out the lid is killed, 8 s in all. The return in step 0
// keeps the kill from following at once.
void uOmBolt::cOmBoltActOpened::move() {
  uOmBolt* bolt = getBolt();
  if (!bolt || bolt->mTimer > 0.0f) return;
  if (mStep[0] == 0) {
    bolt->setDrawEnable(false);
    bolt->mTimer = kRemoveSeconds;
    mStep[0] = 1;
    return;
  }
  bolt->kill();
}

// ---- The player's opening

uPlayer* cOmBoltEventPL_ActOpen::getPlayer() const { return asPlayer(mpPlayer.get()); }

uOmBolt* cOmBoltEventPL_ActOpen::getBolt() const {
  cUnit* unit = mpBolt.get();
  return unit ? unit->castTo<uOmBolt>() : nullptr;
}

void cOmBoltEventPL_ActOpen::start() {
  cEventAct::start();
  if (mState == kStateAborted) return;
  uPlayer* player = asPlayer(getOwner());
  cUnit* partner = getPartner();
  uOmBolt* bolt = partner ? partner->castTo<uOmBolt>() : nullptr;
  // The handles are set before the null test, so a missing player or lid leaves an empty handle
  // that makes eventMove() abort.
  mpPlayer = player;
  mpBolt = bolt;
  if (!player || !bolt) return;
  player->stopForEvent(1, 0, 1);
  player->mObjAdj.setAllSkip(true);
  player->mbGroundContact = 1;
  player->setHitEnable(0, 1);
  player->resetLayerWeights();
  // The opening motions belong to the lid's resources, so their list must be in the player's slot
  // before eventMove() plays one.
  player->setMotionList(bolt->getPlayerMotionList(), uOmBolt::kPlayerListSlot);
  player->setWeaponDraw(0, 1, 1);
}

s32 cOmBoltEventPL_ActOpen::eventMove() {
  uPlayer* player = getPlayer();
  uOmBolt* bolt = getBolt();
  // Checked on each step, since either unit can go away while the action runs.
  if (!player || !bolt) return kStateAborted;
  switch (mStepNo) {
    case 0: {
      // The target is worked out from the lid's position and its yaw turned by pi, at a distance
      // of 58.419, so it does not depend on where the player pressed the prompt. This step only
      // sets up the 0.1 s walk-in; the player moves from the next step on.
      ZeVector3 target, angles;
      cSub::placeFacingBack(bolt->mPos, bolt->getAngle().y + cSub::kPi, ZeVector3(0, 0, uOmBolt::kStandDist), target,
                            angles);
      const ZeVector3 from = player->mPos, fromAngles = player->getAngle();
      mWalkIn.setup(&from, &fromAngles, &target, &angles, uOmBolt::kWalkInSeconds, true);
      mStepNo = 1;
      return kStateRunning;
    }
    case 1: {
      ZeVector3 pos = player->mPos, angles = player->getAngle();
      const bool going = mWalkIn.step(player->getActionStep(), &pos, &angles);
      // The pose is applied before the test, so the last step of the walk-in also lands before the
      // motion starts.
      player->setPosChecked(pos);
      player->setAngle(angles);
      if (going) return kStateRunning;
      const u32 motion = player->mCharacterByte == 1 ? uOmBolt::kPlayerOpenMotionAlt : uOmBolt::kPlayerOpenMotion;
      player->playMotion(motion, 0.0f, 0.0f, 1.0f, 4);
      bolt->mbShootFlag = 1;
      mStepNo = 2;
      return kStateRunning;
    }
    case 2:
      bolt->mbShootFlag = 1;
      // The engaged bits go as soon as the motion is under way, not when it ends.
      bolt->clearPlayerBits();
      if (!coopobject::isMotionOver(*player)) return kStateRunning;
      mStepNo = 3;
      player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
      bolt->mbOpened = 1;
      player->setWeaponDraw(1, 1, 1);
      return kStateFinished;
    default:
      return kStateFinished;
  }
}

// ---- The three lids

namespace {
// Each table's row count must match the 8 of its getResourceCount(). The order of the two motion
// lists matters: the second is the one getPlayerMotionList() hands to the player.
constexpr uWork::ResourceRow kLid089FRows[] = {
    {"pawn\\om\\om089f\\model\\om089F", &rModel::DTI},
    {"pawn\\om\\om089f\\soft\\om089f", &rHit::DTI},
    {"pawn\\om\\om089f\\motion\\om089f00", &rMotionList::DTI},
    {"pawn\\om\\om089f\\motion\\om089f01", &rMotionList::DTI},
    {"pawn\\om\\om089f\\soft\\om089F", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om089f", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om089f", &rSoundMotionSe::DTI},
    {"effect\\cef\\om\\om089f", &rCommonEffect::DTI},
};
// Takes its hit data, motions and area shape from om089f, as the next table does, so a change to
// those resources reaches all three lids.
constexpr uWork::ResourceRow kLid0910Rows[] = {
    {"pawn\\om\\om0910\\model\\om0910", &rModel::DTI},
    {"pawn\\om\\om089f\\soft\\om089f", &rHit::DTI},
    {"pawn\\om\\om089f\\motion\\om089f00", &rMotionList::DTI},
    {"pawn\\om\\om089f\\motion\\om089f01", &rMotionList::DTI},
    {"pawn\\om\\om089f\\soft\\om089F", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om0910", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om0910", &rSoundMotionSe::DTI},
    {"effect\\cef\\om\\om0910", &rCommonEffect::DTI},
};
constexpr uWork::ResourceRow kLid089cRows[] = {
    {"pawn\\om\\om089c\\model\\om089C", &rModel::DTI},
    {"pawn\\om\\om089f\\soft\\om089f", &rHit::DTI},
    {"pawn\\om\\om089f\\motion\\om089f00", &rMotionList::DTI},
    {"pawn\\om\\om089f\\motion\\om089f01", &rMotionList::DTI},
    {"pawn\\om\\om089f\\soft\\om089F", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om089c", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om089c", &rSoundMotionSe::DTI},
    {"effect\\cef\\om\\om089c", &rCommonEffect::DTI},
};
}  // namespace

const uWork::ResourceRow* uOm089F::getResourceTable() { return kLid089FRows; }
const uWork::ResourceRow* uOm0910::getResourceTable() { return kLid0910Rows; }
const uWork::ResourceRow* uOm089c::getResourceTable() { return kLid089cRows; }
