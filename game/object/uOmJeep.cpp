// The armed jeep: its records and parts, the set-up on and off the route,
// the frame with its damage check, the life share of the retry, the button
// zones, the ride mode and the answers of the prompts.
#include "game/object/uOmJeep.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundEngine.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/stage/aStageRows.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/hud/uIdCockpit01.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/uSoundEngine.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundStreamRequest.h"

// Builds the jeep out of separately made units, runs its frame and turns hits into life loss and
// action requests. Set-up loads the files, learns from the stage whether there is a route and only
// then makes the parts, because the path models, gun mode and damage node depend on that answer.
// The parts are held through handles, so a getter can return null at any time and callers test it.
// Each running frame measures speed, feeds the stage and the engine sound, steps the action and
// then checks damage. The damage check and the button zones act only on the host or outside a
// session, and their results go out as action requests.
ZE_DTI_DEFINE_NOINSTANCE(uOmJeep, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm1304, uOmJeep, 0, uOm1304::kKindId)
ZE_DTI_DEFINE_NOINSTANCE(uOmJeepRail, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm001f, uOmJeepRail, 0, uOm001f::kKindId)
ZE_DTI_DEFINE_NOINSTANCE(uOmJeepRoof, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm131b, uOmJeepRoof, 0, uOm131b::kKindId)
ZE_DTI_DEFINE_NOINSTANCE(uOmJeepCover, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm131c, uOmJeepCover, 0, uOm131c::kKindId)
ZE_DTI_DEFINE_NOINSTANCE(uOmJeepAntenna, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm131d, uOmJeepAntenna, 0, uOm131d::kKindId)
ZE_DTI_DEFINE(uOmJeepDriver, uObjModel, 0, uOmJeepDriver::kKindId)
ZE_DTI_DEFINE(cJeepSub, ZeObject, 0, 0)

namespace jeep_unit {
constexpr f32 kJeepPi = 3.14159265358979f;
constexpr u32 kShadowGroup = 3;
// Radians: 100 degrees for gun 1 and 80 degrees for gun 2, written to each gun's mLimitRange.
constexpr f32 kGun1Limit = 1.7453293f, kGun2Limit = 1.3962635f;
constexpr s32 kGun1Joint = 28, kGun2Joint = 21, kShieldJoint = 8;
const ZeVector3 kRailStart(16000.0f, 0.0f, 17000.0f);
// In frames. setUpParts and driveRails both add it to path model 2, which keeps that model the
// same distance ahead at the start and while driving.
constexpr f32 kRailLead = 90.0f;

// Gives null both when the unit is gone and when it is of another class, so one test by the caller
// covers the two cases.
template <class T> T* unitAs(const cUnitHandle& handle) {
  cUnit* unit = handle.get();
  return unit ? unit->castTo<T>() : nullptr;
}

// Written as "within the limit" so that a NaN coordinate also fails: its comparison is false.
bool inRange(const ZeVector3& p, f32 limit) {
  return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit && std::fabs(p.z) <= limit;
}

// A part made in the placed-object manager's line, kept only when it is of
// the class asked for.
uObjModel* makePart(const ZeDTI* record, u32 line) {
  sObjModel* objects = sObjModel::get();
  uNoxModel* made = objects ? objects->create(record, line, true, 0) : nullptr;
  return made ? made->castTo<uObjModel>() : nullptr;
}

// Position and angle are offsets from the parent's joint, so zeroing them seats the part exactly
// on it.
void attachTo(uCoord& part, uCoord* parent, s32 joint) {
  part.setParent(parent, joint);
  part.mPos = ZeVector3(0, 0, 0);
  part.setAngle(ZeVector3(0, 0, 0));
}

// The handle is cleared even when the unit is already gone, which makes a second call on the same
// handle do nothing.
void removePart(cUnitHandle& handle) {
  if (auto* part = unitAs<uNoxModel>(handle))
    if (sObjModel* objects = sObjModel::get()) objects->remove(part);
  handle.clear();
}

// Changes only the part-set bit and keeps the other flags; a null unit is accepted because callers
// pass part getters straight in.
void setPartSet(uCoord* unit, bool cutScene) {
  if (!unit) return;
  unit->mFlags = cutScene ? unit->mFlags | uOmJeep::kUnitFlagPartSet : unit->mFlags & ~uOmJeep::kUnitFlagPartSet;
}
}  // namespace jeep_unit
using namespace jeep_unit;

// ---- The parts' records.

