// The weapon-slot ring: its sprite table, the fade of the display state, the
// placement by view and side, the panels' slots, the cursor and the marks,
// and the texts drawn over them.
#include "game/interface/hud/uIdWpSlot00.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "resource/sResource.h"

// Shows a player's item slots as two panels of nine, reading the ring operation (cOpeWepSlot) and
// changing nothing in it. init binds the layout to the player's slot, and bindLayout fills the
// sprite table in the order of ringTable. Each frame move hides everything, tests canShow, steps
// the fade and, while the ring is visible, calls update, which places the panels and has fillPanel
// fill them. draw then adds the copied marks and the texts from the sprite matrices, mItemName and
// mAlpha left by that move, so it relies on move having run first.
ZE_DTI_DEFINE(uIdWpSlot00, cUnit, 0, 0)

namespace {

constexpr u32 kRingStopMix = 0x8000;
constexpr u32 kRingStatusHide = 0x40000000u | 0x20000000u | 0x200u | 0x400u;
// A view is turned into one bit of a byte, which leaves room for eight.
constexpr s32 kRingViewMax = 8;
// Alpha gained and lost per frame, scaled by the frame delta.
constexpr f32 kRingFadeIn = 0.4f, kRingFadeOut = 0.2f;
// The run equals the distance between the two panel places, 864 - 416 = 448, so a finished slide
// ends exactly on the other place. Change them together.
constexpr f32 kRingSlideTime = 5.0f, kRingSlideRun = 448.0f;
constexpr f32 kRingPanelLeft = 416.0f, kRingPanelRight = 864.0f, kRingPanelY = 352.0f;
constexpr u32 kRingSlidePri = 20;
constexpr f32 kRingRowStep = 33.0f, kRingRowTop = 16.0f;
constexpr s32 kRingCursorPri = -7, kRingLockedPri = -6, kRingFramePri = 15;
constexpr s32 kRingCountMax = 999;
// kRingMark has an empty alpha byte, which the fade is or-ed into, as has kRingText on the next
// line. The constants starting with FF carry full alpha already and must not be used that way.
constexpr u32 kRingGreen = 0xFF00FF00u, kRingGrey = 0xFFC8C8C8u, kRingRed = 0xFFFF0000u, kRingMark = 0x00FF00u;
constexpr u32 kRingText = 0xC8C8C8u, kRingTextOff = 0xFF404040u, kRingWhite = 0xFFFFFFFFu;
constexpr f32 kRingMeasure = 35.0f;
constexpr s32 kRingNameLayer = 157, kRingItemLayer = 162, kRingDiscardLayer = 150, kRingListLayer = 159;
// The character number, 0 to 3, is added to the name message, giving 2316 to 2319.
constexpr u32 kRingCharacterName = 2316, kRingItemTable = 1;
constexpr u32 kRingDiscardAsk = 349, kRingDiscardYes = 350, kRingDiscardNo = 351;
constexpr u32 kRingCommandBase = 374, kRingCommandUse = 111, kRingCommandExchange = 397;
// Glyph sizes of the character names by panel (own, partner) and view number.
constexpr f32 kRingNameSize[2][3] = {{32, 22, 22}, {24, 18, 18}};
// The root's placement by view number: x by side, y, scale.
constexpr f32 kRingRootX[3][2] = {{0, 0}, {-60, -40}, {-60, -40}};
constexpr f32 kRingRootY[3] = {0, -69, -104};
constexpr f32 kRingRootScale[3] = {1.0f, 0.7f, 0.7f};
// The discard question's three texts by side and view number: x, y each.
constexpr f32 kRingDiscardPos[2][3][3][2] = {
    {{{416, 323}, {336, 354}, {488, 354}}, {{231, 153}, {179, 176}, {295, 176}}, {{231, 118}, {179, 141}, {295, 141}}},
    {{{864, 323}, {784, 354}, {934, 354}}, {{565, 153}, {513, 176}, {629, 176}}, {{565, 118}, {513, 141}, {629, 141}}}};

// The layout's names in table order, with the slots' parts and digit places.
struct RingTable {
  std::string mName[uIdWpSlot00::kNamedNum];
  s32 mAnchor[uIdWpSlot00::kSlotNum] = {};
  s32 mPart[uIdWpSlot00::kSlotNum][4] = {};
  s32 mDigit[uIdWpSlot00::kSlotNum][3] = {};  // ones, tens, hundreds
  s32 mRow[uIdWpSlot00::kListRows] = {};
  s32 mNum = 0;

