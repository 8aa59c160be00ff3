// The treasure box: set-up by variant, what it holds, the host's decision,
// the wait and open actions, the opening camera and the player's event.
#include "game/object/uOmTreasureBox.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/CoopShutLeaf.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

ZE_DTI_DEFINE_NOINSTANCE(uOmTreasureBox, uOmTreasureBase, 1, 0)
ZE_DTI_DEFINE(uOmTreasureBox::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmTreasureBox::cActWait, uOmTreasureBox::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmTreasureBox::cActOpen, uOmTreasureBox::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmTreasureBox::cEventBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmTreasureBox::cEventOpen, uOmTreasureBox::cEventBase, 0, 0)
ZE_DTI_DEFINE(uOm088a, uOmTreasureBox, 0, uOm088a::kKindId)
ZE_DTI_DEFINE(uOm088b, uOmTreasureBox, 0, uOm088b::kKindId)
ZE_DTI_DEFINE(uOm088c, uOmTreasureBox, 0, uOm088c::kKindId)
ZE_DTI_DEFINE(uOm088d, uOmTreasureBox, 0, uOm088d::kKindId)
ZE_DTI_DEFINE(uOm094b, uOmTreasureBox, 0, uOm094b::kKindId)
ZE_DTI_DEFINE(uOm0921, uOmTreasureBox, 0, uOm0921::kKindId)
ZE_DTI_DEFINE(uOm091f, uOmTreasureBox, 0, uOm091f::kKindId)
ZE_DTI_DEFINE(uOm08f0, uOmTreasureBox, 0, uOm08f0::kKindId)
ZE_DTI_DEFINE(uOm08f1, uOmTreasureBox, 0, uOm08f1::kKindId)
ZE_DTI_DEFINE(uOm08f2, uOmTreasureBox, 0, uOm08f2::kKindId)