namespace jeep_unit {
// A part loads its files and takes the object base's one action.
void initPart(uObjModel& part) {
  part.loadResources(part.getResourceTable(), part.getResourceCount());
  part.buildActionTable(part.getActionTable(), part.getActionCount());
}
}  // namespace jeep_unit

void uOmJeepRail::init() {
  uObjModel::init();
  initPart(*this);
}
void uOmJeepRoof::init() {
  uObjModel::init();
  initPart(*this);
}
void uOmJeepCover::init() {
  uObjModel::init();
  initPart(*this);
}
void uOmJeepAntenna::init() {
  uObjModel::init();
  initPart(*this);
}
void uOmJeepDriver::init() {
  uObjModel::init();
  initPart(*this);
}

const uWork::ResourceRow* uOmJeepRail::getResourceTable() {
  static const ResourceRow kRows[] = {{"pawn\\om\\om001f\\model\\om001F", &rModel::DTI},
                                      {"pawn\\om\\om001f\\motion\\Om001f", &rMotionList::DTI}};
  return kRows;
}
const uWork::ResourceRow* uOm131b::getResourceTable() {
  static const ResourceRow kRows[] = {{"pawn\\om\\om1304\\model\\om131b", &rModel::DTI}};
  return kRows;
}
const uWork::ResourceRow* uOm131c::getResourceTable() {
  static const ResourceRow kRows[] = {{"pawn\\om\\om1304\\model\\om131c", &rModel::DTI}};
  return kRows;
}
const uWork::ResourceRow* uOm131d::getResourceTable() {
  static const ResourceRow kRows[] = {{"pawn\\om\\om1304\\model\\om131d", &rModel::DTI}};
  return kRows;
}
const uWork::ResourceRow* uOmJeepDriver::getResourceTable() {
  static const ResourceRow kRows[] = {{"pawn\\em\\em8b\\model\\em8b00", &rModel::DTI}};
  return kRows;
}
void uOmJeepRoof::initRenderFlags() {
  uObjModel::initRenderFlags();
  mShadowCastGroup = kShadowGroup;
}
void uOmJeepCover::initRenderFlags() {
  uObjModel::initRenderFlags();
  mShadowCastGroup = kShadowGroup;
}
void uOmJeepAntenna::initRenderFlags() {
  uObjModel::initRenderFlags();
  mShadowCastGroup = kShadowGroup;
}

// ---- The jeep's records.

uOmJeep::uOmJeep() {
  // Full life of 3500 to begin with; setUpParts lowers it on stage 109 when a retry flag is set.
  mLife = mLifeMax = kLifeMax;
  mHitSetGroup[0] = kHitTarget;
  mHitSetGroup[1] = kHitGroup;
}

uOmJeep::~uOmJeep() {
  // Does nothing new if preDelete already ran, since the handles are then empty and the engine
  // pointer null. It must come before the releases below, because the sound engine was given the
  // resource held in mSoundEngineRes.
  destroy();
  mSoundEngineRes.release();
  mStreamRes.release();
}

void uOmJeep::registerProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kGroup, "uOmJeep");
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

const uWork::ResourceRow* uOmJeep::getResourceTable() {
  // The number of rows must match getResourceCount, which returns 8. Two pairs of rows share a
  // path and differ only in the resource type.
  static const ResourceRow kRows[] = {
      {"pawn\\om\\om1304\\model\\om1304", &rModel::DTI},
      {"pawn\\om\\om1304\\motion\\om1304", &rMotionList::DTI},
      {"pawn\\om\\om1304\\motion\\om1304_pl", &rMotionList::DTI},
      {"pawn\\om\\om1304\\soft\\om1304", &rObjAdj::DTI},
      {"pawn\\om\\om1304\\soft\\om1304", &rHit::DTI},
      {"sound\\se\\om\\se_om1304", &rSoundRequest::DTI},
      {"sound\\se\\om\\se_om1304", &rSoundEngine::DTI},
      {"sound\\bgm\\st_camera", &rSoundStreamRequest::DTI},
  };
  return kRows;
}