  // Returns the entry's number. The count runs on past the table's end while the name is dropped,
  // so whoever reads mName has to check against kNamedNum as well as mNum.
  s32 add(const std::string& name) {
    if (mNum < uIdWpSlot00::kNamedNum) mName[mNum] = name;
    return mNum++;
  }
  s32 indexOf(const char* name) const {
    for (s32 i = 0; i < mNum && i < uIdWpSlot00::kNamedNum; ++i)
      if (mName[i] == name) return i;
    return -1;
  }
};

std::string ringName(const char* format, s32 n) {
  char text[16];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// Adds nine slots, each as its anchor, parts 1 to 3 and, on every other slot, part 4. Slot names
// count from 1 while the arrays count from 0. With first 1 and parity 0 the slots 2, 4, 6 and 8
// get the fourth part; with first 10 and parity 1 it is 11, 13, 15 and 17, which are the same
// cells of the other panel.
void addRingSlots(RingTable& t, s32 first, s32 extraParity) {
  for (s32 slot = first; slot < first + uIdWpSlot00::kPanelSlots; ++slot) {
    const std::string base = ringName("slot%02d", slot);
    t.mAnchor[slot - 1] = t.add(base);
    for (s32 p = 0; p < 3; ++p) t.mPart[slot - 1][p] = t.add(base + ringName("_%02d", p + 1));
    // A slot without the part holds -1, the same value the lookups give for a bad number.
    t.mPart[slot - 1][3] = slot % 2 == extraParity ? t.add(base + "_04") : -1;
  }
}

// The order of the add calls is the sprite numbering: fillTable stores each sprite under its table
// number, and the code reaches them by constants and by sums such as kNum1 + 4. A name put in the
// middle shifts all later numbers, so the constants have to move with it.
RingTable buildRingTable() {
  RingTable t;
  t.add("SysRoot");
  t.add("null_item");
  for (s32 id : {0x201, 0x202, 0x203, 0x204, 0x206, 0x207, 0x208, 0x209, 0x20e, 0x20f, 0x210, 0x211, 0x304, 0x305,
                 0x306, 0x307, 0x309, 0x30f, 0x310, 0x503, 0x506, 0x507, 0x508, 0x509, 0x50a, 0x50b, 0x50c, 0x50d,
                 0x50e, 0x50f, 0x510, 0x512, 0x513, 0x514, 0x515, 0x516, 0x517, 0x518, 0x51a, 0x51b, 0x601, 0x606})
    t.add(ringName("it%04x", id));
  // First and last number of each run, both included, written in lower-case hex: 0x01 to 0x11
  // gives wp01 up to wp11.
  constexpr s32 kWeapons[][2] = {{0x01, 0x11}, {0x13, 0x13}, {0x15, 0x27}, {0x2d, 0x30}, {0x34, 0x36}, {0x39, 0x3e}};
  for (const auto& range : kWeapons)
    for (s32 w = range[0]; w <= range[1]; ++w) t.add(ringName("wp%02x", w));
  t.add("itemend");
  // The digits go in as 1 to 9 and then 0, which is why the zero glyph needs a case of its own
  // where counts are drawn.
  for (s32 d = 1; d <= 10; ++d) t.add(ringName("num_%d", d == 10 ? 0 : d));
  t.add("num_10");
  t.add("null");
  t.add("null_name");
  for (s32 k = 1; k <= 6; ++k) t.add(ringName("name%02d", k));
  for (const char* name : {"name00", "request", "e", "equip", "empty", "carsol", "null_slot01"}) t.add(name);
  addRingSlots(t, 1, 0);
  t.add("null_slot02");
  addRingSlots(t, 10, 1);
  for (s32 slot = 1; slot <= uIdWpSlot00::kSlotNum; ++slot) {
    // Slot 18's places are stored hundreds, ones, tens.
    const bool last = slot == uIdWpSlot00::kSlotNum;
    t.mDigit[slot - 1][2] = t.add(ringName("sl%02d_1", slot));
    t.mDigit[slot - 1][last ? 0 : 1] = t.add(ringName(last ? "sl%02d_3" : "sl%02d_2", slot));
    t.mDigit[slot - 1][last ? 1 : 0] = t.add(ringName(last ? "sl%02d_2" : "sl%02d_3", slot));
  }
  for (const char* name : {"mix01", "mix02", "mix03", "mix04", "null_slot03", "waku01", "waku02", "waku03", "1p_space",
                           "null_slot04", "waku04", "waku05", "waku06", "2p_space", "null_slot06", "waku14", "waku30",
                           "waku31", "waku15", "waku16", "waku17", "waku18", "waku32", "waku33", "waku19", "waku20",
                           "waku21", "waku22", "discard00", "discard01"})
    t.add(name);
  const char* rows[uIdWpSlot00::kListRows] = {"waku14", "waku15", "waku16", "waku17", "waku30", "waku31",
                                               "waku18", "waku19", "waku20", "waku21", "waku32", "waku33"};
  // Looked up by name because the list's rows from top to bottom are not in table order: row 4 is
  // waku30, which was added before waku15.
  for (s32 r = 0; r < uIdWpSlot00::kListRows; ++r) t.mRow[r] = t.indexOf(rows[r]);
  return t;
}

const RingTable& ringTable() {
  // Built on first use and kept for the whole run, so the name pointers handed out by
  // getSpriteName stay valid.
  static const RingTable table = buildRingTable();
  return table;
}

// Truncates rather than rounds: 0.5 gives 127. The clamp keeps a result from spilling out of its
// byte when it is shifted into a colour.
u32 ringAlphaByte(f32 alpha) { return u32(std::clamp(alpha, 0.0f, 1.0f) * 255.0f); }

bool ringIsLive(const uPlayer* unit) { return cockpit::isPlayer(unit); }

// The ring operation's list and second-cursor modes: the command list is
// up in the menu states, the second cursor while its selection runs.
bool ringListShown(const cOpeWepSlot& ope) {
  return ope.mRno == cOpeWepSlot::kMenu || ope.mRno == cOpeWepSlot::kPartnerMenu;
}
bool ringMoveShown(const cOpeWepSlot& ope) { return ope.mMenuOpen != 0; }

// Turns a cursor or slot number from the operation into a cell 0 to 8, or -1 for none. The callers
// test for -1 before adding 9 times the panel, since -1 + 9 would name a slot of the left panel.
s32 ringCell(s32 cell) { return cell >= 0 && cell < uIdWpSlot00::kPanelSlots ? cell : -1; }

}  // namespace

const char* uIdWpSlot00::getSpriteName(s32 n) {
  const RingTable& t = ringTable();
  return n >= 0 && n < kNamedNum && n < t.mNum ? t.mName[n].c_str() : nullptr;
}

// n counts through both panels from 0: the left one has 0 to 8, the right one 9 to 17, so cell 4
// on the right is 13.
s32 uIdWpSlot00::slotAnchor(s32 n) { return n >= 0 && n < kSlotNum ? ringTable().mAnchor[n] : -1; }
// Parts are numbered from 1 like the names in the layout: fillPanel uses part 2 as the frame whose
// priority changes and part 3 for the item's icon.
s32 uIdWpSlot00::slotPart(s32 n, s32 part) {
  return n >= 0 && n < kSlotNum && part >= 1 && part <= 4 ? ringTable().mPart[n][part - 1] : -1;
}
s32 uIdWpSlot00::slotDigit(s32 n, s32 place) {
  return n >= 0 && n < kSlotNum && place >= 0 && place < 3 ? ringTable().mDigit[n][place] : -1;
}

s32 uIdWpSlot00::shownIdOf(s32 id, s32 shell) { return cockpit::launcherShownId(id, shell); }

uIdWpSlot00::uIdWpSlot00() { setTransMode(1); }

uIdWpSlot00::~uIdWpSlot00() {
  sLayoutSpr* layouts = sLayoutSpr::get();
  // Releases the slot only while it still holds the layout bound here; by now it may have been
  // bound again for something else.
  if (layouts && mpLayout && layouts->getSlotLayout(mSlot) == mpLayout) layouts->releaseSlot(mSlot);
  // The copies are members of the ring but their parents are the layout's sprites, so the links
  // are cut before the copies are destroyed.
  for (cSprite& s : mInfinite) s.mpParent = nullptr;
  for (cSprite& s : mEquipMark) s.mpParent = nullptr;
}

uPlayer* uIdWpSlot00::getPlayer() const {
  cUnit* owner = mpOwner.get();
  uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr;
  return ringIsLive(player) ? player : nullptr;
}

void uIdWpSlot00::kill() {
  if (isFix()) return;
  const u32 state = getState();
  // A unit in any other state, one already being killed for instance, is left as it is.
  if (state == kStateInit || state == kStateActive) setState(kStateKill);
}

// ---- Ease curve: the running sums of a bell curve over 64 samples, built
// once for every ring.

namespace {
struct RingEaseTable {
  f32 mSum[uIdWpSlot00::kEaseSamples] = {};
  f32 mTotal = 0;
  RingEaseTable() {
    f32 sum = 0;
    for (s32 i = 0; i < uIdWpSlot00::kEaseSamples; ++i) {
      // The samples lie a ninth apart and run from about -3.56 to 3.44, with the peak at sample
      // 32. The constant factor on the next line cancels out, because ease divides by the total.
      const f32 x = f32(i - 32) * 0.11111111f;
      sum += std::exp(-x * x / 2.0f) * 2.5066283f;
      mSum[i] = sum;
    }
    mTotal = sum;
  }
};
const RingEaseTable& ringEaseTable() {
  static const RingEaseTable table;
  return table;
}
}  // namespace

// Gives the part of amount covered at time t, slow at both ends. For t 2.5 of 5 the sample is 32
// and the sum is a little over half, so a run of 448 stands near 234. From duration on it is
// exactly amount; a negative time or a duration of zero gives 0.
f32 uIdWpSlot00::ease(f32 t, f32 duration, f32 amount) const {
  const RingEaseTable& table = ringEaseTable();
  if (duration <= 0.0f || t < 0.0f || !(table.mTotal > 0.0f)) return 0.0f;
  if (t >= duration) return amount;
  const s32 i = std::clamp(s32(t / duration * f32(kEaseSamples)), 0, kEaseSamples - 1);
  return table.mSum[i] / table.mTotal * amount;
}

// ---- Sprite table

void uIdWpSlot00::setSpriteDisp(s32 n, bool shown) {
  if (cSprite* s = getSprite(n)) s->mIsDisp = shown;
}

void uIdWpSlot00::setAllSpritesDisp(bool shown) {
  for (s32 n = 0; n < kSpriteNum; ++n) setSpriteDisp(n, shown);
}

// ---- Layout

void uIdWpSlot00::init() {
  mRno = kClosed;
  // The slot has to be settled before loadLayout binds to it. A player number outside 0 to 3 uses
  // the first slot.
  mSlot = kSlotBase + (mPlayerNo >= 0 && mPlayerNo < 4 ? mPlayerNo : 0);
  loadLayout();
  // The layout's own sprites are left to the slot, as draw only draws the copies and the texts.
  if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->setSlotDraw(1, mSlot);
}

// A missing layout leaves the table empty: the ring then draws nothing.
void uIdWpSlot00::loadLayout() { bindLayout(cockpit::bindOverlayLayout(kLayoutPath, mSlot)); }

void uIdWpSlot00::bindLayout(cLayoutSprite* layout) {
  sLayoutSpr* layouts = sLayoutSpr::get();
  // Cleared before anything can fail, so no pointer into an earlier layout survives a bind without
  // a new one.
  for (cSprite*& s : mpSprite) s = nullptr;
  mpLayout = layout;
  if (!layout || !layouts) return;
  layouts->setSlotStop(true, mSlot);
  layouts->setSlotPause(true, mSlot);
  // Set before the world priorities are worked out, which build on the root's.
  if (cSprite* root = layout->findSysRoot()) root->setPri(kRootPri);
  layout->calcWorldPriColors();
  fillTable();
}

// Looks up each sprite by name once, then makes the copies. One sprite has one parent and can be
// in one place, while the unlimited mark may be needed on several slots in the same frame and the
// equipped mark on both panels.
void uIdWpSlot00::fillTable() {
  const RingTable& t = ringTable();
  for (s32 n = 0; n < kNamedNum && n < t.mNum; ++n) mpSprite[n] = mpLayout->findSprite(ZeString(t.mName[n].c_str()));
  // The unlimited marks sit where each slot's tens digit is.
  if (cSprite* mark = getSprite(kNumInfinite)) {
    // The layout's own offset is dropped, so that only the tens digit's position counts.
    mark->mPos.x = mark->mPos.y = 0;
    for (s32 n = 0; n < kSlotNum; ++n) {
      mInfinite[n].copyFrom(*mark);
      if (const cSprite* tens = getSprite(slotDigit(n, 1))) {
        mInfinite[n].mPos = tens->mPos;
        mInfinite[n].mpParent = tens->mpParent;
      }
    }
  }
  // Two sprites per panel: copies 0 and 1 serve the left one, 2 and 3 the right one. fillPanel
  // relies on this order.
  const s32 marks[4] = {kEquipE, kEquip, kEquipE, kEquip};
  for (s32 k = 0; k < 4; ++k)
    if (cSprite* mark = getSprite(marks[k])) {
      mark->mPos.x = mark->mPos.y = 0;
      mEquipMark[k].copyFrom(*mark);
    }
  // These are hung on a slot or a panel later by changing the parent alone, so their own offset
  // has to be zero for them to land on it.
  const s32 attached[] = {kCursor, kNullName, kRequest, kMix01, kMix01 + 1, kMix01 + 2, kMix01 + 3, kDiscard00, kDiscard01};
  for (s32 n : attached)
    if (cSprite* s = getSprite(n)) s->mPos.x = s->mPos.y = 0;
}

namespace {

// The slot's layout is still the one the table was made from, else the
// table is dropped (the slot was released or bound again elsewhere).
bool ringLayoutHolds(const uIdWpSlot00& ring) {
  const sLayoutSpr* layouts = sLayoutSpr::get();
  return ring.mpLayout && layouts && layouts->getSlotLayout(ring.mSlot) == ring.mpLayout;
}

}  // namespace

// ---- Frame

bool uIdWpSlot00::canShow() {
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->getStopFlag(cNoxMainState::kStopMix) & kRingStopMix)) return false;
  if (cockpit::statusFlags() & kRingStatusHide) return false;
  if (cockpit::isEventByteSet() || cockpit::isPlayerStopped(mPlayerNo)) return false;
  if (sInfoMan::isOpeningWalk(cockpit::liveStage())) return false;
  const uPlayer* player = getPlayer();
  if (!player || player->mLife <= 0 || (player->mStatus & uPlayer::kStatusDead)) return false;
  const cGameSys* game = cockpit::gameSys();
  // A dead partner hides this player's ring too, except in network mode 1. Without a game system
  // the partner is tested as well.
  if (!game || game->mNetworkMode != 1) {
    const uPlayer* partner = player->getPartner(1);
    if (ringIsLive(partner) && (partner->mLife <= 0 || (partner->mStatus & uPlayer::kStatusDead))) return false;
  }
  if (cockpit::playerHoldWord(*player) != 0 || cockpit::playerHoldByte(*player) != 0) return false;
  const sNoxCamera* camera = sNoxCamera::get();
  return camera && camera->isOwnCameraShown(mPlayerNo);
}

