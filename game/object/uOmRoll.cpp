// Rolling objects: set-up, following the body, the push that breaks the
// breaking variants, and the container's items.
#include "game/object/uOmRoll.h"

#include "game/flow/manager/sItem.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/pawn/item/uItem.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Lets physics bodies drive the model and, on some variants, turns a push into a break. init
// places the bodies at the joints, and the wait action brings their poses back to the model.
// onHavokImpulse notes who pushed and requests the break action, which either kills the object at
// once or, if mContents holds items, hides it until they are gone. mContents is filled when the
// wait action starts, so it is ready before a break reads it.
ZE_DTI_DEFINE_NOINSTANCE(uOmRoll, uOmHavok, 0x1, 0)
ZE_DTI_DEFINE(cOmRollAction_base, cAction, 0, 0)
ZE_DTI_DEFINE(cOmRollAction_wait, cOmRollAction_base, 0, 0)
ZE_DTI_DEFINE(cOmRollAction_break, cOmRollAction_base, 0, 0)

namespace {

const uPawn::ActionRow kRollRows[2] = {{&cOmRollAction_wait::DTI, 0}, {&cOmRollAction_break::DTI, 0}};

}  // namespace

uOmRoll::~uOmRoll() { clearActions(); }

// kCameraKeep tells init to leave mCameraDist alone. Variant 16 gives 70, variant 5 falls to the
// default 100, and variant 19 and those from 32 up keep the distance they have.
f32 uOmRoll::cameraDistOf(u32 v) {
  switch (v) {
    case 0: case 1: case 4: case 7: case 8: case 9: case 17: case 20: case 21: case 29: case 30:
      return 50.0f;
    case 16: case 24: case 25: case 26:
      return 70.0f;
    case 19: case 27: case 28:
      return kCameraKeep;
    default:
      return v >= 32 ? kCameraKeep : 100.0f;
  }
}

// This list is separate from the camera distances: variants 7 and 16 have a shortened distance but
// do not break.
bool uOmRoll::isBreakVariant(u32 v) {
  switch (v) {
    case 4: case 8: case 9: case 17: case 20: case 21: case 24: case 25: case 26: case 29: case 30:
      return true;
    default:
      return false;
  }
}

bool uOmRoll::isItemLive(const cUnit* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

void uOmRoll::init() {
  startObject();
  // The matrices are brought up to date before the bodies are placed, so that the bodies start at
  // the object's present pose.
  updateLocalMatrix();
  updateWorldMatrix();
  mHavok.placeBodiesAtModel(this, 0);
  mHavok.setBodyParam(kBodyParam);
  const u32 variant = getVariant();
  if (isQualityVariant(variant)) mHavok.setQualityType(kQualityRolling);
  mHavok.setCollisionFilterInfo(kFilterInfo);
  if (const f32 dist = cameraDistOf(variant); dist != kCameraKeep) mCameraDist = dist;
  mbSimpleCulling = true;
}

bool uOmRoll::setResource(cResource* resource, s32 index) {
  // The body set as the base builds it: the bodies bound to joints (those
  // named "null" are skipped), then the body infos.
  if (resource && (resource->castTo<rHkCollision>() || resource->castTo<rHkRBInfoList>()))
    return setHavokResource(resource, index);
  return uOmHavok::setResource(resource, index);
}

const uPawn::ActionRow* uOmRoll::getActionTable() { return kRollRows; }

void uOmRoll::onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                             bool atPoint) {
  // The base handles the push for every variant; the rest applies to breaking variants only.
  uOmHavok::onHavokImpulse(body, impulse, point, source, atPoint);
  if (!isBreakVariant(getVariant())) return;
  // A source that is no pawn leaves the stored class as it was. The break action spawns hit
  // effects only when it is not -1.
  if (const uPawn* pusher = source ? source->castTo<uPawn>() : nullptr) mBreakerClassId = s32(pusher->getKindId());
  requestAction(kActBreak, kNetFlagLocal);
  // With items inside, life is left alone here; the break action's move sets it to 0 once the last
  // item is gone.
  if (mContents.empty()) setLife(0);
  sendBreakMessage();
}

void uOmRoll::collectItems() {
  mContents.clear();
  sItem* items = sItem::get();
  // A group or number of -1 means the object has no item set, so the list stays empty and a break
  // kills the object at once.
  if (!items || mSetGroup == -1 || mSetNo == -1) return;
  // The count is read once before the loop, so entries added to the work list meanwhile are not
  // visited.
  for (size_t n = 0, count = items->getWorkList().size(); n < count; ++n) {
    uItem* item = items->setItemAt(n, mSetGroup, mSetNo);
    if (!item) continue;
    // Items cannot be picked up while they are inside; the break action releases them with
    // dropDown.
    item->setPickUpEnable(false);
    mContents.emplace_back(item);
  }
}