// Keeps the engine and stream resources in the jeep's own references and reports them as taken.
// Other resources, and a null one, go on to the base with their index.
bool uOmJeep::setResource(cResource* resource, s32 index) {
  if (resource && resource->isKindOf(&rSoundEngine::DTI)) {
    mSoundEngineRes.set(resource);
    return true;
  }
  if (resource && resource->isKindOf(&rSoundStreamRequest::DTI)) {
    mStreamRes.set(resource);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

void uOmJeep::initRenderFlags() {
  uObjModel::initRenderFlags();
  mShadowCastGroup = kShadowGroup;
}

// ---- Parts.

uWpGunEmpJeep* uOmJeep::getGun(s32 n) const { return n >= 0 && n < kSeatNum ? unitAs<uWpGunEmpJeep>(mpGun[n]) : nullptr; }
uObjModel* uOmJeep::getRail(s32 n) const { return n >= 0 && n < 2 ? unitAs<uOmJeepRail>(mpRail[n]) : nullptr; }
uObjModel* uOmJeep::getRoof() const { return unitAs<uOmJeepRoof>(mpRoof); }
uObjModel* uOmJeep::getCover() const { return unitAs<uOmJeepCover>(mpCover); }
uObjModel* uOmJeep::getAntenna() const { return unitAs<uOmJeepAntenna>(mpAntenna); }
uObjModel* uOmJeep::getDriver() const { return unitAs<uOmJeepDriver>(mpDriver); }

bool uOmJeep::isRouteStage() { return sItem::getStageNo() == kStageRoute; }
bool uOmJeep::isRideStage() { return sItem::getStageNo() == kStageRide; }
// True without a network or a session as well, so a solo game takes the same path as a host; only
// a non-host member of a running session gets false.
bool uOmJeep::isHostHere() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return !network || !network->isSessionUp() || network->isHost();
}

void uOmJeep::init() {
  uObjModel::init();
  mShared[0] = 0;
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  const sNoxArea* areas = sNoxArea::get();
  // Must come before setUpParts, which reads mOffRoute to decide on path models, gun mode and
  // damage node.
  takeStageArea(areas ? areas->getStageArea() : nullptr);
  setUpParts();
}

void uOmJeep::takeStageArea(aStageBase* stage) {
  // Without a stage mOffRoute keeps its initial 2, which the tests against 0 treat as off the
  // route.
  if (!stage) return;
  mpStage = stage->castTo<aS109>();
  mOffRoute = mpStage ? 0 : 1;
}

void uOmJeep::setUpParts() {
  // Path models exist only on the route. The jeep becomes a child of joint 2 of the first, so
  // moving that model moves the jeep; the second starts at frame 90 and supplies the aim point of
  // getTargetPos.
  if (mOffRoute == 0)
    for (s32 n = 0; n < 2; ++n)
      if (uObjModel* rail = makePart(&uOm001f::DTI, kRailLine)) {
        mpRail[n] = rail;
        if (n == 0) setParent(rail, 2);
        rail->mPos = ZeVector3(0, 0, 0);
        rail->setAngle(ZeVector3(0, 0, 0));
        rail->mPos = kRailStart;
        rail->setMotion(0, 0, 0.0f, n == 0 ? 0.0f : kRailLead, 0.0f, 4);
      }
  if (uObjModel* roof = makePart(&uOm131b::DTI, kPartLine)) {
    mpRoof = roof;
    attachTo(*roof, this, 0);
  }
  if (uObjModel* antenna = makePart(&uOm131d::DTI, kPartLine)) {
    mpAntenna = antenna;
    attachTo(*antenna, this, 0);
  }
  // The guns come from the item manager, not the placed-object manager, and destroy has to hand
  // them back to the same one.
  sItem* items = sItem::get();
  const ZeDTI* gunClass[kSeatNum] = {&uWp2d::DTI, &uWp2e::DTI};
  const s32 gunJoint[kSeatNum] = {kGun1Joint, kGun2Joint};
  const f32 gunLimit[kSeatNum] = {kGun1Limit, kGun2Limit};
  for (s32 n = 0; n < kSeatNum; ++n) {
    uNoxModel* made = items ? items->create(gunClass[n], kGunLine, true, 0) : nullptr;
    auto* gun = made ? made->castTo<uWpGunEmpJeep>() : nullptr;
    // A gun that could not be made leaves its handle empty; the other seat is still fitted.
    if (!gun) continue;
    mpGun[n] = gun;
    gun->setParent(this, gunJoint[n]);
    // The gun is mounted half a turn round, and the limit's centre gets the same yaw, so the
    // permitted range lies around the mounted direction.
    gun->setAngle(ZeVector3(0, kJeepPi, 0));
    gun->mLimitAngle = ZeVector3(0, kJeepPi, 0);
    gun->mLimitRange = gunLimit[n];
  }
  // Gun 1 is needed here because the shield hangs on its joint 8, not on the jeep.
  if (uWpGunEmpJeep* gun1 = getGun(0)) {
    if (mOffRoute != 0) {
      for (s32 n = 0; n < kSeatNum; ++n)
        if (uWpGunEmpJeep* gun = getGun(n)) gun->setGunMode(1);
      // The argument is the on/off value: this switches damage node 1 on. In the direct mHit call
      // below, the 1 is the node number and the node is switched off.
      enableDamageNode(1);
    } else {
      mHit.enableDamageNode(1, false, 0, 0);
    }
    if (uObjModel* shield = makePart(&uOm131c::DTI, kPartLine)) {
      mpCover = shield;
      attachTo(*shield, gun1, kShieldJoint);
    }
  }
  if (uObjModel* driver = makePart(&uOmJeepDriver::DTI, kPartLine)) {
    mpDriver = driver;
    attachTo(*driver, this, 0);
    // Hidden until setRideMode is called with a mode other than riding.
    driver->setDrawEnable(false);
  }
  // Seeds mPrevPos with the present place, so that the first frame does not measure a jump from
  // the origin.
  trackSpeed();
  // Needs the files loaded in init. Without the resource no engine is made, which is why its users
  // test mpSoundEngine.
  if (auto* engine = mSoundEngineRes.getAs<rSoundEngine>()) {
    mpSoundEngine = uSoundEngine::create();
    mpSoundEngine->setEngine(engine, this, 0);
  }
  mFlags |= kUnitFlagJeep;
  if (isRouteStage()) {
    // With flag 57 or 58 the share is 0.3 or 0.5, giving 1050 or 1750 of 3500. Even the lowest
    // start lies above kBurningLife (1000).
    mLife = s16(f32(mLifeMax) * retryLifeShare());
  }
}

// Tests from the lowest flag up, because a low life also sets the flags above it. Each flag yields
// a share higher than its own threshold: life 1000 of 3500 is 0.286, which sets 61, 60, 59 and 58,
// and the retry then starts at 0.5. Flag 61 alone still gives full life.
f32 uOmJeep::retryLifeShare() {
  if (aStageScript::gameFlag(kFlagLife10)) return 0.3f;
  if (aStageScript::gameFlag(kFlagLife30)) return 0.5f;
  if (aStageScript::gameFlag(kFlagLife50)) return 0.6f;
  if (aStageScript::gameFlag(kFlagLife60)) return 0.9f;
  return 1.0f;
}

// Flags are set here and never cleared, so they keep the lowest life reached even if life rises
// again. The comparison is strict, and a maximum of zero or less is refused before the division.
void uOmJeep::recordLifeFlags(s32 life, s32 lifeMax) {
  if (lifeMax <= 0) return;
  const f32 ratio = f32(life) / f32(lifeMax);
  static constexpr struct {
    f32 mBelow;
    u32 mFlag;
  } kSteps[] = {{0.9f, kFlagLife90}, {0.6f, kFlagLife60}, {0.5f, kFlagLife50}, {0.3f, kFlagLife30}, {0.1f, kFlagLife10}};
  for (const auto& step : kSteps)
    if (ratio < step.mBelow) aStageScript::setGameFlag(step.mFlag, true);
}

void uOmJeep::destroy() {
  removePart(mpRoof);
  removePart(mpCover);
  removePart(mpAntenna);
  removePart(mpDriver);
  for (cUnitHandle& handle : mpGun) {
    // A gun goes back through sItem, unlike the parts above, which go through sObjModel.
    if (auto* gun = unitAs<uNoxModel>(handle))
      if (sItem* items = sItem::get()) items->remove(gun);
    handle.clear();
  }
  for (cUnitRef<uIdCockpit01>& ref : mpHud) {
    if (uIdCockpit01* hud = ref.get()) {
      hud->setFix(false);
      hud->kill();
    }
    ref = nullptr;
  }
  if (mpSoundEngine) {
    // The curve is stopped while the engine object still exists; nulling the pointer afterwards
    // keeps a second destroy from deleting it again.
    mpSoundEngine->stopResourceCurve();
    delete mpSoundEngine;
    mpSoundEngine = nullptr;
  }
  clearActions();
}

void uOmJeep::update() {
  uObjModel::update();
  // A gun is used only while it is initialising or active. In any other state its handle is
  // dropped, and getGun returns null from then on.
  for (cUnitHandle& handle : mpGun) {
    auto* gun = unitAs<uWpGunEmpJeep>(handle);
    const u32 state = gun ? gun->getState() : 0;
    if (gun && (state == cUnit::kStateInit || state == cUnit::kStateActive))
      gun->updateUser();
    else
      handle.clear();
  }
}

// ---- The frame.

void uOmJeep::routineMain() {
  if (getSubMode() == 2) {
    step();
    return;
  }
  uObjModel::routineMain();
}

// The steps after the base call run whatever it returns, and its result is passed on unchanged.
bool uOmJeep::setupObject() {
  const bool done = uObjModel::setupObject();
  mObjAdj.enableAll();
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  setDrawEnable(true);
  return done;
}

uIdCockpit01* uOmJeep::getHud(s32 seat) const { return seat >= 0 && seat < kSeatNum ? mpHud[seat].get() : nullptr; }

void uOmJeep::makeHuds() {
  if (mbHudsMade) return;
  // Set before the loop, so the HUDs are tried once only; a seat whose HUD could not be made stays
  // without one.
  mbHudsMade = 1;
  const sPlayer* players = sPlayer::get();
  for (s32 seat = 0; seat < kSeatNum; ++seat) {
    uIdCockpit01* hud = uIdCockpit01::create();
    if (!hud) continue;
    hud->setVehicle(this);
    hud->setPlayer(players ? players->getPlayer(seat) : nullptr);
    hud->mSeat = u8(seat);
    mpHud[seat] = hud;
  }
}

// Frame time scaled by the jeep's own time scale. It is 0 without the frame manager, which
// trackSpeed answers with speed 0 instead of dividing.
f32 uOmJeep::speedStep() const {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec * mTimeScale : 0.0f;
}

void uOmJeep::trackSpeed() {
  // The world place: on the route the jeep's own place is its offset on
  // the path model's joint.
  ZeVector3 at;
  copyPos(&at);
  const f32 dt = speedStep();
  // Only the horizontal distance counts; climbing or falling adds no speed. Moving 19 units in
  // 0.01 seconds gives 1900 per second.
  const f32 dx = at.x - mPrevPos.x, dz = at.z - mPrevPos.z;
  mSpeed = dt > 0.0f ? std::sqrt(dx * dx + dz * dz) / dt : 0.0f;
  mPrevPos = at;
}

void uOmJeep::step() {
  makeHuds();
  trackSpeed();
  // mPrevPos already holds this frame's world place, because trackSpeed has just stored it; before
  // that call the stage would get last frame's.
  if (mpStage) mpStage->mJeepPos = mPrevPos;
  if (mpSoundEngine) {
    // Share of 1900 units per second, capped at 1: speed 950 gives 0.5.
    mpSoundEngine->mCtrlParam = std::fmin(mSpeed / kEngineSpeed, 1.0f);
    mpSoundEngine->move();
  }
  stepActionHook();
  if (checkDamage()) reactToDamage();
  // Tested last, so the frame's action and damage work is finished before the routine changes to
  // its end.
  if (u32(mObjState) & kEndRequest) mRno = kRoutineEnd;
}

s32 uOmJeep::pendingDamage(s32 pending, s32 lifeMax) {
  if (pending == kActTruck21 || pending == kActTruck22) return 200;
  if (pending == kActTruck23) return lifeMax;
  return 0;
}

// Only decides whether a hit counts; reactToDamage takes the life. A pending action is the
// exception and is carried out here.
bool uOmJeep::checkDamage() {
  const aGame* game = aGame::get();
  const cNoxMainState* main = cNoxMainState::get();
  if ((game && game->mEventMode) || (main && (main->getStatusFlag() & kStatusDamageOff)) || !isHostHere() ||
      mLife <= 0)
    return false;
  DmgInfo* record = mHit.getDmgInfo();
  if (mPendingAction < kNoPending) {
    // A pending action swallows the hit recorded in the same frame, so this call returns false and
    // no damage action follows the one requested below.
    if (record) record->Flag = false;
    s32 action = mPendingAction;
    if (action == kActTruck21 || action == kActTruck22 || action == kActTruck23) {
      s32 points = pendingDamage(action, mLifeMax);
      // A ram that would kill leaves 1 life and becomes the fall. With 150 life, a ram of 200 is
      // cut to 149 and action 26 replaces the truck action; truck 23 asks for the whole maximum
      // and so ends in the fall.
      if (points >= mLife) {
        points = mLife - 1;
        action = kActDeadFall;
      }
      damage(points, 0.0f);
    }
    mPendingAction = kNoPending;
    requestAction(action, 0, nullptr, -1, 0);
  }
  // Placed after the early return, so the timer stands still during events, while damage is off,
  // on a non-host member and once life is gone.
  countDownMuteki(getObjectStep());
  if (!record || !record->Flag) return false;
  const s32 attacker = s32(record->mAttackerEntry);
  // While the timer runs, only the attacker remembered from the last hit is ignored; another one
  // still gets through. When it has run out the memory is wiped, and the same attacker can hit
  // again.
  if (mMutekiTimer > 0.0f) {
    if (attacker == mLastAttackerId) return false;
  } else {
    mLastAttackerId = -1;
  }
  return true;
}

void uOmJeep::reactToDamage() {
  DmgInfo* record = mHit.getDmgInfo();
  if (!record) return;
  // Remembered together with the timer passed to damage; checkDamage needs both to ignore repeats.
  mLastAttackerId = s32(record->mAttackerEntry);
  damage(record->DmgPoint, record->MutekiTimer);
  // Refilled before the death test, so the jeep cannot die during demo play.
  if (sPlayer::isDemoPlayRunning()) mLife = mLifeMax;
  aGame* game = aGame::get();
  if (mLife <= 0) {
    // All four slots get the rank event, whoever rides: 3 for losing the jeep here, 0 for a hit it
    // survives below.
    if (game)
      for (s32 slot = 0; slot < 4; ++slot) game->addRankEvent(slot, 3);
    // Stored before the die action is requested, so the attacker's stat index is in place when
    // that request is made.
    mShared[0] = u32(aGame::getStatIndexOf(record->mpAttacker.get(), true));
    requestAction(kActDie, 0, nullptr, -1, 0);
    if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kStatusJeepDead);
    return;
  }
  if (game)
    for (s32 slot = 0; slot < 4; ++slot) game->addRankEvent(slot, 0);
  // The same bit is read from two attribute words. Attribute2 is tested first, so the fire action
  // wins when both have it.
  constexpr u32 kAttrBit = 0x1000000u;
  if (record->Attribute2 & kAttrBit)
    requestAction(kActDamageFire, 0, nullptr, -1, 0);
  else if (record->Attribute1 & kAttrBit)
    requestAction(kActDamageYoro, 0, nullptr, -1, 0);
  else
    requestAction(kActDamage, 0, nullptr, -1, 0);
}

