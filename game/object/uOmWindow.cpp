// The window: set-up, the drop tests, the host's decision on a player's
// press, hits, the break and the enemy services.
#include "game/object/uOmWindow.h"

#include <cmath>
#include <iterator>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/stage/aStageBase.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmCoopBox.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a window that players vault or dive through, that enemies bang on or pass, and that hits
// can break. A player's press goes through requestUse to onRequest, where the shared reservation
// decides, and a grant lets onRequest2 mark the player and start the row; enemies reserve and
// start their rows directly. Hits take another path: onDamage lowers the life and stores the side
// in state 0 and the cause in state 1, then preAction finds the life spent and calls breakNow. The
// burst reads those two states, so they must be set before the break.
ZE_DTI_DEFINE(uOmWindow, uOmHavok, 0x1, 0)
ZE_DTI_DEFINE(uOm1103, uOmWindow, 0, uOm1103::kKindId)
ZE_DTI_DEFINE(uOm1104, uOmWindow, 0, uOm1104::kKindId)

namespace omwindow {
// Motion attribute word of the model: joint scales apply.
constexpr u16 kMotionJointScale = 0x40;
// Body placement on the joints for a window nobody uses.
constexpr s32 kPlaceOnJoints = 2;
constexpr u8 kMotionFixed = 7;
}  // namespace omwindow

uOmWindow::uOmWindow() {
  mLife = mLifeMax = s16(kLife);
  mSetArg = 0;
}

uOmWindow::~uOmWindow() {
  // preDelete makes the same two calls. killShards empties its list, so a second run kills no
  // handle twice.
  killShards();
  clearActions();
}

void uOmWindow::registerProperties(ZePropertyList* list) {
  uOmHavok::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "toBox");
  list->addMember(this, "mRectSize", ZeProperty::kVector3, &mRectSize);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void uOmWindow::init() {
  // Life and maximum are both taken from half of mLifeMax, rounded down: 25 would give 12.
  if (const aStageBase* stage = aStageBase::getCurrent(); stage && stage->getStageNo() == kHalfLifeStage)
    mLife = mLifeMax = s16(mLifeMax / 2);
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  // The pane and the frame are hidden by scaling their joints to 0, which has no effect unless
  // joint scales apply.
  mMotion[0].mAttr = u16(mMotion[0].mAttr | omwindow::kMotionJointScale);
  if (uModel::Joint* frame = getJoint(kJointFrame)) frame->mScale = ZeVector3(0, 0, 0);
  buildActionTable(getActionTable(), getActionCount());
  if (mSetArg == kModeBroken || mbUsed) {
    // breakVisuals places the frame effect by mWorldMat, so the matrices must be current before it
    // runs.
    updateLocalMatrix();
    updateWorldMatrix();
    setBrokenMark();
  }
  if (isBroken()) {
    // A window that starts broken gets the broken look only. The burst and its sound belong to
    // breakNow, which skips them once mbBroken is set.
    mbBroken = 1;
    breakVisuals();
  }
  runDropTests();
  if (isBroken()) {
    mObjAdj.setAllSkip(true);
  } else {
    mObjAdj.setAllSkip(false);
    for (u32 i = 0; i < mObjAdj.getNum(); ++i) mObjAdj.setNodeEnable(i, false);
  }
  requestAction(kRowWait, kNetFlagLocal, nullptr, -1, 0);
  const s32 engaged = getFirstPlayerBit();
  if (engaged < 0) {
    mHavok.setMotionType(omwindow::kMotionFixed);
    updateLocalMatrix();
    updateWorldMatrix();
    mHavok.placeBodiesAtModel(this, omwindow::kPlaceOnJoints);
    mbSimpleCulling = true;
  } else if (uPlayer* player = coopobject::playerOf(engaged)) {
    // Re-created during a use: that use starts again.
    requestAction(isBroken() ? kRowFence : kRowDive, kNetFlagLocal, player, -1, 0);
  }
}

void uOmWindow::preDelete() {
  clearActions();
  killShards();
}

