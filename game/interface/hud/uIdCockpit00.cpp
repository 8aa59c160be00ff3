// The in-game HUD unit: creation, the layout and its node table, the frame
// (visibility, view layout, element steps, composition) and the drawing pass.
#include "game/interface/hud/uIdCockpit00.h"

#include "core/unit/sUnit.h"
#include "game/flow/system/sFps.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/hud/cHudNodes.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/hud/uIdCockpit00Nodes.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "resource/sResource.h"

// Drives one player's HUD over the shared node table. init binds the layout to the player's slot
// and fills mpNode; each move then checks that the slot still holds that layout, decides whether
// the HUD shows, hides last frame's nodes, lays the anchors out again after a change of view or
// screen, steps the elements, composes their nodes and makes the matrices. draw adds what the
// layout does not draw itself: the icon copies, markers and notice texts. The free functions in
// cockpit read the game's singletons and give a neutral value when one is absent.
ZE_DTI_DEFINE(uIdCockpit00, cUnit, 0, 0)
ZE_DTI_DEFINE(uIdCockpit00::Plug, ZeObject, 0, 0)

using cockpit::node;

namespace {

constexpr u32 kRootPri = 192;
constexpr u32 kBackdropPri = 63;
constexpr u32 kEmotionRootPri = 0xFFFFFFFFu;
constexpr u32 kStatusHide = 0x8000, kStatusHideAny = 0x60000600;
constexpr u32 kSystemNoVersusTimer = 0x20000000;
constexpr s32 kViewMax = 8;
constexpr f32 kHudSplitScale = 0.7f;
constexpr s32 kCuePartner = 400, kCueSecondView = 200;
constexpr f32 kLoopLength[4] = {30, 25, 89, 40};

// ---- Anchors of the view layouts: rows h 0-5 of (x, y, scale).
enum AnchorKind : u8 { kTop, kBottom, kTutorial };
struct Cell {
  f32 mX, mY, mScale;
};
// One node's place in each view layout. mCell is indexed by the h that relayout computes: 0 and 1
// for a single view 0, higher when split or in another view, odd on the right side.
struct Anchor {
  s32 mNode;
  AnchorKind mKind;
  Cell mCell[6];
};

constexpr Anchor kNullWithPartner = {
    node("null"), kTop, {{944, 398, 1}, {144, 398, 1}, {614, 160, 0.7f}, {54, 160, 0.7f}, {614, 125, 0.7f}, {54, 125, 0.7f}}};
constexpr Anchor kNullAlone = {
    node("null"), kTop, {{944, 398, 1}, {144, 398, 1}, {624, 160, 0.7f}, {44, 160, 0.7f}, {624, 125, 0.7f}, {44, 125, 0.7f}}};

constexpr Anchor kAnchors[] = {
    {node("1p_null"), kTop, {{97, 185, 1}, {97, 185, 1}, {97, 185, 1}, {97, 185, 1}, {97, 185, 1}, {97, 185, 1}}},
    {node("2p_null"), kTop, {{190, 66, 1}, {0, 66, 1}, {190, 66, 1}, {0, 66, 1}, {190, 66, 1}, {0, 66, 1}}},
    {node("1p_null_name"),
     kBottom,
     {{100, 58, 1}, {-100, 58, 1}, {100, 58, 1}, {-100, 58, 1}, {100, 58, 1}, {-100, 58, 1}}},
    {node("2p_null_name"), kBottom, {{-92, 10, 1}, {92, 10, 1}, {-92, 10, 1}, {92, 10, 1}, {-92, 10, 1}, {92, 10, 1}}},
    {node("null_1p_item"),
     kBottom,
     {{800, 583, 1}, {800, 583, 1}, {512, 289, 0.7f}, {512, 289, 0.7f}, {512, 257, 0.7f}, {512, 257, 0.7f}}},
    {node("null_2p_item"),
     kBottom,
     {{480, 583, 1}, {480, 583, 1}, {288, 289, 0.7f}, {288, 289, 0.7f}, {288, 257, 0.7f}, {288, 257, 0.7f}}},
    {node("null_1p_2p_item"),
     kBottom,
     {{900, 464, 1}, {900, 464, 1}, {582, 205, 0.7f}, {582, 205, 0.7f}, {582, 180, 0.7f}, {582, 180, 0.7f}}},
    {node("null_2p_2p_item"),
     kBottom,
     {{380, 464, 1}, {380, 464, 1}, {218, 205, 0.7f}, {218, 205, 0.7f}, {218, 180, 0.7f}, {218, 180, 0.7f}}},
    {node("null_full"), kTop, {{64, 11, 1}, {-154, 11, 1}, {64, 11, 1}, {-154, 11, 1}, {64, 11, 1}, {-154, 11, 1}}},
    {node("null_2pfull"), kTop, {{-132, -34, 1}, {64, -34, 1}, {-132, -34, 1}, {64, -34, 1}, {-132, -34, 1}, {64, -34, 1}}},
    {node("null_request"),
     kBottom,
     {{-32, 208, 1}, {226, 208, 1}, {-32, 208, 0.7f}, {226, 208, 0.7f}, {-32, 208, 0.7f}, {226, 208, 0.7f}}},
    {node("null_receive_1p"),
     kBottom,
     {{1134, 464, 1}, {1134, 464, 1}, {753, 205, 0.7f}, {44, 205, 0.7f}, {753, 180, 0.7f}, {53, 180, 0.7f}}},
    {node("null_pass_1p"),
     kBottom,
     {{1041, 583, 1}, {1041, 583, 1}, {681, 288, 0.7f}, {121, 288, 0.7f}, {681, 257, 0.7f}, {120, 257, 0.7f}}},
    {node("null_receive_2p"),
     kBottom,
     {{144, 464, 1}, {144, 464, 1}, {53, 180, 0.7f}, {53, 180, 0.7f}, {53, 180, 0.7f}, {53, 180, 0.7f}}},
    {node("null_pass_2p"),
     kBottom,
     {{241, 583, 1}, {241, 583, 1}, {120, 257, 0.7f}, {120, 257, 0.7f}, {120, 257, 0.7f}, {120, 257, 0.7f}}},
    {node("null_money"),
     kBottom,
     {{1024, 360, 1}, {96, 360, 1}, {660, 128, 0.8f}, {8, 128, 0.8f}, {660, 94, 0.8f}, {8, 94, 0.8f}}},
    {node("null_tutorial"),
     kTutorial,
     {{128, 300, 1}, {900, 300, 1}, {8, 112, 0.8f}, {512, 112, 0.8f}, {8, 112, 0.8f}, {624, 112, 0.8f}}},
    {node("null_count"),
     kTop,
     {{640, 110, 1}, {640, 110, 1}, {400, 60, 0.8f}, {400, 60, 0.8f}, {400, 10, 0.8f}, {400, 10, 0.8f}}},
};
// "null_count" outside score attack of kind 0.
constexpr Anchor kCountOtherModes = {
    node("null_count"),
    kTop,
    {{640, 110, 1}, {640, 110, 1}, {400, 54, 0.7f}, {400, 54, 0.7f}, {400, 30, 0.7f}, {400, 30, 0.7f}}};

// The partner marker's edge anchors: single view, split side 0, split side 1.
struct EdgeAnchor {
  s32 mNode;
  f32 mX[3], mY[3];
};
constexpr EdgeAnchor kEdgeAnchors[] = {
    {node("null_attention02"), {1120, 736, 736}, {360, 185, 176}},
    {node("null_attention03"), {160, 64, 64}, {360, 185, 176}},
    {node("null_attention04"), {640, 400, 400}, {90, 60, 50}},
    {node("null_attention05"), {640, 400, 400}, {630, 310, 300}},
};
constexpr s32 kBackdropWidth[2] = {1280, 800}, kBackdropHeight[2] = {1280, 360};

// Pins indexes of the name table at build time: a name put in or taken out ahead of one of these
// shifts it and stops the build.
static_assert(node("SysRoot") == 0 && node("it0201") == 4 && node("2p_item") == 99 && node("keyitem01") == 359 &&
              node("null_emotion") == 363 && node("file00") == 390);

}  // namespace

