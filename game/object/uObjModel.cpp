// The stage object base: its frame, stop rules and routines, recording
// contact sounds; the door's class record.
#include "game/object/uObjModel.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/order/cFSMOrderKinds.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmCoopBox.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/cItAction.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/render/sNoxRender.h"
#include "render/material/cMaterialStandard.h"

ZE_DTI_DEFINE_NOINSTANCE(uObjModel, uPawn, 1, 0)

cFSMOrder* uObjModel::createFsmOrder() { return new cFSMOrderOM(this); }

// ---- The frame

namespace {
// The stop word's bits an object obeys: hide and suspend.
constexpr u32 kObjStopHide = 0x40000, kObjStopSuspend = 0x20000000;
// The status word's bit that keeps a stopped object's hit.
constexpr u32 kObjStatusKeepHit = 0x800;
constexpr u8 kObjAdjAttribute = 9;
// Every damage shape of an object's hit file shields what stands behind it.
constexpr u32 kObjDamageShield = 0x40000;
constexpr u32 kObjDamageGroup = 0x40;
// Unit flag word: the object's draw is lit by the scene (kept on) and never
// takes the swap bit (kept off).
constexpr u32 kObjDrawLit = 0x40000, kObjDrawSwap = 0x200000;
constexpr u16 kOmPropertyGroupAttr = 2, kOmFlagAttr = 0x81;

const uPawn::ActionRow kObjModelRows[1] = {{&cOmAction_om_act_wait::DTI, 0}};

// Reads the frame's stop and status words once.
struct ObjStopWords {
  u32 mStop = 0;
  u32 mStatus = 0;
  ObjStopWords() {
    if (const cNoxMainState* state = cNoxMainState::get()) {
      mStop = state->getStopFlag(cNoxMainState::kStopMix);
      mStatus = state->getStatusFlag();
    }
  }
};
}  // namespace

uObjModel::uObjModel() {
  mLife = mLifeMax = 1;
  mbGroundContact = 1;
  // The object group of the players' attacks (beside the enemies' and the
  // items'), so that a shot reaches an object's damage shapes.
  mHitSetGroup[1] = kObjDamageGroup;
}

void uObjModel::registerProperties(ZePropertyList* list) {
  uPawn::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "ObjModelMember", kOmPropertyGroupAttr);
  // Read through getOmFlag; a write through the property changes nothing.
  list->addAccessor<&uObjModel::readOmFlagProperty, &uObjModel::writeOmFlagProperty>(this, "OmFlag",
                                                                                     ZeProperty::kBool, kOmFlagAttr);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kOmPropertyGroupAttr);
}

void uObjModel::init() {
  uPawn::init();
  mObjAdj.setNodeAttrAll(kObjAdjAttribute);
  if (sLightLinker* linker = sLightLinker::get()) linker->applyStageLightGroup(this);
  // The render system's switch into the model's own, which its bounds and
  // frustum tests read.
  if (const sNoxRender* render = sNoxRender::get()) mbSimpleCulling = render->getOMSimpleCulling();
}

void uObjModel::setModelResource(rModel* model) {
  uPawn::setModelResource(model);
  if (sLightLinker* linker = model ? sLightLinker::get() : nullptr) linker->applyStageLightGroup(this);
}

bool uObjModel::setResource(cResource* resource, s32 index) {
  const bool taken = uPawn::setResource(resource, index);
  if (taken && resource->castTo<rHit>()) mHit.setDamageNodeAttr2(kObjDamageShield);
  return taken;
}

void uObjModel::initRenderFlags() {
  uPawn::initRenderFlags();
  mLightGroup = kObjLightGroup;
  mFlags = (mFlags | kObjDrawLit) & ~kObjDrawSwap;
}

void uObjModel::setStandardUVOffsets(const ZeVector2& offset) {
  for (u32 i = 0; i < mMaterialNum && mpMaterial; ++i)
    if (cMaterialStandard* standard = mpMaterial[i] ? mpMaterial[i]->castTo<cMaterialStandard>() : nullptr) {
      standard->mUVScroll.x = offset.x;
      standard->mUVScroll.y = offset.y;
      standard->mUVScroll2.x = offset.x;
      standard->mUVScroll2.y = offset.y;
    }
}

f32 uObjModel::getObjectStep() const {
  const sFps* fps = sFps::get();
  return mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
}