// Every frame starts from nothing shown, so update and fillPanel only switch on what they want and
// have no need to switch off what was there before. The item name is cleared too and comes back
// only if the cursor stands on an item that has info.
void uIdWpSlot00::hideAll() {
  setAllSpritesDisp(false);
  for (cSprite& s : mInfinite) s.mIsDisp = false, s.mMatrixDone = 0;
  for (cSprite& s : mEquipMark) s.mIsDisp = false, s.mMatrixDone = 0;
  mItemName = 0;
}

// The early returns for a hidden ring or a missing operation come before the fade, so mRno and
// mAlpha stand still meanwhile and carry on from the same value once the ring may show again.
void uIdWpSlot00::move() {
  // When the slot no longer holds the bound layout, each pointer into it is dropped before hideAll
  // would write through them. move does not bind again.
  if (!ringLayoutHolds(*this) && mpLayout) {
    for (cSprite*& s : mpSprite) s = nullptr;
    for (cSprite& s : mInfinite) s.mpParent = nullptr;
    for (cSprite& s : mEquipMark) s.mpParent = nullptr;
    mpLayout = nullptr;
  }
  hideAll();
  mShown = canShow() ? 1 : 0;
  uPlayer* player = getPlayer();
  if (!mShown || !player) {
    mShown = 0;
    return;
  }
  const auto characterOf = [](const uPlayer* unit) {
    // The character is the second-lowest byte of the type id, with values above 3 taken as 0: an
    // id ending in 0x0203 gives 2, one ending in 0x0503 gives 0.
    const u32 c = (unit->getDTI()->getId() >> 8) & 0xFF;
    return u8(c < 4 ? c : 0);
  };
  mCharacter = characterOf(player);
  uPlayer* partner = player->getPartner(1);
  mpPartner = ringIsLive(partner) ? partner : nullptr;
  if (mpPartner.get()) mPartnerCharacter = characterOf(partner);
  const cOpeWepSlot* ope = player->mpOpeWepSlot;
  if (!ope) {
    mShown = 0;
    return;
  }
  mRingOpen = ope->isRingOpen();
  // Fades in over three frames, out over six; a state change and the fade
  // of its new state fall in the same frame.
  const f32 d = cockpit::deltaFrame();
  // Opening at a delta of 1 shows 0.4, 0.8 and 1.0, the first of them in this same frame.
  if (mRno == kClosed && mRingOpen) {
    mRno = kOpen;
    mAlpha = 0.0f;
  }
  if (mRno == kOpen) {
    if (!mRingOpen)
      mRno = kClosing;
    else
      mAlpha = std::min(mAlpha + d * kRingFadeIn, 1.0f);
  }
  if (mRno == kClosing) {
    if (mRingOpen) {
      // Opened again while closing, the ring keeps the alpha it had. It holds for this frame and
      // rises from the next, as the open step above has already been passed.
      mRno = kOpen;
    } else {
      mAlpha -= d * kRingFadeOut;
      if (mAlpha < 0.0f) {
        mAlpha = 0.0f;
        mRno = kClosed;
      }
    }
  }
  // Fully faded counts as not shown, so update is skipped and draw returns at once.
  if (mAlpha <= 0.0f) {
    mShown = 0;
    return;
  }
  mLoopTimer += d;
  // Starts again at zero without carrying the remainder over. The value is the animation frame of
  // the cursor and of the chosen row.
  if (mLoopTimer >= kLoopFrames) mLoopTimer = 0.0f;
  if (mCombineState == 0) {
    // Taken only while no combine effect is running. The slot is copied, so the marks stay where
    // they began even if the operation moves on, and another combine during the effect is not
    // picked up.
    if (ope->mCombined) {
      mCombineState = 1;
      mCombineTimer = 0.0f;
      mCombineSlot = ope->mCombineSlot;
    }
  } else {
    mCombineTimer += d;
    if (mCombineTimer > kCombineFrames) {
      mCombineTimer = kCombineFrames;
      mCombineState = 0;
    }
  }
  update(*player, *ope);
}

