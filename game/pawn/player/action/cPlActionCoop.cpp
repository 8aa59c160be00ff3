// The co-op treat (112 and the dying partner's event action) and the co-op
// launcher load (119-122).
#include "game/pawn/player/action/cPlActionCoop.h"

#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/action/cPlActionItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/camera/sNoxCamera.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionQuery.h"

// Runs two-player actions in which each half is a separate action on its own player, the two tied
// together only by partner number and a ready flag. A half starts its motion, raises mbPairReady
// and waits until pairRaised() sees the other's flag and the player system's state byte; if the
// partner leaves its half, the waiting one gives up. move() steps the phases, and finish() picks
// its effect from the current phase, so it has to run before the phase is advanced. The view's
// slot state, the paired view status and the rescue flag are shared by both players, so the end
// methods put them back.
ZE_DTI_DEFINE(cPlAction_pl_act_coop_treat_rec, cEventAct, 0, 0)

namespace plcoop {

constexpr f32 kPi = 3.1415927f;
constexpr f32 kBlend = 10.0f;
constexpr u32 kAttr = 4;

f32 frameOf(const uPlayer* p) { return p->mMotion[0].mFrame; }
// Reads a different state bit from onLastFrame() below. The phases here wait on this one, and the
// treated partner's event action waits on the other.
bool endOf(const uPlayer* p) { return (p->mMotion[0].mState & uModel::Motion::kStatePassEnd) != 0; }
bool onLastFrame(const uPlayer* p) { return (p->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0; }
// Each use comes after the motion is started, because starting it passes an attribute value of its
// own. The OR leaves the other attribute bits as they were.
void hold(uPlayer* p) { p->mMotion[0].mAttr |= plitem::kAttrHold; }
void releaseHold(uPlayer* p) { p->mMotion[0].mAttr &= u16(~plitem::kAttrHold); }

uPlayer* playerAt(s32 slot) {
  const sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(slot) : nullptr;
}
// Live means that the player manager still lists this pointer. Life is not looked at, so a dying
// player passes.
bool isLivePlayer(const uPlayer* p) {
  const sPlayer* players = sPlayer::get();
  return p && players && players->isPlayer(p);
}
// The player whose number this one keeps as its partner number.
uPlayer* pairPartner(const uPlayer* p) {
  // A partner number that leads back to the player itself, or to a player no longer listed, gives
  // null, so callers need only one null test.
  uPlayer* partner = playerAt(p->mPartnerNo);
  return partner != p && isLivePlayer(partner) ? partner : nullptr;
}
// With no partner the answer is false, so the rescuer then plays the motion for a differing mSex.
bool sameSex(const uPlayer* a, const uPlayer* b) { return b && a->mSex == b->mSex; }

// Both halves let go when the player system's state byte is up and the half's
// own pair partner is ready too: two pairs in one stage never release each other.
bool pairRaised(const uPlayer* partner) {
  // Only the partner's flag is tested, since each half raises its own in the step before it starts
  // waiting here.
  const sPlayer* players = sPlayer::get();
  return players && players->getStateByte() && partner && partner->mbPairReady;
}

s32 stageNo() { return sItem::getStageNo(); }
void setGameFlag(u32 n, bool on) {
  cNoxMainState* state = cNoxMainState::get();
  if (!state) return;
  if (on)
    state->setGameFlag(n);
  else
    state->clearGameFlag(n);
}
void setPairedViewStatus(bool on) {
  cNoxMainState* state = cNoxMainState::get();
  if (!state) return;
  if (on)
    state->setStatusFlag(kStatusPairedView);
  else
    state->clearStatusFlag(kStatusPairedView);
}
cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }
// Without a camera system the view counts as unlocked.
bool viewLocked() {
  const sNoxCamera* cameras = sNoxCamera::get();
  return cameras && cameras->isViewLocked();
}
void relayout() {
  if (sNoxCamera* cameras = sNoxCamera::get()) {
    cameras->updateViewLayout();
    cameras->updateViewLayout();
  }
}
void clearRescueFlag() {
  if (sPlayer* players = sPlayer::get()) players->clearFlagLocked(kRescueFlag);
}

// The partner's world position: in stage 204 a partner riding a parent unit
// keeps its position in the parent joint's space.
ZeVector3 worldPosOf(uPlayer* p) {
  uCoord* parent = p->getParent();
  if (stageNo() != kStageParented || !parent) return p->mPos;
  ZeVector3 out;
  cSub::transformPointByMatrix(out, p->mPos, parent->getJointMatrix(p->mParentNo));
  return out;
}

// A world point into the joint's space of the rescuer's parent: the rigid
// inverse (transposed rotation); the point itself when the rotation is degenerate.
ZeVector3 toParentSpace(uPlayer* p, const ZeVector3& world) {
  // The parent is used without a null test, so a caller must have checked getParent() first, as
  // the treat's move() does.
  uCoord* parent = p->getParent();
  const ZeMatrix& m = parent->getJointMatrix(p->mParentNo);
  const ZeVector3 axes[3] = {{m[0].x, m[0].y, m[0].z}, {m[1].x, m[1].y, m[1].z}, {m[2].x, m[2].y, m[2].z}};
  const f32 det = axes[0].dot(axes[1].cross(axes[2]));
  // Written as a negated "greater than" so that a NaN determinant also takes this exit, ahead of
  // the division below.
  if (!(std::fabs(det) > 1e-12f)) return world;
  // m[3] is the joint's translation and has to come off before the axes are undone.
  const ZeVector3 rel = world - ZeVector3{m[3].x, m[3].y, m[3].z};
  const f32 inv = 1.0f / det;
  // The adjugate rows of a general 3x3 inverse, so a scaled joint is undone too.
  const ZeVector3 c0 = axes[1].cross(axes[2]), c1 = axes[2].cross(axes[0]), c2 = axes[0].cross(axes[1]);
  // With axes scaled by 2, det is 8 and c0 is (4, 0, 0), so rel (6, 0, 0) gives 24 / 8 = 3 on x.
  // Multiplied back by the axis length 2, that is 6 again.
  return {rel.dot(c0) * inv, rel.dot(c1) * inv, rel.dot(c2) * inv};
}

}  // namespace plcoop

