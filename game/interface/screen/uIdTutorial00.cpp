// The tutorial pages: waiting for the stage's tutorial layout, paging with
// decide and cancel or the mouse regions of map 206, the finish on the last
// page or on a change of input device, and the page drawing in the
// player's view.
#include "game/interface/screen/uIdTutorial00.h"

#include <algorithm>
#include <iterator>

#include "core/math/ZeRect.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"

// Runs one set of tutorial pages as a small state machine in mRno: wait for a layout, show pages,
// finished. move() makes the state changes and ends in drawPage(), which hides every sprite and
// shows again only those of the current page. draw() then writes the messages at the sprites left
// visible, so it depends on the matrices drawPage() has just calculated. mPage counts within the
// set; getGlobalPage() turns it into the number 0-9 that selects roots, texts and mouse regions.
// The set and view key must be filled in before init(), which reads both.
UID_DEFINE_SCREEN(uIdTutorial00, uIdBase)

namespace {

// Pages per set, 10 in all, so the sets start at global pages 0, 2, 5, 6 and 7. A changed count
// shifts every later set, and kTutoTexts, kTutoPageRoots, the region switches and kGlobalPageMax
// must follow.
constexpr u32 kTutoPages[uIdTutorial00::kSetNum] = {2, 3, 1, 1, 3};
constexpr s32 kTutoTitles[uIdTutorial00::kSetNum] = {856, 857, 858, 859, 860};

// The summed stop word's bit that holds every screen, and the status flags
// under which no input is read and nothing is drawn.
constexpr u32 kTutoStopBit = 0x8000;
constexpr u32 kTutoStatusHold = 0x40000000u | 0x20000000u | 0x10000000u | 0x8000000u | 0x800 | 0x400 | 0x200;
// The same bits as kTutoStatusHold, written as one number; keep the two equal so that a hidden
// page never takes input.
constexpr u32 kTutoStatusNoDraw = 0x78000E00u;
// Blocks input only: drawPage() and draw() do not test it, so the page stays visible.
constexpr u32 kTutoStatusPause = 0x1000;
// The demo edition's flag, the two stages where it ends a tutorial, and the
// status flag that does it.
constexpr u32 kTutoSystemDemo = 0x1;
constexpr s32 kTutoDemoStages[2] = {114, 105};
constexpr u32 kTutoStatusDemoEnd = 0x10000000u;

// A text of a page: message `pad` while the game pad is the input, else
// `keyboard` (-1: none for that input), at the sprite's place.
struct TutoText {
  u32 mPage;
  const char* mSprite;
  s32 mPad, mKeyboard;
};
// Each row names a global page, not a page within a set. A row with -1 for the current input hides
// its sprite as well as its text: on page 1 "se05" (-1, 684) appears only with keyboard and mouse,
// "se00" (852, -1) only with the pad.
constexpr TutoText kTutoTexts[] = {
    {0, "se01", 836, 865}, {0, "se02", 837, 866}, {0, "se00", 850, 683},
    {1, "se03", 838, 838}, {1, "se00", 852, -1},  {1, "se05", -1, 684},  {1, "se06", -1, 687},
    {2, "se06", 839, 861}, {2, "se00", 850, 683},
    {3, "se08", 840, 862}, {3, "se09", 841, 841}, {3, "se10", 851, -1},  {3, "se21", -1, 683}, {3, "se22", -1, 687},
    {4, "se11", 853, 863}, {4, "se12", 852, -1},  {4, "se23", -1, 684},  {4, "se24", -1, 687},
    {5, "se00", 849, 684}, {5, "se01", 842, 842}, {5, "se02", 843, 843},
    {6, "se03", 844, 864}, {6, "se05", 849, 684},
    {7, "se00", 850, -1},  {7, "se50", -1, 683},  {7, "se01", 845, 845}, {7, "se02", 846, 846},
    {8, "se07", 847, 847}, {8, "se08", 851, -1},  {8, "se51", -1, 683},  {8, "se52", -1, 687},
    {9, "se18", 848, 848}, {9, "se19", 852, -1},  {9, "se53", -1, 684},  {9, "se54", -1, 687},
};
// Each global page's own root sprite.
constexpr const char* kTutoPageRoots[uIdTutorial00::kGlobalPageMax + 1] = {
    "null_01", "null_01", "null_03", "null07", "null_10", "null01", "null02", "null_01", "null_02", "null_03"};
constexpr const char* kTutoFrameNodes[] = {"null_00", "title_base_01", "title_base_02"};
// The title's band: shown, and the title written at it, on a set's first page only.
constexpr const char* kTutoTitleNode = "title_base_00";

cNoxMainState* tutoMain() { return cNoxMainState::get(); }

}  // namespace