bool uOmWindow::setResource(cResource* resource, s32 index) {
  // The model goes to the model's slot, physics rows to the body set.
  if (resource && resource->castTo<rModel>()) return uObjModel::setResource(resource, index);
  // A null resource also takes this way, whatever its index.
  return uOmHavok::setResource(resource, index);
}

void uOmWindow::moveObject() {
  uObjModel::moveObject();
  updateDamage();
}

// ---- Drops

bool uOmWindow::dropsAt(f32 localZ) const {
  sNoxCollision* stage = sNoxCollision::get();
  // Without stage collision no drop is reported, so the prompts are not held back.
  if (!stage) return false;
  ZeVector3 hit(0, 0, 0);
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  const ZeVector3 from(0, kDropTop, localZ), to(0, kDropTop - kDropDepth, localZ);
  // No floor at all is a drop too: the hit point is then the segment's end.
  stage->checkLineRotY(from, to, mPos, getAngleY(), &hit, &plane, &polygon, ~0u, kStageMask, 0);
  // The result of the line check is not needed, since a miss leaves the segment's end in hit. A
  // missing floor therefore counts as a drop only while kDropTop - kDropDepth lies below
  // -kDropHeight; keep that true when changing the constants.
  return hit.y < mPos.y - kDropHeight;
}

void uOmWindow::runDropTests() {
  // Positive local Z is the front. The results are stored and stay as they are until the next
  // call, even if the floor changes.
  mbFrontDrop = dropsAt(kDropAhead) ? 1 : 0;
  mbBackDrop = dropsAt(-kDropAhead) ? 1 : 0;
}

uOmWindow::PromptChoice uOmWindow::choosePrompt(s32 side, bool broken, bool frontDrop, bool backDrop) {
  const bool ownDrop = side == 0 ? frontDrop : backDrop;
  const bool farDrop = side == 0 ? backDrop : frontDrop;
  // A drop on the player's own side rules out both uses. Otherwise a vault needs a broken window
  // and floor on the far side. With side 1, a broken window and a drop only in front, ownDrop is
  // false and farDrop true, so the choice is a dive with kButtonDiveBack.
  if (ownDrop) return {};
  if (broken && !farDrop) return {kRequestVault, kButtonVault};
  return {kRequestDive, side == 0 ? kButtonDiveFront : kButtonDiveBack};
}

// ---- Geometry

bool uOmWindow::isInFront(const ZeVector3& at) const {
  // With x before z, the angle is 0 along +Z, like the yaw. For a window at yaw 0, a point
  // straight along +Z gives 0 and is in front, one along -Z gives pi and is behind; exactly
  // sideways still counts as front.
  const f32 toward = std::atan2(at.x - mPos.x, at.z - mPos.z);
  return std::fabs(cSub::angleDiff(toward, getAngleY())) <= cSub::kPi * 0.5f;
}

void uOmWindow::getStandPose(bool inFront, f32 dz, ZeVector3& pos, ZeVector3& angle) const {
  const f32 yaw = getAngleY();
  // Both poses face the window. At yaw 0 with dz 50, the front pose stands at z + 50 and turns by
  // pi to look along -Z, while the back pose stands at z - 50 and keeps yaw 0.
  const f32 z = inFront ? dz : -dz;
  pos = ZeVector3(mPos.x + std::sin(yaw) * z, mPos.y - 100.0f, mPos.z + std::cos(yaw) * z);
  angle = getAngle();
  angle.y = cSub::wrapAngle(yaw + (inFront ? cSub::kPi : 0.0f));
}

ZeVector3 uOmWindow::getVaultPoint(bool fromFront) const {
  // The opening's foot on the side the enemy comes from.
  const f32 yaw = getAngleY();
  const f32 s = fromFront ? 1.0f : -1.0f;
  return ZeVector3(mPos.x + std::sin(yaw) * s * kVaultBack, mPos.y - 100.0f,
                   mPos.z + std::cos(yaw) * s * kVaultBack);
}

// ---- Co-op boxes

