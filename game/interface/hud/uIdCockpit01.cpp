// The vehicle HUD: creation and the jeep's and player's handles, the layout
// and its node table, the frame (visibility, view layout, the record, the
// panel, accent and danger machines) and the composition of the gauge, the
// weapon, the heat gauge and the aiming point.
#include "game/interface/hud/uIdCockpit01.h"

#include <algorithm>
#include <string_view>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/param/sParameter.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/hud/cHudNodes.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/sound/sNoxSound.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"

ZE_DTI_DEFINE(uIdCockpit01, cUnit, 0, 0)
ZE_DTI_DEFINE(uIdCockpit01::Plug, ZeObject, 0, 0)

namespace {

constexpr const char* kVehicleNames[uIdCockpit01::kNodeNum] = {
    // 0-3
    "SysRoot", "null", "1p_null", "2p_null",
    // 4-27: the weapon icons
    "1p_Knife", "1p_Handgun", "1p_Machinegun", "1p_Shotgun", "1p_Rifle", "1p_Magnum", "1p_rocket", "1p_Pineaple",
    "1p_Shell", "1p_Flash", "1p_Landmine", "1p_right", "1p_Handgun_bullet", "1p_Machinegun_bullet",
    "1p_Shotgun_bullet", "1p_Rifle_bullet", "1p_Magnum_bullet", "1p_green", "1p_red", "1p_green_green",
    "1p_green_red", "1p_Spray", "wp2d", "wp2e",
    // 28-48: the gauge, plate and name of the rise
    "1p_gauge00_birth", "1p_gauge01_birth", "1p_gauge02_birth", "1p_gauge03_birth", "1p_gauge04_birth",
    "1p_gauge05_birth", "1p_gauge06_birth", "1p_gauge07_birth", "1p_gauge08_birth", "1p_gauge09_birth",
    "1p_cockpit01_birth", "1p_cockpit02_birth", "1p_cockpit03_birth", "1p_cockpit04_birth", "1p_cockpit05_birth",
    "1p_cockpit06_birth", "1p_cockpit_birth", "1p_null_name", "1p_vehicle_birth", "2p_null_name", "null_1p_item",
    // 49-50
    "null_2p_item", "null_full",
    // 51-64: the sink
    "1p_gauge00_death", "1p_gauge01_death", "1p_gauge02_death", "1p_gauge03_death", "1p_gauge04_death",
    "1p_gauge05_death", "1p_gauge06_death", "1p_gauge07_death", "1p_gauge08_death", "1p_gauge09_death",
    "1p_cockpit01_death", "1p_cockpit02_death", "1p_cockpit_death", "1p_vehicle_death",
    // 65-68: the ripple and the empty sign
    "1p_dying_mark", "1p_dying_hamon01", "1p_dying_hamon02", "1p_empty",
    // 69-75: the heat gauge
    "1p_overheat01", "1p_overheat02", "1p_overheat03", "1p_overheat04", "1p_overheat05", "1p_overheat06",
    "1p_overheat07",
    // 76
    "aim",
};

// A name missing from the table stops the build: every node operation
// skips -1, so a misspelt name would otherwise show nothing, silently.
consteval s32 vnode(std::string_view name) {
  for (s32 i = 0; i < uIdCockpit01::kNodeNum; ++i)
    if (kVehicleNames[i] && name == kVehicleNames[i]) return i;
  throw "not a node of the vehicle HUD's table";
}

constexpr u32 kVehicleRootPri = 192;
constexpr u32 kVehicleStatusHide = 0x8000, kVehicleStatusHideAny = 0x600;
constexpr u32 kVehiclePlayerAiming = 0x4;
constexpr s32 kVehicleViewMax = 8;
constexpr f32 kVehicleFramesPerSec = 30.0f;
constexpr s32 kVehicleLifeStep = 5, kVehicleLagHold = 10, kVehicleFirstLagHold = 5;
constexpr s32 kVehicleDangerPercent = 26, kVehicleLowPercent = 25;
constexpr f32 kVehicleDangerLoop = 35, kVehicleAccentFrames = 20;
constexpr s32 kVehicleCueDanger = 33, kVehicleCueDangerLoop = 34, kVehicleCueDangerEnter = 35;
constexpr f32 kVehicleAimDepth = 600.0f;

enum VehicleColour : s32 { kVehicleColourNormal = 0, kVehicleColourLow = 1, kVehicleColourFull = 3 };
// The pulse's two colours of states 0, 1 and 3.
constexpr u32 kVehicleColourPairs[3][2] = {
    {0xFF94AF12, 0xFF758B0D}, {0xFFC38A12, 0xFF9B6C0D}, {0xFF70F01A, 0xFF3F8F0A}};
constexpr const u32* vehicleColoursOf(s32 state) {
  return kVehicleColourPairs[state == kVehicleColourFull ? 2 : state == kVehicleColourLow ? 1 : 0];
}
constexpr u32 kVehicleDamageArc = 0xC33612;  // red 195, green 54, blue 18
constexpr s32 kVehiclePulseSpeed = 10;
constexpr f32 kVehicleGlowAlpha = 100.0f;
constexpr u32 kVehicleHeatColour = 0xFF800000u;
constexpr u32 kVehicleIconFull = 0xFFFFFF, kVehicleIconEmpty = 0x808080;

// Ring positions 0-8 (the quarters and the cap) of the rise and the sink.
constexpr s32 kVehicleRing[2][10] = {
    {vnode("1p_gauge01_birth"), vnode("1p_gauge02_birth"), vnode("1p_gauge03_birth"), vnode("1p_gauge04_birth"),
     vnode("1p_gauge05_birth"), vnode("1p_gauge06_birth"), vnode("1p_gauge07_birth"), vnode("1p_gauge08_birth"),
     vnode("1p_gauge09_birth"), -1},
    {vnode("1p_gauge01_death"), vnode("1p_gauge02_death"), vnode("1p_gauge03_death"), vnode("1p_gauge04_death"),
     vnode("1p_gauge05_death"), vnode("1p_gauge06_death"), vnode("1p_gauge07_death"), vnode("1p_gauge08_death"),
     vnode("1p_gauge09_death"), -1}};
constexpr s32 kVehicleBase[2][4] = {
    {vnode("1p_gauge00_birth"), vnode("1p_cockpit01_birth"), vnode("1p_cockpit02_birth"), -1},
    {vnode("1p_gauge00_death"), vnode("1p_cockpit01_death"), vnode("1p_cockpit02_death"), -1}};
constexpr s32 kVehiclePlate[2] = {vnode("1p_cockpit_birth"), vnode("1p_cockpit_death")};
constexpr s32 kVehicleName[2] = {vnode("1p_vehicle_birth"), vnode("1p_vehicle_death")};
constexpr s32 kVehicleGlow = vnode("1p_cockpit03_birth");
constexpr s32 kVehicleAccent = vnode("1p_cockpit04_birth");
constexpr s32 kVehicleRipple[] = {vnode("1p_dying_mark"), vnode("1p_dying_hamon01"),
                                  vnode("1p_dying_hamon02")};
constexpr s32 kVehicleEmpty = vnode("1p_empty");
constexpr s32 kVehicleHeatLoop[] = {vnode("1p_overheat01"), vnode("1p_overheat02"), vnode("1p_overheat03"),
                                    vnode("1p_overheat04")};
constexpr s32 kVehicleHeatGauge = vnode("1p_overheat05");
constexpr s32 kVehicleHeatCool[] = {vnode("1p_overheat06"), vnode("1p_overheat07")};
constexpr s32 kVehicleAim = vnode("aim");

struct VehicleIconRow {
  s32 mId;
  s32 mNode;
};
constexpr VehicleIconRow kVehicleIcons[] = {
    {0x101, vnode("1p_Knife")},         {0x10E, vnode("1p_Knife")},         {0x102, vnode("1p_Handgun")},
    {0x110, vnode("1p_Handgun")},       {0x111, vnode("1p_Handgun")},       {0x11E, vnode("1p_Handgun")},
    {0x129, vnode("1p_Handgun")},       {0x11F, vnode("1p_Handgun")},       {0x103, vnode("1p_Machinegun")},
    {0x109, vnode("1p_Machinegun")},    {0x113, vnode("1p_Machinegun")},    {0x11D, vnode("1p_Machinegun")},
    {0x115, vnode("1p_Machinegun")},    {0x104, vnode("1p_Shotgun")},       {0x116, vnode("1p_Shotgun")},
    {0x117, vnode("1p_Shotgun")},       {0x119, vnode("1p_Shotgun")},       {0x105, vnode("1p_Rifle")},
    {0x120, vnode("1p_Rifle")},         {0x11C, vnode("1p_Rifle")},         {0x10B, vnode("1p_Magnum")},
    {0x11A, vnode("1p_Magnum")},        {0x11B, vnode("1p_Magnum")},        {0x10D, vnode("1p_rocket")},
    {0x106, vnode("1p_Pineaple")},      {0x107, vnode("1p_Shell")},         {0x108, vnode("1p_Flash")},
    {0x10A, vnode("1p_Landmine")},      {0x130, vnode("1p_right")},         {0x201, vnode("1p_Handgun_bullet")},
    {0x202, vnode("1p_Machinegun_bullet")}, {0x203, vnode("1p_Shotgun_bullet")}, {0x204, vnode("1p_Rifle_bullet")},
    {0x209, vnode("1p_Magnum_bullet")}, {0x305, vnode("1p_green")},         {0x306, vnode("1p_red")},
    {0x307, vnode("1p_green_green")},   {0x309, vnode("1p_green_red")},     {0x304, vnode("1p_Spray")},
    {0x12D, vnode("wp2d")},             {0x12E, vnode("wp2e")},
};
static_assert(std::size(kVehicleIcons) == 41 && kVehicleAim == 76);

// Anchors of the view layout: seat 0 and seat 1, split and single view.
struct VehiclePlace {
  s32 mNode;
  f32 mX, mY, mScale;
  u8 mLowered;  // the virtual-screen offset is taken off y in single view
};
constexpr VehiclePlace kVehicleSplit[2][5] = {
    {{vnode("null"), 650, 160, 0.7f, 0}, {vnode("1p_null"), 97, 185, 0, 0}, {vnode("1p_null_name"), 70, 58, 0, 0},
     {vnode("null_1p_item"), 512, 289, 0.7f, 0}, {vnode("null_full"), -154, 11, 0, 0}},
    {{vnode("null"), 20, 125, 0.7f, 0}, {vnode("1p_null"), 97, 185, 0, 0}, {vnode("1p_null_name"), -80, 58, 0, 0},
     {vnode("null_2p_item"), 288, 257, 0.7f, 0}, {vnode("null_full"), 64, 11, 0, 0}}};
constexpr VehiclePlace kVehicleSingle[2][7] = {
    {{vnode("null"), 944, 398, 1, 0}, {vnode("1p_null"), 97, 185, 0, 1}, {vnode("2p_null"), 190, 66, 0, 1},
     {vnode("1p_null_name"), 95, 58, 0, 1}, {vnode("2p_null_name"), 100, 10, 0, 1},
     {vnode("null_1p_item"), 800, 597, 1, 1}, {vnode("null_full"), -154, 11, 0, 1}},
    {{vnode("null"), 144, 398, 1, 0}, {vnode("2p_null"), 0, 66, 0, 1}, {vnode("1p_null_name"), -95, 58, 0, 1},
     {vnode("2p_null_name"), -100, 10, 0, 1}, {vnode("null_2p_item"), 480, 597, 0, 1},
     {vnode("null_full"), 64, 11, 0, 1}, {vnode("1p_null"), 97, 185, 0, 1}}};

bool isAreaPlaying() {
  const aGame* game = aGame::get();
  return game && game->isPlaying();
}

bool isJeepActive(uOmJeep* jeep) {
  const sObjModel* objects = sObjModel::get();
  return jeep && objects && objects->isActiveObject(jeep);
}

bool isStereoRendering() {
  const sRender* render = sRender::get();
  return render && render->isStereoEnabled();
}

}  // namespace