// The listed names are not always the members' own: "mTutoMode" is mTutoKind and "mIsFinish" is
// mbEnded. Each entry points at the live member.
void uIdTutorial00::registerProperties(ZePropertyList* list) {
  uIdBase::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "IdTutorial");
  list->addMember(this, "mLsIndex", ZeProperty::kU32, &mLsIndex);
  list->addMember(this, "mTutoMode", ZeProperty::kU32, &mTutoKind);
  list->addMember(this, "mPage", ZeProperty::kU32, &mPage);
  // The routine, writable here (the unit's own entry of it is read-only).
  list->addMember(this, "mRno", ZeProperty::kU32, &mRno);
  list->addMember(this, "mDrawFlag", ZeProperty::kU8, &mbDrawFlag);
  list->addMember(this, "mDispTimer", ZeProperty::kF32, &mDispTimer);
  list->addMember(this, "mIsFinish", ZeProperty::kU8, &mbEnded);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

u32 uIdTutorial00::getPageCount(u32 set) { return set < kSetNum ? kTutoPages[set] : 0; }

u32 uIdTutorial00::getFirstPage(u32 set) {
  u32 first = 0;
  for (u32 s = 0; s < set && s < kSetNum; ++s) first += kTutoPages[s];
  return first;
}

bool uIdTutorial00::isTitlePage() const { return mTutoKind < kSetNum && getGlobalPage() == getFirstPage(mTutoKind); }

// Set 4 with mPage 1 gives 7 + 1 = 8. The clamp to 9 keeps the index inside kTutoPageRoots even
// for a set number out of range.
u32 uIdTutorial00::getGlobalPage() const { return std::min(getFirstPage(mTutoKind) + mPage, kGlobalPageMax); }

// On pages that also have a back region, "next" lies 100 further left, leaving a gap of 20 before
// "back" (450-630, then 650-830).
ZeRect uIdTutorial00::getNextRegion(u32 page) {
  switch (page) {
    case 7: return {550, 530, 730, 560};
    case 1: case 3: case 4: return {450, 497, 630, 527};
    case 8: case 9: return {450, 530, 630, 560};
    default: return {550, 497, 730, 527};
  }
}

// Pages with a back region are the second and later ones of their set. On false `out` is left
// untouched, so the caller must fill it first.
bool uIdTutorial00::getBackRegion(u32 page, ZeRect* out) {
  switch (page) {
    case 1: case 3: case 4: *out = {650, 497, 830, 527}; return true;
    case 8: case 9: *out = {650, 530, 830, 560}; return true;
    default: return false;
  }
}

bool uIdTutorial00::isInputAllowed() {
  const cNoxMainState* main = tutoMain();
  if (!main) return true;
  if (main->getStopFlag(cNoxMainState::kStopMix) & kTutoStopBit) return false;
  return !(main->mStatusFlag & kTutoStatusHold);
}

uPlayer* uIdTutorial00::player() const {
  sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(s32(mViewKey)) : nullptr;
}

void uIdTutorial00::setBackKeyHold(bool on) const {
  uPlayer* p = player();
  if (!p) return;
  if (on)
    p->setStatusFlags2(kStatus2BackKey);
  else
    p->mStatus2 &= ~kStatus2BackKey;
}

void uIdTutorial00::init() {
  // Each player slot gets its own layout slot, 86-89; a view key above 3 shares the last one.
  mLsIndex = kSlotBase + std::min(mViewKey, 3u);
  mbDrawFlag = 0;
  mbEnded = 0;
  mDispTimer = 0;
  mPage = 0;
  mWaitTimer = 0;
  mRno = kWaitLayout;
  // Must come after the routine is set, since finish() overwrites it. The default set, kNone (6),
  // ends here at once.
  if (mTutoKind >= kSetNum) finish();
}