namespace {

using Box = uOmTreasureBox;

const uPawn::ActionRow kBoxRows[2] = {{&Box::cActWait::DTI, 0}, {&Box::cActOpen::DTI, 0}};

// The players' prompt half-angle (degrees) the zone's window is twice of,
// and the blend frames of the opening player's stand: the shared
// parameters' (their defaults without the parameter system).
f32 promptHalfAngleDeg() {
  const sParameter* p = sParameter::get();
  return p ? p->mActionButtonHalfAngle : 80.0f;
}
f32 playerStandBlend() {
  const sParameter* p = sParameter::get();
  return p ? p->mEventMotionBlend : 30.0f;
}

// Seven rows in a fixed order: model, motions, hit, adjust, sound requests, motion sounds,
// effects. kRows091f borrows rows 1 to 6 of kRows0921 by index, so moving a row here changes what
// it takes. The model name is a separate argument because its letter case can differ from the
// id's.
#define GW_BOX_ROWS(id, model)                                                                          \
  {"pawn\\om\\om" id "\\model\\" model, &rModel::DTI},                                                 \
      {"pawn\\om\\om" id "\\motion\\om" id, &rMotionList::DTI}, {"pawn\\om\\om" id "\\soft\\om" id, &rHit::DTI}, \
      {"pawn\\om\\om" id "\\soft\\om" id, &rObjAdj::DTI}, {"sound\\se\\om\\se_om" id, &rSoundRequest::DTI},   \
      {"sound\\se\\om\\se_om" id, &rSoundMotionSe::DTI}, {"effect\\cef\\om\\om" id, &rCommonEffect::DTI}
constexpr uWork::ResourceRow kRows088a[] = {GW_BOX_ROWS("088a", "om088A"),
                                            {"pawn\\om\\om088a\\havok\\om088a", &rHkCollision::DTI}};
constexpr uWork::ResourceRow kRows088b[] = {GW_BOX_ROWS("088b", "om088b"),
                                            {"pawn\\om\\om088b\\havok\\om088b", &rHkCollision::DTI}};
constexpr uWork::ResourceRow kRows088c[] = {GW_BOX_ROWS("088c", "om088c"),
                                            {"pawn\\om\\om088c\\havok\\om088c", &rHkCollision::DTI}};
constexpr uWork::ResourceRow kRows088d[] = {GW_BOX_ROWS("088d", "om088d"),
                                            {"pawn\\om\\om088d\\havok\\om088d", &rHkCollision::DTI}};
constexpr uWork::ResourceRow kRows08f0[] = {GW_BOX_ROWS("08f0", "om08F0"),
                                            {"pawn\\om\\om08f0\\havok\\om08f0", &rHkCollision::DTI}};
constexpr uWork::ResourceRow kRows08f1[] = {GW_BOX_ROWS("08f1", "om08F1"),
                                            {"pawn\\om\\om08f1\\havok\\om08f1", &rHkCollision::DTI}};
constexpr uWork::ResourceRow kRows08f2[] = {GW_BOX_ROWS("08f2", "om08F2"),
                                            {"pawn\\om\\om08f2\\havok\\om08f2", &rHkCollision::DTI}};
constexpr uWork::ResourceRow kRows0921[] = {GW_BOX_ROWS("0921", "om0921")};
#undef GW_BOX_ROWS
// 094b has no hit file and no effect list; 091f has only its own model and
// takes everything else from 0921.
constexpr uWork::ResourceRow kRows094b[] = {
    {"pawn\\om\\om094b\\model\\om094B", &rModel::DTI},
    {"pawn\\om\\om094b\\motion\\om094b", &rMotionList::DTI},
    {nullptr, &rHit::DTI},
    {"pawn\\om\\om094b\\soft\\om094b", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om094b", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om094b", &rSoundMotionSe::DTI},
    {nullptr, &rCommonEffect::DTI},
};
constexpr uWork::ResourceRow kRows091f[] = {
    {"pawn\\om\\om091f\\model\\om091F", &rModel::DTI}, kRows0921[1], kRows0921[2], kRows0921[3],
    kRows0921[4],                                      kRows0921[5], kRows0921[6],
};

// Points in the box's own frame; openCameraStep carries them to the world each frame, so one set
// serves a box at any position and heading.
const Box::CameraSet kCameraSets[5] = {
    {{0, 100, -150}, {0, 180, -80}, {0, 0, 30}},
    {{0, 150, 180}, {0, 200, 120}, {0, 100, 0}},
    {{-30, 150, 180}, {-30, 200, 120}, {-30, 100, 0}},
    {{0, 170, -120}, {0, 90, -150}, {0, 30, 0}},
    {{0, 50, -150}, {0, 180, -80}, {0, 0, 0}},
};

// Pickable, glowing, and its pick-up zone's sight test along the route.
void openItem(uItem* item) {
  if (!item) return;
  item->setPickUpEnable(true);
  item->mDropItem.setEffect(true, item, false);
  // The flag is swapped only when the old one is set, so a zone without it, or one already
  // swapped, keeps its flags.
  if (cAreaHit* zone = item->mDropItem.mpAreaHit; zone && (zone->mFlags & Box::kItemFromZoneFlag))
    zone->mFlags = (zone->mFlags & ~Box::kItemFromZoneFlag) | Box::kItemToZoneFlag;
}

f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

// Takes the pointer by reference and clears it even when the button system is gone, so a second
// call finds nothing to remove.
void removePromptOf(cActionButton*& prompt) {
  if (sActionButton* buttons = sActionButton::get(); buttons && prompt) buttons->remove(prompt);
  prompt = nullptr;
}

}  // namespace

// ---- Per-id classes

#define GW_BOX_TABLE(name, rows)                                                 \
  const uWork::ResourceRow* name::getResourceTable() { return rows; }            \
  u32 name::getResourceCount() { return u32(std::size(rows)); }
// The count comes from the array itself, so the tables may differ in length: 8 rows for 088a with
// its collision file, 7 for 0921.
GW_BOX_TABLE(uOm088a, kRows088a)
GW_BOX_TABLE(uOm088b, kRows088b)
GW_BOX_TABLE(uOm088c, kRows088c)
GW_BOX_TABLE(uOm088d, kRows088d)
GW_BOX_TABLE(uOm094b, kRows094b)
GW_BOX_TABLE(uOm0921, kRows0921)
GW_BOX_TABLE(uOm091f, kRows091f)
GW_BOX_TABLE(uOm08f0, kRows08f0)
GW_BOX_TABLE(uOm08f1, kRows08f1)
GW_BOX_TABLE(uOm08f2, kRows08f2)
#undef GW_BOX_TABLE

// ---- Variants

