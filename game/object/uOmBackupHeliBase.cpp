// The backup helicopters' base: the gunner and gun helpers.
#include "game/object/uOmBackupHeliBase.h"

#include <cctype>

#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOm1316_BackupHeli.h"
#include "game/object/uOmHeli_Opt.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Gives a helicopter its two helper objects, a gunner attached to the hull and a gun attached to
// the gunner, and passes their resources on to them. initHeli makes the helpers, loads, places and
// starts everything, while destroyHeli undoes it and also runs from the destructor. The helpers
// are held by handles and looked up afresh at each use, so the other methods cope with either one
// missing. A shell starts at the gun's muzzle joint and is turned toward its target.
ZE_DTI_DEFINE_NOINSTANCE(uOmBackupHeliBase, uObjModel, 1, 0)

namespace {
// The helpers' files, whichever way the path's separators lean.
constexpr const char* kGunnerModel = "pawn\\em\\em93\\model\\em9300";
constexpr const char* kGunModel = "pawn\\wp\\wp0d\\model\\wp0d00";
constexpr const char* kHelperMotions = "pawn\\om\\om1316\\motion\\om1316_a";
constexpr const char* kGunSounds = "sound\\se\\wp\\se_wp0d";

// Case and the direction of slashes do not count, and a null path matches nothing. A path that is
// only the start of the other fails where its end meets a further character.
bool samePath(const char* a, const char* b) {
  if (!a || !b) return false;
  for (;; ++a, ++b) {
    const char ca = *a == '/' ? '\\' : char(std::tolower(u8(*a)));
    const char cb = *b == '/' ? '\\' : char(std::tolower(u8(*b)));
    if (ca != cb) return false;
    if (ca == '\0') return true;
  }
}

uOmHeli_Opt* makeHelper(u32 line) {
  sObjModel* objects = sObjModel::get();
  uNoxModel* made = objects ? objects->create(&uOmHeli_Opt::DTI, line, true, 0) : nullptr;
  auto* helper = made ? made->castTo<uOmHeli_Opt>() : nullptr;
  // The fix set here is taken off again in destroyHeli before the helper is killed.
  if (helper) helper->setFix(true);
  return helper;
}
}  // namespace

uOmBackupHeliBase::~uOmBackupHeliBase() { destroyHeli(); }

uOmHeli_Opt* uOmBackupHeliBase::getGunner() const {
  cUnit* unit = mpGunner.get();
  return unit ? unit->castTo<uOmHeli_Opt>() : nullptr;
}

uOmHeli_Opt* uOmBackupHeliBase::getGun() const {
  cUnit* unit = mpGun.get();
  return unit ? unit->castTo<uOmHeli_Opt>() : nullptr;
}

void uOmBackupHeliBase::initHeli(u32 rotorMotion) {
  uObjModel::init();
  mModelDrawByte = kModelDrawByte;
  // The helpers come before the load, because setResource refuses their models while there is no
  // helper to take them. One that still exists is kept, not made twice.
  if (!getGunner()) mpGunner = makeHelper(kGunnerLine);
  if (!getGun()) mpGun = makeHelper(kGunLine);
  loadResources(getResourceTable(), getResourceCount());
  if (uOmHeli_Opt* gunner = getGunner()) {
    gunner->mPos = gunnerPos();
    gunner->setAngle(ZeVector3(0, kGunnerYaw, 0));
    gunner->setParent(this, 0);
    gunner->startEventAction(&uOm1316_BackupHeli::cEvActOptA_Wait::DTI, this, 0);
    // The gun hangs on a joint of the gunner, so it is placed only when there is a gunner.
    if (uOmHeli_Opt* gun = getGun()) {
      gun->mPos = ZeVector3(0, 0, 0);
      gun->setAngle(ZeVector3(0, 0, 0));
      gun->setParent(gunner, kGunJoint);
      gun->mModelDrawByte = kModelDrawByte;
    }
  }
  buildActionTable(getActionTable(), getActionCount());
  requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  setMotion(1, rotorMotion, 0.0f, 0.0f, 1.0f, 4);
}

bool uOmBackupHeliBase::setResource(cResource* resource, s32 index) {
  if (!resource) return false;
  const char* path = resource->getPath();
  uOmHeli_Opt* gunner = getGunner();
  uOmHeli_Opt* gun = getGun();
  if (resource->isKindOf(&rModel::DTI)) {
    if (samePath(path, kGunnerModel)) return gunner && gunner->setResource(resource, 0);
    if (samePath(path, kGunModel)) return gun && gun->setResource(resource, 0);
  } else if (resource->isKindOf(&rMotionList::DTI) && samePath(path, kHelperMotions)) {
    bool taken = false;
    // Both helpers are offered the same motion list, and one of them taking it is enough for
    // success.
    for (uOmHeli_Opt* helper : {gunner, gun})
      if (helper && helper->setResource(resource, 0)) taken = true;
    return taken;
  } else if (resource->isKindOf(&rModelMontage::DTI)) {
    // A montage is not checked by path: it belongs to the gun, and without a gun it is refused,
    // not given to the helicopter.
    if (!gun || !gun->setResource(resource, 0)) return false;
    gun->setMontageVariant(kGunMontageVariant);
    return true;
  } else if (resource->isKindOf(&rSoundRequest::DTI) && samePath(path, kGunSounds)) {
    return gun && gun->setResource(resource, 0);
  }
  return uObjModel::setResource(resource, index);
}

void uOmBackupHeliBase::destroyHeli() {
  clearActions();
  for (cUnitHandle* ref : {&mpGunner, &mpGun}) {
    // The handle is emptied before the kill, so getGunner and getGun already answer null while the
    // helper goes.
    cUnit* helper = ref->get();
    *ref = nullptr;
    if (!helper) continue;
    helper->setFix(false);
    helper->kill();
  }
}

ZeVector3 uOmBackupHeliBase::getMuzzlePos() {
  uOmHeli_Opt* gun = getGun();
  if (!gun || !gun->getJoint(kMuzzleJoint)) return mPos;
  const ZeMatrix& m = gun->getJointMatrix(kMuzzleJoint);
  return m.transformPoint(ZeVector3(0, 0, 0));
}

uItem* uOmBackupHeliBase::fireShell(const ZeVector3& target) {
  sItem* items = sItem::get();
  uItem* shell = items ? items->createById(kShellKind, kShellId, 0, 0) : nullptr;
  if (!shell) return nullptr;
  const ZeVector3 from = getMuzzlePos();
  shell->mPos = from;
  shell->setAngle(shellAngle(from, target));
  return shell;
}

// A target at yaw 0.5 and pitch 0.2 from the muzzle gives (0, 2.0708, -0.2): a quarter turn is
// added to the yaw, and the pitch goes into z with its sign turned.
ZeVector3 uOmBackupHeliBase::shellAngle(const ZeVector3& from, const ZeVector3& target) {
  const ZeVector3 to = target - from;
  return ZeVector3(0, cSub::yawOfVector(to) + kGunnerYaw, -cSub::pitchOfVector(to));
}