// On stage 111 the points are first scaled for the player with the lowest level. Ram damage from
// checkDamage passes through here too.
bool uOmJeep::damage(s32 points, f32 timer) {
  if (isRideStage())
    if (aGame* game = aGame::get()) {
      s32 lowest = 100, slot = -1;
      for (s32 n = 0; n < 4; ++n)
        if (sPlayer::get() && sPlayer::get()->getPlayer(n)) {
          const s32 level = game->getPlayerLevel(n);
          // Strictly lower, so the first slot wins a tie: levels 5, 3, 3 choose slot 1. With no
          // player found the slot stays -1 and the points are not scaled.
          if (level < lowest) lowest = level, slot = n;
        }
      if (slot >= 0) points = game->scaleDamageToPlayer(slot, points);
    }
  const bool dead = uPawn::damage(points, timer);
  // After the base call, since the flags must be judged by the life that is left.
  recordLife();
  return dead;
}

void uOmJeep::onRequest(s32 player, s32 kind, s32) {
  // Answers come from a peer's player number: only slots 0-3 are seats.
  if (player < 0 || player >= 4) return;
  // A press is final: a miss arriving later cannot undo it, while a press does replace an earlier
  // miss. Only clearAnswers resets the slot.
  if (kind == 0)
    mAnswer[player] = kAnswerPressed;
  else if (kind == 1 && mAnswer[player] != kAnswerPressed)
    mAnswer[player] = kAnswerMissed;
}

