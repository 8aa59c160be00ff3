// The stage 508 piece base: zones, hits, the reservation, the wait, break,
// end and disappear actions, the players' event base; and the breakable.
#include "game/object/s508/uOmS508_Break.h"

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/stage/aStageBase.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/character/uNoxModel.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Provides the common life of the stage's pieces and one concrete breakable. init loads the
// resources, builds zones and action table from what the subclass returns, and starts in the wait,
// or in the end for a piece already used up. In the wait, hits drain life until the break action
// takes over. A player's use passes through requestPlayerUse, onRequest and onRequest2, where a
// reservation decides whether the piece acts or the player is released. cActBase and cActPlBase
// resolve piece and player first, so subclasses only fill in hooks that receive valid references.
ZE_DTI_DEFINE_NOINSTANCE(uOmS508_Break, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOmS508_Break::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmS508_Break::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmS508_Break::cActWait, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmS508_Break::cActBreak, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmS508_Break::cActEnd, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmS508_Break::cActDisappear, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm095c_Break, uOmS508_Break, 0, uOm095c_Break::kKindId)
ZE_DTI_DEFINE(uOm095c_Break::cActBreak2, uOmS508_Break::cActBreak, 0, 0)
ZE_DTI_DEFINE(uOm095c_Break::cActEnd2, uOmS508_Break::cActEnd, 0, 0)

namespace s508break {

using Piece = uOmS508_Break;

// Row order has to match the action numbers kActWait, kActBreak and kActEnd that are passed to
// requestAction.
const uPawn::ActionRow kBaseRows[Piece::kActionNum] = {
    {&Piece::cActWait::DTI, 0}, {&Piece::cActBreak::DTI, 0}, {&Piece::cActEnd::DTI, 0}};
// Keeps the base's wait and replaces the other two rows, so taking hits works the same for the
// breakable.
const uPawn::ActionRow kBreakRows[Piece::kActionNum] = {
    {&Piece::cActWait::DTI, 0}, {&uOm095c_Break::cActBreak2::DTI, 0}, {&uOm095c_Break::cActEnd2::DTI, 0}};

const uWork::ResourceRow kBreakResources[6] = {
    {"pawn\\om\\om095c\\model\\om095C", &rModel::DTI},      {"pawn\\om\\om095c\\motion\\om095c", &rMotionList::DTI},
    {"pawn\\om\\om095c\\soft\\om095c", &rHit::DTI},         {"sound\\se\\om\\se_om095c", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om095c", &rSoundMotionSe::DTI},     {nullptr, &ZeObject::DTI},
};

bool isSessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

}  // namespace s508break


// ---- The piece

uOmS508_Break::~uOmS508_Break() { removeZones(); }

// Both flags are registered through bool pointers, so nothing but 0 or 1 may be stored in them.
void uOmS508_Break::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mbStart", ZeProperty::kBool, reinterpret_cast<bool*>(&mbStart), 1);
  list->addMember(this, "mbDamage", ZeProperty::kBool, reinterpret_cast<bool*>(&mbDamage));
  uObjModel::registerProperties(list);
}

const uPawn::ActionRow* uOmS508_Break::getActionTable() { return s508break::kBaseRows; }

void uOmS508_Break::init() {
  uObjModel::init();
  // The resources have to come first, because createZones reads the shape resource. The table and
  // count getters are virtual, which is how a subclass brings its own rows into this shared init.
  loadResources(getResourceTable(), getResourceCount());
  createZones();
  setHitMasks(kHitAttack, kHitDamage);
  mHit.setDamageNodeFlags(kDamageNodeFlag);
  buildActionTable(getActionTable(), getActionCount());
  // A piece placed again after it was destroyed shows its end at once.
  if (mbUsed)
    requestEnd(kNetFlagLocal);
  else
    requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  mLife = mLifeMax = kLife;
}

void uOmS508_Break::preDelete() {
  // The actions go before the zones, since actions switch zones on and off.
  clearActions();
  removeZones();
  uObjModel::preDelete();
}

// Calling this again rebuilds the zones from nothing. Without shapes the piece ends up with a zone
// count of zero, which the other zone methods accept.
void uOmS508_Break::createZones() {
  removeZones();
  const auto* shapes = mAreaHitShapeResource.getAs<rAreaHitShape>();
  const u32 num = shapes ? shapes->getShapeNum() : 0;
  if (!num) return;
  mpZones.reset(new cOmZoneRef[num]);
  mZoneNum = num;
  for (u32 n = 0; n < num; ++n) {
    cAreaHit* zone = setZoneFromShape(nullptr, getAreaShape(n), kZoneFlagsAngle, kZoneFlags);
    // A zone that could not be created leaves its slot empty, so zone numbers keep matching shape
    // numbers.
    if (!zone) continue;
    // Zones start switched off and report nobody until an action calls enableZones.
    zone->mbEnable = false;
    zone->mResult = 0;
    mpZones[n].set(zone);
  }
}

