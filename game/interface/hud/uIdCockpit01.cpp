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

// Turns the jeep's life and the player's weapon, ammunition and heat into frames, colours and
// visibility on the sprites of one layout slot per seat. The seat and the jeep and player handles
// belong in place before init, which derives the slot number and the first record from them. After
// that move rebuilds the picture: it hides what was shown, copies game state into mPlug.mRecord,
// steps the timers, and lets the compose methods read both and show nodes again. Nodes are
// addressed by their index in one name table, filled with sprite pointers when the layout is
// bound.
ZE_DTI_DEFINE(uIdCockpit01, cUnit, 0, 0)
ZE_DTI_DEFINE(uIdCockpit01::Plug, ZeObject, 0, 0)

namespace {

// The position of a name is its node index, so inserting or removing one shifts all that follow.
// Entries left out at the end would be null pointers, which the lookups skip; the entry "null" is
// an ordinary sprite name.
constexpr const char* kVhNames[uIdCockpit01::kNodeNum] = {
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

// Resolves a name to its index at compile time, so the tables below cost no search at run time. A
// misspelt name gives -1 without an error, and in a ring or base list that value also ends the
// walk early.
consteval s32 vhNode(std::string_view name) {
  for (s32 i = 0; i < uIdCockpit01::kNodeNum; ++i)
    if (kVhNames[i] && name == kVhNames[i]) return i;
  return -1;
}

constexpr u32 kVhRootPri = 192;
constexpr u32 kVhStatusHide = 0x8000, kVhStatusHideAny = 0x600;
constexpr u32 kVhPlayerAiming = 0x4;
constexpr s32 kVhViewMax = 8;
// Converts seconds to animation frames: a delta of 1/60 s advances a timer by half a frame, so the
// animations keep their speed when the frame rate changes.
constexpr f32 kVhFramesPerSec = 30.0f;
// Unlike the timers, these count calls of updatePlug, so the life lag depends on the number of
// frames run and not on the time passed.
constexpr s32 kVhLifeStep = 5, kVhLagHold = 10, kVhFirstLagHold = 5;
// The two limits meet at the same point because percentages are whole numbers: below 26 for the
// danger state is the same as at most 25 for the low colour. Change them together, or the ripple
// and the gauge colour will disagree.
constexpr s32 kVhDangerPercent = 26, kVhLowPercent = 25;
constexpr f32 kVhDangerLoop = 35, kVhAccentFrames = 20, kVhHeatLoop = 13;
constexpr s32 kVhCueDanger = 33, kVhCueDangerLoop = 34, kVhCueDangerEnter = 35;
constexpr f32 kVhAimDepth = 600.0f;
constexpr s32 kVhKnifeSlot = 9;

enum VhColourState : s32 { kVhColourNormal = 0, kVhColourLow = 1, kVhColourFull = 3 };
// Indexed by VhColourState, each row holding the two ends of the pulse. No state has the value 2;
// its row repeats the normal colours and keeps kVhColourFull at index 3.
constexpr u32 kVhColourPairs[4][2] = {
    {0xFF94AF12, 0xFF758B0D}, {0xFFC38A12, 0xFF9B6C0D}, {0xFF94AF12, 0xFF758B0D}, {0xFF70F01A, 0xFF3F8F0A}};
constexpr u32 kVhDamageArc = 0xC33612;  // red 195, green 54, blue 18
constexpr s32 kVhPulseSpeed = 10;
constexpr f32 kVhGlowAlpha = 100.0f;
constexpr u32 kVhHeatColour = 0xFF800000u;
constexpr u32 kVhIconFull = 0xFFFFFF, kVhIconEmpty = 0x808080;

// Ring positions 0-8 (the quarters and the cap) of the rise and the sink.
constexpr s32 kVhRing[2][10] = {
    {vhNode("1p_gauge01_birth"), vhNode("1p_gauge02_birth"), vhNode("1p_gauge03_birth"), vhNode("1p_gauge04_birth"),
     vhNode("1p_gauge05_birth"), vhNode("1p_gauge06_birth"), vhNode("1p_gauge07_birth"), vhNode("1p_gauge08_birth"),
     vhNode("1p_gauge09_birth"), -1},
    {vhNode("1p_gauge01_death"), vhNode("1p_gauge02_death"), vhNode("1p_gauge03_death"), vhNode("1p_gauge04_death"),
     vhNode("1p_gauge05_death"), vhNode("1p_gauge06_death"), vhNode("1p_gauge07_death"), vhNode("1p_gauge08_death"),
     vhNode("1p_gauge09_death"), -1}};
// Both rows end in -1, which the loops in composeGauge rely on to stop.
constexpr s32 kVhBase[2][4] = {
    {vhNode("1p_gauge00_birth"), vhNode("1p_cockpit01_birth"), vhNode("1p_cockpit02_birth"), -1},
    {vhNode("1p_gauge00_death"), vhNode("1p_cockpit01_death"), vhNode("1p_cockpit02_death"), -1}};
constexpr s32 kVhPlate[2] = {vhNode("1p_cockpit_birth"), vhNode("1p_cockpit_death")};
constexpr s32 kVhName[2] = {vhNode("1p_vehicle_birth"), vhNode("1p_vehicle_death")};
constexpr s32 kVhGlow = vhNode("1p_cockpit03_birth");
constexpr s32 kVhAccent = vhNode("1p_cockpit04_birth");
constexpr s32 kVhRipple[] = {vhNode("1p_dying_mark"), vhNode("1p_dying_hamon01"), vhNode("1p_dying_hamon02")};
constexpr s32 kVhEmpty = vhNode("1p_empty");
constexpr s32 kVhHeatLoopNodes[] = {vhNode("1p_overheat01"), vhNode("1p_overheat02"), vhNode("1p_overheat03"),
                                  vhNode("1p_overheat04")};
constexpr s32 kVhHeatGauge = vhNode("1p_overheat05");
constexpr s32 kVhHeatCool[] = {vhNode("1p_overheat06"), vhNode("1p_overheat07")};
constexpr s32 kVhAim = vhNode("aim");

struct VhIconRow {
  s32 mId;
  s32 mNode;
};
// Several ids share one icon, and iconNodeOf takes the first row that matches. An id without a row
// has no icon, which is also the case for 0, the id recorded when nothing is equipped.
constexpr VhIconRow kVhIcons[] = {
    {0x101, vhNode("1p_Knife")},         {0x10E, vhNode("1p_Knife")},         {0x102, vhNode("1p_Handgun")},
    {0x110, vhNode("1p_Handgun")},       {0x111, vhNode("1p_Handgun")},       {0x11E, vhNode("1p_Handgun")},
    {0x129, vhNode("1p_Handgun")},       {0x11F, vhNode("1p_Handgun")},       {0x103, vhNode("1p_Machinegun")},
    {0x109, vhNode("1p_Machinegun")},    {0x113, vhNode("1p_Machinegun")},    {0x11D, vhNode("1p_Machinegun")},
    {0x115, vhNode("1p_Machinegun")},    {0x104, vhNode("1p_Shotgun")},       {0x116, vhNode("1p_Shotgun")},
    {0x117, vhNode("1p_Shotgun")},       {0x119, vhNode("1p_Shotgun")},       {0x105, vhNode("1p_Rifle")},
    {0x120, vhNode("1p_Rifle")},         {0x11C, vhNode("1p_Rifle")},         {0x10B, vhNode("1p_Magnum")},
    {0x11A, vhNode("1p_Magnum")},        {0x11B, vhNode("1p_Magnum")},        {0x10D, vhNode("1p_rocket")},
    {0x106, vhNode("1p_Pineaple")},      {0x107, vhNode("1p_Shell")},         {0x108, vhNode("1p_Flash")},
    {0x10A, vhNode("1p_Landmine")},      {0x130, vhNode("1p_right")},         {0x201, vhNode("1p_Handgun_bullet")},
    {0x202, vhNode("1p_Machinegun_bullet")}, {0x203, vhNode("1p_Shotgun_bullet")}, {0x204, vhNode("1p_Rifle_bullet")},
    {0x209, vhNode("1p_Magnum_bullet")}, {0x305, vhNode("1p_green")},         {0x306, vhNode("1p_red")},
    {0x307, vhNode("1p_green_green")},   {0x309, vhNode("1p_green_red")},     {0x304, vhNode("1p_Spray")},
    {0x12D, vhNode("wp2d")},             {0x12E, vhNode("wp2e")},
};
// Guards the hand-kept order: a name added or lost before either checked node moves its index and
// stops the build.
static_assert(std::size(kVhIcons) == 41 && kVhAim == 76 && vhNode("1p_vehicle_birth") == 46);

// Anchors of the view layout: seat 0 and seat 1, split and single view.
struct VhPlace {
  s32 mNode;
  f32 mX, mY, mScale;
  u8 mLowered;  // the virtual-screen offset is taken off y in single view
};
constexpr VhPlace kVhSplit[2][5] = {
    {{vhNode("null"), 650, 160, 0.7f, 0}, {vhNode("1p_null"), 97, 185, 0, 0}, {vhNode("1p_null_name"), 70, 58, 0, 0},
     {vhNode("null_1p_item"), 512, 289, 0.7f, 0}, {vhNode("null_full"), -154, 11, 0, 0}},
    {{vhNode("null"), 20, 125, 0.7f, 0}, {vhNode("1p_null"), 97, 185, 0, 0}, {vhNode("1p_null_name"), -80, 58, 0, 0},
     {vhNode("null_2p_item"), 288, 257, 0.7f, 0}, {vhNode("null_full"), 64, 11, 0, 0}}};
// In single view both seats draw on the same view, so the anchors separate them: "null" stands at
// x 944 for seat 0 and at 144 for seat 1.
constexpr VhPlace kVhSingle[2][7] = {
    {{vhNode("null"), 944, 398, 1, 0}, {vhNode("1p_null"), 97, 185, 0, 1}, {vhNode("2p_null"), 190, 66, 0, 1},
     {vhNode("1p_null_name"), 95, 58, 0, 1}, {vhNode("2p_null_name"), 100, 10, 0, 1},
     {vhNode("null_1p_item"), 800, 597, 1, 1}, {vhNode("null_full"), -154, 11, 0, 1}},
    {{vhNode("null"), 144, 398, 1, 0}, {vhNode("2p_null"), 0, 66, 0, 1}, {vhNode("1p_null_name"), -95, 58, 0, 1},
     {vhNode("2p_null_name"), -100, 10, 0, 1}, {vhNode("null_2p_item"), 480, 597, 0, 1},
     {vhNode("null_full"), 64, 11, 0, 1}, {vhNode("1p_null"), 97, 185, 0, 1}}};

bool vhIsPlaying() {
  const aGame* game = aGame::get();
  return game && game->isPlaying();
}

bool vhIsJeepActive(uOmJeep* jeep) {
  const sObjModel* objects = sObjModel::get();
  return jeep && objects && objects->isActiveObject(jeep);
}

bool vhIsStereo() {
  const sRender* render = sRender::get();
  return render && render->isStereoEnabled();
}

}  // namespace

// ---- Life cycle

uIdCockpit01::uIdCockpit01() {
  setTransMode(1);
  // Remembering the size now keeps the first isLayoutChanged from reporting a resize that did not
  // happen.
  if (const sRender* render = sRender::get()) {
    mBackWidth = render->mBackBufferSize.mWidth;
    mBackHeight = render->mBackBufferSize.mHeight;
  }
}

uIdCockpit01::~uIdCockpit01() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  // The slot is released only while it still holds this HUD's layout; if another has been bound
  // there since, releasing it would take that one away from its user.
  if (layouts && mpLayout && layouts->getSlotLayout(mLayoutSlot) == mpLayout) layouts->releaseSlot(mLayoutSlot);
  releaseNodes();
}