// ---- Life cycle

uIdCockpit01::uIdCockpit01() {
  setTransMode(1);
  if (const sRender* render = sRender::get()) {
    mBackWidth = render->mBackBufferSize.mWidth;
    mBackHeight = render->mBackBufferSize.mHeight;
  }
}

uIdCockpit01::~uIdCockpit01() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (layouts && mpLayout && layouts->getSlotLayout(mLayoutSlot) == mpLayout)
    layouts->releaseSlot(mLayoutSlot);
  releaseNodes();
}

uIdCockpit01* uIdCockpit01::create() {
  auto* hud = new uIdCockpit01;
  hud->setFix(true);
  sUnit* units = sUnit::get();
  if (!units || !units->addUnit(kMoveLine, hud)) {
    delete hud;
    return nullptr;
  }
  return hud;
}

const char* uIdCockpit01::getNodeName(s32 n) { return n >= 0 && n < kNodeNum ? kVehicleNames[n] : nullptr; }

s32 uIdCockpit01::iconNodeOf(s32 id) {
  for (const VehicleIconRow& row : kVehicleIcons)
    if (row.mId == id) return row.mNode;
  return -1;
}

s32 uIdCockpit01::stateOf(s32 life, s32 maxLife) {
  if (maxLife <= 0) return kStateNormal;
  return s64(life) * 100 / maxLife < kVehicleDangerPercent ? kStateDanger : kStateNormal;
}