uOmCoopBox* uOmWindow::findBlockingBox() const {
  const sObjModel* objects = sObjModel::get();
  if (!objects) return nullptr;
  const f32 yaw = getAngleY();
  const f32 c = std::cos(yaw), s = std::sin(yaw);
  // The whole list is searched for the volume starting at 0 before the one starting at kBoxBackZ,
  // so a box in the first wins whatever its place in the list.
  for (const f32 lowZ : {0.0f, kBoxBackZ}) {
    for (const auto& ref : objects->getWorkList()) {
      uNoxModel* unit = ref.get();
      uOmCoopBox* box = unit ? unit->castTo<uOmCoopBox>() : nullptr;
      if (!box || box->mbBroken) continue;
      // The box's position in the window's frame.
      const ZeVector3 d = box->mPos - mPos;
      // Undoes the window's yaw. At a quarter turn c is 0 and s is 1, so a box 100 away along
      // world X gets lx 0 and lz 100, straight ahead. Below, mRectSize.x reaches to both sides of
      // the centre, while y and z run from their low edge over twice the size: with z 30, from
      // lowZ to lowZ + 60. Only the box's position is tested, not its extent.
      const f32 lx = d.x * c - d.z * s, lz = d.x * s + d.z * c;
      const f32 x0 = 0.0f, y0 = kBoxLowY;
      if (lx >= x0 - mRectSize.x && lx <= x0 + mRectSize.x && d.y >= y0 && d.y <= y0 + 2.0f * mRectSize.y &&
          lz >= lowZ && lz <= lowZ + 2.0f * mRectSize.z)
        return box;
    }
  }
  return nullptr;
}

void uOmWindow::pushBlockingBox() {
  uOmCoopBox* box = findBlockingBox();
  if (!box || !box->isUsable()) return;
  DmgInfo* record = box->mHit.getDmgInfo();
  if (!record) {
    // With no damage record to fill, the blow is applied as plain points, without a push.
    box->damage(kBoxBlowPoints, kBoxBlowInvincible);
    return;
  }
  record->DmgPoint = record->mRecordPoint = kBoxBlowPoints;
  record->MutekiTimer = kBoxBlowInvincible;
  record->DmgPos = mPos;
  ZeVector3 push = box->mPos - mPos;
  push.y = 0.0f;
  const f32 len = std::sqrt(push.x * push.x + push.z * push.z);
  // The push is level and has a fixed strength: an offset of (30, 0, 40) has length 50 and gives
  // (0.6, 0, 0.8) times kBoxBlowPush. A box exactly at the window's x and z has no direction, so
  // +Z is used instead of dividing by zero.
  record->DmgVec = len > 0.0f ? ZeVector3(push.x / len * kBoxBlowPush, 0, push.z / len * kBoxBlowPush)
                              : ZeVector3(0, 0, kBoxBlowPush);
  record->setAttacker(this);
  record->Flag = true;
  // If the box does not take the record, the same points are applied directly so that the blow
  // still counts.
  if (!box->onDamage()) box->damage(kBoxBlowPoints, kBoxBlowInvincible);
}

// ---- Requests

void uOmWindow::requestUse(s32 n, s32 kind) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, this, 0);
  request(n, kind, 0);
}

void uOmWindow::onRequest(s32 n, s32 kind, s32 value) {
  // A grant is carried out on the spot. A refusal is sent as 0 while a session is up; otherwise
  // the player is put straight back to action 0, ending the preparing action from requestUse.
  if (tryReserveShared(n)) {
    onRequest2(n, kind, 1);
    return;
  }
  const sNoxNetwork* network = sNoxNetwork::get();
  if (network && network->isSessionUp())
    sendNetRequest(n, kind, 0);
  else if (uPlayer* player = coopobject::playerOf(n))
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

void uOmWindow::onRequest2(s32 n, s32 kind, s32 granted) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  if (!granted) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  if (kind == kRequestVault) {
    // init looks for this bit and starts the use again when the window is re-created in the middle
    // of it.
    setPlayerBit(n);
    requestAction(kRowFence, 0, player, -1, 0);
  } else if (kind == kRequestDive) {
    setPlayerBit(n);
    // The side and cause are stored before the row starts, for the burst to read. The player's
    // position at the grant decides: 0 from the front, 1 from behind.
    setState(0, isInFront(player->mPos) ? 0u : 1u);
    setState(1, 1u);
    requestAction(kRowDive, 0, player, -1, 0);
  }
}