uIdCockpit01* uIdCockpit01::create() {
  auto* hud = new uIdCockpit01;
  hud->setFix(true);
  sUnit* units = sUnit::get();
  // The HUD belongs to this function until addUnit accepts it, so a refusal, or a missing unit
  // system, must delete it here. Callers have to expect null.
  if (!units || !units->addUnit(kMoveLine, hud)) {
    delete hud;
    return nullptr;
  }
  return hud;
}

const char* uIdCockpit01::getNodeName(s32 n) { return n >= 0 && n < kNodeNum ? kVhNames[n] : nullptr; }

s32 uIdCockpit01::iconNodeOf(s32 id) {
  for (const VhIconRow& row : kVhIcons)
    if (row.mId == id) return row.mNode;
  return -1;
}

s32 uIdCockpit01::stateOf(s32 life, s32 maxLife) {
  // Without a maximum there is no ratio to take, and the early return also avoids a division by
  // zero.
  if (maxLife <= 0) return kStateNormal;
  // The product is formed in 64 bits, as life times 100 could overflow 32. The division drops the
  // fraction: 259 of 1000 gives 25 and is danger, 260 gives 26 and is normal.
  return s64(life) * 100 / maxLife < kVhDangerPercent ? kStateDanger : kStateNormal;
}

s32 uIdCockpit01::colourStateOf(s32 life, s32 maxLife) {
  if (maxLife <= 0) return kVhColourNormal;
  // Low is tested before full, and life above the maximum still counts as full.
  if (s64(life) * 100 / maxLife <= kVhLowPercent) return kVhColourLow;
  return life >= maxLife ? kVhColourFull : kVhColourNormal;
}