// Leaves the count at zero, so a second call, as from preDelete and then the destructor, does
// nothing.
void uOmS508_Break::removeZones() {
  for (u32 n = 0; n < mZoneNum; ++n) mpZones[n].remove();
  mpZones.reset();
  mZoneNum = 0;
}

cAreaHit* uOmS508_Break::getZone(u32 n) const { return n < mZoneNum ? mpZones[n].get() : nullptr; }

void uOmS508_Break::enableZones(bool on) {
  for (u32 n = 0; n < mZoneNum; ++n)
    if (cAreaHit* zone = mpZones[n].get()) {
      zone->mbEnable = on;
      // Results are cleared when switching on as well as off, so an old overlap is not taken for a
      // new one.
      zone->mResult = 0;
    }
}

bool uOmS508_Break::isPlayerInZone0(s32 player) const {
  const cAreaHit* zone = getZone(0);
  // mResult carries one bit per player: a value of 4 means that player 2 is inside. The range test
  // comes before the shift, so a negative slot never reaches it.
  return zone && zone->mbEnable && player >= 0 && player < 4 && (zone->mResult >> player & 1u);
}

void uOmS508_Break::update() {
  uObjModel::update();
  // The hit set's new frame turned damage on again: the hit-disable byte
  // keeps the piece out of this frame's hit pass.
  if (mbHitDisable) mHit.mDamageEnable = false;
}

// Takes this frame's damage and tells whether life is used up. It keeps returning true at zero
// life even without a new hit, so the caller has to leave its action on true.
bool uOmS508_Break::takeHits() {
  if (const DmgInfo* record = mHit.getDmgInfo(); record && record->Flag && mLife > 0) {
    addLife(-record->DmgPoint);
    if (mLife <= 0) {
      // A hit may exceed the remaining life: 150 points against 100 would leave -50, so life is
      // set to exactly zero.
      setLife(0);
      // The flag lets the destruction be reported once for this piece.
      if (!mbDestroySent) sendDestroyed();
      mbDestroySent = 1;
    }
  }
  return mLife <= 0;
}

bool uOmS508_Break::playPieceMotion(u32 no, u32 attr) { return setMotionLayer0(no, 0.0f, 0.0f, 1.0f, attr); }

// Shows a finished pose without playing the motion: it starts at the motion's frame count with
// speed zero. If the motion is not found, frame 0 is used.
void uOmS508_Break::freezeUnitOnLastFrame(uModel& unit, u32 no) {
  const auto* motion = static_cast<const rMotionList::Motion*>(unit.findMotion(no));
  const f32 last = motion ? f32(motion->mFrameNum) : 0.0f;
  unit.setMotionLayer0(no, 0.0f, last, 0.0f, kAttrOnce);
}

void uOmS508_Break::freezeOnLastFrame(u32 no) { freezeUnitOnLastFrame(*this, no); }

// Returns 0 when there is no effect manager or no unit; otherwise the result comes from the spawn
// itself.
s32 uOmS508_Break::spawnGroupEffect(cUnit* unit, u32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects || !unit) return 0;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = kEffectGroup;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  return effects->spawnOnUnit(key, unit, 0);
}

const cPos* uOmS508_Break::getPoint(u32 n) const {
  const auto* points = mPosResource.getAs<rPos>();
  return points ? points->getPos(n) : nullptr;
}

bool uOmS508_Break::placeAtPoint(uPlayer& player, u32 n) const {
  const cPos* point = getPoint(n);
  if (!point) return false;
  // A position outside the allowed range is skipped, but the angle is still applied and the call
  // reports success. False means only that the point does not exist.
  if (uCoord::isPosInRange(point->mPos)) player.setPosChecked(point->mPos);
  player.setAngle(point->mAngle);
  return true;
}

bool uOmS508_Break::startToPoint(uPlayer& player, u32 n, f32 seconds) const {
  const cPos* point = getPoint(n);
  if (!point) return false;
  // A player without a controller of his own is put there at once.
  if (!player.mpPosHokan) return placeAtPoint(player, n);
  const ZeVector3 pos = player.mPos, angle = player.getAngle();
  // With an out-of-range point the player's own position becomes the goal, so he turns to the
  // point's angle without moving.
  const ZeVector3 goal = uCoord::isPosInRange(point->mPos) ? point->mPos : pos;
  player.mpPosHokan->setup(&pos, &angle, &goal, &point->mAngle, seconds, true);
  return true;
}

