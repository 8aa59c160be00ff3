// The scope overlay: its layout slot, the showing conditions, the placement
// by view and the marks of each scoped weapon.
#include "game/interface/hud/uIdScope00.h"

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"

// Shows the weapon scope of one player and, on one stage, a night-scope picture run by a separate
// scheduler unit. On each frame move() hides every sprite of the layout slot, advances three
// clocks and calls update(), which asks canShow() and then turns on just the nodes that the view,
// the input device and the held weapon call for. The slot's draw state, view mask and matrices are
// set last, after the nodes are placed. If the layout or a node is absent, lookups give null and
// that part is left out.
ZE_DTI_DEFINE(uIdScope00, cUnit, 0, 0)

namespace {

constexpr u32 kScopeStopMix = 0x8000;
constexpr u32 kScopeStatusHide = 0x60000600u;
// Seconds after which each clock in mClock starts again from 0. The second and third clocks are
// used directly as animation frames, so these limits also bound the frames shown.
constexpr f32 kScopeClockWrap[3] = {2.0f, 10.0f, 2.0f};

// Name lists, null-ended.
constexpr const char* kScopeChargeFrame[] = {"scope_51", "scope_52", "scope_53", "scope_54", "scope_55", "scope_56",
                                             nullptr};
constexpr const char* kScopeChargeSingle[] = {"scope_57", "scope_58", "scope_59", "scope_60", nullptr};
constexpr const char* kScopeChargeSplit[] = {"scope_66", "scope_67", nullptr};
constexpr const char* kScopeChargeSplitExtra[] = {"scope_64", "scope_65", nullptr};
constexpr const char* kScopeBars[] = {"cinesco_01", "cinesco_02", nullptr};
constexpr const char* kScopeFrame[] = {"scope_01", "scope_02", "scope_03", "scope_04", "scope_05", "scope_06",
                                       nullptr};
constexpr const char* kScopeStick[] = {"r_up", "r_down", nullptr};
constexpr const char* kScopeSplitExtra[] = {"scope_43", "scope_44", nullptr};
constexpr const char* kScopeMarks261[] = {"scope_07", "scope_08", "scope_09", "scope_10", "scope_11", nullptr};
constexpr const char* kScopeMarks284[] = {"scope_12", "scope_13", "scope_14", nullptr};
constexpr const char* kScopeMarks288[] = {"scope_15", "scope_16", "scope_17", "scope_18", "scope_19",
                                          "scope_20", "scope_21", "scope_22", "scope_23", "scope_24", nullptr};
constexpr const char* kScopeMarks269[] = {"scope_25", "scope_26", "scope_27", "scope_28", "scope_29",
                                          "scope_30", "scope_31", "scope_32", "scope_33", "scope_34",
                                          "scope_35", "scope_36", "scope_37", "scope_38", nullptr};
constexpr const char* kScopeCharging[] = {"scope_46", "scope_61", "scope_62", "scope_63", nullptr};
constexpr const char* kScopeReady[] = {"scope_45", "scope_48", "scope_49", "scope_50", nullptr};
constexpr const char* kScopeLock[] = {"scope_47", nullptr};
constexpr const char* kScopeClock2[] = {"scope_39", nullptr};
constexpr const char* kScopeClock3[] = {"scope_40", "scope_41", "scope_42", nullptr};

}  // namespace

uIdScope00::~uIdScope00() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  // The slot is given back only if loadLayout got as far as finding a root.
  if (layouts && mpRoot) layouts->releaseSlot(mSlot);
  killNightScope();
}

// Gives null when the owner is gone, is no uPlayer or fails the cockpit's own player test, so
// callers have to check the result on each use.
uPlayer* uIdScope00::getPlayer() const {
  cUnit* owner = mpOwner.get();
  uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr;
  return cockpit::isPlayer(player) ? player : nullptr;
}

void uIdScope00::kill() {
  // The night scope is ended even when the scope itself is fixed and survives the call.
  killNightScope();
  if (isFix()) return;
  const u32 state = getState();
  if (state == kStateInit || state == kStateActive) setState(kStateKill);
}

void uIdScope00::init() {
  mRno = 0;
  // Players 0 to 3 get a slot each; any other number shares the slot of player 0.
  mSlot = kSlotBase + (mPlayerNo >= 0 && mPlayerNo < 4 ? mPlayerNo : 0);
  setTransMode(1);
  loadLayout();
  if (cockpit::liveStage() == kNightScopeStage) startNightScope();
}