// An empty slot has no answer, and a computer-controlled player counts as having pressed at once,
// whatever is stored.
u8 uOmJeep::getAnswer(s32 player) const {
  const sPlayer* players = sPlayer::get();
  const uPlayer* p = players && player >= 0 && player < 4 ? players->getPlayer(player) : nullptr;
  if (!p) return kAnswerNone;
  return p->isComputerControlled() ? u8(kAnswerPressed) : mAnswer[player];
}

void uOmJeep::clearAnswers() {
  for (u8& answer : mAnswer) answer = kAnswerNone;
}

// Does not write the answer itself; it sends request kind 0, which onRequest records as a press.
void uOmJeep::pressCallback(cUnit* unit, s32 player, s32, s32, f32) {
  if (auto* jeep = unit ? unit->castTo<uOmJeep>() : nullptr) jeep->request(player, 0, 0);
}

s32 uOmJeep::seatOf(const uPlayer& player) { return player.mBodyType ? 1 : 0; }

// ---- Zones, target, ride mode, effects.

s32 uOmJeep::findZone(const SCE_AH_LIST& list, const ZeVector3& point, f32 yaw) {
  const AreaHitShape* const shapes[3] = {list.getShape(0), list.getShape(1), list.getShape(2)};
  return findZoneIn(shapes, point, yaw);
}

