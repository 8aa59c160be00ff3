// Breakable glass: set-up, the hit that breaks a pane (or, many times, the
// armoured one), the break message to the other members, the display case's
// items and the break itself.
#include "game/object/uOmGlass.h"

#include <cmath>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "geometry/ZeGeomRecords.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Watches for hits on a glass object and carries out its break once. The wait action polls
// onDamage; a breaking hit stores the break kind and side in mShared and the weapon in
// mBreakerKind, requests the break action and sends the same values to the other members.
// takeBreak is the receiving end and fills the same fields, so the break action draws on one set
// of data in both cases. That action plays the effects, removes the collision and then, by
// variant, keeps the model, waits for the case's items or kills the object after a delay.
ZE_DTI_DEFINE_NOINSTANCE(uOmGlass, uObjModel, 0x1, 0)
ZE_DTI_DEFINE(uOmGlass_cActWait, cAction, 0, 0)
ZE_DTI_DEFINE(uOmGlass_cActBreak, cAction, 0, 0)

namespace {

// Two rows share the break class and differ only in their second value. The order must match the
// action numbers passed to requestAction.
const uPawn::ActionRow kGlassRows[3] = {
    {&uOmGlass_cActWait::DTI, 0}, {&uOmGlass_cActBreak::DTI, 0}, {&uOmGlass_cActBreak::DTI, 1}};
constexpr f32 kGlassPi = 3.14159265f;

// Null when the action has no owner or the owner is not glass; the callers test for it.
uOmGlass* glassOf(const cAction& action) {
  cUnit* owner = action.getOwner();
  return owner ? owner->castTo<uOmGlass>() : nullptr;
}

// Navigation value in a sphere of radius 10 about the pane's origin.
void markGlassNav(uOmGlass& pane, u8 value) { uObjModel::setNavCostAround(pane.mWorldMat, uOmGlass::kNavRadius, value); }

// Accepts null. A unit in a state other than Init or Active counts as gone, even if its handle
// still yields a pointer.
bool isLive(const cUnit* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

}  // namespace

uOmGlass::~uOmGlass() { clearActions(); }

// The wait is requested first and the broken row after it, so a pane marked mbUsed ends with the
// later request. The matrices are refreshed before the bodies are placed, since the bodies take
// the model's position.
void uOmGlass::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mObjAdj.setAllSkip(false);
  for (u32 i = 0; i < mObjAdj.getNum(); ++i)
    if (cObjAdj::Node* node = mObjAdj.getNode(i)) node->mType = cObjAdjTree::Node::kTypeFixed;
  mHit.setDamageNodeAttr2(getVariant() == kKeptPane ? kKeptPaneNodeFlag : 0);
  mLife = mLifeMax = 1;
  requestAction(kActWait, kNetFlagLocal);
  mHavok.setMotionType(cHavok::kMotionFixed);
  updateLocalMatrix();
  updateWorldMatrix();
  mHavok.placeBodiesAtModel(this, 2);
  if (mbUsed) requestAction(kActBroken, kNetFlagLocal);
  mbSimpleCulling = true;
}

// mbBroken runs 0, 1, 2: it turns 1 in the call that first sees kActBreak and 2 in the next one,
// so the value 1 marks a fresh break. A pane set to 1 by takeBreak goes on to 2 here in the same
// way.
void uOmGlass::moveAfter() {
  uObjModel::moveAfter();
  if (mbBroken == 0 && mActionNo == kActBreak)
    mbBroken = 1;
  else if (mbBroken == 1)
    mbBroken = 2;
}

// Only the case has this sound to stop, and it is stopped under the same object that serves as its
// key.
void uOmGlass::preDelete() {
  clearActions();
  if (getVariant() == kCase)
    if (sNoxSound* sound = sNoxSound::get()) sound->stopSe(mSoundResource.get(), kSeCaseLoop, this, 0);
}

// A collision resource is consumed here to build mHavok; null and the other types go to the base
// class.
bool uOmGlass::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.createFromResource(collision, this, false, true, false);
  return uObjModel::setResource(resource, index);
}