// ---- Shared state the HUD reads.
namespace cockpit {

cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

s32 liveStage() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

u32 statusFlags() {
  const cNoxMainState* main = cNoxMainState::get();
  return main ? main->mStatusFlag : 0;
}

u32 systemFlags() {
  const cNoxMainState* main = cNoxMainState::get();
  return main ? main->mSystemFlag : 0;
}

s32 sceneState() {
  const cGameSys* game = gameSys();
  return game ? game->getSceneState() : 0;
}

s32 gameMode() {
  const cGameSys* game = gameSys();
  return game ? game->mPlayMode : cGameSys::kModeStory;
}

f32 deltaFrame() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaFrame : 1.0f;
}

f32 deltaSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 1.0f / sFps::kBaseFps;
}

// Also takes null, so callers may test a reference and use the unit in the same condition.
bool isPlayer(const uPlayer* unit) {
  const sPlayer* players = sPlayer::get();
  return unit && players && players->isPlayer(unit);
}

bool isPlayerStopped(s32 slot) {
  const sNoxArea* areas = sNoxArea::get();
  aGame* game = areas ? areas->isGameArea() : nullptr;
  return game && game->isPlayerStopped(slot);
}

bool isEventByteSet() {
  const sNoxArea* areas = sNoxArea::get();
  const aGame* game = areas ? areas->isGameArea() : nullptr;
  return game && game->mEventMode;
}