// Attaches a layout sprite to an anchor and shows it; the priority and the
// frame only when asked.
void uIdWpSlot00::attach(s32 n, s32 anchor, s32 pri, f32 frame, bool setFrame) {
  cSprite* s = getSprite(n);
  cSprite* to = getSprite(anchor);
  if (!s || !to) return;
  s->mpParent = to;
  s->mIsDisp = true;
  // Zero means keep the priority, so a priority of 0 cannot be asked for here.
  if (pri != 0) s->setPri(u32(pri));
  if (setFrame) {
    s->mFrameApplied = 0;
    s->setFrame(frame);
  }
}

// The player, the operation and the own camera on screen were checked by
// move and canShow.
void uIdWpSlot00::update(uPlayer& playerRef, const cOpeWepSlot& ope) {
  const sNoxCamera* camera = sNoxCamera::get();
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!camera || !layouts) return;
  const s32 view = camera->getViewOfPlayer(mPlayerNo);
  // A view below 0 or above 7 has no bit in the mask. The frame then ends with everything still
  // hidden.
  if (view < 0 || view >= kRingViewMax) return;
  mViewIndex = view;
  const u8 mask = u8(1u << view);
  layouts->setSlotViewportMask(mSlot, mask);
  setTransView(mask);
  // Kept within 0 to 2 because it indexes the three-entry tables for placement and text size.
  mViewNo = std::clamp(sNoxCamera::getViewNoForPlayer(view), 0, 2);
  uPlayer* player = &playerRef;
  uPlayer* partner = mpPartner.get();
  // The own panel's place, 0 left or 1 right. Below, x ^ side turns own or partner (0 or 1) into a
  // place: with side 1 the own panel is 1 and the partner's 0.
  const s32 side = this->side();
  const s32 panelNode[2] = {kPanel0, kPanel1};
  // The partner's panel counts as shown during a slide even when the grid is switched off, so that
  // it stays visible on its way out.
  const bool partnerPanel = partner && (player->mShowPartnerGrid != 0 || ope.mFlipping);

  // The partner's panel slides from its rest place to the other side.
  if (cSprite* slide = getSprite(panelNode[side ^ 1])) {
    f32 x = side ? kRingPanelLeft : kRingPanelRight;
    u32 pri = 0;
    if (ope.mFlipping) {
      const f32 e = ease(ope.mFlipTime, kRingSlideTime, kRingSlideRun);
      const bool out = ope.mFlipDir < 1;
      pri = kRingSlidePri;
      // Outward runs from the rest place over the own panel, inward the other way. With side 0
      // that is 864 down to 416 going out, and 416 up to 864 coming in.
      if (side == 0)
        x = out ? kRingPanelRight - e : kRingPanelLeft + e;
      else
        x = out ? kRingPanelLeft + e : kRingPanelRight - e;
    }
    slide->mPos = ZeVector3(x, kRingPanelY, 0);
    slide->setPri(pri);
  }

  // Panel frames.
  const bool pad = sNoxPad::get() && sNoxPad::get()->getInputKind() == sNoxPad::kInputPad;
  for (s32 i = 0; i < (partner ? 2 : 1); ++i) {
    const s32 m = i ^ side;
    const s32 frames[2] = {m == 0 ? kWaku01 : kWaku04, m == 0 ? kWaku02 : kWaku05};
    for (s32 n : frames) setSpriteDisp(n, true);
    if (i == 1) setSpriteDisp(pad ? (m == 0 ? kWaku03 : kWaku06) : (m == 0 ? kSpace1p : kSpace2p), true);
    if (cSprite* frame = getSprite(m == 0 ? kFrame0 : kFrame1)) {
      const bool own = i == 0 || partnerPanel;
      // While the partner's panel is not shown, the partner's frame hangs on the own panel's node
      // instead, at 0.8 of the size.
      frame->mpParent = getSprite(panelNode[own ? m : m ^ 1]);
      const f32 scale = i == 0 ? 1.0f : 0.8f;
      frame->mScale = ZeVector3(scale, scale, 1);
    }
  }

  // The operation counts pages as own and other, the sprites as left and right: page 1 with side 0
  // is the right panel, with side 1 the left one.
  const s32 cursorPanel = (ope.mPage != 0 ? 1 : 0) ^ side;
  const s32 targetPanel = (ope.mTargetPage != 0 ? 1 : 0) ^ side;
  const s32 cursorCell = ringCell(ope.mCursor), targetCell = ringCell(ope.mTarget);

  // Command list on the cursor's panel.
  if (ringListShown(ope) && !ringMoveShown(ope)) {
    const RingTable& t = ringTable();
    if (cSprite* list = getSprite(kList)) list->mpParent = getSprite(panelNode[cursorPanel]);
    // Limited by the row sprites and by the menu's own arrays, since draw uses the same limit to
    // index both.
    const s32 rows = std::clamp(ope.mMenuCount, 0, std::min(kListRows, cOpeWepSlot::kMenuMax));
    for (s32 r = 0; r < rows; ++r)
      if (cSprite* row = getSprite(t.mRow[r])) {
        // The rows stand at 16, 49, 82 and so on. The chosen mark copies a row's position, so it
        // has to come after this loop.
        row->mPos.y = f32(r) * kRingRowStep + kRingRowTop;
        row->mIsDisp = true;
      }
    if (cSprite* chosen = getSprite(kListChosen); chosen && ope.mMenuCursor >= 0 && ope.mMenuCursor < rows) {
      if (const cSprite* row = getSprite(t.mRow[ope.mMenuCursor])) chosen->mPos = row->mPos;
      chosen->mIsDisp = true;
      chosen->mFrameApplied = 0;
      chosen->setFrame(mLoopTimer);
    }
  }

  // The combine's marks on the slot it filled.
  if (mCombineState == 1)
    if (const s32 cell = ringCell(mCombineSlot); cell >= 0)
      for (s32 n = kMix01 + 2; n <= kMix01 + 3; ++n) attach(n, slotAnchor(cell + 9 * cursorPanel), 0, mCombineTimer, true);

  // The cursor, or the two cursors of a move (the second one is the slot
  // whose item is named).
  if (ringMoveShown(ope)) {
    if (cursorCell >= 0) attach(kMix01, slotAnchor(cursorCell + 9 * cursorPanel), 0, 0, false);
    // Only the target's marker is animated; the one on the first slot stands still.
    if (targetCell >= 0) attach(kMix01 + 1, slotAnchor(targetCell + 9 * targetPanel), kRingCursorPri, mLoopTimer, true);
  } else if (cursorCell >= 0) {
    attach(kCursor, slotAnchor(cursorCell + 9 * cursorPanel), kRingCursorPri, mLoopTimer, true);
  }

  // Each panel's icons come from its owner's HUD, else the player's.
  uIdCockpit00* cockpit = player->mpIdCockpit.get();
  // The own panel is filled even when its owner has no cockpit HUD; it then lacks the icons.
  fillPanel(0, side, player, ope, cockpit);
  if (partnerPanel) {
    uIdCockpit00* partnerCockpit = partner->mpIdCockpit.get();
    fillPanel(1, side ^ 1, partner, ope, partnerCockpit ? partnerCockpit : cockpit);
  }

  // The name plate and the discard question on the cursor's panel.
  for (s32 n = kName01; n <= kName00; ++n) setSpriteDisp(n, true);
  // Hangs the name plate on the eighth slot of the cursor's panel: index 7 on the left, 7 + 9 = 16
  // on the right.
  if (cSprite* plate = getSprite(kNullName)) plate->mpParent = getSprite(slotAnchor(cursorPanel == 0 ? 7 : 16));
  if (ope.mConfirmOn) {
    attach(kDiscard00, panelNode[cursorPanel], 0, 0, false);
    setSpriteDisp(kDiscard01, true);
  }

  // The root by view and side, placed last: a frame set on a marker above
  // reapplies its parents' tracks.
  if (cSprite* root = getSprite(kRoot)) {
    root->mPos = ZeVector3(kRingRootX[mViewNo][side], kRingRootY[mViewNo], 0);
    const f32 scale = kRingRootScale[mViewNo];
    root->mScale = ZeVector3(scale, scale, 1);
    // Replaces only the top byte, so the root keeps its own colour and carries the fade for what
    // hangs below it.
    root->mColor = (root->mColor & 0x00FFFFFFu) | ringAlphaByte(mAlpha) << 24;
  }
  // World transforms of everything shown.
  for (cSprite* s : mpSprite)
    if (s && s->mIsDisp) s->mMatrixDone = 0;
  // A separate pass, after the done flags of all shown sprites were cleared: a child builds on its
  // parent's matrix, and with a single loop it could meet a parent still marked as done from the
  // frame before. draw reads these matrices to place its texts.
  for (cSprite* s : mpSprite)
    if (s && s->mIsDisp) {
      s->calcWorldPriColor();
      s->calcWorldMatrix();
    }
}

