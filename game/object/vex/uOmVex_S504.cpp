// The creature set-piece base of stage 504 (path control, montage, texture
// scroll, the players' drags) and the static creature group.
#include "game/object/vex/uOmVex_S504.h"

#include <strings.h>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/stage/aStageRows.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/sub/cPathControl.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/area/sNoxArea.h"
#include "render/material/cMaterialStandard.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs the behaviour that stage 504's creature pieces share, and builds a static group of five
// units on it. Resources enter through setResource, which sorts path lists and montages into their
// holders; moveObject scrolls the flesh textures and moveLast steps the drags. A grab takes a
// round trip: stepDrags finds it in a player's hit record, parks his number in mPendingGrab, sends
// it as a request on its next run, and onRequest2 answers with startDrag. From there stepDrag
// walks the drag's states until the player is let go. The group must create its extra units before
// it loads, since its setResource hands them their model and montage.
ZE_DTI_DEFINE_NOINSTANCE(uOmVex_S504, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOma013_Vex2B, uOmVex_S504, 0, uOma013_Vex2B::kKindId)

namespace vexbase {

bool isPath(const cResource* resource, const char* path) {
  return resource && path && strcasecmp(resource->getPath(), path) == 0;
}

// Null when there is no area, no stage, or a stage of another type, so each caller tests the
// result before it touches a player's hold or path.
aS504* stageArea() {
  const sNoxArea* area = sNoxArea::get();
  aStageBase* stage = area ? area->getStageArea() : nullptr;
  return stage ? stage->castTo<aS504>() : nullptr;
}

bool isSequenceRunning() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mStatusFlag & uOmVex_S504::kStatusSequence) != 0;
}

constexpr uWork::ResourceRow kGroupResources[8] = {
    {"pawn\\em\\em47\\model\\em4700", &rModel::DTI},
    {"pawn\\em\\em47\\model\\em4701", &rModel::DTI},
    {"pawn\\em\\em47\\model\\em4700", &rModelMontage::DTI},
    {"pawn\\em\\em47\\model\\em4701", &rModelMontage::DTI},
    {"pawn\\om\\oma013\\motion\\oma013", &rMotionList::DTI},
    {"sound\\se\\em\\se_em4700", &rSoundRequest::DTI},
    {"sound\\se\\em\\se_em4700", &rSoundMotionSe::DTI},
    {"", &ZeObject::DTI},
};
// The same path as two rows of the table above. The group's setResource matches on it to send
// those two resources to the extra units, so the spellings must agree apart from case.
constexpr const char* kTentacleModel = "pawn\\em\\em47\\model\\em4701";
// The group's flesh and the tentacles': (material, speed).
constexpr struct {
  // Serves as the index into mUVSpeed and as the bit number in mUVMaterialNo, so it must stay
  // below kUVNum or setUVSpeed drops the row.
  u32 mMaterial;
  // Offset added per thirtieth of a second, with the sign as direction: at 0.006 it takes about
  // 167 such steps to move by one whole unit.
  f32 mSpeed;
} kGroupUV[4] = {{2, 0.006f}, {3, -0.008f}, {4, -0.006f}, {5, 0.008f}},
  kTentacleUV[4] = {{2, 0.015f}, {3, -0.015f}, {4, -0.02f}, {5, 0.01f}},
  kWallUV[5] = {{0, -0.0025f}, {1, -0.005f}, {2, 0.0035f}, {4, -0.005f}, {5, 0.0045f}};

}  // namespace vexbase

// ---- The base

uOmVex_S504::~uOmVex_S504() { preDelete(); }