s32 padOfSlot(s32 slot) {
  const sNoxPad* pad = sNoxPad::get();
  const cGameSys* game = gameSys();
  const s32 main = pad ? pad->getActivePad() : 0;
  // Online sessions and computer slots use the active pad; a local slot has its own entry, and -1
  // means no pad for a slot out of range.
  if (!game || game->mOnlineSession || game->isComputerSlot(slot)) return main;
  return slot >= 0 && slot < cGameSys::kSlotNum ? game->mPadNo[slot] : -1;
}

// The pawn's hold word (its second byte stops the unit) and the player's
// hold byte (set while the pause stop holds the player).
u32 playerHoldWord(const uPlayer& player) { return player.mHoldWord; }
u8 playerHoldByte(const uPlayer& player) { return player.mbHold; }

cLayoutSprite* bindOverlayLayout(const char* path, s32 slot) {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!layouts) return nullptr;
  // The slot is emptied first, so a layout that is not found leaves it empty and the call returns
  // null.
  layouts->releaseSlot(slot);
  cResource* found = findHudLayout(path);
  if (!found) return nullptr;
  if (auto* resource = found->castTo<rLayoutSpr>()) layouts->bindSlot(resource, slot, nullptr);
  // Gives back the reference the lookup handed out; the slot's unit holds its own.
  found->release();
  return layouts->getSlotLayout(slot);
}

// The path goes through makeLanguagePath when the manager exists. A found resource comes with a
// reference the caller must release, as both callers here do.
cResource* findHudLayout(const char* path) {
  sInfoMan* info = sInfoMan::get();
  sResource* resources = sResource::get();
  const char* full = info ? info->makeLanguagePath(path) : path;
  return resources && full ? resources->getPresentResource(&rLayoutSpr::DTI, full) : nullptr;
}

cLayoutSprite* bindHudLayout(rLayoutSpr* resource, s32 slot, u32 rootPri) {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!layouts || !resource) return nullptr;
  layouts->bindSlot(resource, slot, nullptr);
  // The HUD sets its nodes' frames itself, so the slot must not run the layout on its own.
  layouts->setSlotPause(true, slot);
  layouts->setSlotStop(true, slot);
  cLayoutSprite* layout = layouts->getSlotLayout(slot);
  cSprite* root = layout ? layout->findSysRoot() : nullptr;
  if (!root) return nullptr;
  root->setPri(rootPri);
  layout->calcWorldPriColors();
  return layout;
}

}  // namespace cockpit

// ---- Life cycle

uIdCockpit00::uIdCockpit00() { setTransMode(1); }

uIdCockpit00::~uIdCockpit00() {
  // The slot is released only while it still holds this HUD's layout: a
  // newer HUD of the same slot keeps its own.
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (layouts && mpLayout && layouts->getSlotLayout(mLayoutSlot) == mpLayout) layouts->releaseSlot(mLayoutSlot);
  // Comes last because it clears mpLayout, which the test above needs.
  releaseNodes();
}

// Returns a unit already on its move line, or null when it could not be added. No layout is loaded
// yet: init does that and needs mPlayerSlot and mRightSide set.
uIdCockpit00* uIdCockpit00::create() {
  auto* hud = new uIdCockpit00;
  if (!hud) return nullptr;
  hud->setFix(true);
  sUnit* units = sUnit::get();
  if (!units || !units->addUnit(kMoveLine, hud)) {
    delete hud;
    return nullptr;
  }
  return hud;
}

const char* uIdCockpit00::getNodeName(s32 n) { return n >= 0 && n < kNodeNum ? cockpit::kNodeNames[n] : nullptr; }