// One panel's nine slots: frames, icon, count, the item name under the
// cursor, the request and the equipped marks. i 0 is the own panel, m its
// place (0 left, 1 right).
void uIdWpSlot00::fillPanel(s32 i, s32 m, uPlayer* owner, const cOpeWepSlot& ope, uIdCockpit00* cockpit) {
  if (!owner) return;
  cItemManager& items = owner->mItemManager;
  const s32 side = this->side();
  const s32 cursorPanel = (ope.mPage != 0 ? 1 : 0) ^ side;
  // During a move the item under the second cursor is the one named, on that cursor's panel.
  const s32 cursorCell = ringMoveShown(ope) ? ringCell(ope.mTarget) : ringCell(ope.mCursor);
  const s32 cursorOn = ringMoveShown(ope) ? ((ope.mTargetPage != 0 ? 1 : 0) ^ side) : cursorPanel;
  // The request mark appears only on the partner's panel, and only while the slot still holds the
  // item that was asked for.
  if (i == 1 && ope.mItemRequest)
    if (const s32 cell = ringCell(ope.mRequestSlot); cell >= 0)
      if (const cItem* asked = items.getSlot(cell); asked && s32(asked->Id) == ope.mRequestItemId)
        attach(kRequest, slotAnchor(cell + 9 * m), 0, 0, false);
  const s32 equipped = s32(items.getSlotNo(cItemManager::kSelectEquip1));
  const u32 alpha = ringAlphaByte(mAlpha);
  for (s32 s = 0; s < kPanelSlots; ++s) {
    const s32 n = s + 9 * m;
    setSpriteDisp(slotAnchor(n), true);
    for (s32 part : {1, 2, 4}) setSpriteDisp(slotPart(n, part), true);
    // While a combine is being chosen, the slots of the own panel that cannot take part get the
    // locked priority, except the one under the cursor.
    const bool locked = i == 0 && m == cursorPanel && ope.mCombineOn && s != cursorCell && !ope.mCombinable[s];
    if (cSprite* frame = getSprite(slotPart(n, 2))) frame->setPri(u32(locked ? kRingLockedPri : kRingFramePri));
    const cItem* entry = items.getSlot(s);
    // An empty slot keeps its frame but gets no icon, count, name or equipped mark.
    if (!entry) continue;
    s32 id = s32(entry->Id);
    if (entry->Id == cItemManager::kLauncherId)
      if (uWeapon* weapon = items.getWeaponUnit(s))
        if (const uWpLauncher* launcher = weapon->castTo<uWpLauncher>())
          id = shownIdOf(id, s32(launcher->mShellId));
    if (cockpit)
      if (const cSprite* icon = cockpit->findItemIcon(id))
        if (cSprite* part = getSprite(slotPart(n, 3))) {
          if (part->mprTexture != icon->mprTexture) part->setTexture(icon->mprTexture);
          // The layout has one empty icon sprite per slot; it borrows texture and image rectangle
          // from the HUD's icon. If the HUD has none for this id, the sprite stays hidden.
          part->mImageRect = icon->mImageRect;
          part->mIsDisp = true;
        }
    const sParameter::ITEM_INFO_STRUCT* info = sParameter::findItemInfo(u32(id));
    // A shown id without info of its own falls back to the item's real id.
    if (!info) info = sParameter::findItemInfo(entry->Id);
    if (info && info->mIdDispFlag != 0) {
      if (cItemManager::isBulletInfinite(entry)) {
        mInfinite[n].mIsDisp = getSprite(kNumInfinite) != nullptr;
        mInfinite[n].mColor = kRingMark | alpha << 24;
      } else {
        const s32 count = std::clamp(entry->Num, 0, kRingCountMax);
        const s32 max = std::clamp(entry->isWeapon() ? cItemManager::getCapacity(entry) : entry->Max, 0, kRingCountMax);
        // Full is tested before empty, so an entry whose count and maximum are both 0 is green,
        // not red.
        const u32 colour = count == max ? kRingGreen : count > 0 ? kRingGrey : kRingRed;
        // Filled from the ones upwards. A count of 105 puts 5, 0 and 1 into ones, tens and
        // hundreds; 7 fills the ones and stops, leaving the others hidden. The stop comes after
        // drawing, so a count of 0 still shows one 0.
        s32 rest = count;
        for (s32 place = 0; place < 3; ++place) {
          cSprite* digit = getSprite(slotDigit(n, place));
          const cSprite* glyph = getSprite(rest % 10 == 0 ? kNum0 : kNum1 + rest % 10 - 1);
          if (digit && glyph) {
            if (digit->mprTexture != glyph->mprTexture) digit->setTexture(glyph->mprTexture);
            digit->mImageRect = glyph->mImageRect;
            digit->mColor = colour;
            digit->mIsDisp = true;
          }
          rest /= 10;
          if (rest == 0) break;
        }
      }
    }
    if (m == cursorOn && s == cursorCell && info) mItemName = info->mNameMsgNo;
    if (s == equipped)
      for (s32 k = 0; k < 2; ++k) {
        // The left panel uses marks 0 and 1, the right one 2 and 3, so both owners' equipped slots
        // can be marked at once.
        cSprite& mark = mEquipMark[2 * m + k];
        mark.mpParent = getSprite(slotAnchor(n));
        mark.mIsDisp = mark.mpParent != nullptr;
      }
  }
}