bool uOmWindow::requestBangByEnemy(cUnit* enemy) {
  if (!enemy || isBroken() || !tryReserveShared(kEnemySlot)) return false;
  mPlayerMask = u8(mPlayerMask | kMaskEnemy);
  requestAction(kRowBang, 0, enemy, -1, 0);
  return true;
}

bool uOmWindow::requestPassByEnemy(cUnit* enemy) {
  if (!enemy) return false;
  s32 row = -1;
  // The box is looked for first, so a blocked window gets the bang row even when it is already
  // broken. An intact window with no box leaves row at -1 and refuses, before anything is
  // reserved.
  if (findBlockingBox())
    row = kRowBang;
  else if (isBroken())
    row = kRowFenceEnemy;
  if (row < 0 || !tryReserveShared(kEnemySlot)) return false;
  mPlayerMask = u8(mPlayerMask | kMaskEnemy);
  requestAction(row, 0, enemy, -1, 0);
  return true;
}

// ---- Hits and the break

s32 uOmWindow::spawnEffect(u32 n, const ZeVector3& at, f32 yaw) {
  sNoxEffect* effects = sNoxEffect::get();
  // Callers take 0 as no effect and do not store it.
  if (!effects) return 0;
  sNoxEffect::EffectKey key;
  key.mWord[0] = kEffectKind;
  key.mWord[1] = kEffectGroup;
  key.mWord[2] = 3 + getVariant();
  key.mWord[3] = n;
  return effects->spawnById(key, at, ZeVector3(std::sin(yaw), 0, std::cos(yaw)));
}

void uOmWindow::playSe(s32 entry, const ZeVector3& at) {
  if (sNoxSound* sound = sNoxSound::get()) {
    const f32 position[3] = {at.x, at.y, at.z};
    sound->playSeAt(mSoundResource.get(), entry, this, position);
  }
}

bool uOmWindow::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag || isBroken()) return false;
  damage(record->DmgPoint, record->MutekiTimer);
  const uCoord* attacker = cHit::getAttackerRoot(record);
  // A hit with no known attacker counts as coming from the front.
  setState(0, attacker && !isInFront(attacker->mPos) ? 1u : 0u);
  // Shatter is tested first, so a hit with both bits is stored as cause 1. Either bit ends the
  // life at once, whatever the points were.
  if (record->Attribute1 & kHitShatter) {
    setState(1, 1u);
    mLife = 0;
  } else if (record->Attribute1 & kHitBreak) {
    setState(1, 0u);
    mLife = 0;
  } else if (mLife < 1) {
    setState(1, 0u);
  } else {
    // The hit effect points to the attacker's side: along the window's yaw for a hit from the
    // front, turned by pi for one from behind. breakBurst adds pi in the opposite case, so the
    // burst points away from the attacker.
    const f32 yaw = getAngleY() + (getState(0) == 0 ? 0.0f : cSub::kPi);
    if (const s32 handle = spawnEffect(kEffectHit, record->DmgPos, yaw)) addShardEffect(handle);
    playSe(kSeHit, record->DmgPos);
  }
  return true;
}

void uOmWindow::preAction() {
  if (isBroken() || mLife > 0) return;
  breakNow();
}

void uOmWindow::breakNow() {
  // Guards against a second burst when the window already has its broken look.
  if (!mbBroken) {
    breakBurst();
    breakVisuals();
  }
  mbBroken = 1;
  // Overwrites the whole mask, so the player and enemy bits set by the requests are replaced.
  mPlayerMask = kMaskBroken;
  mbUsed = 1;
}

void uOmWindow::breakBurst() {
  const u32 cause = getState(1);
  // The cause is added to kEffectBurst to pick the effect, so just 0 and 1 are accepted; with
  // another value the sound still plays.
  if (cause <= 1) {
    const f32 yaw = getAngleY() + (getState(0) == 0 ? cSub::kPi : 0.0f);
    spawnEffect(kEffectBurst + cause, mPos, yaw);
  }
  playSe(kSeBreak, mPos);
}