// ---- Co-op treat, rescuer (112)

void cPlAction_pl_act_coop_treat::start() {
  using namespace plcoop;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  plitem::stopKeepingCover(p, 1, 1, 1);
  p->setWeaponDraw(0, 1, 1);
  // Fallback for a missing partner: the action target's position with yaw 0.
  ZeVector3 point = p->mActionTarget.mPos;
  f32 yaw = 0.0f;
  if (uPlayer* partner = pairPartner(p)) {
    point = worldPosOf(partner);
    // Half a turn from the partner's yaw, so the two face opposite ways; a partner at yaw 0 puts
    // the rescuer at pi.
    yaw = cSub::wrapAngle(partner->getAngleY() + kPi);
  }
  p->mObjAdj.setAllSkip(true);
  p->getPlacePosFacing(point, yaw, 0.1f, ZeVector3(0, 0, 0), false);
  // end() clears this flag under the same stage test, so the two conditions must stay alike.
  if (stageNo() == kStageTreatFlag) setGameFlag(kTreatGameFlag, true);
  if (uPlayer::isVersusGame()) p->setHitEnable(0, 0);
}

void cPlAction_pl_act_coop_treat::move() {
  using namespace plcoop;
  uPlayer* p = getPlayer();
  if (!p) return;
  p->updateEscapeRate();
  uPlayer* partner = pairPartner(p);
  switch (getPhase()) {
    case 0:
      // While this returns true the phase stays 0, so the motion start and the ready flag wait for
      // a later frame.
      if (p->moveByController(false)) return;
      if (p->mState & plitem::kStateCrouch)
        p->playLayerMotion(0, kMotionTreatCrouched, kBlend, 0.0f, 1.0f, kAttr);
      else
        p->playLayerMotionOpt1(0, sameSex(p, partner) ? kMotionTreatSame : kMotionTreatOther, 0.0f, 0.0f, 1.0f,
                               kAttr);
      hold(p);
      p->mbPairReady = 1;
      setPhase(1);
      return;
    case 1:
      // The partner must be running its own half of the treat. Otherwise nothing would ever raise
      // its ready flag for this action, and the rescuer would stay held.
      if (!partner || !partner->isEventActionOf(&cPlAction_pl_act_coop_treat_rec::DTI)) {
        setDone(p);
        return;
      }
      // The break below leads on to the position lock, so the frame that releases the pair already
      // runs the phase 2 checks as well.
      if (pairRaised(partner)) {
        releaseHold(p);
        setPhase(2);
      }
      break;
    case 2:
      break;
    case 3:
      if (endOf(p)) {
        setDone(p);
        setPhase(4);
      }
      return;
    default:
      return;
  }
  // Phase 1 and 2: the rescuer stays on the partner's spot through frame 148.
  const f32 frame = frameOf(p);
  if (partner && frame >= 0.0f && frame <= kTreatLockLastFrame) {
    const ZeVector3 target = worldPosOf(partner);
    // Outside stage 204 a parented rescuer's position is written in its parent joint's space, so
    // the world target is converted. In stage 204, or without a parent, the world point is written
    // directly.
    if (p->getParent() && stageNo() != kStageParented)
      p->setPosChecked(toParentSpace(p, target));
    else
      p->setPosChecked(target);
  }
  if (getPhase() != 2) return;
  // The revive comes at a set frame, not at the motion's end. Phase 3 then waits out the rest of
  // the motion.
  if (frame >= kTreatReviveFrame) {
    // The remainder picks one of the voices 52 to 54; a counter of 7 gives 7 % 3 = 1 and so voice
    // 53.
    if (p->isComputerControlled()) p->playVoice(52 + s32(p->mPawnCounter % 3), 0, 1, 0);
    finish();
    setPhase(3);
  } else if (endOf(p)) {
    // Reached when the motion ends short of the revive frame: the partner is still revived, and
    // the action is done at once.
    finish();
    setDone(p);
    setPhase(3);
  }
}