s32 uIdCockpit01::colourStateOf(s32 life, s32 maxLife) {
  if (maxLife <= 0) return kVehicleColourNormal;
  if (s64(life) * 100 / maxLife <= kVehicleLowPercent) return kVehicleColourLow;
  return life >= maxLife ? kVehicleColourFull : kVehicleColourNormal;
}

uOmJeep* uIdCockpit01::getVehicle() const { return mpJeep.get(); }
uPlayer* uIdCockpit01::getPlayer() const { return mpPlayer.get(); }

bool uIdCockpit01::setVehicle(uOmJeep* jeep) {
  if (!isJeepActive(jeep)) return false;
  mpJeep = jeep;
  return true;
}

bool uIdCockpit01::setPlayer(uPlayer* player) {
  if (!cockpit::isPlayer(player)) return false;
  mpPlayer = player;
  return true;
}

cockpit::cHudNodes uIdCockpit01::nodes() { return {mpNode, mShownList, mListed, &mShownNum, kNodeNum}; }

void uIdCockpit01::init() {
  mRno = 0;
  mLayoutSlot = kSlotBase + mSeat;
  loadLayout();
  hideLayout();
  updatePlug(true);
  relayout();
  nodes().calcShownMatrices();
}

void uIdCockpit01::loadLayout() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!layouts) return;
  layouts->releaseSlot(mLayoutSlot);
  releaseNodes();
  cResource* found = cockpit::findHudLayout(uIdCockpit00::kLayoutPath);
  if (!found) return;
  if (auto* resource = found->castTo<rLayoutSpr>()) bindLayout(resource);
  found->release();
}