void uOmRoll::dropGoneItems() {
  // Removes handles whose unit is gone as well as those whose unit has left the init and active
  // states, since isItemLive answers false for null.
  std::erase_if(mContents, [](const cUnitHandle& handle) { return !isItemLive(handle.get()); });
}

void cOmRollAction_base::start() {
  for (u8& b : mStep) b = 0;
  cUnit* owner = getOwner();
  // Looked up once per start and used by the later moves. Derived starts must call this one first,
  // and must expect null when the owner is no rolling object.
  mpRoll = owner ? owner->castTo<uOmRoll>() : nullptr;
}

void cOmRollAction_wait::start() {
  cOmRollAction_base::start();
  // Only the container variant collects items; for other variants mContents stays empty and a
  // break ends in the immediate kill.
  if (mpRoll && mpRoll->getVariant() == uOmRoll::kContainerVariant) mpRoll->collectItems();
}

void cOmRollAction_wait::move() {
  if (mpRoll) mpRoll->mHavok.applyBodiesToModel(mpRoll, 0);
}

void cOmRollAction_break::start() {
  cOmRollAction_base::start();
  uOmRoll* roll = mpRoll;
  if (!roll) return;
  if (roll->mBreakerClassId != -1)
    if (sNoxEffect* effects = sNoxEffect::get()) {
      const ZeMatrix& m = roll->getJointMatrix(-1);
      effects->spawnHitEffects(roll, roll->mPos, ZeVector3(m.m[2].x, m.m[2].y, m.m[2].z), u32(roll->mBreakerClassId),
                               nullptr, uOmRoll::kHitEffectAxis);
    }
  roll->playSeAt(uOmRoll::kSeBreak, roll->mPos);
  // Nothing to wait for, so the object ends in the same call, after its effect and sound have been
  // started.
  if (roll->mContents.empty()) {
    roll->kill();
    return;
  }
  // With items left, the object stays alive but undrawn and without bodies, so that move can watch
  // the items and finish later.
  roll->setDrawEnable(false);
  roll->mHavok.clear();
  if (roll->getVariant() != uOmRoll::kContainerVariant) return;
  for (const cUnitHandle& handle : roll->mContents) {
    cUnit* unit = handle.get();
    // An item may have died since it was collected, so its state is tested again before the cast;
    // such handles are skipped here and removed by the next move.
    uItem* item = unit && uOmRoll::isItemLive(unit) ? unit->castTo<uItem>() : nullptr;
    if (!item) continue;
    item->dropDown(true, false, 0, 0);
    item->mbPickUpOnLanding = true;
  }
}

void cOmRollAction_break::move() {
  uOmRoll* roll = mpRoll;
  if (!roll) return;
  // Pruned on each move, so the kill below follows in the same call that finds the last item gone.
  roll->dropGoneItems();
  if (!roll->mContents.empty()) return;
  roll->setLife(0);
  roll->kill();
}

// ---- Resource tables

namespace {

// Rows of a class: folder, the model, collision and rigid-body file names,
// the object number for the effect and sound, and whether it is bare (no
// rigid-body info, effect or sound).
#define GW_ROLL_ROWS(name, folder, model, coll, rb, num, bare)                        \
  constexpr uWork::ResourceRow kRows##name[] = {                                      \
      {"pawn\\om\\" folder "\\model\\" model, &rModel::DTI},                          \
      {nullptr, &rMotionList::DTI},                                                   \
      {"pawn\\om\\" folder "\\havok\\" coll, &rHkCollision::DTI},                     \
      {bare ? nullptr : "pawn\\om\\" folder "\\soft\\" rb, &rHkRBInfoList::DTI},      \
      {bare ? nullptr : "effect\\cef\\om\\om" num, &rCommonEffect::DTI},              \
      {bare ? nullptr : "sound\\se\\om\\se_om" num, &rSoundRequest::DTI},             \
  };