// Phase 2 revives the partner; later phases end the rescue. An end before the
// pair let go (phases 0 and 1) revives nobody.
void cPlAction_pl_act_coop_treat::finish() {
  using namespace plcoop;
  uPlayer* p = getPlayer();
  if (!p) return;
  if (getPhase() == 2) {
    uPlayer* partner = pairPartner(p);
    sPlayer* players = sPlayer::get();
    // A partner under network control is left alone here, and one already dead is not brought
    // back.
    if (partner && players && !partner->isNetworkControlled() && !partner->isDead())
      players->setLifeLocked(partner, kTreatReviveLife);
    // Leaves without marking the action done or clearing the rescue flag; both belong to the later
    // phases.
    return;
  }
  clearRescueFlag();
  setDone(p);
}

void cPlAction_pl_act_coop_treat::end() {
  using namespace plcoop;
  uPlayer* p = getPlayer();
  // An end in phase 2 keeps its phase, so a finish() made during that end would still take the
  // revive branch.
  if (p && getPhase() < 2) setPhase(3);
  cPlAction::end();
  if (stageNo() == kStageTreatFlag) setGameFlag(kTreatGameFlag, false);
}

// ---- Co-op treat, dying partner

void cPlAction_pl_act_coop_treat_rec::start() {
  using namespace plcoop;
  cEventAct::start();
  // Cleared ahead of the early returns below, so that end() restores the view only if this start
  // reached the point of saving it.
  mbViewTaken = 0;
  uPlayer* receiver = getOwner() ? getOwner()->castTo<uPlayer>() : nullptr;
  uPlayer* rescuer = getPartner() ? getPartner()->castTo<uPlayer>() : nullptr;
  if (!receiver || !rescuer) return;
  receiver->stopForEvent(1, 1, 1);
  receiver->playLayerMotionOpt1(0, sameSex(receiver, rescuer) ? kMotionTreatedSame : kMotionTreatedOther, 0.0f,
                                0.0f, 1.0f, kAttr);
  hold(receiver);
  receiver->setWeaponDraw(0, 1, 1);
  receiver->mObjAdj.setAllSkip(true);
  if (uPlayer::isVersusGame()) {
    receiver->setHitEnable(0, 0);
    const sPlayer* players = sPlayer::get();
    const uPlayer* local = players ? players->getFirstLocalPlayer() : nullptr;
    // In a versus game a treat on the other team leaves the local view untouched.
    if (local && receiver->mTeamNo != local->mTeamNo) return;
  }
  // The view follows the receiver if it is played with a pad, otherwise the rescuer.
  uPlayer* viewer = receiver->mControlKind != uPlayer::kControlPad ? rescuer : receiver;
  if (cGameSys* gs = gameSys()) {
    // Has to be read before setSlotState() below overwrites it, as end() puts this value back.
    mSavedSlotState = gs->getSlotState(0);
    if (!viewLocked()) {
      gs->setSlotState(0, viewer->mPlayerNo);
      gs->setSceneState(0, true);
      relayout();
      if (sNoxCamera* cameras = sNoxCamera::get()) cameras->flushPendingCameras();
      receiver->refreshCameraEffectView();
    }
    // Also set when the view was locked and nothing was switched; end() then just writes the saved
    // value back.
    mbViewTaken = 1;
  }
  setPairedViewStatus(true);
}