void uIdTutorial00::finish() {
  mbEnded = 1;
  mRno = kFinished;
}

void uIdTutorial00::bindLayout(cResource* layout) {
  rLayoutSpr* resource = layout->castTo<rLayoutSpr>();
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!resource || !layouts) return;
  // Done only after both checks, so a resource of another type leaves an earlier binding in place.
  releaseLayout();
  mLayoutSlot = mLsIndex;
  layouts->bindSlot(resource, s32(mLsIndex), this);
  layouts->setSlotViewportMask(s32(mLsIndex), mViewMask);
  layouts->setSlotPause(true, s32(mLsIndex));
  layouts->setSlotStop(true, s32(mLsIndex));
  if (cSprite* root = findNode("SysRoot")) root->mPri = kRootPri;
  layouts->calcSlotMatrices(s32(mLsIndex));
}

void uIdTutorial00::move() {
  const cNoxMainState* main = tutoMain();
  const s32 stage = cockpit::liveStage();
  // Tested before anything else, because this status bit is also in the hold and no-draw masks: on
  // other stages it merely hides the page. The early return skips drawPage(), so the sprites are
  // hidden here.
  if (main && (main->mSystemFlag & kTutoSystemDemo) && (main->mStatusFlag & kTutoStatusDemoEnd) &&
      (stage == kTutoDemoStages[0] || stage == kTutoDemoStages[1])) {
    hideAllSprites();
    finish();
    return;
  }
  setTransView(mViewMask);
  const sNoxPad* pad = sNoxPad::get();
  if (mRno == kWaitLayout) {
    const aStageBase* area = aStageBase::getCurrent();
    if (cResource* layout = area ? area->getTutoLayout() : nullptr) {
      bindLayout(layout);
      mRno = kShowing;
      mbDrawFlag = 1;
      // Taken once, when the layout arrives. It stays valid for the whole sequence because
      // readInput() finishes on a change of device.
      mInputKind = pad ? pad->getInputKind() : u8(sNoxPad::kInputPad);
      mbNeedKeyboard = mInputKind == sNoxPad::kInputKeyboardMouse;
    } else {
      // Frames to seconds at 30 per second: with a frame delta of 1 the wait gives up after 240
      // frames.
      mWaitTimer += cockpit::deltaFrame() / 30.0f;
      if (mWaitTimer >= kLayoutWaitSeconds) finish();
    }
  }
  // A separate test, not an else: input is already read on the frame the layout is bound.
  // drawPage() follows, so a page turn shows in the same frame and a finish hides everything.
  if (mRno == kShowing && isInputAllowed() && !(cockpit::statusFlags() & kTutoStatusPause)) {
    if (sId* ids = sId::get()) ids->setMap(kMap, 0);
    readInput();
  }
  drawPage();
}

void uIdTutorial00::setRegions() const {
  sId* ids = sId::get();
  if (!ids) return;
  const u32 page = getGlobalPage();
  ids->setEntryRect(kMap, 0, getNextRegion(page));
  // An empty rectangle replaces the back region of the page before, which would otherwise still
  // react to the mouse.
  ZeRect back{0, 0, 0, 0};
  const bool hasBack = getBackRegion(page, &back);
  ids->setEntryRect(kMap, 1, back);
  // Pages 0, 2 and 7 are the first of the sets with several pages, reached again by paging back.
  // Pages 5 and 6 are whole sets without a back region, so they leave the bit alone.
  if (hasBack)
    setBackKeyHold(true);
  else if (page == 0 || page == 2 || page == 7)
    setBackKeyHold(false);
}