void uOmVex_S504::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mpPathControl", ZeProperty::kClassRef, &mpPathControl);
  list->addCustomAccessor<&uOmVex_S504::getMontageObject, &uOmVex_S504::setMontageObject>(this, "MontageResource",
                                                                                       "resource");
  list->addAccessor<&uOmVex_S504::readMontageNo, &uOmVex_S504::writeMontageNo>(this, "MontageNo", ZeProperty::kU32);
  list->addMarker(this, ZeProperty::kGroup, "UV Scroll");
  list->addArray(this, "UVSpeed", ZeProperty::kF32, mUVSpeed);
  list->addMember(this, "UVMaterialNo", ZeProperty::kU32, &mUVMaterialNo);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  uObjModel::registerProperties(list);
}

void uOmVex_S504::init() {
  if (!mpPathControl) mpPathControl = new cPathControl(this);
  uObjModel::init();
  initRenderFlags();
}

void uOmVex_S504::initRenderFlags() {
  uObjModel::initRenderFlags();
  mDrawWord = kDrawWord;
  setTransMode(kDrawPass);
  mDrawSwitch[0] = kDrawSwitchA;
  mDrawSwitch[1] = kDrawSwitchB;
}

// The destructors call this too, and for the group the base destructor runs it a second time, so
// every step here leaves a state in which another pass does nothing.
void uOmVex_S504::preDelete() {
  for (s32 n = 0; n < kPlayerNum; ++n) {
    // A piece that goes while it holds a player lets him go.
    if (mDrag[n].mState != kDragIdle)
      if (uPlayer* p = mDrag[n].mPlayer.get())
        if (aS504* stage = vexbase::stageArea()) stage->setPlayerHold(p, false);
    Drag& d = mDrag[n];
    d.mPath.release();
    d.mPlayer = nullptr;
    d.mState = kDragIdle;
    d.mbPathPending = d.mbNoDamage = d.mbStarted = 0;
  }
  mMontage.release();
  delete mpPathControl;
  mpPathControl = nullptr;
  mOwnPath.release();
}

void uOmVex_S504::update() {
  uObjModel::update();
  if (mpPathControl) mpPathControl->update();
}

rModelMontage* uOmVex_S504::getMontage() const { return mMontage.getAs<rModelMontage>(); }
ZeObject* uOmVex_S504::getMontageObject() const { return mMontage.get(); }
// Only a montage is taken: null or an object of another type empties the holder. The stored number
// is not applied here, so setMontageNo has to follow.
void uOmVex_S504::setMontageObject(ZeObject* object) {
  cResource* r = object ? object->castTo<cResource>() : nullptr;
  mMontage.set(r && r->castTo<rModelMontage>() ? r : nullptr);
}

// The number is kept even if it is negative or no montage is held, but then nothing is applied,
// and a montage that arrives later does not catch up on it. Callers therefore load first and set
// the number second.
void uOmVex_S504::setMontageNo(s32 n) {
  mMontageNo = n;
  if (const rModelMontage* montage = getMontage(); montage && n >= 0) montage->apply(this, u32(n));
}

rPathList* uOmVex_S504::getOwnPathList() const { return mOwnPath.getAs<rPathList>(); }

void uOmVex_S504::attachOwnPath(bool on) {
  if (mpPathControl) mpPathControl->setPathList(on ? getOwnPathList() : nullptr);
}