// ---- Drawing

f32 uIdWpSlot00::textWidth(u32 place, u32 table, u32 message, f32 size) {
  sMessage* messages = sMessage::get();
  if (!messages || place >= kTextPlaces) return 0;
  TextWidth& w = mTextWidth[place];
  if (w.mTable != table || w.mMessage != message || w.mSize != size) {
    sMessage::Rect box;
    messages->measureMessage(table, message, &box, 0, size, size, -1);
    w = TextWidth{table, message, size, box.w};
  }
  return w.mWidth;
}

// A centred text (place 0 or above) is measured at the measuring size and
// moved left by half its width at its own size.
void uIdWpSlot00::drawText(cTrans* context, u32 table, u32 message, f32 x, f32 y, f32 size, u32 colour, s32 layer,
                           s32 centredPlace) {
  sMessage* messages = sMessage::get();
  if (!messages) return;
  // A text measured 140 wide at size 35 and drawn at 32 moves left by 140 * 32 / 35 / 2 = 64.
  // Measuring at one fixed size keeps the stored width usable when the drawn size changes.
  if (centredPlace >= 0) x -= textWidth(u32(centredPlace), table, message, kRingMeasure) * size / kRingMeasure / 2.0f;
  // View and view number share one byte: view 1 with number 2 is passed as 18.
  messages->drawMessageParamTo(context, this, table, message, x, y, 0, colour, size, size,
                               u8(mViewIndex * 16 + mViewNo), -1.0f, -1.0f, layer);
}