void uIdTutorial00::readInput() {
  setRegions();
  const sNoxPad* pad = sNoxPad::get();
  sId* ids = sId::get();
  // The player slot's own pad; a slot with no pad reads nothing.
  const s32 padNo = cockpit::padOfSlot(s32(mViewKey));
  const u32 trg = padNo >= 0 ? getMenuTrg(padNo) : 0;
  const bool changed = pad && pad->isInputKindChanged();
  const bool next = (pad && (trg & pad->getDecideMask())) ||
                    (ids && (ids->isIdHit(0, sId::kHitPressed, 0) || ids->isIdHit(2, sId::kHitPressed, 0)));
  if (next || changed) {
    // A device change wins over a press in the same frame: it ends the tutorial from any page
    // without moving mPage.
    if (!changed) ++mPage;
    if (changed || mPage >= getPageCount(mTutoKind)) {
      // Steps back to the last valid page, so mPage stays below the set's count after the finish.
      if (!changed) mPage = getPageCount(mTutoKind) - 1;
      playSe(kSeLast);
      if (ids) ids->resetSlots(1, 0);
      setBackKeyHold(false);
      finish();
    } else {
      playSe(kSeNext);
    }
    return;
  }
  const bool back = (pad && (trg & pad->getCancelMask())) || (ids && ids->isIdHit(1, sId::kHitPressed, 0));
  // mPage is unsigned; without this test, cancel on the first page would wrap it round.
  if (back && mPage > 0) {
    playSe(kSeBack);
    --mPage;
  }
}

void uIdTutorial00::drawPage() {
  hideAllSprites();
  const cNoxMainState* main = tutoMain();
  if (main && (main->getStopFlag(cNoxMainState::kStopMix) & kTutoStopBit)) return;
  if ((cockpit::statusFlags() & kTutoStatusNoDraw) || !mbDrawFlag || mRno != kShowing) return;
  const sNoxCamera* camera = sNoxCamera::get();
  mSplit = cockpit::sceneState() != 0;
  if (mSplit) {
    // No camera, or view 0 or below, counts as the first view, placed at y 219; the other goes to
    // 181.
    const bool first = !camera || camera->getViewOfPlayer(s32(mViewKey)) <= 0;
    setNodePosAlphaScale("null_00", 400, first ? 219 : 181, 255, kSplitScale);
  } else {
    setNodePosAlphaScale("null_00", 640, 360, 255, 1.0f);
  }
  showNodes(kTutoFrameNodes, u32(std::size(kTutoFrameNodes)));
  const u32 page = getGlobalPage();
  if (isTitlePage()) showNode(kTutoTitleNode);
  showNode(kTutoPageRoots[page]);
  const bool keyboard = mInputKind == sNoxPad::kInputKeyboardMouse;
  for (const TutoText& row : kTutoTexts)
    if (row.mPage == page && (keyboard ? row.mKeyboard : row.mPad) >= 0) showNode(row.mSprite);
  mDispTimer += cockpit::deltaFrame();
  // Comes after the root is placed and scaled, because draw() takes its text positions from these
  // matrices.
  if (sLayoutSpr* layouts = sLayoutSpr::get(); layouts && hasLayoutSlot()) layouts->calcSlotMatrices(s32(mLayoutSlot));
}

void uIdTutorial00::draw(cTrans* context) {
  uIdBase::draw(context);
  if (mRno != kShowing || !mbDrawFlag || (cockpit::statusFlags() & kTutoStatusNoDraw)) return;
  const u32 page = getGlobalPage();
  const bool keyboard = mInputKind == sNoxPad::kInputKeyboardMouse;
  // Text does not scale with the root node, so its size is reduced here: 35 * 0.625 = 21.875, cut
  // to 21.
  const s32 size = mSplit ? s32(f32(kTextSize) * kSplitScale) : kTextSize;
  const Colour white{255, 255, 255, 255};
  mDirectText = 1;
  auto textAt = [&](const char* sprite, s32 message) {
    const cSprite* at = findNode(sprite);
    if (at && at->mIsDisp) drawMessage(size, s32(at->mWMat.m[3].x), s32(at->mWMat.m[3].y), &white, message, kLayer, -1);
  };
  // isTitlePage() also checks that the set is below kSetNum, which keeps this index in range.
  if (isTitlePage()) textAt(kTutoTitleNode, kTutoTitles[mTutoKind]);
  for (const TutoText& row : kTutoTexts) {
    const s32 message = keyboard ? row.mKeyboard : row.mPad;
    if (row.mPage == page && message >= 0) textAt(row.mSprite, message);
  }
  mDirectText = 0;
}