uOmTreasureBox::VariantRow uOmTreasureBox::getVariantRow(u32 variant, s32 setArg) {
  // Variants without a case, such as 0, 7 or 13, keep the defaults of VariantRow.
  VariantRow row;
  switch (variant) {
    case 1:
    case 2:
    case 3:
      row = {3, 0.0f, 0.0f, 0, true};
      break;
    case 4:
      row = {3, 0.0f, 0.0f, 3, true};
      break;
    case 5:
      row = {3, cSub::kPi, cSub::kPi, 1, false};
      break;
    case 6:
    case 9:
      // Only these two variants read the placement parameter: 0 seats the item on joint 2, 1 on
      // joint 3, and every other value gives -1.
      row = {setArg == 0 ? 2 : setArg == 1 ? 3 : -1, 0.0f, cSub::kPi, 2, false};
      break;
    case 10:
    case 11:
    case 12:
      row = {3, 0.0f, 0.0f, 4, false};
      break;
    default:
      break;
  }
  return row;
}

const uOmTreasureBox::CameraSet& uOmTreasureBox::getCameraSet(s32 set) {
  // A set outside 0 to 4, such as -1 or 5, falls back to set 0.
  return kCameraSets[set >= 0 && set < s32(std::size(kCameraSets)) ? set : 0];
}

// ---- Life

// No placement parameter until the placement gives one: variants 6 and 9
// then seat the item on the box's own frame.
uOmTreasureBox::uOmTreasureBox() { mSetArg = -1; }

uOmTreasureBox::~uOmTreasureBox() {
  // The actions go first, while the body set and the members they work on still exist.
  clearActions();
  mBodySet.clear();
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mEffect >= 0) effects->killOwnerEffect(mEffect);
}

const uPawn::ActionRow* uOmTreasureBox::getActionTable() { return kBoxRows; }

// Resources must be loaded before the adjust, hit and body set-up below, which works on what they
// brought in. The action table must stand before the wait action is requested.
void uOmTreasureBox::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  if (sLightLinker* linker = sLightLinker::get()) linker->applyStageLightGroup(this);
  buildActionTable(getActionTable(), getActionCount());
  mObjAdj.setAllSkip(false);
  for (u32 n = 0; n < mObjAdj.getNum(); ++n)
    if (cObjAdj::Node* node = mObjAdj.getNode(n)) node->mType = cObjAdjTree::Node::kTypeFixed;
  if (getVariant() == 2)
    if (cObjAdj::Node* node = mObjAdj.getNode(2)) node->mAttr1 = cObjAdjTree::Node::kAttrUnpushable;
  // A box already used in an earlier visit counts as opened from the start, which also takes the
  // early return below.
  if (mbUsed) OmFlag = kOmFlagOpened;
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  mMotion[0].mAttr = u16(mMotion[0].mAttr | 0x40);
  const VariantRow row = getVariantRow();
  mItemYaw = row.mItemYaw;
  mItemJoint = row.mItemJoint;
  mBodySet.setMotionType(cHavok::kMotionFixed);
  // The matrices are brought up to date before the bodies are placed at the model; otherwise the
  // bodies would be put where the old matrices say.
  updateLocalMatrix();
  updateWorldMatrix();
  mBodySet.placeBodiesAtModel(this, 2);
  if (OmFlag & kOmFlagOpened) {
    mOpened = 1;
    return;
  }
  // A player bit already set means someone is opening this box, so the open action is requested at
  // once with that player as partner. It is requested as local because the decision has already
  // been made.
  const s32 engaged = getFirstPlayerBit();
  if (uPlayer* player = coopobject::playerOf(engaged)) requestAction(kActOpen, kNetFlagLocal, player, -1, 0);
  // On this one stage, hit nodes 1 and 2 of a variant 3 box lose their no-damage flag. An opened
  // box has returned above and keeps the flag.
  if (uOmSwitch::liveStageNo() == s32(kStageSoftLid) && getVariant() == 3)
    for (u32 n = 1; n <= 2; ++n)
      if (cHit::Node* node = mHit.getNode(n)) node->mAttr2 &= ~kHitNoDamageFlag;
}

void uOmTreasureBox::preDelete() {
  uObjModel::preDelete();
  clearActions();
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mEffect >= 0) effects->killOwnerEffect(mEffect);
  // Clearing the handle keeps the destructor from killing the same effect a second time.
  mEffect = -1;
  mGlowNumber = -1;
}

void uOmTreasureBox::update() {
  uObjModel::update();
  if (getVariantRow().mbStageShape) enterStageShape();
}