uOmJeep* uIdCockpit01::getVehicle() const { return mpJeep.get(); }
uPlayer* uIdCockpit01::getPlayer() const { return mpPlayer.get(); }

bool uIdCockpit01::setVehicle(uOmJeep* jeep) {
  // A null or inactive jeep is refused and the handle set earlier stays as it was.
  if (!vhIsJeepActive(jeep)) return false;
  mpJeep = jeep;
  return true;
}

bool uIdCockpit01::setPlayer(uPlayer* player) {
  if (!cockpit::isPlayer(player)) return false;
  mpPlayer = player;
  return true;
}

// Builds a small view over this object's arrays. The count goes in by address so that showing or
// hiding through one view is seen by the next, which lets each method make its own.
cockpit::cHudNodes uIdCockpit01::nodes() { return {mpNode, mShownList, mListed, &mShownNum, kNodeNum}; }

void uIdCockpit01::init() {
  mRno = 0;
  // Each seat has its own slot. This must come before loadLayout, which releases and binds
  // whatever slot number is stored here.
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
  // The slot is emptied first and the node pointers are dropped right after, since they point into
  // the layout that was there.
  layouts->releaseSlot(mLayoutSlot);
  releaseNodes();
  cResource* found = cockpit::findHudLayout(uIdCockpit00::kLayoutPath);
  if (!found) return;
  if (auto* resource = found->castTo<rLayoutSpr>()) bindLayout(resource);
  // Gives back the reference obtained from the search, also when the resource turned out to be of
  // another type and nothing was bound.
  found->release();
}