uPlayer* uIdCockpit00::getPlayer() const { return mpPlayer.get(); }
uPlayer* uIdCockpit00::getPartner() const { return mpPartner.get(); }

void uIdCockpit00::setPlayers(uPlayer* player) {
  // A caller may pass mpPlayer.get(), as the pointer is taken before the clear. Both references
  // stay empty unless sPlayer still knows the unit, so a pawn that is no longer a player is
  // dropped here at the next move.
  mpPlayer.clear();
  mpPartner.clear();
  if (!cockpit::isPlayer(player)) return;
  mpPlayer = player;
  uPlayer* partner = player->getPartner(1);
  if (cockpit::isPlayer(partner)) mpPartner = partner;
}

void uIdCockpit00::init() {
  mRno = 0;
  mLayoutSlot = kSlotBase + mPlayerSlot;
  loadLayout();
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->setSlotDraw(1, mLayoutSlot);
  setAllNodesDisp(false);
  setPlayers(mpPlayer.get());
  updatePlug(true);
  // Comes after setPlayers, since the place of the "null" node depends on there being a partner.
  relayout();
  calcShownMatrices();
}

void uIdCockpit00::loadLayout() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!layouts) return;
  layouts->releaseSlot(mLayoutSlot);
  // Releasing the slot ends the layout the nodes point into, so the table is emptied before
  // anything can use it.
  releaseNodes();
  cResource* found = cockpit::findHudLayout(kLayoutPath);
  if (!found) return;
  if (auto* resource = found->castTo<rLayoutSpr>()) bindLayout(resource);
  found->release();
}

void uIdCockpit00::bindLayout(rLayoutSpr* resource) {
  if (!sLayoutSpr::get() || !resource) return;
  releaseNodes();
  cLayoutSprite* layout = cockpit::bindHudLayout(resource, mLayoutSlot, kRootPri);
  if (!layout) return;
  mpLayout = layout;
  bindNodes(layout);
}

void uIdCockpit00::bindNodes(cLayoutSprite* layout) {
  // The layout's sprites outside the table (the vehicle HUD's own icons in
  // the shared layout) never show in this slot.
  layout->hideAll();
  // The root is found by its own call, not by name, and so the loop starts at 1; entries without a
  // name stay null.
  mpNode[0] = layout->findSysRoot();
  for (s32 n = 1; n < kNodeNum; ++n)
    if (const char* name = cockpit::kNodeNames[n]) mpNode[n] = layout->findSprite(ZeString(name));
  copyIcon(node("it0201"), kIconCopy0);
  copyIcon(node("2p_item"), kIconCopy1);
  if (cSprite* keyItem = mpNode[node("keyitem01")]) {
    keyItem->mPos = ZeVector3(0, 0, 0);
    keyItem->mbTransZ = false;
    keyItem->mPass = cSprite::kBatchFlat;
  }
  if (cSprite* emotion = mpNode[node("null_emotion")]) emotion->setPri(kEmotionRootPri);
  if (cSprite* backdrop = mpNode[node("file00")]) backdrop->setPri(kBackdropPri);
  // Repeated after the copies are in the table, as they may have taken over a shown state and
  // hideAll reached only the layout's sprites.
  setAllNodesDisp(false);
}

// Fills a sprite of the unit's own from a layout sprite and enters it in the node table; its place
// in mSprite is its distance from kIconCopy0. When the layout lacks the source, the copy's node
// stays null.
void uIdCockpit00::copyIcon(s32 source, s32 copy) {
  cSprite* from = mpNode[source];
  if (!from) return;
  cSprite& to = mSprite[copy - kIconCopy0];
  to.copyFrom(*from);
  mpNode[copy] = &to;
}

// Forgets the layout's sprites; the icon copies lose their parent in it too.
void uIdCockpit00::releaseNodes() {
  nodes().clear();
  for (cSprite& s : mSprite) s.mpParent = nullptr;
  mpLayout = nullptr;
}

// The slot's layout is the one the table was made from, else the table is
// dropped (the slot was released or bound again elsewhere).
bool uIdCockpit00::checkLayout() {
  if (!mpLayout) return false;
  if (cockpit::isSlotLayout(mLayoutSlot, mpLayout)) return true;
  releaseNodes();
  return false;
}

// ---- Frame