const uPawn::ActionRow* uOmGlass::getActionTable() { return kGlassRows; }

bool uOmGlass::isInFront(const ZeVector3& point) const {
  return cSub::isYawInRange(mPos, point, getAngle().y, kGlassPi / 2.0f);
}

// Side 0 means the attacker's root was in front of the pane, 1 that it was not. Without a root the
// earlier value stays.
void uOmGlass::takeSide(const DmgInfo& record) {
  if (const uCoord* root = cHit::getAttackerRoot(&record)) mShared[1] = isInFront(root->mPos) ? 0 : 1;
}

// The kind is taken only from a live attacker that is itself a weapon; otherwise mBreakerKind
// keeps its value, and the break effect is skipped if that is -1.
void uOmGlass::takeWeapon(const DmgInfo& record) {
  cUnit* attacker = record.mpAttacker.get();
  if (isLive(attacker))
    if (const uWeapon* weapon = attacker->castTo<uWeapon>()) mBreakerKind = s32(weapon->getKindId());
}

// True means that a hit was taken, not that the pane broke. Hits are refused once mbBroken is set,
// while the invulnerability timer runs, and when the record's Flag is clear.
bool uOmGlass::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (mbBroken || !record || !record->Flag || mMutekiTimer > 0.0f) return false;
  if (getVariant() == kKeptPane && getSide() == 1) return false;
  damage(record->DmgPoint, record->MutekiTimer);
  bool broke = false;
  // This bit breaks the pane whatever life is left, and is stored as break kind 1; running out of
  // life is kind 0. The break action picks its effect from that.
  if (record->mDamageByte & kBreakAtOnce) {
    mShared[0] = 1;
    requestAction(kActBreak, kNetFlagLocal);
    setLife(0);
    broke = true;
  } else if (mLife <= 0) {
    mShared[0] = 0;
    requestAction(kActBreak, kNetFlagLocal);
    broke = true;
  }
  // A case still holding items keeps its life until the last is taken.
  if (broke && !mItems.empty()) mLife = 1;
  // Weapon and side must both be stored before sendBreak, which reads them from the members to
  // fill the message.
  takeWeapon(*record);
  if (broke) {
    takeSide(*record);
    sendBreak();
  }
  return true;
}

// Only the machine that drives the object sends, so one break gives one message. A weapon kind of
// -1 travels as 0xffffffff, and the s32 cast in takeBreak makes -1 of that again.
void uOmGlass::sendBreak() {
  if (!isDrivenHere()) return;
  cNetRecordObjModel::Message m;
  m.mType = cNetRecordObjModel::kTypeGlass;
  m.mWord = u32(mBreakerKind);
  m.mArgs = cNetRecordObjModel::packArgs(s32(mShared[0] & 0xff), s32(mShared[1] & 0xff), 0);
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendObjModelMessage(this, m);
}

// Answers false and changes nothing if the pane is already broken. It sends nothing on, so a
// message cannot echo between members.
bool uOmGlass::takeBreak(u32 weaponKind, u8 breakKind, u8 side) {
  if (mbBroken) return false;
  // Broken at once, not a frame later: a second message in the same frame
  // finds the pane broken too.
  mbBroken = 1;
  mBreakerKind = s32(weaponKind);
  mShared[0] = breakKind;
  mShared[1] = side;
  setLife(0);
  requestAction(kActBreak, kNetFlagLocal, nullptr, -1, 0);
  return true;
}

// Clears the list first, so a second run does not add items twice. An item belongs to the case
// when both its lot and set numbers match the case's; -1 means unset and never matches. With case
// 3/2, an item 3/2 is taken and 3/-1 is not.
void uOmGlass::collectItems() {
  mItems.clear();
  sItem* items = sItem::get();
  if (!items || mSetGroup == -1 || mSetNo == -1) return;
  for (const auto& ref : items->getWorkList()) {
    uItem* item = ref.get() ? ref.get()->castTo<uItem>() : nullptr;
    if (!item) continue;
    const cItemSetInfo& info = item->mDropItem.mItemSetInfo;
    if (info.SetLotNo == -1 || info.SetNo == -1 || info.SetLotNo != mSetGroup || info.SetNo != mSetNo) continue;
    // Locked until the case breaks. The list holds handles, so an item that disappears meanwhile
    // is noticed later by isLive.
    item->setPickUpEnable(false);
    mItems.emplace_back(item);
  }
}