void uIdWpSlot00::draw(cTrans* context) {
  if (!mShown) return;
  for (cSprite* copies : {mInfinite, mEquipMark}) {
    const s32 num = copies == mInfinite ? kSlotNum : 4;
    for (s32 k = 0; k < num; ++k) {
      cSprite& s = copies[k];
      if (!s.mIsDisp) continue;
      // The copies are not in the sprite table, so update's passes do not reach them; they get
      // their view and world transform here, after their parents were placed.
      s.mTransView = getTransView();
      s.calcWorldPriColor();
      s.calcWorldMatrix();
      s.draw(context, this);
    }
  }
  const u32 a = ringAlphaByte(mAlpha);
  sMessage* messages = sMessage::get();
  if (!messages) return;
  const s32 split = mViewNo != 0 ? 1 : 0;
  if (a > 0) {
    for (s32 i = 0; i < (mpPartner.get() ? 2 : 1); ++i) {
      const s32 m = i ^ side();
      const cSprite* plate = getSprite(m == 0 ? kWaku02 : kWaku05);
      if (!plate) continue;
      const f32 size = kRingNameSize[i][mViewNo];
      const u32 name = kRingCharacterName + (i == 0 ? mCharacter : mPartnerCharacter);
      const f32 width = textWidth(u32(i), 0, name, size);
      // Passes -1 as place, since the shift to the left is already part of x and must not be
      // applied again.
      drawText(context, 0, name, plate->mWMat.m[3].x - width / 4.0f, plate->mWMat.m[3].y - size / 2.0f, size,
               a << 24 | kRingText, kRingNameLayer, -1);
    }
    // Zero means that fillPanel found no item info under the cursor in this frame.
    if (mItemName != 0)
      if (const cSprite* plate = getSprite(kName00)) {
        const f32 size = split ? 22.0f : 32.0f;
        drawText(context, kRingItemTable, mItemName, plate->mWMat.m[3].x, plate->mWMat.m[3].y - size / 2.0f, size,
                 a << 24 | kRingText, kRingItemLayer, 2);
      }
  }
  // Looked up anew, as the owner or its operation may have gone since move ran.
  const uPlayer* player = getPlayer();
  const cOpeWepSlot* ope = player ? player->mpOpeWepSlot : nullptr;
  if (!ope) return;
  if (ope->mConfirmOn) {
    const f32 size = split ? 26.0f : 32.0f;
    // The question is placed by fixed positions per side and view number, not by its sprites'
    // matrices.
    const f32(&pos)[3][2] = kRingDiscardPos[side()][mViewNo];
    // The middle text lights up for a choice of 1 and the last for 0; the question itself stays
    // grey.
    const u32 colours[3] = {kRingGrey, ope->mConfirm == 1 ? kRingWhite : kRingTextOff,
                            ope->mConfirm == 0 ? kRingWhite : kRingTextOff};
    const u32 texts[3] = {kRingDiscardAsk, kRingDiscardYes, kRingDiscardNo};
    for (s32 k = 0; k < 3; ++k)
      drawText(context, 0, texts[k], pos[k][0], pos[k][1], size, colours[k], kRingDiscardLayer, 3 + k);
  }
  if (ringListShown(*ope) && !ringMoveShown(*ope)) {
    const RingTable& t = ringTable();
    const f32 size = split ? 22.0f : 32.0f;
    const s32 rows = std::clamp(ope->mMenuCount, 0, std::min(kListRows, cOpeWepSlot::kMenuMax));
    for (s32 r = 0; r < rows; ++r) {
      const cSprite* row = getSprite(t.mRow[r]);
      if (!row) continue;
      const s32 k = ope->mMenuCode[r];
      // Codes 0 to 6 follow the base message, so code 3 is 377. Codes 7 and 8 have messages of
      // their own, and any other code leaves its row without text.
      const u32 message = k >= 0 && k <= 6 ? kRingCommandBase + u32(k)
                          : k == 7         ? kRingCommandUse
                          : k == 8         ? kRingCommandExchange
                                           : 0;
      if (message == 0) continue;
      const u32 colour = ope->mMenuEnable[r] ? a << 24 | kRingText : kRingTextOff;
      drawText(context, 0, message, row->mWMat.m[3].x, row->mWMat.m[3].y - size / 2.0f, size, colour, kRingListLayer,
               6 + r);
    }
  }
}