void uIdCockpit00::move() {
  // Comes before all else, as the steps below write through the node pointers, which are dead once
  // the slot has lost the layout.
  checkLayout();
  setPlayers(mpPlayer.get());
  // The flag is kept until a relayout is done: isLayoutChanged takes over the new screen size as
  // it compares, so a change seen in a frame without a view would otherwise be lost.
  if (isLayoutChanged()) mRelayout = 1;
  updateShown();
  stepAimEdge();
  // Nodes composed further down are shown anew, so what is not composed this frame stays hidden.
  hideShownNodes();
  mSprite[0].mMatrixDone = mSprite[1].mMatrixDone = 0;
  const sNoxCamera* camera = sNoxCamera::get();
  const s32 view = camera ? camera->getViewOfPlayer(mPlayerSlot) : -1;
  if (view < 0 || view >= kViewMax) return;
  mViewIndex = view;
  mViewNo = sNoxCamera::getViewNoForPlayer(view);
  // Must follow the new mViewIndex, from which relayout picks the anchors' column.
  if (mRelayout) {
    relayout();
    layoutKeyItems();
    mRelayout = 0;
  }
  if (cockpit::liveStage() == kStageVehicle && mShown) {
    stepNotice();
    composeNotice();
    calcShownMatrices();
    return;
  }
  updateTimeDisplay();
  refreshKeyItems();
  if (cockpit::isPlayerStopped(mPlayerSlot)) {
    stepBackdrop();
    calcShownMatrices();
    return;
  }
  if (mShown) stepShown();
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->setSlotDraw(mShown, mLayoutSlot);
  // Runs also while the HUD is hidden: it composes the clock and then resets the aim marks.
  compose();
  calcShownMatrices();
}

// Step 13 of the frame: every element machine, in the order they feed each other.
void uIdCockpit00::stepShown() {
  updatePlug(false);
  stepPanel();
  stepPanelEvents();
  stepItemNotices();
  stepStateMachines();
  stepPickUps();
  stepLoops();
  stepNotice();
  stepCommandPanel();
}

void uIdCockpit00::stepLoops() {
  const f32 delta = cockpit::deltaFrame();
  for (s32 i = 0; i < 4; ++i) {
    mLoop[i] += delta;
    if (mLoop[i] >= kLoopLength[i]) mLoop[i] = 0;
  }
}

// Versus and score attack show their clock: off, then on again with the
// mode's time when the mode has a timer and the versus timer is not hidden.
void uIdCockpit00::updateTimeDisplay() {
  const cGameSys* game = cockpit::gameSys();
  if (!game || game->mPlayMode == cGameSys::kModeStory) return;
  hideTime();
  if (game->mTimerIndex >= 0 && !(cockpit::systemFlags() & kSystemNoVersusTimer))
    setTime(game->mMatchTime);
}

bool uIdCockpit00::isLayoutChanged() {
  const sNoxCamera* camera = sNoxCamera::get();
  // The tests run in order and stop at the first change, so a new screen size can be noticed one
  // frame later than a new scene state and cause a second relayout.
  if (cockpit::sceneState() != mSceneState) return true;
  if ((camera ? camera->getViewOfPlayer(mPlayerSlot) : -1) != mViewIndex) return true;
  return cockpit::backBufferChanged(&mBackWidth, &mBackHeight);
}

void uIdCockpit00::updateShown() {
  mShown = !isHidden();
  if (mShown) updatePanelStates();
}

bool uIdCockpit00::isHidden() {
  if (cockpit::liveStage() == kStageNotShown) return true;
  if (cockpit::statusFlags() & (kStatusHide | kStatusHideAny)) return true;
  if (cockpit::isEventByteSet() || cockpit::isPlayerStopped(mPlayerSlot)) return true;
  const uPlayer* player = mpPlayer.get();
  if (!cockpit::isPlayer(player) || player->mLife <= 0 || (player->mStatus & uPlayer::kStatusDead)) return true;
  const uPlayer* partner = mpPartner.get();
  // In versus the other player's death leaves this HUD up; in other modes it hides it. Having no
  // partner hides nothing.
  if (cockpit::gameMode() != cGameSys::kModeVersus && partner &&
      (partner->mLife <= 0 || (partner->mStatus & uPlayer::kStatusDead)))
    return true;
  if (player->mControlKind != cGameSys::kControlLocal) return true;
  const cGameSys* game = cockpit::gameSys();
  if (game && game->mHudHide) return true;
  const sNoxCamera* camera = sNoxCamera::get();
  return !camera || !camera->isOwnCameraShown(mPlayerSlot);
}