void uIdScope00::startNightScope() {
  // Ends an earlier scheduler first, so a second start cannot leave two of them running.
  killNightScope();
  sResource* resources = sResource::get();
  sUnit* units = sUnit::get();
  cResource* found = resources ? resources->getPresentResource(&rScheduler::DTI, kNightScopePath) : nullptr;
  // A missing scheduler leaves the night scope without a picture.
  rScheduler* timeline = found ? found->castTo<rScheduler>() : nullptr;
  if (timeline && units) {
    auto* scheduler = new uScheduler;
    // Once the unit is on the line it is reached through mpNightScope; if the line does not take
    // it, it is still ours to delete.
    if (units->addUnit(kNightScopeLine, scheduler)) {
      scheduler->setScheduler(timeline);
      mpNightScope = scheduler;
    } else {
      delete scheduler;
    }
  }
  // Released through found rather than timeline, so a resource of the wrong type is given back
  // too.
  if (found) found->release();
}

void uIdScope00::killNightScope() {
  if (cUnit* scheduler = mpNightScope.get()) scheduler->kill();
  mpNightScope.clear();
}

// Sets or clears the flag bits on every unit the scheduler drives. update() calls it with false on
// each frame before anything else, so the units are off unless night vision turns them on again,
// and that first call also keeps their view in step with the scope's.
void uIdScope00::setNightScopeUnits(bool on) {
  cUnit* unit = mpNightScope.get();
  const uScheduler* scheduler = unit ? unit->castTo<uScheduler>() : nullptr;
  if (!scheduler) return;
  for (u32 n = 0; n < scheduler->getTrackNum(); ++n)
    if (cUnit* track = scheduler->getUnit(n)) {
      track->mFlags = on ? track->mFlags | kNightScopeUnitBits : track->mFlags & ~kNightScopeUnitBits;
      if (!on) track->setTransView(getTransView());
    }
}

void uIdScope00::loadLayout() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  mpRoot = nullptr;
  if (!layouts) return;
  // A missing layout leaves the slot empty: the scope then shows nothing.
  cLayoutSprite* layout = cockpit::bindOverlayLayout(kLayoutPath, mSlot);
  if (!layout) return;
  layouts->setSlotPause(true, mSlot);
  layouts->setSlotStop(true, mSlot);
  // Without a root the method stops here with mpRoot null, and the destructor then leaves the slot
  // alone.
  if (!(mpRoot = layout->findSysRoot())) return;
  mpRoot->setPri(kRootPri);
  layout->calcWorldPriColors();
  // The slot starts undrawn; move() turns drawing on when the scope may show.
  layouts->setSlotDraw(0, mSlot);
  layouts->calcSlotMatrices(mSlot);
}

cSprite* uIdScope00::findNode(const char* name) const {
  const sLayoutSpr* layouts = sLayoutSpr::get();
  return layouts && name ? layouts->findSlotNode(ZeString(name), mSlot) : nullptr;
}

// Stops at the null that ends the list, so each list passed in needs one. Names that are not in
// the layout are skipped.
void uIdScope00::showList(const char* const* names) {
  for (; names && *names; ++names)
    if (cSprite* s = findNode(*names)) s->mIsDisp = true;
}

void uIdScope00::setListFrame(const char* const* names, f32 frame) {
  for (; names && *names; ++names)
    if (cSprite* s = findNode(*names)) {
      s->mFrameApplied = 0;
      s->setFrame(frame);
    }
}

void uIdScope00::placeNode(const char* name, f32 x, f32 y, f32 scale) {
  if (cSprite* s = findNode(name)) {
    s->mPos = ZeVector3(x, y, 0);
    s->mScale = ZeVector3(scale, scale, 1);
  }
}

void uIdScope00::move() {
  // Drops the handle once the scheduler has left its initial and active states, so that the unit
  // is not used while it is going away.
  if (const cUnit* scheduler = mpNightScope.get();
      scheduler && scheduler->getState() != kStateInit && scheduler->getState() != kStateActive)
    mpNightScope.clear();
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!layouts) return;
  // Everything is hidden first because update() only ever shows nodes; marks of a previous weapon
  // would otherwise stay on screen.
  if (cLayoutSprite* layout = layouts->getSlotLayout(mSlot))
    for (s32 i = 0; i < s32(layout->getSpriteNum()); ++i)
      if (cSprite* s = layout->getSprite(i)) s->mIsDisp = false;
  const f32 dt = cockpit::deltaSec();
  // The clocks run on while the scope is hidden, so the animation does not restart when it is
  // raised. A clock that reaches its limit goes to exactly 0 and the excess is dropped.
  for (s32 i = 0; i < 3; ++i) {
    mClock[i] += dt;
    if (mClock[i] >= kScopeClockWrap[i]) mClock[i] = 0;
  }
  update();
  layouts->setSlotDraw(mShown && isDraw() ? 1 : 0, mSlot);
  if (mShown) {
    layouts->setSlotViewportMask(mSlot, u8(getTransView()));
    layouts->calcSlotMatrices(mSlot);
  }
}