bool uObjModel::isStopped() {
  const ObjStopWords words;
  if (!(mExemptFlags & kExemptHide)) {
    if (words.mStop & kObjStopHide) {
      if (getState() == kStateActive && (mFlags & (kFlagTrans | kFlagVisible)) == (kFlagTrans | kFlagVisible)) {
        setDrawEnable(false);
        mbHiddenByStop = 1;
      }
    } else if (mbHiddenByStop) {
      setDrawEnable(true);
      mbHiddenByStop = 0;
    }
  }
  if (!(mExemptFlags & kExemptSuspend)) mbSuspend = (words.mStop & kObjStopSuspend) ? 1 : 0;
  const bool stopped = ((mHoldWord >> 8) & 0xff) != 0 || mbSuspend;
  if (stopped && !(words.mStatus & kObjStatusKeepHit)) clearHitFlag();
  return stopped;
}

namespace {

// The push-out shapes follow the joints this frame's update placed: line
// tests against objects (a partner's reach and sight) read the shapes, and a
// shape never placed would stand at the world's origin.
void placeObjectPushOutShapes(cObjAdj& set) {
  if (set.isAllSkip()) return;
  for (u32 i = 0; i < set.getNum(); ++i)
    if (cObjAdj::Node* node = set.getNode(i); node && node->mEntry) node->update();
}

}  // namespace

void uObjModel::move() {
  if (isStopped()) return;
  frameBegin();
  moveObject();
  update();
  placeObjectPushOutShapes(mObjAdj);
  playContactSe();
  const f32 left = mTimer - getObjectStep();
  mTimer = left < 0.0f ? 0.0f : left;
}

void uObjModel::moveLast() {
  if (!mbSuspend) uPawn::moveLast();
}

void uObjModel::moveAfter() {
  if (mbSuspend) return;
  mHit.resolve();
  mHit.enableAllAttackNodes(false, -1, 0);
}

void uObjModel::update() {
  uPawn::update();
  const DmgInfo* record = mHit.getDmgInfo();
  if (mbHitSe && record && record->Flag) playHitSe(record->mAttackerKindId, record->DmgPos);
  mHit.beginFrame();
}

const uPawn::ActionRow* uObjModel::getActionTable() { return kObjModelRows; }

bool uObjModel::isLightViewRefused(const uWork& unit, s32 viewKind, s32 player) {
  constexpr s32 kPlayerViewKind = 2;
  if (viewKind != kPlayerViewKind) return false;
  if (player < 0 || player >= 4) return true;
  const u32 word = unit.getPerPlayerWord(player);
  return word == 0xffffffffu || (word & 0x2);
}

bool uObjModel::getLightGroupAt(s32 view, u32& group) {
  constexpr s32 kPlayerViewKind = 2;
  // Views 0-3 that show a player's camera ask for that player.
  const sNoxCamera* cameras = sNoxCamera::get();
  if (cameras && view >= 0 && view < s32(sNoxCamera::kKeyNum)) {
    const s32 player = cameras->mViewKey[view];
    if (player >= 0 && isLightViewRefused(*this, kPlayerViewKind, player)) return false;
  }
  group = mLightGroup;
  return true;
}

bool uObjModel::cullForDraw(cTrans* context, s32& planeMask) {
  u32 group = 0;
  if (context && !getLightGroupAt(s32(context->mViewportNo), group)) return false;
  return uPawn::cullForDraw(context, planeMask);
}

// ---- Routines

void uObjModel::moveObject() {
  stepAction();
  mEventWord = 0;
}

void uObjModel::moveRoutine() {
  switch (getMode()) {
    case kRoutineInit: routineInit(); break;
    case kRoutineMain: routineMain(); break;
    case kRoutineEnd: routineEnd(); break;
    case kRoutineKill: routineKill(); break;
    default: break;
  }
  mEventWord = 0;
}

void uObjModel::routineMain() {
  switch (getSubMode()) {
    case 0: setupObject(); break;
    case 1: startMain(); break;
    case 2: stepActionHook(); break;
    default: break;
  }
}

void uObjModel::routineKill() {
  setFix(false);
  kill();
}

bool uObjModel::setupObject() {
  setRoutine(kRoutineMain, 1);
  return false;
}

void uObjModel::startMain() {
  stepAction();
  setRoutine(kRoutineMain, 2);
}

namespace {

bool isPhysicsContactKind(s32 kind) { return kind == 17 || kind == 20 || kind == 22 || kind == 23; }

}  // namespace

void uObjModel::setHavokContactSelf(s32 kind) {
  if ((mContactSe & kContactMute) && isPhysicsContactKind(kind)) return;
  mContactSe |= kContactSelf;
  mContactSeNo = kind;
}

void uObjModel::setHavokContact(s32 kind, const ZeVector3& position) {
  if ((mContactSe & kContactMute) && isPhysicsContactKind(kind)) return;
  mContactSe |= kContactAtPos;
  mContactSeNo = kind;
  mContactPos = position;
}