// Called from every update for the variants whose row asks for it. Nothing is entered, and the
// result is false, while the whole adjust set is skipped or when node 0 is missing or not marked
// active.
bool uOmTreasureBox::enterStageShape() {
  if (mObjAdj.isAllSkip()) return false;
  const cObjAdj::Node* node = mObjAdj.getNode(0);
  if (!node || !node->mActiveOld) return false;
  return coopobject::enterShape0(mObjAdj, mColNode);
}

bool uOmTreasureBox::setResource(cResource* resource, s32 index) {
  // The choice rests on the resource's type and not on its index, so the collision row may sit
  // anywhere in a table; a null or any other resource goes to the base.
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr) {
    mBodySet.createFromResource(collision, this, false, true, false);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

// ---- The host's decision

void uOmTreasureBox::onRequest(s32 n, s32 what, s32) {
  // A slot without a player reserves nothing: its grant would do nothing and
  // leave the box held for no one.
  if (!coopobject::playerOf(n)) return;
  // Finishing is granted without a reservation, since only the opening is contested between
  // players.
  if (what == kWhatFinish) {
    onNetEvent(n, kWhatFinish, 1);
    return;
  }
  if (what != kWhatOpen) return;
  // The first player to reserve the box gets the grant; a later one fails here and is refused
  // below.
  if (tryReserveShared(n)) {
    onNetEvent(n, kWhatOpen, 1);
    return;
  }
  // In a session the refusal goes out over the network. Without one the player is put back to
  // action 0 directly, which is also what onNetEvent does with a refusal.
  const sNoxNetwork* network = sNoxNetwork::get();
  if (network && network->isSessionUp())
    sendNetRequest(n, kWhatOpen, 0);
  else if (uPlayer* player = coopobject::playerOf(n))
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

// Carries out a decision. A refusal frees the player from the preparing event. A granted open
// records the player's bit, which init looks for, and starts the open action with that player. A
// granted finish asks for the wait action, and the open action's end then releases the items.
void uOmTreasureBox::onNetEvent(s32 n, s32 what, s32 granted) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  if (!granted) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  if (what == kWhatOpen) {
    setPlayerBit(n);
    requestAction(kActOpen, 0, player, -1, 0);
  } else if (what == kWhatFinish) {
    requestAction(kActWait, 0, player, -1, 0);
  }
}

void uOmTreasureBox::onWaitPromptPress(cUnit* owner, s32 slot, s32, s32, f32) {
  Box* box = owner ? owner->castTo<Box>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!box || !player) return;
  // The event starts before the request is made. If the answer came back inside request(), the
  // opposite order would start the event after a refusal had already put the player back to action
  // 0.
  player->startEventAction(&cOmEventPL_ActPre::DTI, box, 0);
  box->request(slot, kWhatOpen, 0);
}

void uOmTreasureBox::onOpenPromptPress(cUnit* owner, s32 slot, s32, s32, f32) {
  Box* box = owner ? owner->castTo<Box>() : nullptr;
  if (!box || !coopobject::playerOf(slot)) return;
  box->request(slot, kWhatFinish, 0);
}

// ---- What the box holds

void uOmTreasureBox::collectItems() {
  updateLocalMatrix();
  updateWorldMatrix();
  // The box is filled once: a wait action started again finds a serial or a list and leaves both
  // alone.
  if (mItemSerial >= 0 || !mItemList.empty()) return;
  sItem* items = sItem::get();
  if (!items) return;
  // Two sources, tried in order: one item made from the drop settings and kept by serial, or else
  // the placed items of this set group and number, kept as handles. releaseItems and checkEmpty
  // test the serial first for the same reason.
  if (uItem* made = items->dropFromSetInfo(this, true)) {
    mItemSerial = s32(made->mItemSerial);
    return;
  }
  for (size_t n = 0, count = items->getWorkList().size(); n < count; ++n) {
    uItem* item = items->setItemAt(n, mSetGroup, mSetNo);
    if (!item) continue;
    mItemList.emplace_back(item);
    // The item must not be taken through the closed lid; openItem turns picking up on again.
    item->setPickUpEnable(false);
  }
}