s32 cPlAction_pl_act_coop_treat_rec::eventMove() {
  using namespace plcoop;
  uPlayer* receiver = getOwner() ? getOwner()->castTo<uPlayer>() : nullptr;
  if (!isLivePlayer(receiver)) return kStateFinished;
  uPlayer* rescuer = getPartner() ? getPartner()->castTo<uPlayer>() : nullptr;
  // A rescuer that is gone or has left action 112 sends the receiver straight to step 3, which
  // gives back its weapon and asks for action 0, so it is not left held in the treated motion.
  if (!isLivePlayer(rescuer) || rescuer->mActionNo != 112) mStep[0] = 3;
  receiver->updateEscapeRate();
  switch (mStep[0]) {
    case 0:
      receiver->mbPairReady = 1;
      mStep[0] = 1;
      return kStateRunning;
    case 1:
      if (pairRaised(rescuer)) {
        releaseHold(receiver);
        mStep[0] = 2;
      }
      return kStateRunning;
    case 2:
      if (onLastFrame(receiver)) mStep[0] = 3;
      return kStateRunning;
    case 3:
      receiver->setWeaponDraw(1, 1, 1);
      receiver->mObjAdj.setAllSkip(false);
      receiver->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
      receiver->updateEscapeRate();
      if (sPlayer* players = sPlayer::get()) players->setVoiceCueLocked(receiver, 0, 3);
      receiver->addPartnerEvaluation(1);
      mStep[0] = 4;
      return kStateFinished;
    default:
      return kStateRunning;
  }
}

void cPlAction_pl_act_coop_treat_rec::end() {
  using namespace plcoop;
  cEventAct::end();
  uPlayer* receiver = getOwner() ? getOwner()->castTo<uPlayer>() : nullptr;
  if (mbViewTaken && !viewLocked()) {
    // Put back before the layout is reset and rebuilt, so that the rebuild works from the restored
    // slot.
    if (cGameSys* gs = gameSys()) gs->setSlotState(0, mSavedSlotState);
    if (sNoxCamera* cameras = sNoxCamera::get()) cameras->resetViewLayout();
    relayout();
    if (receiver) receiver->refreshCameraEffectView();
  }
  mbViewTaken = 0;
  // The rescuer's finish() clears the same flag in its later phases; this covers a receiver that
  // leaves first.
  clearRescueFlag();
  setPairedViewStatus(false);
}

// ---- Co-op load, offer (119)

s32 cPlAction_pl_act_coop_item_load_first::canLoad(cUnit*, s32 slot, s32) {
  // Handed to the button entry as its condition. Only the slot is used; the unit and the last
  // argument are ignored.
  return uPlayer::testButtonCondition(uPlayer::kCondItem529Loaded, slot);
}

void cPlAction_pl_act_coop_item_load_first::start() {
  using namespace plcoop;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  p->stopForEvent(1, 0, 1);
  p->setHitEnable(1, 1);
  p->mObjAdj.setAllSkip(true);
  // An end before the offer is made then finds only nulls in removeOffer().
  for (s32 n = 0; n < kSlotNum; ++n) {
    mpButton[n] = nullptr;
    mpZone[n] = nullptr;
  }
}