void uIdCockpit01::bindLayout(rLayoutSpr* resource) {
  if (!sLayoutSpr::get() || !resource) return;
  releaseNodes();
  cLayoutSprite* layout = cockpit::bindHudLayout(resource, mLayoutSlot, kVhRootPri);
  if (!layout) return;
  mpLayout = layout;
  // Node 0 is fetched through its own call instead of by name, which is why the loop starts at 1.
  mpNode[0] = layout->findSysRoot();
  for (s32 n = 1; n < kNodeNum; ++n)
    if (kVhNames[n]) mpNode[n] = layout->findSprite(ZeString(kVhNames[n]));
  hideLayout();
}

// Forgets the sprites without freeing them; they belong to the layout. The shown list and its
// flags are cleared along with the pointers, otherwise the next hideShown would work from entries
// of a layout that is gone.
void uIdCockpit01::releaseNodes() {
  for (cSprite*& n : mpNode) n = nullptr;
  mShownNum = 0;
  for (u8& listed : mListed) listed = 0;
  mpLayout = nullptr;
}

// Detects that the slot has been given another layout or none. The pointers are then only dropped,
// because the slot is no longer this HUD's to release.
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
  cockpit::hideAllSprites(mpLayout);
}

// ---- Frame

bool uIdCockpit01::isShown() {
  // Refreshed ahead of the early returns, so the flag is current even when a status bit or event
  // hides the HUD.
  mJeepActive = vhIsJeepActive(mpJeep.get());
  if (cockpit::statusFlags() & (kVhStatusHide | kVhStatusHideAny)) return false;
  if (cockpit::isEventByteSet()) return false;
  const uPlayer* player = mpPlayer.get();
  // Only a player under local control gets the HUD; a lost jeep or player handle also hides it.
  return mJeepActive && cockpit::isPlayer(player) && player->mControlKind == cGameSys::kControlLocal;
}