void uOmTreasureBox::releaseItems() {
  sItem* items = sItem::get();
  if (!items) return;
  if (mItemSerial >= 0) {
    // The item may be gone by now; openItem takes the null.
    openItem(items->findBySerial(u32(mItemSerial)));
    return;
  }
  for (const cUnitHandle& handle : mItemList) {
    uItem* item = handle.get() ? handle.get()->castTo<uItem>() : nullptr;
    // A handle can still reach a unit that the item system no longer manages, so both are checked
    // before the item is opened.
    if (item && items->isManaged(item)) openItem(item);
  }
}

void uOmTreasureBox::checkEmpty() {
  // Only an opened box that was not already used and still has life can run out; a closed one is
  // left alone even when it holds nothing.
  if (mOpened != 1 || mbUsed || mLife <= 0) return;
  if (mItemSerial >= 0) {
    sItem* items = sItem::get();
    // No item under the serial means it was taken or deleted, and so does a missing item system.
    if (!items || !items->findBySerial(u32(mItemSerial))) setLife(0);
    return;
  }
  if (mItemList.empty()) {
    setLife(0);
    return;
  }
  // An item taken or deleted is gone from the unit heap or no longer alive;
  // an emptied list sets life 0 on the next frame.
  std::erase_if(mItemList, [](const cUnitHandle& handle) {
    const cUnit* unit = handle.get();
    return !unit || (unit->getState() != cUnit::kStateInit && unit->getState() != cUnit::kStateActive);
  });
}

void uOmTreasureBox::setGlow(s32 number) {
  if (getVariant() != 4) return;
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  // The old effect is killed first because only one handle is kept; once overwritten, the old
  // effect could no longer be stopped from here.
  if (mEffect >= 0) effects->killOwnerEffect(mEffect);
  sNoxEffect::EffectKey key;
  // The effect id 0x088d is split into its high byte 0x08 and low byte 0x8d; the last word picks
  // the glow, 0 for a closed box and 1 for an opening or opened one.
  key.mWord[sNoxEffect::EffectKey::kKind] = 4;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0x08;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 0x8d;
  key.mWord[sNoxEffect::EffectKey::kNo] = u32(number);
  mEffect = effects->spawnOnUnit(key, this);
  mGlowNumber = number;
}

// ---- The opening camera

void uOmTreasureBox::startOpenCamera(uCameraCtrl* camera) {
  mCamTime = 0.0f;
  mCamDone = 0;
  // The camera is given a bare pointer to this box, so the callback has to be removed through
  // stopOpenCamera while the box still exists.
  if (camera) mCamEntry = camera->addCallback(&openCameraStep, this, kCameraPriority);
}

void uOmTreasureBox::stopOpenCamera(uCameraCtrl* camera) {
  if (camera && mCamEntry) camera->removeCallback(mCamEntry);
  // With the entry back at 0 a second stop removes nothing.
  mCamEntry = 0;
}

s32 uOmTreasureBox::openCameraStep(void* data, uCameraCallback::Request* request) {
  auto* box = static_cast<uOmTreasureBox*>(data);
  if (!box || !request) return 0;
  // The share of the move already done: at half of kCameraSeconds it is 0.5 and the eye is midway
  // between start and end. It is held at 1 afterwards, so the camera rests at the end point until
  // the callback is removed.
  const f32 t = std::min(box->mCamTime / kCameraSeconds, 1.0f);
  const CameraSet& set = getCameraSet(box->getVariantRow().mCameraSet);
  box->updateWorldMatrix();
  cSub::transformPointByMatrix(request->mEye, set.mStart * (1.0f - t) + set.mEnd * t, box->mWorldMat);
  cSub::transformPointByMatrix(request->mTarget, set.mTarget, box->mWorldMat);
  request->mRoll = 0.0f;
  request->mFov = kCameraFov;
  request->mBlendSec = 0.0f;
  request->mTracking = 0.0f;
  // Set only while the time is still 0. The time is advanced at the bottom, so the first call sees
  // exactly 0.
  request->mbBlend = box->mCamTime <= 0.0f ? 1 : 0;
  // Tested before the time advances, so the move is reported done only on a call that has already
  // placed the eye at its end point.
  if (box->mCamTime >= kCameraSeconds) box->mCamDone = 1;
  box->mCamTime += frameSeconds();
  return 0;
}

// ---- The box's actions

uOmTreasureBox* uOmTreasureBox::cActBase::getBox() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmTreasureBox>() : nullptr;
}

// The prompt goes first because it was registered with a pointer to the zone.
void uOmTreasureBox::cActWait::removePrompt() {
  removePromptOf(mpPrompt);
  uObjModel::removeZone(mpZone);
  mpZone = nullptr;
}