bool uOmVex_S504::setResource(cResource* resource, s32 index) {
  if (!resource) return false;
  // Path lists are told apart by their path. The two authored player lists go to drags 0 and 1,
  // while drags 2 and 3 get none here; any other list becomes the piece's own and replaces the one
  // held.
  if (resource->isKindOf(&rPathList::DTI)) {
    for (s32 n = 0; n < 2; ++n)
      if (vexbase::isPath(resource, kPlayerPath[n])) {
        if (mDrag[n].mPath.get()) return false;  // the first one stays
        mDrag[n].mPath.set(resource);
        return true;
      }
    mOwnPath.set(resource);
    return true;
  }
  if (resource->isKindOf(&rModelMontage::DTI)) {
    mMontage.set(resource);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

// Setting a speed is what switches a material on, through its mask bit. A speed of 0 leaves the
// bit set, yet scrollUV then skips the material and its offset stays where it was.
void uOmVex_S504::setUVSpeed(u32 n, f32 speed) {
  if (n >= kUVNum) return;
  mUVSpeed[n] = speed;
  mUVMaterialNo |= 1u << n;
}

void uOmVex_S504::moveObject() {
  uObjModel::moveObject();
  scrollUV();
}

void uOmVex_S504::scrollUV() {
  if (!mpMaterial) return;
  const sFps* fps = sFps::get();
  // Speeds are meant per thirtieth of a second. With a time scale of 1 and a frame of 1/60 s the
  // step is 0.5, so a speed of 0.006 moves the texture by 0.003. Without the frame clock the step
  // is 0 and nothing scrolls.
  const f32 step = mTimeScale * (fps ? fps->mDeltaSec : 0.0f) * 30.0f;
  const u32 num = mMaterialNum < kUVNum ? mMaterialNum : kUVNum;
  for (u32 n = 0; n < num; ++n) {
    if (!(mUVMaterialNo >> n & 1u) || mUVSpeed[n] == 0.0f || !mpMaterial[n]) continue;
    auto* standard = mpMaterial[n]->castTo<cMaterialStandard>();
    if (!standard) continue;
    f32& offset = mUVOffset[n];
    standard->mUVScroll.x = standard->mUVScroll2.x = offset;
    standard->mUVScroll.y = standard->mUVScroll2.y = 0.0f;
    // Advanced after it was written, so the first pass shows offset 0. Wrapping by whole units
    // keeps it between -1 and 1 (1.004 becomes 0.004), so it cannot grow until float precision is
    // lost.
    offset += step * mUVSpeed[n];
    while (offset > 1.0f) offset -= 1.0f;
    while (offset < -1.0f) offset += 1.0f;
  }
}

// ---- What the pieces share

sNoxEffect::EffectKey uOmVex_S504::stageEffectKey(u32 group, u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = group;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  return key;
}

void uOmVex_S504::contactStruckPlayers(u32 n, s32 kind) {
  const cHitTree::Node* node = mHit.getNode(n);
  cAtkParam* strike = node && node->isAttack() ? node->getAtkParam() : nullptr;
  if (!strike) return;
  // The count is also held against the array size, so a larger mHitNum cannot read past mHitUnit.
  // Struck units that are not players are passed over.
  for (u32 i = 0; i < strike->mHitNum && i < cAtkParam::kHitUnitNum; ++i) {
    cUnit* unit = strike->mHitUnit[i].mpUnit.get();
    if (unit && unit->castTo<uPlayer>()) setHavokContact(kind, strike->mHitUnit[i].mPos);
  }
}

cAreaHit* uOmVex_S504::makeZone(u32 flags) {
  AreaHitShape* shape = getAreaShape(0);
  return shape ? setZoneFromShape(nullptr, shape, flags, flags) : nullptr;
}

void uOmVex_S504::setWallFleshUV() {
  for (const auto& uv : vexbase::kWallUV) setUVSpeed(uv.mMaterial, uv.mSpeed);
}

// ---- Requests

void uOmVex_S504::onRequest(s32 a, s32 b, s32 c) {
  if (!coopobject::playerOf(a)) {
    ++mDroppedRequests;
    return;
  }
  coopobject::passOn(*this, a, b, c);
}

// The player is checked again because onNetEvent leads here without going through onRequest. A
// second argument other than 0 is ignored and is not counted as dropped.
void uOmVex_S504::onRequest2(s32 a, s32 b, s32) {
  uPlayer* p = coopobject::playerOf(a);
  if (!p) {
    ++mDroppedRequests;
    return;
  }
  if (b != 0) return;
  startDrag(a, kDragFrames, false);
  playSeEx(kSeGrab, p, -1);
}

// ---- The drags

void uOmVex_S504::startDrag(s32 player, f32 frames, bool noDamage) {
  Drag* d = getDrag(player);
  if (!d) return;
  // On a restart the earlier player must lose his hold before mPlayer is cleared below; afterwards
  // the record no longer knows whom to free.
  if (d->mState != kDragIdle)
    if (uPlayer* p = d->mPlayer.get())
      if (aS504* stage = vexbase::stageArea()) stage->setPlayerHold(p, false);
  d->mPlayer = nullptr;
  // This only arms the record. The hold, the path and the reset of mTick follow in stepDrag on the
  // next run of moveLast.
  d->mState = kDragStart;
  d->mbStarted = 1;
  d->mTime = frames;
  d->mbNoDamage = noDamage ? 1 : 0;
}

void uOmVex_S504::moveLast() {
  if (cSub::isUnitStopped(this)) return;
  uObjModel::moveLast();
  stepDrags();
}

void uOmVex_S504::stepDrags() {
  // Sends the grab found on the previous run, then empties the slot for the search below. The
  // range test also filters out the idle value -1.
  if (mPendingGrab >= 0 && mPendingGrab < kPlayerNum) request(mPendingGrab, 0, 0);
  mPendingGrab = -1;
  for (s32 n = 0; n < kPlayerNum; ++n) {
    uPlayer* p = coopobject::playerOf(n);
    if (!p) {
      mDrag[n].mbPathPending = 0;
      mDrag[n].mState = kDragIdle;
      continue;
    }
    // Players driven over the network or by the computer are not searched. There is one pending
    // slot, so if two local players are grabbed in the same step, the higher number is the one
    // sent.
    if (!p->isNetworkControlled() && !p->isComputerControlled())
      if (const DmgInfo* record = p->mHit.getDmgInfo();
          record && record->Flag && (record->Attribute1 & kGrabFlag) && cHit::getAttackerRoot(record) == this)
        mPendingGrab = n;
    stepDrag(n, p);
  }
}

void uOmVex_S504::stepDrag(s32 n, uPlayer* p) {
  Drag& d = mDrag[n];
  aS504* stage = vexbase::stageArea();
  auto* path = d.mPath.getAs<rPathList>();
  switch (d.mState) {
    case kDragStart: {
      d.mState = kDragging;
      cPathControl* control = p->getPathControl();
      // A player who is already on a path list is not switched midway: the flag makes the dragging
      // state wait until that list is gone before it puts in the drag's.
      if (control && control->getPathList()) {
        d.mbPathPending = 1;
      } else {
        if (stage) stage->setPlayerPath(p, path);
        d.mbPathPending = 0;
      }
      if (stage) stage->setPlayerHold(p, true);
      d.mPlayer = p;
      d.mTick = 0.0f;
      break;
    }
    case kDragging: {
      if (d.mbPathPending) {
        const cPathControl* control = p->getPathControl();
        if (!control || !control->getPathList()) {
          if (stage) stage->setPlayerPath(p, path);
          d.mbPathPending = 0;
        }
      }
      // These cases stop the clock as well as the damage, because mTime is only reduced further
      // down. A drag with mbNoDamage set therefore does not run out by itself.
      if (d.mbNoDamage || p->mActionNo == kEventAction || vexbase::isSequenceRunning()) break;
      const f32 dt = getDeltaTime();
      d.mTick += dt;
      // A loop, so that a long frame catches up: a dt of 65 gives two ticks and leaves 5. The
      // state test ends it as soon as a tick has chosen the release.
      while (d.mTick >= kTickFrames && d.mState == kDragging) {
        d.mTick -= kTickFrames;
        if (p->mLife <= kReleaseLife) {
          d.mState = kDragRelease;
        } else {
          p->setKiller(this);
          p->applyDamage(kTickDamage, 0, 0.0f, 0);
        }
      }
      if (d.mState != kDragging) break;
      // Counted after the ticks, so the last one still lands: at one frame per step a 150-frame
      // drag hurts at 30, 60, 90, 120 and 150, five ticks of 30. The release itself runs one step
      // later.
      d.mTime -= dt;
      if (d.mTime <= 0.0f) d.mState = kDragRelease;
      break;
    }
    case kDragRelease: releaseDrag(n, p); break;
    default: break;
  }
}

// mbStarted is left set, so a record whose drag is over still shows that one was started.
void uOmVex_S504::releaseDrag(s32 n, uPlayer* p) {
  Drag& d = mDrag[n];
  if (aS504* stage = vexbase::stageArea()) stage->setPlayerHold(p, false);
  if (cPathControl* control = p->getPathControl()) control->vanishAll(2.0f, 0.5f);
  playSeEx(kSeRelease, p, -1);
  d.mbPathPending = d.mbNoDamage = 0;
  d.mState = kDragIdle;
  d.mPlayer = nullptr;
}

// ---- The creature group

uOma013_Vex2B::~uOma013_Vex2B() { preDelete(); }

const uWork::ResourceRow* uOma013_Vex2B::getResourceTable() { return vexbase::kGroupResources; }

void uOma013_Vex2B::init() {
  uOmVex_S504::init();
  sUnit* units = sUnit::get();
  // The extras must exist before loadResources: setResource passes the tentacle model and montage
  // straight to them and reports success even when there are none, so one made later would stay
  // without a body.
  for (s32 k = 0; k < kExtraNum; ++k) {
    if (mExtra[k].get() || !units) continue;
    auto* extra = new uOmVex_S504;
    // A refused unit has no other owner and is deleted here. Its destructor copes with a unit that
    // had no init, as mpPathControl is still null.
    if (!units->addUnit(kExtraLine, extra)) {
      delete extra;
      continue;
    }
    extra->init();
    mExtra[k] = extra;
  }
  loadResources(getResourceTable(), getResourceCount());
  setMontageNo(1);
  setMotionLayer0(0, 10.0f, 0.0f, 1.0f, 0);
  for (const auto& uv : vexbase::kGroupUV) setUVSpeed(uv.mMaterial, uv.mSpeed);
  for (s32 k = 0; k < kExtraNum; ++k) {
    uOmVex_S504* extra = mExtra[k].get();
    if (!extra) continue;
    // The placement's group (its room); the number stays the group's own.
    extra->mSetGroup = mSetGroup;
    if (uCoord::isPosInRange(mPos)) extra->mPos = mPos;
    extra->setAngle(getAngle());
    extra->mScale = mScale;
    for (const auto& uv : vexbase::kTentacleUV) extra->setUVSpeed(uv.mMaterial, uv.mSpeed);
    // The extras borrow the group's own motion list, so this has to come after the load. The body
    // plays motion 0 and the tentacles motions 1 to 4.
    extra->setMotionList(mpMotionList[0], 0);
    extra->setMotionLayer0(u32(k + 1), 10.0f, 0.0f, 1.0f, 0);
  }
}

void uOma013_Vex2B::preDelete() {
  uOmVex_S504::preDelete();
  for (auto& extra : mExtra) {
    // The extras are registered as units of their own and are not members that die with the group,
    // so they are killed explicitly.
    if (uOmVex_S504* unit = extra.get()) unit->kill();
    extra = nullptr;
  }
}

bool uOma013_Vex2B::setResource(cResource* resource, s32 index) {
  if (!resource) return false;
  const bool tentacle = vexbase::isPath(resource, vexbase::kTentacleModel);
  // The tentacle model and its montage share one path, so only the resource type separates this
  // branch from the next.
  if (tentacle && resource->isKindOf(&rModel::DTI)) {
    for (auto& extra : mExtra)
      if (uOmVex_S504* unit = extra.get()) unit->setModelResource(static_cast<rModel*>(resource));
    return true;
  }
  if (tentacle && resource->isKindOf(&rModelMontage::DTI)) {
    for (auto& extra : mExtra)
      if (uOmVex_S504* unit = extra.get()) {
        unit->setResource(resource, index);
        unit->setMontageNo(1);
      }
    return true;
  }
  return uOmVex_S504::setResource(resource, index);
}