// The two causes behave differently. A new size is stored here and so reported once, while
// mSceneState is updated by relayout and a scene change is reported until that has run. This is
// why move latches the result in mRelayout instead of using it directly.
bool uIdCockpit01::isLayoutChanged() {
  bool changed = cockpit::sceneState() != mSceneState;
  const sRender* render = sRender::get();
  const s32 w = render ? render->mBackBufferSize.mWidth : 0, h = render ? render->mBackBufferSize.mHeight : 0;
  changed = changed || w != mBackWidth || h != mBackHeight;
  mBackWidth = w;
  mBackHeight = h;
  return changed;
}

void uIdCockpit01::move() {
  checkLayout();
  if (isLayoutChanged()) mRelayout = 1;
  // Comes before all the early returns, so a frame that stops there leaves none of the previous
  // frame's nodes visible. Everything wanted on screen has to be shown anew by compose.
  nodes().hideShown();
  mShown = isShown();
  if (!vhIsPlaying() || !mShown) return;
  const sNoxCamera* camera = sNoxCamera::get();
  const s32 view = camera ? camera->getViewOfPlayer(mSeat) : -1;
  if (view < 0 || view >= kVhViewMax) return;
  mViewIndex = view;
  mViewNo = sNoxCamera::getViewNoForPlayer(view);
  // The request survives frames that returned above and is served on the first one that has a
  // valid view, before anything is composed.
  if (mRelayout) {
    relayout();
    mRelayout = 0;
  }
  // The record has to be fresh before stepDanger compares the old and new state and before compose
  // reads it.
  updatePlug(false);
  cockpit::stepPanel({mPanelStep, mPanelVisible, mPanelPhase, mHoldTimer, mPanelFrame, mPanelAlpha, mWave},
                     mJeepActive != 0, cockpit::deltaSec() * kVhFramesPerSec, cockpit::deltaSec());
  // The accent is stepped before the danger machine that starts it, so a new accent is not
  // advanced in the frame it begins.
  stepAccent();
  stepDanger();
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->setSlotDraw(mShown, mLayoutSlot);
  compose();
  // Runs last, as it covers the nodes compose has just listed and needs their final positions.
  nodes().calcShownMatrices();
}

void uIdCockpit01::relayout() {
  mSceneState = cockpit::sceneState();
  const bool split = mSceneState != 0;
  const s32 seat = mSeat ? 1 : 0;
  // In split view seat 0 gets mask 1 and seat 1 gets mask 2, so each HUD appears in its own view.
  // In single view both use mask 1.
  const u8 mask = split ? u8(1u << seat) : u8(1);
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->setSlotViewportMask(mLayoutSlot, mask);
  setTransView(mask);
  const f32 v = split ? 0.0f : virtualTop();
  const cockpit::cHudNodes table = nodes();
  if (split) {
    for (const VhPlace& p : kVhSplit[seat]) table.place(p.mNode, p.mX, p.mY, p.mScale);
  } else {
    // Lowered anchors follow the top edge of the virtual screen: with a top of 90, a y of 185
    // becomes 95. Rows with the flag at 0 keep their y, and in split view no offset is applied.
    for (const VhPlace& p : kVhSingle[seat]) table.place(p.mNode, p.mX, p.mLowered ? p.mY - v : p.mY, p.mScale);
  }
  table.place(kVhAim, split ? 400.0f : 640.0f, split ? 180.0f : 360.0f, 0.0f);
  for (s32 n = 0; n < kNodeNum; ++n) table.calcMatrix(n);
}

// Maps the screen corner (0, 0) to virtual coordinates and returns its y; without the primitive
// system the offset is 0.
f32 uIdCockpit01::virtualTop() {
  const sPrim* prim = sPrim::get();
  if (!prim) return 0.0f;
  const s32 corner[2] = {0, 0};
  s32 out[2] = {0, 0};
  prim->toVirtualScreen(out, corner);
  return f32(out[1]);
}