void cPlAction_pl_act_coop_item_load_first::move() {
  using namespace plcoop;
  uPlayer* p = getPlayer();
  if (!p) return;
  switch (getPhase()) {
    case 0:
      p->playLayerMotion(0, kMotionOfferLift, kBlend, 0.0f, 1.0f, 0);
      setPhase(1);
      break;
    case 1: {
      if (!endOf(p)) break;
      p->playLayerMotion(0, kMotionOfferWait, kBlend, 0.0f, 1.0f, 0);
      // Marked done as soon as the wait begins, though the action goes on and makes its offer
      // below.
      setDone(p);
      p->mStatus |= kOfferStatus;
      p->mCoopWaitKind = kCoopWaitLoad;
      sAreaHit* zones = sAreaHit::get();
      sActionButton* buttons = sActionButton::get();
      for (s32 n = 0; n < kSlotNum; ++n) {
        const uPlayer* other = playerAt(n);
        // Skipped slots keep their null button and zone, which removeOffer() passes over.
        if (other == p || !isLivePlayer(other)) continue;
        if (zones) {
          sAreaHit::Desc desc;
          desc.mType = kOfferZoneKind;
          // One bit per player number, so the zone is meant for that player alone: number 2 adds 1
          // << 2 = 4 to the common flags.
          desc.mFlags = (1u << other->mPlayerNo) | kOfferZoneFlags;
          desc.mShapeSize = kOfferZoneSize;
          desc.mHeight = kOfferZoneHeight;
          mpZone[n] = zones->createFromDesc(desc, p);
        }
        if (buttons)
          mpButton[n] = buttons->entry(p, 1, other->mPlayerNo, kOfferButtonKind, kOfferButtonMode, kOfferButtonCheck,
                                       kOfferButtonMessage, 0.0f, mpZone[n], nullptr, 0, nullptr, -1,
                                       &uPlayer::onCoopItemLoadButton, 0, 0, 0.0f, &canLoad, 0);
      }
      // Leaving phase 1 in the same frame keeps the offers from being entered a second time, which
      // would overwrite the only pointers to the first ones.
      setPhase(2);
      break;
    }
    case 2:
      setPhase(3);
      break;
    default:
      break;
  }
}

void cPlAction_pl_act_coop_item_load_first::removeOffer() {
  sActionButton* buttons = sActionButton::get();
  sAreaHit* zones = sAreaHit::get();
  for (s32 n = 0; n < plcoop::kSlotNum; ++n) {
    // The button was entered with its zone, so it goes first and never refers to a zone already
    // removed.
    if (mpButton[n] && buttons) buttons->remove(mpButton[n]);
    if (mpZone[n] && zones) zones->remove(mpZone[n]);
    // Forgetting both makes a second call do nothing.
    mpButton[n] = nullptr;
    mpZone[n] = nullptr;
  }
}

void cPlAction_pl_act_coop_item_load_first::end() {
  cPlAction::end();
  removeOffer();
  if (uPlayer* p = getPlayer()) p->mCoopWaitKind = 0;
}

// ---- Co-op load, holder (120)

namespace plcoop {
// Null when the first equip slot is empty, so callers test the row before reading a frame from it.
const sParameter::WEAPON_INFO_STRUCT* launcherRow(uPlayer* p) {
  const cItem* e = p->mItemManager.getSlot(cItemManager::kSelectEquip1);
  return e ? sParameter::findWeaponInfo(e->Id) : nullptr;
}
}  // namespace plcoop

void cPlAction_pl_act_coop_item_load_second::start() {
  using namespace plcoop;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  p->stopForEvent(1, 0, 1);
  p->mObjAdj.setAllSkip(true);
  if (cGameSys* gs = gameSys()) {
    gs->setSceneState(0, true);
    mSavedSlotState = gs->getSlotState(0);
    gs->setSlotState(0, p->mPlayerNo);
  }
  setPairedViewStatus(true);
  if (const uPlayer* partner = pairPartner(p)) {
    // The x difference comes first, so yaw 0 looks along +z. A partner straight along +x gives pi
    // / 2, and sin and cos of that lead the probe along +x too.
    f32 yaw = cSub::wrapAngle(std::atan2(partner->mPos.x - p->mPos.x, partner->mPos.z - p->mPos.z));
    const ZeVector3 ahead = p->mPos + ZeVector3(std::sin(yaw), 0.0f, std::cos(yaw)) * kWallProbe;
    if (sCollision* stage = sCollision::get()) {
      sCollision::QueryInfo info;
      info.mAttrMask = kWallMask;
      // A wall between the holder and the probe point turns it aside by kQuarterTurn instead of
      // letting it face the wall.
      if (stage->checkSegment(ZeSegment(p->mPos, ahead), &info)) yaw = cSub::wrapAngle(yaw + kQuarterTurn);
    }
    p->setAngleY(yaw);
  }
  mSavedRadius = p->mScrAdj.mRadius;
  // A radius of 0 is left as it is, and the same test guards both places that restore it.
  if (mSavedRadius != 0.0f) p->mScrAdj.mRadius = kLoadRadius;
}