// ---- View layout

void uIdCockpit00::relayout() {
  mSceneState = cockpit::sceneState();
  const bool split = mSceneState != 0;
  // In a split screen each player's HUD draws in its own view only: slot 1 gives 1 << 1 = 2. A
  // single view always uses mask 1.
  const u8 mask = split ? u8(1u << mPlayerSlot) : u8(1);
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->setSlotViewportMask(mLayoutSlot, mask);
  setTransView(mask);
  mHudScale = split ? kHudSplitScale : 1.0f;
  // On the right side of a split screen in the second view h is 1 + 2 + 2 = 5, the last column; on
  // the left of a single view 0 it is 0.
  const s32 h = s32(mRightSide != 0) + 2 * s32(split) + 2 * s32(mViewIndex != 0);
  placeAnchors(h, cockpit::virtualTop());
  placeEdgeAnchors(split);
  if (cSprite* backdrop = getNode(node("file00")))
    backdrop->mSprRect = ZeRect{0, 0, kBackdropWidth[split], kBackdropHeight[split]};
}

void uIdCockpit00::placeAnchors(s32 h, f32 v) {
  if (h < 0 || h > 5) return;
  auto place = [&](const Anchor& a) {
    const Cell& c = a.mCell[h];
    // v is the layout y of the screen's top. With v = -40 a bottom anchor at 583 moves to 623 and
    // the tutorial anchor at 300 to 260, so both follow the screen's edges, while top anchors keep
    // their y.
    const f32 y = a.mKind == kBottom ? c.mY - v : a.mKind == kTutorial ? c.mY + v : c.mY;
    placeNode(a.mNode, c.mX, y, c.mScale);
  };
  place(mpPartner.get() ? kNullWithPartner : kNullAlone);
  for (const Anchor& a : kAnchors) place(a);
  const cGameSys* game = cockpit::gameSys();
  // Must follow the loop, which has just placed the same node from kAnchors.
  if (!game || !game->isSkirmNormal()) place(kCountOtherModes);
}

void uIdCockpit00::placeEdgeAnchors(bool split) {
  const s32 row = split ? 1 + s32(mRightSide != 0) : 0;
  for (const EdgeAnchor& e : kEdgeAnchors) {
    placeNode(e.mNode, e.mX[row], e.mY[row], mHudScale);
    // Made here because calcShownMatrices covers only shown nodes, and nothing here shows these.
    calcNodeMatrix(e.mNode);
  }
}

// ---- Sound cues

void uIdCockpit00::playSe(s32 half, s32 n) {
  // In a single view the partner's half has its own cues, 400 higher: 5 becomes 405. In a split
  // screen the partner's half is silent, and a view other than 0 plays cues 200 higher, 5 becoming
  // 205.
  if (cockpit::sceneState() == 0) {
    if (half == 1) n += kCuePartner;
  } else {
    if (half == 1) return;
    if (mViewIndex != 0) n += kCueSecondView;
  }
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(n, this);
}

// ---- Composition and drawing

void uIdCockpit00::compose() {
  composeTime();
  if (!mShown) {
    mAimOn = mAimPrev = 0;
    return;
  }
  if (mPanelVisible) {
    composeHalf(0);
    composeHalf(1);
    composePanelExtras();
  }
  composeAim();
  composeMarkers();
  const uPlayer* player = mpPlayer.get();
  if (cockpit::isPlayer(player) && !player->mInterfaceLock) {
    composeMoney();
    composeNotice();
    composeKeyItems();
  }
}

void uIdCockpit00::draw(cTrans* context) {
  if (cockpit::liveStage() == kStageVehicle && mShown) {
    drawNoticeText(context);
    return;
  }
  // The slot may have been released since move, and the nodes read below would then point into a
  // layout that is gone.
  if (!mShown || !checkLayout()) return;
  // The icon copies belong to this unit and not to the layout, so no layout draw reaches them.
  if (mPanelVisible)
    for (s32 n : {kIconCopy0, kIconCopy1})
      if (cSprite* copy = getNode(n); copy && copy->mIsDisp) copy->draw(context, this);
  drawMarkers(context);
  const uPlayer* player = mpPlayer.get();
  // Matches compose, which leaves out the notice under the same lock, so no text shows without its
  // nodes.
  if (cockpit::isPlayer(player) && !player->mInterfaceLock) drawNoticeText(context);
}