// ---- The armoured pane

void uOm0703::init() {
  // The base init sets life to 1, so the larger value has to be written after it.
  uOmGlass::init();
  mLife = mLifeMax = kArmouredLife;
}

// Differs from the base version in two ways: kBreakAtOnce is not looked at, so only lost life
// breaks this pane, and side and weapon are stored on each accepted hit, not just the last.
bool uOm0703::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (mbBroken || !record || !record->Flag || mMutekiTimer > 0.0f) return false;
  takeSide(*record);
  damage(record->DmgPoint, record->MutekiTimer);
  takeWeapon(*record);
  if (mLife <= 0) {
    mShared[0] = 0;
    requestAction(kActBreak, kNetFlagLocal);
    sendBreak();
  }
  return true;
}

// ---- Actions

void uOmGlass_cActWait::start() {
  for (u8& b : mStep) b = 0;
  uOmGlass* pane = glassOf(*this);
  if (!pane) return;
  // Value 0 while the pane stands; the break action writes 1 over the same sphere.
  if (pane->getVariant() == uOmGlass::kNavPane) markGlassNav(*pane, 0);
  if (pane->getVariant() == uOmGlass::kCase) {
    pane->playSeAt(uOmGlass::kSeCase, pane->mPos);
    pane->collectItems();
  }
}

void uOmGlass_cActWait::move() {
  if (uOmGlass* pane = glassOf(*this)) pane->onDamage();
}

// The part under mArg 0 is the visible break: effect, sound, navigation and player reaction. With
// another mArg it is skipped, but collision is still removed and the model still hidden or kept.
void uOmGlass_cActBreak::start() {
  for (u8& b : mStep) b = 0;
  mTimer = uOmGlass::kRemoveSeconds;
  uOmGlass* pane = glassOf(*this);
  if (!pane) return;
  const u32 variant = pane->getVariant();
  sNoxEffect* effects = sNoxEffect::get();
  if (mArg == 0) {
    if (variant == uOmGlass::kNavPane) {
      ZeMatrix m;
      // The effect is turned half round for side 0, so it faces away from an attacker in front.
      // With yaw 0, side 0 gives pi and side 1 gives 0.
      const f32 yaw = pane->getAngle().y + (pane->getSide() == 0 ? kGlassPi : 0.0f);
      cSub::matrixFromPosAngles(m, pane->mPos, ZeVector3(0, yaw, 0));
      sNoxEffect::EffectKey key;
      key.set(pane, pane->getBreakKind() == 1 ? 2 : 1);
      if (effects) effects->spawnByIdAtMatrix(key, m, sNoxEffect::SpawnParam());
    } else if (pane->mBreakerKind != -1 && effects) {
      // Row 2 of the world matrix, the pane's own z axis, serves as the direction of the hit
      // effect.
      const ZeMatrix& m = pane->mWorldMat;
      effects->spawnHitEffects(pane, pane->mPos, ZeVector3(m.m[2].x, m.m[2].y, m.m[2].z), u32(pane->mBreakerKind),
                               nullptr, 4);
    }
    pane->playSeAt(uOmGlass::kSeBreak, pane->mPos);
    if (variant == uOmGlass::kNavPane) markGlassNav(*pane, 1);
    // For variants 1 to 4, the player in each filled slot gets the reaction request with the
    // pane's position, however far away that player is.
    if (variant >= 1 && variant <= 4)
      if (sPlayer* players = sPlayer::get())
        for (s32 slot = 0; slot < 4; ++slot)
          if (uPlayer* player = players->getPlayer(slot)) {
            player->mReactionRequest = uPlayer::kReactGlassBreak;
            player->mReactionPoint = pane->mPos;
          }
  }
  // Hit volumes, push-out and physics bodies go together; leaving one in place would let a broken
  // pane still block or take hits.
  pane->mHit.clear();
  pane->mObjAdj.setAllSkip(true);
  pane->mHavok.clear();
  if (variant != uOmGlass::kCase && variant != uOmGlass::kKeptPane && effects) {
    sNoxEffect::EffectKey key;
    key.set(pane, s32(uOmGlass::kShardEffect));
    effects->spawnByIdAtMatrix(key, pane->mWorldMat, sNoxEffect::SpawnParam());
  }
  // The kept pane leaves before the model is hidden, so it stays drawn, and move returns early for
  // it, so the removal timer never runs.
  if (variant == uOmGlass::kKeptPane) {
    if (uModel::Joint* joint = pane->getJoint(uOmGlass::kPaneJoint)) joint->mTrans = ZeVector3(0, 0, 0);
    pane->mMotion[0].mAttr = 0x40;
    return;
  }
  pane->setDrawEnable(false);
  pane->killEffects();
  if (variant != uOmGlass::kCase) return;
  // Items that died since they were collected are skipped. The list itself is left for move, which
  // empties it.
  for (const cUnitHandle& handle : pane->mItems) {
    cUnit* unit = handle.get();
    uItem* item = isLive(unit) ? unit->castTo<uItem>() : nullptr;
    if (!item) continue;
    item->dropDown(true, false, 0, 0);
    item->mbPickUpOnLanding = true;
  }
}