// Copies the life and moves mShownLife after it, so that the gauge can show a loss for a moment.
// With no jeep the record keeps its last values. The first call starts with both equal, so nothing
// animates on opening.
void uIdCockpit01::updatePlug(bool first) {
  const uOmJeep* jeep = mpJeep.get();
  if (!jeep) return;
  Record& r = mPlug.mRecord;
  r.mLife = jeep->mLife;
  r.mMaxLife = jeep->mLifeMax;
  if (first) {
    r.mShownLife = r.mLife;
    r.mLagHold = kVhFirstLagHold;
  } else if (r.mShownLife == r.mLife) {
    // While the two agree, the hold is kept wound up for the next hit.
    r.mLagHold = kVhLagHold;
  } else if (r.mLife > r.mShownLife) {
    // A gain is followed at once, by at most 5 per call and not beyond the real life.
    r.mShownLife = std::min(r.mShownLife + kVhLifeStep, r.mLife);
  } else if (--r.mLagHold <= 0) {
    r.mLagHold = 0;
    r.mShownLife = std::max(r.mShownLife - kVhLifeStep, r.mLife);
  }
  // The old state must be saved before the new one is computed; their difference is what tells
  // stepDanger that danger was just entered.
  r.mPrevState = first ? kStateNormal : r.mState;
  r.mState = stateOf(r.mLife, r.mMaxLife);
  updatePlugWeapon();
}

void uIdCockpit01::updatePlugWeapon() {
  uPlayer* player = mpPlayer.get();
  if (!cockpit::isPlayer(player)) return;
  Record& r = mPlug.mRecord;
  cItemManager& items = player->mItemManager;
  cItem* entry = items.getSlot(cItemManager::kSelectEquip1);
  uWeapon* weapon = items.getWeaponUnit(cItemManager::kSelectEquip1);
  // With the knife in the first equip place the second place is reported instead, entry and unit
  // together, so the two describe the same item.
  if (entry && s32(entry->SlotNo) == kVhKnifeSlot) {
    entry = items.getSlot(cItemManager::kSelectEquip2);
    weapon = items.getWeaponUnit(cItemManager::kSelectEquip2);
  }
  if (!entry) {
    r.mWeaponId = r.mEntryCount = r.mAmmoId = r.mLoaded = r.mCapacity = r.mStock = r.mStockMax = r.mAmmoKind = 0;
    // Having nothing equipped counts as empty, so the empty sign shows although no icon does.
    r.mEmpty = 1;
    r.mHasUnit = 0;
    return;
  }
  r.mWeaponId = s32(entry->Id);
  r.mEntryCount = entry->Num;
  r.mAmmoKind = 0;
  if (const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(entry->Id)) r.mAmmoKind = s32(row->mIdDispFlag);
  r.mHasUnit = weapon ? 1 : 0;
  // Chooses what the stock totals count: the ammunition item when there is a weapon unit,
  // otherwise the entry's own item.
  u32 counted = entry->Id;
  if (weapon) {
    r.mLoaded = cItemManager::getEntryNum(entry);
    r.mCapacity = cItemManager::getCapacity(entry);
    const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(entry->Id);
    r.mAmmoId = row ? s32(row->mBulletId) : 0;
    counted = u32(r.mAmmoId);
  } else {
    r.mAmmoId = 0;
    r.mLoaded = entry->Num;
    r.mCapacity = entry->Max;
  }
  r.mStock = items.sumNum(counted);
  r.mStockMax = items.sumMax(counted);
  // Empty needs both the loaded and the carried rounds at zero: 0 loaded with 30 in stock is not
  // empty. Infinite ammunition and items whose display flag is 0 do not count as empty.
  r.mEmpty = !cItemManager::isBulletInfinite(entry) && r.mAmmoKind != 0 && r.mLoaded == 0 && r.mStock == 0;
}

void uIdCockpit01::stepAccent() {
  // The timer advances only while the step is set, and at 20 frames, two thirds of a second, the
  // whole machine is cleared.
  if (mAccent.mStep && (mAccent.mTimer += cockpit::deltaSec() * kVhFramesPerSec) >= kVhAccentFrames) mAccent = Machine{};
}