void uIdCockpit01::bindLayout(rLayoutSpr* resource) {
  if (!sLayoutSpr::get() || !resource) return;
  releaseNodes();
  cLayoutSprite* layout = cockpit::bindHudLayout(resource, mLayoutSlot, kVehicleRootPri);
  if (!layout) return;
  mpLayout = layout;
  mpNode[0] = layout->findSysRoot();
  for (s32 n = 1; n < kNodeNum; ++n)
    if (kVehicleNames[n]) mpNode[n] = layout->findSprite(ZeString(kVehicleNames[n]));
  hideLayout();
}

void uIdCockpit01::releaseNodes() {
  nodes().clear();
  mpLayout = nullptr;
}

bool uIdCockpit01::checkLayout() {
  if (!mpLayout) return false;
  if (cockpit::isSlotLayout(mLayoutSlot, mpLayout)) return true;
  releaseNodes();
  return false;
}

// Every sprite of the slot's layout, not only the table's: the cockpit's
// other nodes must not show in the vehicle's slot. Done when the layout is
// bound; each frame then hides the nodes shown since, which is the same, as
// nothing but the table's operations shows a sprite of this paused slot.
void uIdCockpit01::hideLayout() {
  nodes().hideShown();
  if (mpLayout) mpLayout->hideAll();
}