// Where zones overlap the lowest index wins. The result is an offset from kActBtn6, or -1 when no
// zone holds the point.
s32 uOmJeep::findZoneIn(const AreaHitShape* const (&shapes)[3], const ZeVector3& point, f32 yaw) {
  for (u32 n = 0; n < 3; ++n)
    // The angle window only where the zone has one: most zones have none.
    if (const AreaHitShape* shape = shapes[n];
        shape && (!shape->AngleFlag || shape->checkAngle(yaw)) && shape->isInside(point))
      return s32(n);
  return -1;
}

void uOmJeep::checkButtonZones() {
  if (!isHostHere() || mOffRoute != 0) return;
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario ? scenario->getAHList(0) : nullptr;
  const uModel::Joint* joint = getJoint(0);
  if (!list || !joint) return;
  ZeMatrix m;
  joint->getWorldMat(&m);
  // Row 3 of the world matrix is the joint's translation, so the zones are tested against the
  // world place and not the offset on the path model.
  const s32 zone = findZone(*list, ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z), getAngleY());
  if (zone < 0) return;
  // Relies on the three prompt actions being numbered in zone order without gaps: zone 1 asks for
  // action 7.
  requestAction(kActBtn6 + zone, 0, nullptr, -1, 0);
  // Drops a hit already recorded, so that checkDamage does not follow the prompt with a damage
  // action.
  if (DmgInfo* record = mHit.getDmgInfo()) record->Flag = false;
}