// The ripple's counter and cues: 33 at the start (with 35 and the accent
// when the state was entered), 34 at each wrap of 35 frames.
void uIdCockpit01::stepDanger() {
  const Record& r = mPlug.mRecord;
  if (r.mState != kStateDanger) {
    // Clearing the machine on leaving danger lets the next entry start from step 0 and sound its
    // cues again.
    mDanger = Machine{};
    return;
  }
  if (mDanger.mStep == 0) {
    mDanger = Machine{1, 0, 1};
    playSe(kVhCueDanger);
    // A jeep already in danger at init has danger as its previous state by the first move, so it
    // gets the starting cue without the entry cue or the accent.
    if (r.mPrevState != kStateDanger) {
      playSe(kVhCueDangerEnter);
      mAccent = Machine{1, 0, 1};
    }
    return;
  }
  if (cockpit::loopCounter(&mDanger.mTimer, cockpit::deltaSec() * kVhFramesPerSec, kVhDangerLoop)) playSe(kVhCueDangerLoop);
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
    // The same phase picks the node set everywhere: 0 for the rise, 1 for the sink.
    table.showAt(kVhName[mPanelPhase ? 1 : 0], mPanelFrame);
    if (mDanger.mStep)
      for (s32 n : kVhRipple) table.showAt(n, mDanger.mTimer);
    if (mAccent.mStep) table.showAt(kVhAccent, mAccent.mTimer);
    if (mPlug.mRecord.mEmpty) {
      table.setAlpha(kVhEmpty, mPanelAlpha * 255.0f);
      table.setDisp(kVhEmpty, true);
    }
    composeWeapon();
    composeHeat();
  }
  const uPlayer* player = mpPlayer.get();
  // The aiming point lies outside the panel test, so it shows while the player's aiming bit is set
  // even if the panel is not visible.
  if (cockpit::isPlayer(player) && (player->mStatus & kVhPlayerAiming)) {
    const bool split = mSceneState != 0;
    table.setPos(kVhAim, split ? 400.0f : 640.0f, split ? 180.0f : 360.0f, vhIsStereo() ? 1 : 0, kVhAimDepth);
    table.setDisp(kVhAim, true);
  }
}

void uIdCockpit01::composeGauge() {
  const cockpit::cHudNodes table = nodes();
  const s32 phase = mPanelPhase ? 1 : 0;
  for (const s32* n = kVhRing[phase]; *n >= 0; ++n) table.setFrame(*n, mPanelFrame);
  // The sink only plays its frames; life, colours and arcs are worked out for the rise set alone.
  if (phase == 1) {
    table.showAt(kVhPlate[1], mPanelFrame);
    for (const s32* n = kVhBase[1]; *n >= 0; ++n) table.showAt(*n, mPanelFrame);
    return;
  }
  const Record& r = mPlug.mRecord;
  // No maximum to measure against: the empty circle, normal colours.
  f32 e = 360.0f, s = 360.0f;
  const s32 state = colourStateOf(r.mLife, r.mMaxLife);
  if (r.mMaxLife > 0) {
    const f32 m = f32(r.mMaxLife);
    // The angles measure the missing part of the circle. Life 600 of 1000 gives e = 144, and a
    // shown life of 800 gives s = 72. The clamp keeps both within 0 to 360 when life is negative
    // or above the maximum.
    e = 360.0f - f32(std::clamp(r.mLife, 0, r.mMaxLife)) * 360.0f / m;
    s = 360.0f - f32(std::clamp(r.mShownLife, 0, r.mMaxLife)) * 360.0f / m;
  }
  const f32 pulse = cockpit::gaugePulse(mWave[0], kVhPulseSpeed);
  const u32 colour = cockpit::lerpRgb(kVhColourPairs[state][0], kVhColourPairs[state][1], pulse);
  const f32 alpha = mPanelAlpha * 255.0f;
  if (state == kVhColourFull) {
    table.setDisp(kVhGlow, true);
    // Only the green channel is filled: it goes from 255 at pulse 0 down to 160 at pulse 1, while
    // the alpha follows the panel's fade up to 100.
    table.setColorAlpha(kVhGlow, u32(u8(255.0f - 95.0f * pulse)) << 8, mPanelAlpha * kVhGlowAlpha);
  }
  // s is below e just when the shown life is still above the real one, after a loss; a second arc
  // in the damage colour then marks the difference. Otherwise one arc at s is enough, and since s
  // trails a gain, the gauge fills gradually.
  if (s < e) {
    table.composeArc(kVhRing[0], 0, 0.0f, e, colour, alpha);
    table.composeArc(kVhRing[0], 1, 0.0f, s, kVhDamageArc, alpha);
  } else {
    table.composeArc(kVhRing[0], 0, 0.0f, s, colour, alpha);
  }
  // The rotation is written straight to the sprite, so the pointer is checked first.
  if (cSprite* cap = getNode(kVhRing[0][8])) {
    table.setDisp(kVhRing[0][8], true);
    cap->mRot.z = 0.0f;
  }
  table.showAt(kVhPlate[0], mPanelFrame);
  for (const s32* n = kVhBase[0]; *n >= 0; ++n) table.showAt(*n, mPanelFrame);
}