void uOmTreasureBox::cActWait::start() {
  uOmTreasureBox* box = getBox();
  if (!box) return;
  // The glow is started here only when no effect is running; on the way back from opening,
  // cActOpen::start has normally set it already.
  if (box->getVariant() == 4 && box->mEffect < 0) box->setGlow(box->mOpened ? 1 : 0);
  if (box->mOpened) {
    // The lid rests open: motion 0 at its last frame.
    if (box->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4)) box->mMotion[0].mFrame = box->mMotion[0].mFrameMax;
    return;
  }
  box->collectItems();
  if (sAreaHit* zones = sAreaHit::get(); zones && !mpZone) {
    const f32 front = box->getVariantRow().mFrontAngle;
    sAreaHit::Desc desc;
    desc.mType = kZoneKind;
    desc.mFlags = kZoneFlags;
    // The zone lies kZoneReach in front of the box on the side the variant opens from: a front
    // angle of 0 puts it at -kZoneReach on z, and pi puts it at +kZoneReach.
    desc.mPos = ZeVector3(-kZoneReach * std::sin(front), -kZoneDrop, -kZoneReach * std::cos(front));
    desc.mBoxSize = ZeVector3(kZoneWidth, kZoneHeight, kZoneDepth);
    desc.mShapeSize = 100.0f;
    desc.mHeight = 200.0f;
    mpZone = zones->createFromDesc(desc, box);
    if (mpZone) {
      mpZone->setShapeParam1(front);
      // Half-angle in degrees to a full window in radians: the default of 80 gives 2 x 80 x pi /
      // 180, about 2.79.
      mpZone->setShapeParam2(2.0f * promptHalfAngleDeg() * cSub::kPi / 180.0f);
    }
  }
  // The prompt depends on the zone, so none is made when the zone could not be created.
  if (sActionButton* buttons = sActionButton::get(); buttons && mpZone && !mpPrompt)
    mpPrompt = buttons->entry(box, 1, 4, kPromptKindOpen, kPromptModeOpen, kPromptCheck, kArtOpen, 0.0f, mpZone,
                              nullptr, 0, nullptr, -1, &onWaitPromptPress, 0, 0, 0.0f, nullptr, 0);
  box->returnSharedToHost();
}

void uOmTreasureBox::cActWait::move() {
  if (uOmTreasureBox* box = getBox()) box->checkEmpty();
}

void uOmTreasureBox::cActOpen::removePrompt() { removePromptOf(mpPrompt); }

// The partner is the opening player. Without one the box still opens, but with no player event and
// no prompt to cut it short.
void uOmTreasureBox::cActOpen::start() {
  mStepNo = 0;
  mTimer = 0.0f;
  uOmTreasureBox* box = getBox();
  if (!box) return;
  cUnit* partner = getPartner();
  uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr;
  if (player) {
    player->startEventAction(&cEventOpen::DTI, box, 0);
    const s32 slot = s32(player->mPlayerNo);
    if (sActionButton* buttons = sActionButton::get(); buttons && !mpPrompt) {
      mpPrompt = buttons->entry(box, 1, slot, kPromptKindEnd, kPromptModeEnd, kPromptCheck, kArtEnd, 0.0f, nullptr,
                                nullptr, 0, nullptr, -1, &onOpenPromptPress, 0, 0, 0.0f, nullptr, 0);
      // The prompt is made switched off; move() turns it on through enablePrompt once the delay
      // has passed or the lid has finished.
      if (mpPrompt) mpPrompt->mEnable = mpPrompt->mArmed = 0;
    }
  }
  if (box->getVariant() == 4) box->setGlow(1);
}

void uOmTreasureBox::cActOpen::enablePrompt() {
  if (mpPrompt) mpPrompt->mEnable = 1;
}

// Asking for the wait action is the one way out of opening from here; the partner is handed on,
// and end() does the closing work.
void uOmTreasureBox::cActOpen::backToWait(uOmTreasureBox& box) {
  box.requestAction(kActWait, 0, getPartner(), -1, 0);
}