// Returns a reference to mAimPos, which each call rewrites; copy the value to keep it beyond the
// next call.
const ZeVector3& uOmJeep::getTargetPos() const {
  const uObjModel* rail = getRail(1);
  const uModel::Joint* joint = rail ? rail->getJoint(2) : nullptr;
  if (!rail) {
    mAimPos = mPos;
  } else if (!joint) {
    mAimPos = ZeVector3(0, 0, 0);
  } else {
    ZeMatrix m;
    joint->getWorldMat(&m);
    mAimPos = ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  }
  return mAimPos;
}

// Switches between the riding view and the cut-scene view of the jeep. Nothing changes while
// player slot 1 is empty.
void uOmJeep::setRideMode(s32 mode) {
  const sPlayer* players = sPlayer::get();
  if (!players || !players->getPlayer(1)) return;
  const sNoxCamera* cameras = sNoxCamera::get();
  s32 view = cameras ? cameras->getViewOfPlayer(1) : 0;
  // The view becomes a bit of an 8-bit mask below, so it has to stay within 0-7.
  if (view < 0 || view > 7) view = 0;
  const bool riding = mode == 1;
  uObjModel* shield = getCover();
  if (isRouteStage()) {
    setPartSet(this, !riding);
    setPartSet(getRoof(), !riding);
    setPartSet(shield, !riding);
  }
  if (uObjModel* driver = getDriver()) driver->setDrawEnable(!riding);
  if (uObjModel* antenna = getAntenna()) antenna->setDrawEnable(!riding);
  if (shield) {
    // The viewport mask sits in the upper bits of mFlags. Riding clears only the bit of player 1's
    // view, so with view 1 a mask of 0xff becomes 0xfd and other views still draw the shield;
    // leaving sets the bit again.
    const u8 mask = u8(shield->mFlags >> cUnit::kTransViewShift);
    shield->setViewportMask(riding ? u8(mask & ~(1u << view)) : u8(mask | 1u << view));
  }
  sNoxEffect* effects = sNoxEffect::get();
  uNoxEffect* route = effects && mEffect[kEffectRoute] ? effects->findOwnerEffect(mEffect[kEffectRoute]) : nullptr;
  uNoxEffect* burning = effects && mEffect[kEffectBurning] ? effects->findOwnerEffect(mEffect[kEffectBurning]) : nullptr;
  if (riding) {
    if (route) route->mFlags |= kUnitFlagEffectDraw;
    if (burning) burning->mFlags |= kUnitFlagEffectDraw;
  } else {
    // The route effect is ended for good and must be spawned anew, while the burning effect is
    // only hidden and shows again on the next ride.
    endEffect(kEffectRoute);
    if (burning) burning->mFlags &= ~kUnitFlagEffectDraw;
  }
}

void uOmJeep::endEffect(s32 n) {
  if (n < 0 || n >= kEffectNum) return;
  if (mEffect[n])
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffect[n]);
  // Zero marks the slot as empty, which spawnEffectInto requires before it fills it.
  mEffect[n] = 0;
}