// ---- Frame

bool uIdCockpit01::isShown() {
  mJeepActive = isJeepActive(mpJeep.get());
  if (cockpit::statusFlags() & (kVehicleStatusHide | kVehicleStatusHideAny)) return false;
  if (cockpit::isEventByteSet()) return false;
  const uPlayer* player = mpPlayer.get();
  return mJeepActive && cockpit::isPlayer(player) && player->mControlKind == cGameSys::kControlLocal;
}

bool uIdCockpit01::isLayoutChanged() {
  const bool scene = cockpit::sceneState() != mSceneState;
  return cockpit::backBufferChanged(&mBackWidth, &mBackHeight) || scene;
}

void uIdCockpit01::move() {
  checkLayout();
  if (isLayoutChanged()) mRelayout = 1;
  nodes().hideShown();
  mShown = isShown();
  if (!isAreaPlaying() || !mShown) return;
  const sNoxCamera* camera = sNoxCamera::get();
  const s32 view = camera ? camera->getViewOfPlayer(mSeat) : -1;
  if (view < 0 || view >= kVehicleViewMax) return;
  mViewIndex = view;
  mViewNo = sNoxCamera::getViewNoForPlayer(view);
  if (mRelayout) {
    relayout();
    mRelayout = 0;
  }
  updatePlug(false);
  cockpit::stepPanel({mPanelStep, mPanelVisible, mPanelPhase, mHoldTimer, mPanelFrame, mPanelAlpha, mWave},
                     mJeepActive != 0, cockpit::deltaSec() * kVehicleFramesPerSec, cockpit::deltaSec());
  stepAccent();
  stepDanger();
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->setSlotDraw(mShown, mLayoutSlot);
  compose();
  nodes().calcShownMatrices();
}

void uIdCockpit01::relayout() {
  mSceneState = cockpit::sceneState();
  const bool split = mSceneState != 0;
  const s32 seat = mSeat ? 1 : 0;
  const u8 mask = split ? u8(1u << seat) : u8(1);
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->setSlotViewportMask(mLayoutSlot, mask);
  setTransView(mask);
  const f32 v = split ? 0.0f : cockpit::virtualTop();
  const cockpit::cHudNodes table = nodes();
  if (split) {
    for (const VehiclePlace& p : kVehicleSplit[seat]) table.place(p.mNode, p.mX, p.mY, p.mScale);
  } else {
    for (const VehiclePlace& p : kVehicleSingle[seat])
      table.place(p.mNode, p.mX, p.mLowered ? p.mY - v : p.mY, p.mScale);
  }
  table.place(kVehicleAim, split ? 400.0f : 640.0f, split ? 180.0f : 360.0f, 0.0f);
  for (s32 n = 0; n < kNodeNum; ++n) table.calcMatrix(n);
}

void uIdCockpit01::updatePlug(bool first) {
  const uOmJeep* jeep = mpJeep.get();
  if (!jeep) return;
  Record& r = mPlug.mRecord;
  r.mLife = jeep->mLife;
  r.mMaxLife = jeep->mLifeMax;
  if (first) {
    r.mShownLife = r.mLife;
    r.mLagHold = kVehicleFirstLagHold;
  } else {
    cockpit::stepShownLife(&r.mShownLife, &r.mLagHold, r.mLife, kVehicleLifeStep, kVehicleLagHold);
  }
  r.mPrevState = first ? kStateNormal : r.mState;
  r.mState = stateOf(r.mLife, r.mMaxLife);
  updatePlugWeapon();
}