void uOmTreasureBox::cActOpen::move() {
  uOmTreasureBox* box = getBox();
  if (!box) return;
  cUnit* partner = getPartner();
  uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr;
  const f32 dt = frameSeconds();
  // Step 0 starts the lid and the prompt delay, step 1 runs until the lid motion ends, and the
  // last step holds for kEndDelay before going back to wait.
  switch (mStepNo) {
    case 0:
      box->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
      mTimer = kPromptDelay;
      mStepNo = 1;
      break;
    case 1:
      // A computer-controlled player will not press the prompt, so the box does not wait for the
      // lid and goes back at once.
      if (player && player->isComputerControlled()) {
        backToWait(*box);
        break;
      }
      // The end of the motion enables the prompt even when the delay has not run out, as with a
      // lid motion shorter than kPromptDelay.
      if (box->mMotion[0].mState & uModel::Motion::kStateReachedEnd) {
        enablePrompt();
        mTimer = kEndDelay;
        mStepNo = 2;
        break;
      }
      if (mTimer <= 0.0f) {
        enablePrompt();
        // Put back to 0 each time so the timer does not keep falling while the lid moves; setting
        // the enable word again changes nothing.
        mTimer = 0.0f;
      }
      mTimer -= dt;
      break;
    default:
      // Tested before the subtraction: a delay of 0.5 with frames of 0.25 s reads 0.5, 0.25 and
      // then 0, so the third frame of this step asks for the wait.
      if (mTimer <= 0.0f) backToWait(*box);
      mTimer -= dt;
      break;
  }
  box->mMotion[0].mAttr = u16(box->mMotion[0].mAttr | 0x40);
  // A player an enemy grabbed lets go of the lid.
  if (player && (player->mStatus & 1u)) backToWait(*box);
}

void uOmTreasureBox::cActOpen::end() {
  // Done before the box is looked up, so the prompt is removed even when there is no box.
  removePrompt();
  uOmTreasureBox* box = getBox();
  if (!box) return;
  cUnit* partner = getPartner();
  // Only a player still in the opening event is sent back to action 0; one who has since moved on
  // to another action keeps it.
  if (uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr; player && player->isEventActionOf(&cEventOpen::DTI))
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  // Set however the action ended, so an interrupted opening still leaves the box open and its
  // items free. The next wait start reads this and rests the lid at its last frame.
  box->mOpened = 1;
  box->releaseItems();
  box->OmFlag = kOmFlagOpened;
  box->returnSharedToHost();
}

// ---- The opening player

uPlayer* uOmTreasureBox::cEventOpen::getPlayer() const {
  // The roles are the reverse of cActOpen's: here the player owns the action and the box is the
  // partner.
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

uOmTreasureBox* uOmTreasureBox::cEventOpen::getBox() const {
  cUnit* partner = getPartner();
  return partner ? partner->castTo<uOmTreasureBox>() : nullptr;
}

void uOmTreasureBox::cEventOpen::start() {
  cEventAct::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetLayerWeights();
  player->stopForEvent(1, 0, 1);
  uOmTreasureBox* box = getBox();
  // The camera flag is raised only together with the callback, so both a camera and a box are
  // needed.
  if (uCameraCtrl* camera = player->getCameraCtrl(); camera && box) {
    box->startOpenCamera(camera);
    player->mbCallbackCamera = 1;
  }
  const sNoxCamera* cameras = sNoxCamera::get();
  const u32 own = cameras ? cameras->getViewMaskOfPlayer(player->getViewKey()) : 0u;
  // Drops the player's own view bits from the four: an own mask of 1 gives 14. Without the camera
  // system own is 0 and the mask stays 15.
  player->setViewportMask(u8(~own & 15u));
}

s32 uOmTreasureBox::cEventOpen::eventMove() {
  uPlayer* player = getPlayer();
  if (!player) return kStateAborted;
  // Comparing the motion number starts the motion once instead of restarting it each frame, and
  // brings it back if something else replaced it.
  if (player->mMotion[0].mMotionNo != kPlayerMotionOpen)
    player->playMotion(kPlayerMotionOpen, playerStandBlend(), 0.0f, 1.0f, 1);
  return mState;
}

void uOmTreasureBox::cEventOpen::end() {
  cEventAct::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  // Removes the callback that points at the box and gives the camera back to the player.
  if (uCameraCtrl* camera = player->getCameraCtrl(); camera && getBox()) {
    getBox()->stopOpenCamera(camera);
    player->mbCallbackCamera = 0;
  }
  // Turns all four view bits on again, undoing the mask set in start.
  player->setViewportMask(15);
}