void uIdCockpit01::composeWeapon() {
  const Record& r = mPlug.mRecord;
  mPrevIconNode = mIconNode;
  mIconNode = iconNodeOf(r.mWeaponId);
  if (mIconNode < 0) return;
  const cockpit::cHudNodes table = nodes();
  // An empty weapon keeps its icon but tints it grey, and the alpha fades with the panel.
  table.setColorAlpha(mIconNode, r.mEmpty ? kVhIconEmpty : kVhIconFull, mPanelAlpha * 255.0f);
  table.setDisp(mIconNode, true);
}

// The heat form only: the loop while overheated, the cooling signs while
// not, and the gauge at the heat.
void uIdCockpit01::composeHeat() {
  const uPlayer* player = mpPlayer.get();
  if (!cockpit::isPlayer(player)) return;
  // Heat is read from the first equip place alone, without the knife substitution made for the
  // icon.
  const uWeapon* weapon = mpPlayer.get()->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  if (!weapon || !weapon->Enable) return;
  const cockpit::cHudNodes table = nodes();
  // The limit to 0 to 1 keeps the gauge frame, value times 100, between 0 and 100: a heat of 0.4
  // shows frame 40.
  const f32 h = std::clamp(weapon->TimerNow, 0.0f, 1.0f);
  const bool hot = weapon->Now != 0;
  f32 value = h;
  if (mHeatState == 0 && hot) {
    mHeatState = 1;
    mHeatTimer = 0;
    value = 1;
  } else if (mHeatState == 0) {
    for (s32 n : kVhHeatCool) table.setDisp(n, true);
  } else if (!hot) {
    // In the frame the overheating ends, the loop stops and the gauge returns to the heat, but the
    // cooling signs appear from the next frame on, as their branch was already passed over.
    mHeatState = 0;
  }
  if (mHeatState == 1) {
    mHeatTimer += cockpit::deltaSec() * kVhFramesPerSec;
    if (mHeatTimer >= kVhHeatLoop) mHeatTimer = 0;
    for (s32 n : kVhHeatLoopNodes) table.showAt(n, mHeatTimer);
    // While the loop runs the gauge is held at frame 0 whatever the heat is.
    value = 0;
  }
  // The constant packs alpha above the colour, so it is split here into 0x800000 and an alpha of
  // 255.
  table.setColorAlpha(kVhHeatGauge, kVhHeatColour & 0xFFFFFF, f32(kVhHeatColour >> 24));
  table.showAt(kVhHeatGauge, value * 100.0f);
  mHeatValue = h;
}

// The layout's slot draws the table's nodes, the weapon icon among them
// (drawing it here again would lay it twice); only the embedded sprites,
// which lie outside the layout, are the HUD's to draw.
void uIdCockpit01::draw(cTrans* context) {
  // The layout is checked again because the slot may have changed hands since move.
  if (!mShown || !mPanelVisible || !checkLayout()) return;
  for (cSprite& s : mSprite)
    if (s.mIsDisp) s.draw(context, this);
}