// As the cockpit reads it, with the summed capacity, and without a unit the
// stock counted over the entry's own id.
void uIdCockpit01::updatePlugWeapon() {
  uPlayer* player = mpPlayer.get();
  if (!cockpit::isPlayer(player)) return;
  Record& r = mPlug.mRecord;
  cItemManager& items = player->mItemManager;
  u32 entryId = 0;
  switch (cockpit::readWeapon(items,
                              {r.mWeaponId, r.mEntryCount, r.mLoaded, r.mCapacity, r.mAmmoId, r.mStock,
                               r.mAmmoKind, r.mEmpty, r.mInfinite, r.mHasUnit},
                              &entryId)) {
    case cockpit::WeaponRead::kNone:
      r.mStockMax = 0;
      break;
    case cockpit::WeaponRead::kEntry:
      r.mStock = items.sumNum(entryId);
      r.mStockMax = items.sumMax(entryId);
      break;
    case cockpit::WeaponRead::kWeaponUnit:
      r.mStockMax = items.sumMax(u32(r.mAmmoId));
      break;
    case cockpit::WeaponRead::kKept:
    case cockpit::WeaponRead::kOtherUnit:
      break;
  }
}

void uIdCockpit01::stepAccent() {
  if (mAccent.mStep && (mAccent.mTimer += cockpit::deltaSec() * kVehicleFramesPerSec) >= kVehicleAccentFrames)
    mAccent = Machine{};
}

// The ripple's counter and cues: 33 at the start (with 35 and the accent
// when the state was entered), 34 at each wrap of 35 frames.
void uIdCockpit01::stepDanger() {
  const Record& r = mPlug.mRecord;
  if (r.mState != kStateDanger) {
    mDanger = Machine{};
    return;
  }
  if (mDanger.mStep == 0) {
    mDanger = Machine{1, 0, 1};
    playSe(kVehicleCueDanger);
    if (r.mPrevState != kStateDanger) {
      playSe(kVehicleCueDangerEnter);
      mAccent = Machine{1, 0, 1};
    }
    return;
  }
  if (cockpit::loopCounter(&mDanger.mTimer, cockpit::deltaSec() * kVehicleFramesPerSec, kVehicleDangerLoop))
    playSe(kVehicleCueDangerLoop);
}

// In split view only the HUD on the first view plays, so a cue sounds once.
void uIdCockpit01::playSe(s32 n) {
  if (cockpit::sceneState() != 0 && mViewIndex != 0) return;
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(n, this);
}

// ---- Composition

void uIdCockpit01::compose() {
  const cockpit::cHudNodes table = nodes();
  if (mPanelVisible) {
    composeGauge();
    table.showAt(kVehicleName[mPanelPhase ? 1 : 0], mPanelFrame);
    if (mDanger.mStep)
      for (s32 n : kVehicleRipple) table.showAt(n, mDanger.mTimer);
    if (mAccent.mStep) table.showAt(kVehicleAccent, mAccent.mTimer);
    if (mPlug.mRecord.mEmpty) {
      table.setAlpha(kVehicleEmpty, mPanelAlpha * 255.0f);
      table.setDisp(kVehicleEmpty, true);
    }
    composeWeapon();
    composeHeat();
  }
  const uPlayer* player = mpPlayer.get();
  if (cockpit::isPlayer(player) && (player->mStatus & kVehiclePlayerAiming)) {
    const bool split = mSceneState != 0;
    table.setPos(kVehicleAim, split ? 400.0f : 640.0f, split ? 180.0f : 360.0f, isStereoRendering() ? 1 : 0,
                 kVehicleAimDepth);
    table.setDisp(kVehicleAim, true);
  }
}