void uOmWindow::breakVisuals() {
  if (uModel::Joint* pane = getJoint(kJointPane)) pane->mScale = ZeVector3(0, 0, 0);
  if (uModel::Joint* frame = getJoint(kJointFrame)) frame->mScale = ZeVector3(1, 1, 1);
  // Must come before the frame effect is spawned. That effect joins the same list, and clearing
  // afterwards would kill it too.
  killShards();
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey key;
    key.mWord[0] = kEffectKind;
    key.mWord[1] = kEffectGroup;
    key.mWord[2] = 3 + getVariant();
    key.mWord[3] = kEffectFrame;
    // Kept with the shards, so that it goes with the window.
    if (const s32 frame = effects->spawnByIdOnModel(key, mWorldMat, sNoxEffect::SpawnParam())) addShardEffect(frame);
  }
  mObjAdj.setAllSkip(true);
  mHit.enableAllDamageNodes(false, 0, 0);
  mHavok.removeAllBodies();
}

// Gives the broken state without burst or sound. Unlike breakNow it does not look at mbBroken
// first, and it leaves mbUsed alone.
void uOmWindow::forceBreak() {
  breakVisuals();
  mPlayerMask = kMaskBroken;
  mbBroken = 1;
}

void uOmWindow::killShards() {
  if (sNoxEffect* effects = sNoxEffect::get())
    for (const s32 handle : mShards) effects->killOwnerEffect(handle);
  // The list is emptied even without an effect manager, so no old handles remain.
  mShards.clear();
}

// ---- The prompts' presses

void uOmWindow::onDivePress(cUnit* owner, s32 n, s32, s32, f32) {
  if (uOmWindow* window = owner ? owner->castTo<uOmWindow>() : nullptr) window->requestUse(n, kRequestDive);
}

void uOmWindow::onVaultPress(cUnit* owner, s32 n, s32, s32, f32) {
  if (uOmWindow* window = owner ? owner->castTo<uOmWindow>() : nullptr) window->requestUse(n, kRequestVault);
}

// ---- The two kinds

namespace {
// The arguments must be string literals, since they are joined to their neighbours at compile
// time: id "1104" gives the model path pawn\om\om1104\model\om1104. Only the model and the sound
// differ by kind; motions, hit, adjust and physics data come from om1103 for both.
#define GW_WINDOW_ROWS(id, se)                                                                             \
  {                                                                                                        \
    {"pawn\\om\\om" id "\\model\\om" id, &rModel::DTI}, {nullptr, &rMotionList::DTI},                      \
        {"pawn\\om\\om1103\\motion\\om1103_pm", &rMotionList::DTI},                                        \
        {"pawn\\om\\om1103\\motion\\om1103_pf", &rMotionList::DTI},                                        \
        {"pawn\\om\\om1103\\motion\\om1103_em", &rMotionList::DTI},                                        \
        {"pawn\\om\\om1103\\soft\\om1103", &rHit::DTI}, {"pawn\\om\\om1103\\soft\\om1103", &rObjAdj::DTI}, \
        {"pawn\\om\\om1103\\havok\\om1103", &rHkCollision::DTI},                                           \
        {"sound\\se\\om\\se_om" se, &rSoundRequest::DTI},                                                  \
  }
constexpr uWork::ResourceRow kWindow1103Rows[] = GW_WINDOW_ROWS("1103", "1103");
constexpr uWork::ResourceRow kWindow1104Rows[] = GW_WINDOW_ROWS("1104", "1104");
#undef GW_WINDOW_ROWS
}  // namespace

const uWork::ResourceRow* uOm1103::getResourceTable() { return kWindow1103Rows; }
// Counted from the array itself, so a row added to the macro needs no change here.
u32 uOm1103::getResourceCount() { return u32(std::size(kWindow1103Rows)); }
const uWork::ResourceRow* uOm1104::getResourceTable() { return kWindow1104Rows; }
u32 uOm1104::getResourceCount() { return u32(std::size(kWindow1104Rows)); }