// Every condition must hold on each frame. The player has to exist and be alive, with the own
// camera shown and the scope view on, and the scene state must be 0 or 1, which update() then
// reads as full screen or split.
bool uIdScope00::canShow() {
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->getStopFlag(cNoxMainState::kStopMix) & kScopeStopMix)) return false;
  if (cockpit::statusFlags() & kScopeStatusHide) return false;
  if (cockpit::isPlayerStopped(mPlayerNo)) return false;
  const uPlayer* player = getPlayer();
  if (!player || player->mLife <= 0) return false;
  const sNoxCamera* camera = sNoxCamera::get();
  if (!camera || !camera->isOwnCameraShown(mPlayerNo)) return false;
  if (!player->mbScopeView || !isDraw()) return false;
  const s32 scene = cockpit::sceneState();
  return scene == 0 || scene == 1;
}

void uIdScope00::update() {
  setNightScopeUnits(false);
  mShown = canShow() ? 1 : 0;
  if (!mShown) return;
  const bool split = cockpit::sceneState() != 0;
  const sNoxPad* pads = sNoxPad::get();
  const bool pad = pads && pads->getInputKind() == sNoxPad::kInputPad;
  // In split screen the centre moves from 640, 360 to 400, 180 at half scale.
  placeNode("null_single", split ? 400.0f : 640.0f, split ? 180.0f : 360.0f, split ? 0.5f : 1.0f);
  if (split || pad) {
    // Both button hints get the same place and only one of them is shown later. For example, hand
    // type 1 in split screen puts them at x 680, and other hand types on a full screen at x 176.
    const f32 x = split ? (mHandType == 1 ? 680.0f : 120.0f) : (mHandType == 1 ? 1104.0f : 176.0f);
    const f32 y = split ? 256.0f : 608.0f, scale = split ? 0.8f : 1.0f;
    placeNode("r_btn", x, y, scale);
    placeNode("l_btn", x, y, scale);
  }
  uPlayer* player = getPlayer();
  // The night-scope picture shows (its units move and draw) while the
  // player's night vision is on; the weapon's marks go over it.
  if (player && player->mbNightVision == 1) setNightScopeUnits(true);
  const cItem* hand = player ? player->mItemManager.getSlot(cItemManager::kSelectEquip1) : nullptr;
  if (!hand) return;
  const u32 id = hand->Id;
  if (id == kWeaponCharge) {
    showList(kScopeChargeFrame);
    const char* const* clocked = split ? kScopeChargeSplit : kScopeChargeSingle;
    showList(clocked);
    // Keeps only the fraction of the clock: 1.25 seconds gives frame 0.25, so the animation
    // repeats each second although the clock runs to 2.
    setListFrame(clocked, mClock[0] - f32(s32(mClock[0])));
    if (split) showList(kScopeChargeSplitExtra);
    showList(kScopeBars);
  } else {
    showList(kScopeFrame);
    if (pad) {
      showList(kScopeStick);
      const cGameSys* game = cockpit::gameSys();
      const s32 type = game ? game->getControlType(mPlayerNo) : 0;
      // Control types 1 and 3 show the left button as the hint and all others the right one.
      const char* const hint[] = {type == 1 || type == 3 ? "l_btn" : "r_btn", nullptr};
      showList(hint);
    }
    showList(kScopeBars);
    if (split) showList(kScopeSplitExtra);
  }
  switch (id) {
    case 261: showList(kScopeMarks261); break;
    case 284: showList(kScopeMarks284); break;
    case 288: showList(kScopeMarks288); break;
    case 269: case 309: case 312: showList(kScopeMarks269); break;
    default: break;
  }
  // The rest concerns the charging weapon alone. The player is known to exist here, since a held
  // item was found through it.
  if (id != kWeaponCharge) return;
  uWeapon* weapon = player->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  const uWp34* charge = weapon ? weapon->castTo<uWp34>() : nullptr;
  if (!charge) return;
  // Three stages follow one another: below full charge the bar is scaled by the rate, so 0.5 draws
  // it half as wide; then the lock animates by its rate times 10, so 0.45 gives frame 4.5; at a
  // lock of 1 the ready marks appear. Full charge with a lock rate of 0 shows none of them.
  if (charge->mChargeRate < 1.0f) {
    showList(kScopeCharging);
    if (cSprite* bar = findNode("scope_62")) bar->mScale.x = charge->mChargeRate;
  } else if (charge->mLockRate > 0.0f) {
    if (charge->mLockRate < 1.0f) {
      showList(kScopeLock);
      setListFrame(kScopeLock, charge->mLockRate * 10.0f);
    } else {
      showList(kScopeReady);
    }
  }
  showList(kScopeClock2);
  setListFrame(kScopeClock2, mClock[1]);
  showList(kScopeClock3);
  setListFrame(kScopeClock3, mClock[2]);
}