void cPlAction_pl_act_coop_item_load_second::move() {
  using namespace plcoop;
  uPlayer* p = getPlayer();
  if (!p) return;
  uPlayer* partner = pairPartner(p);
  switch (getPhase()) {
    case 0: {
      const cItem* e = p->mItemManager.getSlot(cItemManager::kSelectEquip1);
      // The equipped item can differ by the time the motion should start; the action then ends
      // without touching the weapon.
      if (!e || e->Id != kIdLauncher) {
        setDone(p);
        setPhase(4);
        return;
      }
      // Unlike the loader's motion this one is not held, so it runs on during the wait and can
      // already be past the reload frame when phase 2 begins.
      p->playLayerMotionOpt1(0, kMotionLoaded, kBlend, 0.0f, 1.0f, kAttr);
      uWeapon* weapon = p->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
      if (uWp35* launcher = weapon ? weapon->castTo<uWp35>() : nullptr) launcher->mItemFlag |= uWp35::kFlagLoading;
      if (weapon) weapon->requestWeaponAction(kWeaponActLoad);
      p->mbPairReady = 1;
      setPhase(1);
      return;
    }
    case 1:
      // The load radius thus lasts only from start() to the first frame of the wait.
      if (mSavedRadius != 0.0f) p->mScrAdj.mRadius = mSavedRadius;
      // The loader left its half: the wait ends as the treat's does.
      if (!partner || partner->mActionNo != 121) {
        setDone(p);
        setPhase(4);
        return;
      }
      if (pairRaised(partner)) setPhase(2);
      return;
    case 2: {
      const sParameter::WEAPON_INFO_STRUCT* row = launcherRow(p);
      // Without a weapon row the frame is 0, so the load happens on the first frame of phase 2.
      const f32 reloadFrame = row ? row->mFrameReload : 0.0f;
      if (frameOf(p) >= reloadFrame) {
        finish();
        setPhase(3);
      } else if (endOf(p)) {
        // A motion that ends before its reload frame still loads the launcher.
        finish();
        setDone(p);
        setPhase(3);
      }
      return;
    }
    case 3: {
      const sParameter::WEAPON_INFO_STRUCT* row = launcherRow(p);
      // From this frame on the player may cancel out of what is left of the motion.
      if (row && frameOf(p) >= row->mFrameReloadCancel) p->mStatus |= uPlayer::kStatusCancel;
      if (endOf(p)) {
        finish();
        setPhase(4);
      }
      return;
    }
    default:
      return;
  }
}

// Phase 2 is the load: the launcher filled from the holder's stock (to
// capacity with unlimited rounds); phase 3 ends the action.
void cPlAction_pl_act_coop_item_load_second::finish() {
  using namespace plcoop;
  uPlayer* p = getPlayer();
  if (!p) return;
  if (getPhase() == 2) {
    p->mActivity |= kActivityLoaded;
    cItemManager& inventory = p->mItemManager;
    cItem* e = inventory.getSlot(cItemManager::kSelectEquip1);
    if (!e) return;
    const s32 capacity = cItemManager::getCapacity(e);
    // Filled without drawing on the stock.
    if (cItemManager::isBulletInfinite(e) || cItemManager::isWeaponAmmoFree(e)) {
      e->Num = capacity;
    } else if (capacity > e->Num) {
      const s32 want = capacity - e->Num;
      // consumeAmmoFor() returns what the stock could not supply. With capacity 5 and 1 loaded,
      // want is 4; if 1 is returned, 3 are added and the launcher holds 4.
      e->Num += want - inventory.consumeAmmoFor(e, want);
    }
    if (cItemManager::hasBullet(e))
      if (uWeapon* weapon = inventory.getWeaponUnit(cItemManager::kSelectEquip1)) weapon->mbBulletEmpty = 0;
    return;
  }
  // Only a holder that played through to the end of phase 3 asks for action 0. end() moves phases
  // 2 and 3 to 4 beforehand to stay out of this.
  if (getPhase() == 3) p->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
  setDone(p);
}