void uOmJeep::killEffect(s32 n) {
  if (n < 0 || n >= kEffectNum) return;
  if (mEffect[n])
    if (sNoxEffect* effects = sNoxEffect::get()) effects->killOwnerEffect(mEffect[n]);
  mEffect[n] = 0;
}

s32 uOmJeep::spawnEffect(u32 no, const ZeVector3& offset) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return 0;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = 4;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 19;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 4;
  key.mWord[sNoxEffect::EffectKey::kNo] = no;
  const s32 handle = effects->spawnOnUnit(key, this, -1, offset);
  // Failures become 0, the same value as an empty slot, so the result can be stored in mEffect
  // directly.
  return handle > 0 ? handle : 0;
}

void uOmJeep::spawnEffectInto(s32 slot, u32 no) {
  if (slot >= 0 && slot < kEffectNum && !mEffect[slot]) mEffect[slot] = spawnEffect(no);
}

void uOmJeep::startBurningCheck() {
  // Starts once, at 1000 life or less; mBurning then blocks later calls even if life rises.
  if (mBurning || mLife > kBurningLife) return;
  mBurning = 1;
  // Ends what the slot still holds, because overwriting the handle would leave that effect with no
  // way to end it.
  endEffect(kEffectBurning);
  mEffect[kEffectBurning] = spawnEffect(8);
}

void uOmJeep::playEngineCurve() {
  if (mpSoundEngine) mpSoundEngine->playResourceCurve();
}
void uOmJeep::stopEngineCurve() {
  if (mpSoundEngine) mpSoundEngine->stopResourceCurve();
}
void uOmJeep::enableDamageNode(s32 value) { mHit.enableDamageNode(1, value != 0, 0, 0); }

void uOmJeep::mountGunners() {
  const sPlayer* players = sPlayer::get();
  for (s32 n = 0; n < kSeatNum; ++n) {
    uWpGunEmpJeep* gun = getGun(n);
    uPlayer* player = players ? players->getPlayer(n) : nullptr;
    if (gun && player) gun->setVehicleUser(player);
  }
  setRideMode(1);
}

// Does nothing off the route, where mpStage is null.
void uOmJeep::useStageMotions(uModel* model) const {
  if (!model || !mpStage) return;
  if (auto* list = mpStage->getMotionList() ? mpStage->getMotionList()->castTo<rMotionList>() : nullptr)
    model->setMotionList(list, 15);
}

void uOmJeep::playStream(s32 no) {
  // Zero or less means no stream, so the stream numbers of the action tables can be passed in
  // unchecked.
  if (no <= 0 || !mStreamRes.get()) return;
  if (sNoxSound* sound = sNoxSound::get()) sound->playStream(mStreamRes.get(), no, this);
}
void uOmJeep::fadeStream(s32 no) {
  if (no <= 0 || !mStreamRes.get()) return;
  if (sNoxSound* sound = sNoxSound::get()) sound->fadeStream(mStreamRes.get(), no, this);
}
void uOmJeep::stopStream(s32 no) {
  if (no <= 0 || !mStreamRes.get()) return;
  if (sNoxSound* sound = sNoxSound::get()) sound->stopStream(mStreamRes.get(), no, this, 1);
}

// Moves the jeep too, since it hangs on the first path model. A place out of range or NaN is
// refused before either model is touched. Starting from frame 30, the second model plays from 120.
void uOmJeep::driveRails(const ZeVector3& pos, u32 motion, f32 frame, u16 attr, bool refresh) {
  if (!inRange(pos, kCoordLimit)) return;
  for (s32 n = 0; n < 2; ++n)
    if (uObjModel* rail = getRail(n)) {
      rail->mPos = pos;
      rail->setMotion(0, motion, 0.0f, frame + (n ? kRailLead : 0.0f), 1.0f, attr);
      // Brings the joints up to date within this call: the motion first, then the local matrices,
      // then the world matrices built from them.
      if (refresh) {
        rail->advanceMotion();
        rail->updateLocalMatrix();
        rail->updateWorldMatrix();
      }
    }
}

void uOmJeep::resetJointsToRest(uModel& model, s32 joint) {
  for (u32 i = 0; i < model.mJointNum; ++i) {
    uModel::Joint* j = model.getJointPtr(i);
    // The loop runs over raw indices while `joint` is a joint number, so the two are matched by
    // pointer. A number the model does not map gives null, matches nothing and leaves the pose
    // alone.
    if (!j || (joint >= 0 && j != model.getJoint(joint))) continue;
    j->setLocalMat(rModel::getJointLocalMatrix(&model, i));
    j->mScale = ZeVector3(1, 1, 1);
  }
}