// For objects whose model, collision and rigid-body files share one spelling. Those with mixed
// case, such as 083e, or a folder unlike their number, such as 0026a, use GW_ROLL_ROWS directly.
#define GW_ROLL_PLAIN(num, file) GW_ROLL_ROWS(num, "om" #num, file, file, file, #num, false)
// The bare form only turns the last three paths into null. The table still has six rows, so each
// type keeps its index.
#define GW_ROLL_BARE(num, file) GW_ROLL_ROWS(num, "om" #num, file, file, file, #num, true)
GW_ROLL_PLAIN(0841, "om0841")
GW_ROLL_PLAIN(0842, "om0842")
GW_ROLL_PLAIN(0849, "om0849")
GW_ROLL_PLAIN(084a, "om084A")
GW_ROLL_PLAIN(084b, "om084B")
GW_ROLL_PLAIN(084d, "om084D")
GW_ROLL_PLAIN(084e, "om084E")
GW_ROLL_PLAIN(084f, "om084F")
GW_ROLL_PLAIN(0850, "om0850")
GW_ROLL_PLAIN(0851, "om0851")
GW_ROLL_PLAIN(0852, "om0852")
GW_ROLL_PLAIN(0853, "om0853")
GW_ROLL_PLAIN(0855, "om0855")
GW_ROLL_ROWS(083e, "om083e", "om083e", "om083E", "om083E", "083e", false)
GW_ROLL_BARE(085b, "om085B")
GW_ROLL_BARE(085c, "om085C")
GW_ROLL_PLAIN(0864, "om0864")
GW_ROLL_PLAIN(0824, "om0824")
GW_ROLL_ROWS(082b, "om082B", "om082B", "om082b", "om082B", "082b", false)
GW_ROLL_ROWS(0026a, "om0026", "om0026", "om0026", "om0026", "0026", true)
GW_ROLL_PLAIN(087d, "om087D")
GW_ROLL_PLAIN(087e, "om087E")
GW_ROLL_PLAIN(0880, "om0880")
GW_ROLL_PLAIN(0881, "om0881")
GW_ROLL_PLAIN(0882, "om0882")
GW_ROLL_PLAIN(0883, "om0883")
GW_ROLL_PLAIN(0884, "om0884")
GW_ROLL_PLAIN(0950, "om0950")
GW_ROLL_PLAIN(0951, "om0951")
GW_ROLL_ROWS(08d7, "om08d7", "om08D7", "om08D7", "om08d7", "08d7", false)
#undef GW_ROLL_PLAIN
#undef GW_ROLL_BARE
#undef GW_ROLL_ROWS

}  // namespace

// The variant is put into the low byte of the kind word: 0864 with variant 16 becomes 0x06f80110.
// It is written out for each class because it does not follow from the object number, and init,
// cameraDistOf and isBreakVariant choose behaviour by it.
#define GW_ROLL_DEFINE(num, variant)                                                   \
  ZE_DTI_DEFINE(uOm##num, uOmRoll, 0, 0x06f80100u | (variant))                          \
  const uWork::ResourceRow* uOm##num::getResourceTable() { return kRows##num; }
GW_ROLL_DEFINE(0841, 0)
GW_ROLL_DEFINE(0842, 1)
GW_ROLL_DEFINE(0849, 2)
GW_ROLL_DEFINE(084a, 3)
GW_ROLL_DEFINE(084b, 4)
GW_ROLL_DEFINE(084d, 5)
GW_ROLL_DEFINE(084e, 6)
GW_ROLL_DEFINE(084f, 7)
GW_ROLL_DEFINE(0850, 8)
GW_ROLL_DEFINE(0851, 9)
GW_ROLL_DEFINE(0852, 10)
GW_ROLL_DEFINE(0853, 11)
GW_ROLL_DEFINE(0855, 12)
GW_ROLL_DEFINE(083e, 13)
GW_ROLL_DEFINE(085b, 14)
GW_ROLL_DEFINE(085c, 15)
GW_ROLL_DEFINE(0864, 16)
GW_ROLL_DEFINE(0824, 17)
GW_ROLL_DEFINE(082b, 18)
GW_ROLL_DEFINE(0026a, 19)
GW_ROLL_DEFINE(087d, 20)
GW_ROLL_DEFINE(087e, 21)
GW_ROLL_DEFINE(0880, 22)
GW_ROLL_DEFINE(0881, 23)
GW_ROLL_DEFINE(0882, 24)
GW_ROLL_DEFINE(0883, 25)
GW_ROLL_DEFINE(0884, 26)
GW_ROLL_DEFINE(0950, 29)
GW_ROLL_DEFINE(0951, 30)
GW_ROLL_DEFINE(08d7, 31)
#undef GW_ROLL_DEFINE