void cPlAction_pl_act_coop_item_load_second::end() {
  using namespace plcoop;
  uPlayer* p = getPlayer();
  // Left before the load frame nothing is loaded, and no idle is asked for
  // while the next action is already being installed.
  if (p && (getPhase() == 2 || getPhase() == 3)) setPhase(4);
  cPlAction::end();
  // Covers an end before phase 1 had restored the radius.
  if (p && mSavedRadius != 0.0f) p->mScrAdj.mRadius = mSavedRadius;
  if (cGameSys* gs = gameSys()) gs->setSlotState(0, mSavedSlotState);
  if (sNoxCamera* cameras = sNoxCamera::get()) cameras->resetViewLayout();
  setPairedViewStatus(false);
}

// ---- Co-op load, loader (121)

void cPlAction_pl_act_coop_item_load_2_second::start() {
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  p->stopForEvent(1, 0, 1);
  p->mObjAdj.setAllSkip(true);
}

void cPlAction_pl_act_coop_item_load_2_second::move() {
  using namespace plcoop;
  uPlayer* p = getPlayer();
  if (!p) return;
  uPlayer* holder = pairPartner(p);
  switch (getPhase()) {
    case 0:
      p->playLayerMotionOpt1(0, kMotionLoader, kBlend, 0.0f, 1.0f, kAttr);
      hold(p);
      p->mbPairReady = 1;
      setPhase(1);
      return;
    case 1:
      // The holder left its half: the wait ends as the treat's does.
      if (!holder || holder->mActionNo != 120) {
        setDone(p);
        setPhase(4);
        return;
      }
      if (!pairRaised(holder)) return;
      // The loader takes over the holder's exact position and yaw before its motion is released,
      // so the two motions play from one common spot.
      p->setPosChecked(holder->mPos);
      p->setAngleY(holder->getAngleY());
      // The two now stand on the same point, so the adjustment sleeps for this frame; phase 2
      // wakes it on the next move.
      p->mScrAdj.mbSleep = true;
      releaseHold(p);
      // Must be set before finish(), which in phase 1 spends the round only when it finds this
      // mark.
      mStep[1] = 1;
      finish();
      setPhase(2);
      return;
    case 2:
      p->mScrAdj.mbSleep = false;
      setPhase(3);
      return;
    case 3:
      if (endOf(p)) {
        setDone(p);
        setPhase(4);
      }
      return;
    default:
      return;
  }
}

// Phase 1: the loader's round spent (nothing with unlimited rounds or none in
// stock); phase 2 and later end the action.
void cPlAction_pl_act_coop_item_load_2_second::finish() {
  using namespace plcoop;
  uPlayer* p = getPlayer();
  if (!p) return;
  // Only a loader that was released spends its round (an end while it waits does not).
  if (getPhase() == 1) {
    if (!mStep[1]) return;
    cItemManager& inventory = p->mItemManager;
    const cItem* e = inventory.getSlot(cItemManager::kSelectEquip1);
    // One round comes off the loader's own stock of the equipped item's id, so 3 become 2. The
    // holder's half fills the launcher from the holder's stock, apart from this.
    if (e && !cItemManager::isBulletInfinite(e) && inventory.sumNum(e->Id) > 0) inventory.consumeItem(e->Id, 1);
    return;
  }
  if (getPhase() >= 2) setDone(p);
}

// ---- Co-op load, stop (122)

void cPlAction_pl_act_coop_item_load_stop::start() {
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  p->stopForEvent(1, 0, 1);
  p->setHitEnable(1, 1);
}

void cPlAction_pl_act_coop_item_load_stop::move() {
  uPlayer* p = getPlayer();
  if (!p) return;
  // The motion starts once in phase 0, and its end in phase 1 marks the action done; phase 2 does
  // nothing more.
  if (getPhase() == 0) {
    p->playLayerMotion(0, plcoop::kMotionOfferStop, plcoop::kBlend, 0.0f, 1.0f, plcoop::kAttr);
    setPhase(1);
  } else if (getPhase() == 1 && plcoop::endOf(p)) {
    cPlAction::setDone(p);
    setPhase(2);
  }
}