// ---- Requests

bool uOmS508_Break::acceptRequest(s32 player, s32 action) {
  // Needs a filled player slot and an action number the piece knows. Callers rely on this when
  // they use playerOf without a null test afterwards.
  if (coopobject::playerOf(player) && isKnownAction(action)) return true;
  ++mDroppedRequests;
  return false;
}

void uOmS508_Break::requestPlayerUse(s32 player, s32 action) {
  uPlayer* p = coopobject::playerOf(player);
  if (!p) return;
  // The player enters a preparatory event before the answer is known. Both outcomes have to lead
  // him out of it: a grant through the piece's action, a refusal through his action 0.
  p->startEventAction(&cOmEventPL_ActPre::DTI, this, 0, 0);
  request(player, action, 0);
}

void uOmS508_Break::onRequest(s32 a, s32 b, s32) {
  if (!acceptRequest(a, b)) return;
  // The reservation is tried once, here, and only its result travels on as 1 or 0, so the
  // receivers do not decide again.
  const bool granted = tryReserveShared(a);
  if (s508break::isSessionUp())
    sendNetRequest(a, b, granted ? 1 : 0);
  else if (granted)
    onRequest2(a, b, 1);
  else
    coopobject::playerOf(a)->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

void uOmS508_Break::onRequest2(s32 a, s32 b, s32 granted) {
  // Checked again because the values may come from another machine, where slots and actions were
  // tested against that machine's state.
  if (!acceptRequest(a, b)) return;
  uPlayer* p = coopobject::playerOf(a);
  // The granted player is handed over as partner of the piece's action, while a refused one goes
  // back to his action 0.
  if (granted)
    requestAction(b, kNetFlagLocal, p, -1, 0);
  else
    p->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

// Virtual because the end's row differs between tables: the third row here is the end, but in the
// kick the third row is the first push, so it overrides this with kPhaseDone.
void uOmS508_Break::requestEnd(u32 netFlags) { requestAction(kActEnd, netFlags, nullptr, -1, 0); }

// ---- The actions

uOmS508_Break* uOmS508_Break::cActBase::getPiece() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmS508_Break>() : nullptr;
}

void uOmS508_Break::cActBase::start() {
  // The steps are cleared before onStart, so an action entered again does not find its once-only
  // flags still set.
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  if (uOmS508_Break* piece = getPiece()) onStart(*piece);
}

void uOmS508_Break::cActBase::move() {
  if (uOmS508_Break* piece = getPiece()) onMove(*piece);
}

void uOmS508_Break::cActBase::end() {
  if (uOmS508_Break* piece = getPiece()) onEnd(*piece);
}

void uOmS508_Break::cActWait::onStart(uOmS508_Break& piece) {
  // Entering the wait marks the piece as neither started nor finished.
  piece.mbStart = piece.mbDone = 0;
  piece.playPieceMotion(0);
}

void uOmS508_Break::cActWait::onMove(uOmS508_Break& piece) {
  if (piece.takeHits()) piece.requestAction(kActBreak, kNetFlagLocal, nullptr, -1, 0);
}

void uOmS508_Break::cActBreak::onStart(uOmS508_Break& piece) {
  piece.mbStart = 1;
  piece.setLife(0);
  piece.setHitDisable(true);
  // Motion 1 is the break. cActEnd shows the last frame of the same motion, so both ways end in
  // the same pose.
  piece.playPieceMotion(1);
  // Variants 0-3 have a break effect of their own number.
  if (const u32 variant = piece.getVariant(); variant <= 3) spawnGroupEffect(&piece, variant);
}

void uOmS508_Break::cActBreak::onMove(uOmS508_Break& piece) {
  // mbDone is raised once, when the break motion has ended. No further action is requested, so the
  // piece stays in this row.
  if (mStep[0] || !piece.isMotionEnded()) return;
  piece.mbDone = 1;
  mStep[0] = 1;
}

// Reaches the broken state directly, with no motion played and no effect, which suits a piece that
// was already destroyed when placed.
void uOmS508_Break::cActEnd::onStart(uOmS508_Break& piece) {
  piece.mbStart = 1;
  piece.setLife(0);
  piece.mbDone = 1;
  piece.setHitDisable(true);
  piece.freezeOnLastFrame(1);
}

// Sets the same final flags as the end, but takes the piece out of view instead of freezing a
// pose.
void uOmS508_Break::cActDisappear::onStart(uOmS508_Break& piece) {
  piece.mbStart = 1;
  piece.setLife(0);
  piece.mbDone = 1;
  piece.setDraw(false);
  piece.setViewportMask(0);
}

// ---- The players' event base

uPlayer* uOmS508_Break::cActPlBase::getPlayer() const {
  // In the player's event the owner is the player and the partner is the piece, the reverse of the
  // piece's own actions.
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

uOmS508_Break* uOmS508_Break::cActPlBase::getPiece() const {
  cUnit* partner = getPartner();
  // A piece that is no longer alive counts as missing, which makes eventMove abort the event.
  return partner && partner->isAlive() ? partner->castTo<uOmS508_Break>() : nullptr;
}

void uOmS508_Break::cActPlBase::start() {
  cEventAct::start();
  uPlayer* player = getPlayer();
  uOmS508_Break* piece = getPiece();
  // Without both sides nothing is changed on the player, and the next eventMove ends the event as
  // aborted.
  if (!player || !piece) return;
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  player->stopForEvent(1, 0, 1);
  player->mObjAdj.setAllSkip(true);
  player->mScrAdj.mbSleep = true;
  player->resetLayerWeights();
  // The piece supplies the player's motions. The list has to be set before onStart, so that
  // motions played from there on are found in it.
  player->setMotionList(piece->getPlayerMotionList(), kPlayerList);
  onStart(*player, *piece);
}

void uOmS508_Break::cActPlBase::end() {
  uPlayer* player = getPlayer();
  uOmS508_Break* piece = getPiece();
  // The adjusters that start switched off are restored even when the piece has gone. Only the
  // onEnd hook needs both.
  if (player) {
    player->mObjAdj.setAllSkip(false);
    player->mScrAdj.mbSleep = false;
  }
  if (player && piece) onEnd(*player, *piece);
  cEventAct::end();
}

s32 uOmS508_Break::cActPlBase::eventMove() {
  uPlayer* player = getPlayer();
  uOmS508_Break* piece = getPiece();
  if (!player || !piece) return kStateAborted;
  onMove(*player, *piece);
  return kStateRunning;
}

// ---- The breakable

const uPawn::ActionRow* uOm095c_Break::getActionTable() { return s508break::kBreakRows; }
const uWork::ResourceRow* uOm095c_Break::getResourceTable() { return s508break::kBreakResources; }

// Looks the unit up by room and set number. A missing manager, an unknown room and a dead unit all
// give null, and the callers then leave out the unit's part.
uModel* uOm095c_Break::findStageUnit() {
  sObjModel* objects = sObjModel::get();
  const u8 group = cSub::packStageRoom(kStageRoomStage, kStageRoomRoom);
  uNoxModel* unit = objects && group != cSub::kNoRoom ? objects->findBySetNo(group, kStageUnitSetNo) : nullptr;
  return unit && unit->isAlive() ? unit : nullptr;
}

uModel* uOm095c_Break::prepareStageUnit() {
  uModel* unit = findStageUnit();
  if (!unit) return nullptr;
  const sNoxArea* area = sNoxArea::get();
  const aStageBase* stage = area ? area->getStageArea() : nullptr;
  cResource* list = stage ? stage->getMotionList() : nullptr;
  // Gives the unit the stage's motion list for the motion its callers play next. If the stage has
  // none, the unit is returned with the lists it already has.
  if (auto* motions = list ? list->castTo<rMotionList>() : nullptr) unit->setMotionList(motions, kPlayerList);
  return unit;
}

void uOm095c_Break::cActBreak2::onStart(uOmS508_Break& piece) {
  // The base part breaks the piece itself; the stage unit then plays its motion alongside. onMove
  // is inherited, so mbDone follows the piece's motion and not the unit's.
  cActBreak::onStart(piece);
  piece.setHitDisable(true);
  if (uModel* unit = prepareStageUnit()) {
    unit->setMotionLayer0(kStageUnitMotion, 0.0f, 0.0f, 1.0f, kAttrOnce);
    spawnGroupEffect(unit, kStageUnitEffect);
  }
}

void uOm095c_Break::cActEnd2::onStart(uOmS508_Break& piece) {
  cActEnd::onStart(piece);
  piece.setHitDisable(true);
  // Puts the stage unit into the pose its break motion ends in, without the effect, so that it
  // matches the already broken piece.
  if (uModel* unit = prepareStageUnit()) freezeUnitOnLastFrame(*unit, kStageUnitMotion);
}