void uOmGlass_cActBreak::move() {
  uOmGlass* pane = glassOf(*this);
  if (!pane) return;
  const u32 variant = pane->getVariant();
  if (variant == uOmGlass::kKeptPane) return;
  // The case stays alive until its list is empty. The call that erases the last handle still
  // returns, so the removal timer starts one call later.
  if (variant == uOmGlass::kCase && !pane->mItems.empty()) {
    std::erase_if(pane->mItems, [](const cUnitHandle& handle) { return !isLive(handle.get()); });
    return;
  }
  // Takes back the life of 1 that onDamage left on a case with items.
  if (variant == uOmGlass::kCase) pane->setLife(0);
  mTimer -= pane->getObjectStep();
  if (mTimer <= 0.0f) pane->kill();
}

// ---- Resource tables

namespace {

// num is only pasted or turned into text, which is why 08da and leading zeros work. The file name
// is separate because its letter case can differ from the folder's (om08DA in om08da). Each table
// has six rows, with a null path where a flag is false, and the physics row comes last so that a
// count of 5 can leave it out.
#define GW_GLASS_ROWS(num, file, adj, effect, havok)                                         \
  constexpr uWork::ResourceRow kGlassRows##num[] = {                                        \
      {"pawn\\om\\om" #num "\\model\\" file, &rModel::DTI},                                 \
      {"pawn\\om\\om" #num "\\soft\\" file, &rHit::DTI},                                    \
      {adj ? "pawn\\om\\om" #num "\\soft\\" file : nullptr, &rObjAdj::DTI},                 \
      {effect ? "effect\\cef\\om\\om" #num : nullptr, &rCommonEffect::DTI},                 \
      {"sound\\se\\om\\se_om" #num, &rSoundRequest::DTI},                                   \
      {havok ? "pawn\\om\\om" #num "\\havok\\" file : nullptr, &rHkCollision::DTI},         \
  };
GW_GLASS_ROWS(08da, "om08DA", false, true, false)
GW_GLASS_ROWS(0700, "om0700", true, false, true)
GW_GLASS_ROWS(0701, "om0701", true, true, true)
GW_GLASS_ROWS(0702, "om0702", true, true, false)
GW_GLASS_ROWS(0703, "om0703", true, true, true)
GW_GLASS_ROWS(070a, "om070A", true, true, true)
GW_GLASS_ROWS(070c, "om070c", true, true, true)
GW_GLASS_ROWS(070d, "om070d", true, true, true)
GW_GLASS_ROWS(0707, "om0707", false, true, true)
GW_GLASS_ROWS(0708, "om0708", true, true, true)
GW_GLASS_ROWS(0710, "om0710", false, true, false)
GW_GLASS_ROWS(0711, "om0711", false, true, false)
#undef GW_GLASS_ROWS
constexpr uWork::ResourceRow kGlassRows0894[] = {
    {"pawn\\om\\om0894\\model\\om0894", &rModel::DTI},   {nullptr, &rMotionList::DTI},
    {"pawn\\om\\om0894\\soft\\om0894", &rHit::DTI},      {"pawn\\om\\om0894\\soft\\om0894", &rObjAdj::DTI},
    {"effect\\cef\\om\\om0894", &rCommonEffect::DTI},     {"sound\\se\\om\\se_om0894", &rSoundRequest::DTI},
};
#define GW_GLASS_TWO_MODELS(num)                                                                        \
  constexpr uWork::ResourceRow kGlassRows##num[] = {                                                   \
      {"pawn\\om\\om" #num "\\model\\om" #num, &rModel::DTI},  {nullptr, &rModel::DTI},                \
      {"pawn\\om\\om" #num "\\soft\\om" #num, &rHit::DTI},     {nullptr, &rObjAdj::DTI},               \
      {"effect\\cef\\om\\om" #num, &rCommonEffect::DTI},       {"sound\\se\\om\\se_om" #num, &rSoundRequest::DTI}, \
  };
// These three tables carry a second rModel row with no path and have no physics row.
GW_GLASS_TWO_MODELS(0704)
GW_GLASS_TWO_MODELS(0705)
GW_GLASS_TWO_MODELS(0706)
#undef GW_GLASS_TWO_MODELS
constexpr uWork::ResourceRow kGlassRows07a0[] = {
    {"pawn\\om\\om070a\\model\\om070A", &rModel::DTI},  {"pawn\\om\\om070a\\soft\\om070A", &rHit::DTI},
    {"pawn\\om\\om07a0\\soft\\om07a0", &rObjAdj::DTI},  {"effect\\cef\\om\\om07a0", &rCommonEffect::DTI},
    {"sound\\se\\om\\se_om070a", &rSoundRequest::DTI},
};

}  // namespace

// Rows: the table's own count (five for the panes without a physics row).
#define GW_GLASS_DEFINE(num, kind, rows)                                                   \
  ZE_DTI_DEFINE(uOm##num, uOmGlass, 0, kind)                                               \
  const uWork::ResourceRow* uOm##num::getResourceTable() { return kGlassRows##num; }       \
  u32 uOm##num::getResourceCount() { return rows; }
// The count is written by hand and must not exceed the table. 08da and 0702 stop at 5 and so omit
// the physics row, 0710 and 0711 include it with a null path, and 07a0 has just five rows,
// borrowing model, hit and sound from 070a.
GW_GLASS_DEFINE(08da, 0x06f00500u, 5)
GW_GLASS_DEFINE(0700, 0x06f00501u, 6)
GW_GLASS_DEFINE(0701, 0x06f00502u, 6)
GW_GLASS_DEFINE(0702, 0x06f00503u, 5)
GW_GLASS_DEFINE(0703, 0x06f00504u, 6)
GW_GLASS_DEFINE(0894, 0x06f00505u, 6)
GW_GLASS_DEFINE(0704, 0x06f00506u, 6)
GW_GLASS_DEFINE(0705, 0x06f00507u, 6)
GW_GLASS_DEFINE(0706, 0x06f00508u, 6)
GW_GLASS_DEFINE(070a, 0x06f00509u, 6)
GW_GLASS_DEFINE(07a0, 0x06f0050au, 5)
GW_GLASS_DEFINE(070c, 0x06f0050bu, 6)
GW_GLASS_DEFINE(070d, 0x06f0050cu, 6)
GW_GLASS_DEFINE(0707, 0x06f0050du, 6)
GW_GLASS_DEFINE(0708, 0x06f0050eu, 6)
GW_GLASS_DEFINE(0710, 0x06f0050fu, 6)
GW_GLASS_DEFINE(0711, 0x06f00510u, 6)
#undef GW_GLASS_DEFINE