void uIdCockpit01::composeGauge() {
  const cockpit::cHudNodes table = nodes();
  const s32 phase = mPanelPhase ? 1 : 0;
  for (const s32* n = kVehicleRing[phase]; *n >= 0; ++n) table.setFrame(*n, mPanelFrame);
  if (phase == 1) {
    table.showAt(kVehiclePlate[1], mPanelFrame);
    for (const s32* n = kVehicleBase[1]; *n >= 0; ++n) table.showAt(*n, mPanelFrame);
    return;
  }
  const Record& r = mPlug.mRecord;
  // No maximum to measure against: the empty circle, normal colours.
  f32 e = 360.0f, s = 360.0f;
  const s32 state = colourStateOf(r.mLife, r.mMaxLife);
  if (r.mMaxLife > 0) {
    const f32 m = f32(r.mMaxLife);
    e = 360.0f - f32(std::clamp(r.mLife, 0, r.mMaxLife)) * 360.0f / m;
    s = 360.0f - f32(std::clamp(r.mShownLife, 0, r.mMaxLife)) * 360.0f / m;
  }
  const f32 pulse = cockpit::gaugePulse(mWave[0], kVehiclePulseSpeed);
  const u32 colour = cockpit::lerpRgb(vehicleColoursOf(state)[0], vehicleColoursOf(state)[1], pulse);
  const f32 alpha = mPanelAlpha * 255.0f;
  if (state == kVehicleColourFull) {
    table.setDisp(kVehicleGlow, true);
    table.setColorAlpha(kVehicleGlow, u32(u8(255.0f - 95.0f * pulse)) << 8, mPanelAlpha * kVehicleGlowAlpha);
  }
  if (s < e) {
    table.composeArc(kVehicleRing[0], 0, 0.0f, e, colour, alpha);
    table.composeArc(kVehicleRing[0], 1, 0.0f, s, kVehicleDamageArc, alpha);
  } else {
    table.composeArc(kVehicleRing[0], 0, 0.0f, s, colour, alpha);
  }
  if (cSprite* cap = getNode(kVehicleRing[0][8])) {
    table.setDisp(kVehicleRing[0][8], true);
    cap->mRot.z = 0.0f;
  }
  table.showAt(kVehiclePlate[0], mPanelFrame);
  for (const s32* n = kVehicleBase[0]; *n >= 0; ++n) table.showAt(*n, mPanelFrame);
}

void uIdCockpit01::composeWeapon() {
  const Record& r = mPlug.mRecord;
  mPrevIconNode = mIconNode;  // hidden already with the frame's shown nodes
  mIconNode = iconNodeOf(r.mWeaponId);
  if (mIconNode < 0) return;
  const cockpit::cHudNodes table = nodes();
  table.setColorAlpha(mIconNode, r.mEmpty ? kVehicleIconEmpty : kVehicleIconFull, mPanelAlpha * 255.0f);
  table.setDisp(mIconNode, true);
}

// The heat form only: the loop while overheated, the cooling signs while
// not, and the gauge at the heat.
void uIdCockpit01::composeHeat() {
  const uPlayer* player = mpPlayer.get();
  if (!cockpit::isPlayer(player)) return;
  const uWeapon* weapon = mpPlayer.get()->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  if (!weapon || !weapon->Enable) return;
  const cockpit::cHudNodes table = nodes();
  const f32 h = std::clamp(weapon->TimerNow, 0.0f, 1.0f);
  const cockpit::HeatFrame heat = cockpit::heatForm(&mHeatState, &mHeatTimer, weapon->Now != 0, h,
                                                    cockpit::deltaSec() * kVehicleFramesPerSec, false);
  if (heat.mLoop)
    for (s32 n : kVehicleHeatLoop) table.showAt(n, mHeatTimer);
  if (heat.mCool)
    for (s32 n : kVehicleHeatCool) table.setDisp(n, true);
  table.setColorAlpha(kVehicleHeatGauge, kVehicleHeatColour & 0xFFFFFF, f32(kVehicleHeatColour >> 24));
  table.showAt(kVehicleHeatGauge, heat.mValue * 100.0f);
  mHeatValue = h;
}
