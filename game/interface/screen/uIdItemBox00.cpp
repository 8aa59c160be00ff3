// The item box screen: the two panels, the screen's routine, the panel
// states of the top menu, the inventory grids, the slot menu, moving and
// combining, the stock view and its menu, the finish and the notices; the
// co-op records sent and received; the slide of the panels and the drawing.
#include "game/interface/screen/uIdItemBox00.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sStorage.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/cNetRecordItemBox.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/pad/sNoxPad.h"

UID_DEFINE_SCREEN(uIdItemBox00, uIdShop)

// Hands the partner's records to the open screen.
class uIdItemBoxReceiver final : public sNoxNetwork::ItemBoxReceiver {
public:
  // The reference stays valid because the screen owns this receiver: init() creates it and the
  // destructor first takes it off the network, then deletes it.
  explicit uIdItemBoxReceiver(uIdItemBox00& box) : mBox(box) {}
  // Passes the payload on with its size; receiveRecord() rejects a size other than the record's
  // payload size, so the network's constant and the record class must agree.
  void receiveItemBoxRecord(u8 member, const u8 (&record)[sNoxNetwork::kItemBoxRecordBytes]) override {
    mBox.receiveRecord(member, record, sizeof record);
  }

private:
  uIdItemBox00& mBox;
};

namespace {

using BoxScreen = uIdItemBox00;

// Either bit alone makes move() return before anything else, so timers, slides and node placement
// all stand still while it is set.
constexpr u32 kItemBoxStopped = 0x100 | 0x400;
constexpr u32 kBoxStatusDropped = 0x2000;
// Notice numbers go into mBoxKind. While that is not 0, stepPanel() returns at once and draw()
// adds the message box, so a routine that ends a notice must set it back to 0 or the panels stay
// dead.
constexpr s32 kBoxNoticeHostLost = 30, kBoxNoticeDropped = 32, kBoxNoticeEnded = 33, kBoxNoticeAgain = 23, kBoxNoticeBusy = 1;
// The drop-in notices: a member joins, the joined member left, the joining
// member left, a member was taken in (host and guest alike).
constexpr s32 kBoxNoticeJoin = 20, kBoxNoticeJoinedLeft = 21, kBoxNoticeJoiningLeft = 22, kBoxNoticeTakenIn = 19;
// The two times are used in opposite directions: the first seeds a timer that counts down, or is a
// threshold for one that counts up from 0, while the second is only the upper end of the
// counting-up one.
constexpr f32 kBoxDropWaitSeconds = 0.5f, kBoxTakenInSeconds = 3.0f;
// The exchange states are the session's own (cGameSys): looking for a
// member, one joining, he left while joining, one taken in, one playing (a
// guest's taken-in member is the host, whom it does not watch).
enum BoxExchange : s32 {
  kBoxExchangeNone = cGameSys::kSessionNone, kBoxExchangeLook = cGameSys::kSessionWaiting,
  kBoxExchangeJoining = cGameSys::kSessionJoining, kBoxExchangeJoiningLeft = cGameSys::kSessionJoinLeft,
  kBoxExchangeTakenIn = cGameSys::kSessionTakenIn, kBoxExchangePlaying = cGameSys::kSessionPlaying,
  kBoxExchangeGuest = cGameSys::kSessionPaused
};
// The presence a user left alone in the session shows.
constexpr s32 kBoxPresenceAlone = 3;
constexpr u8 kBoxSessionFull = 2;  // the session message: no room for another player
// Sounds.
constexpr s32 kBoxSeGridMove = 60, kBoxSeMenuMove = 66, kBoxSeDecide = 57, kBoxSeRefused = 65, kBoxSeCancel = 64;
constexpr s32 kBoxSeConfirm = 69, kBoxSeYes = 76, kBoxSeSwap = 58, kBoxSeTake = 49, kBoxSeStockBack = 59;
constexpr s32 kBoxSeMerge = 50, kBoxSeRecipe = 48;
// Messages.
constexpr s32 kBoxTopText[3] = {381, 382, 396};
constexpr s32 kBoxArrangeAlone = 398;
constexpr s32 kBoxHeaderText[4] = {381, 382, 383, 384};
constexpr s32 kBoxWaitText = 372, kBoxPartnerText = 373, kBoxPartnerNotice[3] = {337, 338, 339};
constexpr s32 kBoxPageTabText[2] = {386, 387};
constexpr s32 kBoxYesText = 694, kBoxNoText = 695;
constexpr s32 kBoxHelpNode = 442;
constexpr f32 kBoxPartnerNoticeSeconds = 3.0f;
constexpr s32 kBoxTextLayer = itemBoxGeometry::kTextLayer, kBoxCellLayer = itemBoxGeometry::kCellSquareLayer;
constexpr s32 kBoxCell = uIdItemBox00::kCellPitch;
using itemBoxGeometry::kHeaderY, itemBoxGeometry::kSlotMenuY, itemBoxGeometry::kStockMenuY;
using itemBoxGeometry::kMenuRowPitch, itemBoxGeometry::kMenuRowWidth, itemBoxGeometry::kYesNoY, itemBoxGeometry::kYesNoApart;

// May be null when the game system is not set up; the callers here test the result before they use
// it.
cGameSys* boxGame() { return sInfoMan::env().mpGameSys; }
cNoxMainState* boxMain() { return cNoxMainState::get(); }
// Without the main system no flag counts as set, so the screen neither stops nor reports an ended
// session.
u32 boxStatus() { return boxMain() ? boxMain()->mStatusFlag : 0; }
bool boxCoop() { return boxGame() && boxGame()->mOnlineSession; }
// Without the frame clock a step of 1/30 s is assumed, so that timers still run out and no state
// waits for ever.
f32 boxSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 1.0f / 30.0f;
}
u32 boxDecideMask() { return sNoxPad::get() ? sNoxPad::get()->getDecideMask() : 0x1000; }
u32 boxCancelMask() { return sNoxPad::get() ? sNoxPad::get()->getCancelMask() : 0x2000; }
// Returns true in the call that brings the timer to 0, and the timer is held at 0 rather than
// going negative. A further call on a timer at 0 returns true again, so callers change their step
// when they see true. With 0.05 s left and frames of 1/30 s, the first call leaves about 0.017 and
// returns false, the second returns true.
bool boxCountDown(f32& timer) {
  timer -= boxSeconds();
  if (timer > 0.0f) return false;
  timer = 0.0f;
  return true;
}
// The low byte is the first component and the top byte the alpha. 0x0000C0FF thus gives 255, 192,
// 0 with alpha 0, which is why drawPanel() puts its alpha in with a shift by 24.
uIdBase::Colour boxColour(u32 word) { return {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)}; }

// The ease table: the running sum of the 64 samples.
struct BoxEaseTable {
  f32 mSum[BoxScreen::kEaseSamples] = {};
  BoxEaseTable() {
    f32 sum = 0.0f;
    for (s32 i = 0; i < BoxScreen::kEaseSamples; ++i) {
      // Each sample is the height of a bell curve centred on sample 32, so the running sum grows
      // slowly at both ends and fastest in the middle. Sample 32 adds 1, sample 0 only about
      // 0.002.
      const f32 x = f32(i - 32) / 9.0f;
      sum += std::exp(-x * x / 2.0f);
      mSum[i] = sum;
    }
  }
};
const BoxEaseTable& boxEaseTable() {
  // Built on the first call and kept; init() makes that first call, so the table exists before any
  // slide reads it.
  static const BoxEaseTable table;
  return table;
}

// The id maps of each panel state: request slot 0 and 1, panel 0 / panel 1,
// and the co-op forms (0: the same as the plain one), with what each slot's
// map holds: the screen moves a map's entries to where it draws their
// pieces (the panels and sub-windows slide).
enum BoxMapKind : u8 {
  kBoxMapNone, kBoxMapTop, kBoxMapGrids, kBoxMapStock, kBoxMapSlotMenu, kBoxMapStockMenu, kBoxMapFinish,
  kBoxMapWindow, kBoxMapScreen
};
struct BoxStateMaps {
  s32 mSlot0[2], mCoop0[2], mSlot1[2], mCoop1[2];
  // Indexed by request slot, unlike the four arrays above, which are indexed by panel.
  BoxMapKind mKind[2];
};
// Indexed by the state number, so a new state needs its row at the same place. The inventory row
// has the grids in slot 0 and the stock in slot 1, the stock row the other way round; that is why
// stepGrid() asks slot 1 for clicks on the stock while stepStock() asks slot 0 for them and slot 1
// for the grids.
constexpr BoxStateMaps kBoxStateMaps[BoxScreen::kStateNum] = {
    {{21, 208}, {0, 0}, {0, 0}, {0, 0}, {kBoxMapTop, kBoxMapNone}},                // top menu
    {{27, 27}, {219, 221}, {29, 29}, {220, 222}, {kBoxMapGrids, kBoxMapStock}},    // inventory
    {{30, 30}, {0, 0}, {0, 0}, {0, 0}, {kBoxMapSlotMenu, kBoxMapNone}},            // slot menu
    {{27, 27}, {219, 221}, {0, 0}, {0, 0}, {kBoxMapGrids, kBoxMapNone}},           // move
    {{27, 27}, {219, 221}, {0, 0}, {0, 0}, {kBoxMapGrids, kBoxMapNone}},           // combine
    {{29, 29}, {220, 222}, {27, 27}, {219, 221}, {kBoxMapStock, kBoxMapGrids}},    // stock
    {{31, 31}, {223, 224}, {0, 0}, {0, 0}, {kBoxMapStockMenu, kBoxMapNone}},       // stock menu
    {{37, 207}, {0, 0}, {0, 0}, {0, 0}, {kBoxMapWindow, kBoxMapNone}},             // buy list
    {{36, 212}, {0, 0}, {0, 0}, {0, 0}, {kBoxMapWindow, kBoxMapNone}},             // sell (quantity)
    {{35, 211}, {0, 0}, {0, 0}, {0, 0}, {kBoxMapWindow, kBoxMapNone}},             // sell all
    {{34, 210}, {0, 0}, {0, 0}, {0, 0}, {kBoxMapWindow, kBoxMapNone}},             // upgrade
    {{38, 38}, {0, 0}, {0, 0}, {0, 0}, {kBoxMapWindow, kBoxMapNone}},              // details
    {{39, 209}, {0, 0}, {0, 0}, {0, 0}, {kBoxMapFinish, kBoxMapNone}},             // finish
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {kBoxMapScreen, kBoxMapNone}},                // notice
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {kBoxMapNone, kBoxMapNone}},                  // done
};

// The centre of a runtime map's entry; false without it.
bool boxEntryCentre(const sId& ids, s32 map, s32 entry, itemBoxGeometry::Point& out) {
  const sId::Map* m = ids.getRuntimeMap(map);
  const sId::Id* id = m ? m->getEntry(entry) : nullptr;
  if (!id) return false;
  out = {(id->mRect.left + id->mRect.right) / 2, (id->mRect.top + id->mRect.bottom) / 2};
  return true;
}

// Puts a map into a slot, its entries moved so that the entry's centre
// lands on the point where the screen draws what it stands for.
void boxSetMapAt(sId& ids, s32 map, s32 slot, s32 entry, itemBoxGeometry::Point drawn) {
  // The map goes in even when the entry cannot be found; then no offset is set here. An entry
  // centred at (300, 200) whose piece is drawn at (340, 200) gives the slot an offset of (40, 0),
  // which moves the map's other entries along with it.
  ids.setMap(map, slot);
  itemBoxGeometry::Point at{};
  if (boxEntryCentre(ids, map, entry, at)) ids.setSlotOffset(drawn.x - at.x, drawn.y - at.y, slot);
}

// The first two are bound to a player: the slot menu never enables giving them, and the stock menu
// keeps A from player 1 and B from player 2. The grid draws a glyph in place of their count, and
// no count at all for the third.
constexpr u32 kBoxPersonalA = 271, kBoxPersonalB = 277, kBoxCountless = 290;
// The stock map's entries after the 18 cells; the pointer's travel that
// drags the scroll bar's thumb by a row.
constexpr s32 kBoxStockTab0 = 18, kBoxStockTab1 = 19, kBoxStockArrowUp = 20, kBoxStockArrowDown = 21,
              kBoxStockBar = 22;
// Also the remainder kept between frames: stepStockScroll() moves its reference point only by
// whole multiples of this.
constexpr s32 kBoxDragRowPixels = 16;

}  // namespace

// ---- Tables

f32 uIdItemBox00::ease(f32 f) {
  // Written as a negated comparison so that a NaN ends up at 0 too, instead of reaching the
  // conversion to an index.
  if (!(f >= 0.0f)) return 0.0f;
  if (f >= 1.0f) return 1.0f;
  const BoxEaseTable& t = boxEaseTable();
  // The index is the sample the fraction falls in, and the result its running sum over the total.
  // For f = 0.5 that is sample 32, which gives about 0.52, since the middle sample itself is
  // already counted.
  const s32 i = std::clamp(s32(f * f32(kEaseSamples)), 0, kEaseSamples - 1);
  return t.mSum[i] / t.mSum[kEaseSamples - 1];
}

// Panel 0 comes in from the left, from about -640 to 0, and panel 1 from the right, from about 640
// to 0. A timer at or above kWindowSeconds gives exactly 0, the place at rest.
f32 uIdItemBox00::slideOffset(s32 panel, f32 timer) {
  const f32 b = 640.0f * ease(timer / kWindowSeconds);
  return panel == 0 ? b - 640.0f : 640.0f - b;
}

// The sum of both panels' slide offsets tells which of them is open. Both in, or both out, gives 0
// and the resting place. With only panel 0 in, the sum is near 640: panel 0 moves 388 right and
// panel 1 126 right. With only panel 1 in it is near -640 and the shifts are 126 and 388 to the
// left.
s32 uIdItemBox00::panelX(s32 panel, f32 sum) {
  // A single open panel moves towards the middle.
  if (panel == 0) return kPanelX[0] + s32(sum * (sum >= 0.0f ? 388.0f : 126.0f) / 640.0f);
  return kPanelX[1] + s32(sum * (sum >= 0.0f ? 126.0f : 388.0f) / 640.0f);
}

// The shared stock follows the same sum, so that it stays beside whichever panel is open: up to
// 257 to the right for panel 0 alone, 255 to the left for panel 1 alone.
s32 uIdItemBox00::sharedStockX(f32 sum) {
  return kSharedStockX + s32(sum * (sum >= 0.0f ? 257.0f : 255.0f) / 640.0f);
}

// The distance between the two offsets decides: 0 when both panels are in, 640 and so 255 when one
// is out. With both out the distance is 1280 and the clamp holds the result at 255.
u8 uIdItemBox00::frameAlpha(f32 offset0, f32 offset1) {
  return u8(std::clamp(255.0f * (offset1 - offset0) / 640.0f, 0.0f, 255.0f));
}

u32 uIdItemBox00::topEntryWord(u8 ready, u8 stockRight, s32 entry, s32 chosen) {
  // The steps build on each other: first the grey for a panel that is asking or further on, then
  // the shop entry without the right, which loses its two low colour bytes but keeps its alpha,
  // and last the cursor colour, which replaces either unless the alpha is 0.
  u32 word = ready >= kReadyAsking ? kEntryGreyColour : kEntryColour;
  if (entry == 1 && stockRight != 2) word &= 0xFFFF0000u;
  if (entry == chosen) word = word & 0xFF000000u ? kEntryCursorColour : word;
  return word;
}

s32 uIdItemBox00::getStateMap(u8 state, s32 panel, bool coop, s32 slot) {
  // A state, panel or slot out of range gives map 0, as does a table entry of 0.
  if (state >= kStateNum || panel < 0 || panel > 1 || slot < 0 || slot > 1) return 0;
  const BoxStateMaps& m = kBoxStateMaps[state];
  const s32 plain = slot == 0 ? m.mSlot0[panel] : m.mSlot1[panel];
  const s32 co = slot == 0 ? m.mCoop0[panel] : m.mCoop1[panel];
  // The co-op map is taken only where the table has one. For panel 0 in the inventory, slot 0
  // gives 27 alone and 219 in co-op; the slot menu gives 30 in both.
  return coop && co ? co : plain;
}

// ---- Life

uIdItemBox00::uIdItemBox00() { construct(); }

uIdItemBox00::~uIdItemBox00() {
  // The receiver is taken off only if it is still this screen's own, so one set by someone else is
  // left alone. This has to come before the delete, or the network would keep a pointer to a dead
  // object.
  if (sNoxNetwork* network = sNoxNetwork::get(); network && mpReceiver && network->getItemBoxReceiver() == mpReceiver)
    network->setItemBoxReceiver(nullptr);
  delete mpReceiver;
  releasePreviews();
}

// Sets up who plays each panel and from which stock he works. Each panel first gets its default
// state, and one with neither a user nor a network member keeps it. init() relies on the result
// when it fills the copies and the lists.
void uIdItemBox00::construct() {
  for (s32 n = 0; n < 2; ++n) {
    mPanel[n] = cItemBoxPanel();
    mPanel[n].mIndex = u8(n);
    mPanel[n].mStockList = n;
  }
  mActiveCount = 0;
  const cGameSys* game = boxGame();
  const sInfoMan* info = sInfoMan::get();
  const bool liveSignedIn = info && info->isSignedIn(info->getLiveUser());
  for (s32 n = 0; n < 2; ++n) {
    cItemBoxPanel& p = mPanel[n];
    // Without the game system only panel 0 gets a user, number 0.
    const s32 user = game ? game->getUserIndex(n) : (n == 0 ? 0 : -1);
    const bool network = game && game->isNetworkSlot(n);
    if (user < 0 && !network) continue;
    // A network member's panel has no pad here: with -1, stepPanel() reads no input for it, and
    // his moves come in as records instead.
    p.mPad = network ? -1 : user;
    // The slot cursor also says whether the panel is played: 0 or more means yes, a negative value
    // marks a panel that is not stepped, not drawn and counts as done. It starts on the middle of
    // the nine slots.
    p.mSlot = 4;
    p.mState = kStateTopMenu;
    p.mSubStep = 0;
    // A user counts as signed in only if the live user is signed in as well.
    p.mbSignedIn = liveSignedIn && info && user >= 0 && info->isSignedIn(user) ? 1 : 0;
    // The partner's window stays in: it shows what he does (his own top
    // menu and its fade run on his machine).
    if (network) p.mbSignedIn = p.mbRemote = p.mbWindowIn = 1;
    // 2 gives the full right: the shop entry, selling and upgrading. With 1 the panel can only
    // arrange its items. The other methods compare with 2 exactly.
    p.mStockRight = p.mbSignedIn ? 2 : 1;
    // The slide starts at its end, so the top menu does not wait for the window on its first pass.
    p.mWindowTimer = kWindowSeconds;
    ++mActiveCount;
  }
  // When neither panel is signed in, the one whose pad is the active pad still gets the full
  // right, so that a local game without a profile can use the shop.
  if (!mPanel[0].mbSignedIn && !mPanel[1].mbSignedIn) {
    const s32 active = sNoxPad::get() ? sNoxPad::get()->getActivePad() : 0;
    for (cItemBoxPanel& p : mPanel)
      if (p.mPad >= 0 && p.mPad == active) p.mStockRight = 2;
  }
  // Each panel has a stock of its own only if both count as signed in, and a network partner
  // always does. In all other cases both panels look at list 0, drawn at the shared place.
  mbSharedStock = !(mPanel[0].mbSignedIn && mPanel[1].mbSignedIn) ? 1 : 0;
  if (mbSharedStock) {
    mPanel[0].mStockList = mPanel[1].mStockList = 0;
    mStockXNow[0] = mStockXNow[1] = kSharedStockX;
  }
  mFinishWait = kFinishWaitSeconds;
}

void uIdItemBox00::init() {
  uIdMenu::init();
  sNoxArea* area = sNoxArea::get();
  mbInGameArea = area && area->isGameArea() ? 1 : 0;
  // The copies in mItem and the lists in mStock are snapshots of the saved tables. Whatever
  // changes a table has to renew them, or the screen shows and sends old contents.
  reloadCopies();
  buildStockLists();
  if (!mbSharedStock) {
    // What the computer partner carried in each signed-in user's game goes
    // into that user's stock; what does not fit stays in the slot.
    sInfoMan* info = sInfoMan::get();
    // pushUser() makes this panel's user the current one, so the moves work on his own game and
    // stock; popUser() must follow on every path. The argument true carries the move out, where
    // buildSlotMenu() passes false to learn only whether it would work.
    for (const cItemBoxPanel& p : mPanel) {
      if (p.mPad < 0 || !info) continue;
      info->pushUser(p.mPad);
      for (s32 slot = 0; slot < kSlotNum; ++slot) putSlotIntoStock(p.mIndex ^ 1, slot, true, 0);
      info->popUser();
    }
    // The moves above changed both the slots and the stock, so both snapshots are made again.
    reloadCopies();
    buildStockLists();
  }
  if (unlockByProgress()) changed = 1;
  buildBuyLists();
  // The layout is optional, so any node may be absent. drawPanel() therefore draws an item's icon
  // itself where the cell's node or its picture is not there.
  loadLayout(kBoxLayoutSlot, kBoxLayoutPath, kBoxRootPri, kLayoutOptional);
  hideAllSprites();
  (void)boxEaseTable();
  createPreviews();
  // Registered last, once the copies and lists that a record changes are filled. The receiver is
  // made once and used again if init() runs a second time.
  if (sNoxNetwork* network = sNoxNetwork::get()) {
    if (!mpReceiver) mpReceiver = new uIdItemBoxReceiver(*this);
    network->setItemBoxReceiver(mpReceiver);
  }
}

// ---- Lists

void uIdItemBox00::reloadCopy(s32 player) {
  if (player < 0 || player > 1) return;
  // Goes over all nine slots, so that a slot emptied in the table is emptied in the copy as well
  // and no old item stays on show.
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    cShopItem& item = mItem[player][slot];
    const cPlayerInfo::Item* entry = getItemEntry(player, slot, setOf(player));
    if (!entry || isEmptyId(entry->mId)) {
      item = cShopItem();
      continue;
    }
    readItemRecord(item, *entry);
  }
}

void uIdItemBox00::reloadCopies() {
  reloadCopy(0);
  reloadCopy(1);
}

void uIdItemBox00::buildStockLists() {
  sInfoMan* info = sInfoMan::get();
  for (s32 list = 0; list < kStockListNum; ++list) {
    StockList& s = mStock[list];
    // Both counts are cleared before the checks below can skip the list, so a list without a user
    // reads as empty instead of keeping its old entries.
    s.mCount[0] = s.mCount[1] = 0;
    if (!info || (list == 1 && mbSharedStock)) continue;
    // The shared list is the live user's. A negative user is allowed only there, and then the live
    // system record is read.
    const s32 user = mbSharedStock ? info->getLiveUser() : mPanel[list].mPad;
    if (user < 0 && !mbSharedStock) continue;
    const cSystemInfo& system = user >= 0 ? info->getSystemInfoOf(user) : info->getLiveSystemInfo();
    for (u32 n = 0; n < cSystemInfo::kStockNum; ++n) {
      const cSystemInfo::StockEntry& entry = system.mLive.mStock[n];
      if (isEmptyId(entry.mId)) continue;
      // Gaps in the saved stock are closed up here and the list is sorted below, so a place in the
      // list is not a place in the save. mSourceIndex keeps the saved place, and doStockMenu()
      // takes the item out by it.
      cShopItem& item = s.mEntry[0][s.mCount[0]++];
      readStockRecord(item, entry);
      item.mSourceIndex = u8(n);
    }
    for (u32 n = 0; n < cSystemInfo::kListNum; ++n) {
      // One word holds the id in its low half and the count in its high half: 0x00030125 is id
      // 0x125, three times. The count is cut to 0x7fff because it goes into a signed 16-bit field.
      const u32 word = system.mLive.mList[n];
      const u16 id = u16(word);
      if (id == 0) continue;
      cShopItem& item = s.mEntry[1][s.mCount[1]++];
      item = cShopItem();
      item.mId = id;
      item.mCount = s16(std::min<u32>(word >> 16, 0x7fff));
      item.mSource = 2;
      item.mSourceIndex = u8(n);
      // A treasure's price here is a tenth of its listed price, rounded down: 1234 gives 123.
      item.mPrice = s32(getPrice(id) / 10);
    }
    for (s32 page = 0; page < kStockPageNum; ++page)
      std::stable_sort(s.mEntry[page], s.mEntry[page] + s.mCount[page], isStockBefore);
  }
}

// Turns the cursor, which is relative to the window, into a place in the list, or -1 for an empty
// cell. With the window at 6 and the cursor at 4 the place is 10; if the page holds 8 entries the
// result is -1.
s32 uIdItemBox00::stockPlaceOf(const cItemBoxPanel& panel) const {
  const StockList& s = mStock[panel.mStockList & 1];
  const s32 place = s.mFirst + panel.mStockCursor;
  return place >= 0 && place < s.mCount[s.mPage & 1] ? place : -1;
}

// Called on every way out of the screen, before the close timer starts. It settles both players'
// tables and copies a local player's into the checkpoint block.
void uIdItemBox00::writeBack() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  {
    // The guard covers the whole work on the tables and is released at the end of this block,
    // before loadSlotMoney() is called.
    auto guard = info->lock();
    for (s32 player = 0; player < 2; ++player) {
      cPlayerInfo::Item* first = getItemEntry(player, 0, setOf(player));
      if (!first) continue;
      // getItemEntry() for slot 0 gives the first of kItemNum entries in a row; the cast hands
      // them to settleInventory() as one array. This holds only as long as the entries lie
      // together.
      auto& entries = *reinterpret_cast<cPlayerInfo::Item(*)[cPlayerInfo::kItemNum]>(first);
      if (settleInventory(entries)) mbChanged = 1;
      // The saved block takes a local player's arrangement too: it is the
      // one a save carries and the one a chapter's retry starts from. (A
      // network member's second table is that block: it stays his.)
      if (!mPanel[player].mbRemote) {
        cPlayerInfo& players = info->getLiveGameInfo().mPlayer;
        std::copy(std::begin(entries), std::end(entries), players.block(cPlayerInfo::kCheckpoint).mItem[player]);
      }
    }
  }
  info->loadSlotMoney();
}

// ---- Co-op records

void uIdItemBox00::sendAction(const cItemBoxPanel& panel, u8 action, u8 slotA, u8 slotB, const cShopItem* item0,
                              const cShopItem* item1) {
  sNoxNetwork* network = sNoxNetwork::get();
  // Outside co-op nothing is sent, so the callers need not check for it. Local changes must
  // therefore never depend on this method.
  if (!boxCoop() || !network) return;
  cItemBoxRecord record;
  record.mPanel = panel.mIndex;
  record.mAction = action;
  record.mSlotA = slotA;
  record.mSlotB = slotB;
  const cShopItem* items[2] = {item0, item1};
  for (s32 n = 0; n < 2; ++n) {
    // An item that was not passed keeps the record's default contents.
    if (!items[n]) continue;
    record.mItem[n].mId = s16(items[n]->mId);
    record.mItem[n].mCount = items[n]->mCount;
    std::copy(std::begin(items[n]->mLevel), std::end(items[n]->mLevel), record.mItem[n].mLevel);
  }
  // The record writes itself with its header, but the network takes only the payload.
  // receiveRecord() builds the header again on the other side.
  u8 bytes[cNetRecord::kHeaderBytes + cItemBoxRecord::kPayloadBytes] = {};
  if (!record.write(bytes, sizeof bytes)) return;
  u8 payload[sNoxNetwork::kItemBoxRecordBytes];
  std::copy(bytes + cNetRecord::kHeaderBytes, bytes + sizeof bytes, payload);
  network->sendItemBoxRecord(payload);
  ++mSentCount;
}

void uIdItemBox00::sendActivity(cItemBoxPanel& panel, u8 activity) {
  // Set locally first, also when nothing is sent, because the slide of the sub-windows follows
  // this value. In the record the activity travels in the field of slot A.
  panel.mActivity = activity;
  sendAction(panel, cItemBoxRecord::kActivity, activity);
}

void uIdItemBox00::sendSlot(const cItemBoxPanel& panel, s32 player, s32 slot) {
  // Only the panel's own player's slots are the partner's to mirror.
  if (player != panel.mIndex || slot < 0 || slot >= kSlotNum) return;
  // The contents come from the copy in mItem, not from the table, so reloadCopy() has to run
  // between a change and this call. The 255 for the second slot is out of range, and writeSlot()
  // would ignore it.
  sendAction(panel, cItemBoxRecord::kSlot, u8(slot), 255, &mItem[player][slot]);
}

void uIdItemBox00::receiveRecord(u8 member, const u8* payload, u32 size) {
  if (!payload || size != cItemBoxRecord::kPayloadBytes) return;
  u8 bytes[cNetRecord::kHeaderBytes + cItemBoxRecord::kPayloadBytes];
  cNetRecord::Writer writer(bytes, sizeof bytes);
  // The sender's header was not carried along. It is made anew with the member's number and the
  // fixed channel, type and size, because validate() reads a record from its header on.
  writer.writeU32(cNetRecord::Header{cItemBoxRecord::kChannel, cItemBoxRecord::kType, member,
                                     u16(cItemBoxRecord::kPayloadBytes)}
                      .pack());
  std::copy(payload, payload + size, bytes + cNetRecord::kHeaderBytes);
  cItemBoxRecord record;
  if (!record.validate(bytes, sizeof bytes)) return;
  // Only the panel the sender plays on this screen takes his records.
  if (!mPanel[record.mPanel & 1].mbRemote) {
    // A record that names a panel played on this machine is reported and dropped; otherwise the
    // partner could overwrite the local player's slots.
    cNetRecord::report("item box", "not the sender's panel");
    return;
  }
  applyRecord(record);
}

// Carries the partner's actions over to this machine's mirror of him. receiveRecord() has already
// validated the record and made sure that the panel is a remote one. The copy of his slots is
// reloaded at the end whatever the action was.
void uIdItemBox00::applyRecord(const cItemBoxRecord& record) {
  cItemBoxPanel& sender = mPanel[record.mPanel & 1];
  const s32 player = sender.mIndex;
  auto toShopItem = [](const cItemBoxRecord::Item& from) {
    cShopItem item;
    item.mId = u16(from.mId);
    item.mCount = from.mCount;
    std::copy(std::begin(from.mLevel), std::begin(from.mLevel) + cShopItem::kLevelKinds, item.mLevel);
    return item;
  };
  // A slot of the sender's inventory (his second table here), cut to what
  // the id may hold.
  auto writeSlot = [&](u8 slot, const cItemBoxRecord::Item& from) {
    // Slot numbers from the network are checked here once for all actions; one beyond the grid
    // changes nothing.
    if (slot >= kSlotNum) return;
    const cShopItem item = toShopItem(from);
    if (isEmptyId(item.mId))
      clearItemEntry(player, slot);
    else
      putItemEntry(player, slot, item, setOf(player));
    // clearItemEntry() is not told which table to use, so the entry in the table that setOf()
    // names is also put back to its empty state here.
    if (isEmptyId(item.mId))
      if (cPlayerInfo::Item* entry = getItemEntry(player, slot, setOf(player))) *entry = cPlayerInfo::Item();
  };
  switch (record.mAction) {
    case cItemBoxRecord::kActivity:
      sender.mActivity = record.mSlotA;
      break;
    case cItemBoxRecord::kSlot:
      writeSlot(record.mSlotA, record.mItem[0]);
      break;
    case cItemBoxRecord::kSwap:
    case cItemBoxRecord::kCombine:
      // Slot A with item 0 is the slot the piece was put on, slot B with item 1 the one it came
      // from, just as stepMoveSlot() fills them. The contents arrive finished; nothing is combined
      // again here.
      writeSlot(record.mSlotB, record.mItem[1]);
      writeSlot(record.mSlotA, record.mItem[0]);
      break;
    case cItemBoxRecord::kHand: {
      // The partner hands something to the player of this machine.
      const s32 receiver = player ^ 1;
      // The sender has already taken the piece out of his own slot, so this machine only has to
      // place it with the local player.
      mHand[player] = toShopItem(record.mItem[0]);
      const bool keyboard = false;
      deliverHand(mHand[player], receiver, keyboard, setOf(receiver));
      reloadCopy(receiver);
      // Which slots took the piece is not asked for, so the whole grid is sent back and the
      // partner's mirror of this player matches again.
      for (s32 slot = 0; slot < kSlotNum; ++slot) sendSlot(mPanel[receiver], receiver, slot);
      break;
    }
    case cItemBoxRecord::kBuy:
    case cItemBoxRecord::kSell:
    case cItemBoxRecord::kUpgrade:
      // With kNoSlot no slot is written, but the notice below still shows what he did.
      if (record.mSlotA != cItemBoxRecord::kNoSlot) writeSlot(record.mSlotA, record.mItem[0]);
      // The text is picked by the distance from kBuy, so buy, sell and upgrade must stay
      // consecutive and in this order.
      sender.mPartnerNotice = kBoxPartnerNotice[record.mAction - cItemBoxRecord::kBuy];
      sender.mPartnerItem = u16(record.mItem[1].mId);
      sender.mPartnerNoticeTimer = kBoxPartnerNoticeSeconds;
      break;
    case cItemBoxRecord::kFinish:
      sender.mReady = kReadyFinished;
      // The partner's finish starts the wait anew, so the local player gets the full time to
      // answer.
      mFinishWait = kFinishWaitSeconds;
      break;
    case cItemBoxRecord::kWithdraw:
      sender.mReady = kReadyWorking;
      break;
    case cItemBoxRecord::kDone:
      sender.mReady = kReadyDone;
      // Only the partner's panel is closed here. The local one follows in stepPanel(), which sees
      // that the other is done.
      sender.mState = kStateDone;
      break;
    default:
      break;
  }
  reloadCopy(player);
}

// ---- The routine

void uIdItemBox00::move() {
  // A running script takes the whole frame: neither the routine nor the drawing below is reached.
  if (uIdScreens::runScript(*this)) return;
  if (boxStatus() & kItemBoxStopped) return;
  switch (mRno) {
    case kRoutineOpen:
      mScreenTimer = 0.0f;
      mScreenAlpha = 0;
      mRno = kRoutineFade;
      break;
    case kRoutineFade:
      mScreenTimer += boxSeconds();
      // The fade reaches full alpha after a quarter of a second: 0.1 s gives 102, and 0.25 s gives
      // 255, where the clamp holds it.
      mScreenAlpha = u8(std::clamp(mScreenTimer * 1020.0f, 0.0f, 255.0f));
      if (mScreenTimer >= kScreenFadeSeconds) {
        mScreenAlpha = 255;
        mRno = kRoutineRun;
      }
      break;
    case kRoutineRun: {
      // Notices are looked for before the panels are stepped. The one that opens has already
      // changed mRno, so the panels take no input in that frame, and a drop-in notice keeps the
      // session check from running as well.
      if (checkDropIn() || checkSessionNotice()) break;
      // Comes before the panels are stepped, so that a partner who has just left already counts as
      // the computer's when the other panel asks hasPlayer().
      for (s32 n = 0; n < 2; ++n) stepLeftPartner(n);
      for (cItemBoxPanel& p : mPanel)
        if (p.mSlot >= 0) stepPanel(p);
      // A panel nobody plays counts as done.
      auto done = [](const cItemBoxPanel& p) { return p.mSlot < 0 || p.mReady == kReadyDone; };
      if (done(mPanel[0]) && done(mPanel[1])) {
        // The tables are settled while the screen is still up; after this only the close timer and
        // the loader are waited for.
        writeBack();
        mExitCode = 0;
        mCloseTimer = kCloseSeconds;
        mRno = kRoutineClose;
      }
      break;
    }
    case kRoutineClose:
      // The timer does not run while something is loading, so the closing time starts to count
      // only after the load.
      if (sLoadMan* loader = sLoadMan::get(); loader && loader->isLoading()) break;
      if (boxCountDown(mCloseTimer)) mRno = kRoutineEnded;
      break;
    case kRoutineEnded:
      mDone = 1;
      break;
    case kRoutineSessionNotice:
      stepSessionNotice();
      break;
    case kRoutineDropNotice:
    case kRoutineDropBack:
    case kRoutineDropJoin:
      stepDropNotice();
      break;
    default:
      break;
  }
  // Only routines numbered below the session notice move the slides and the finish wait. In the
  // notices at or above it both stand still and go on afterwards from where they were.
  if (mRno < kRoutineSessionNotice) {
    if (mFinishWait > 0.0f) mFinishWait = std::max(mFinishWait - boxSeconds(), 0.0f);
    stepSlide();
  }
  // Previews and nodes are updated in every routine, after the slide, so that they stand at this
  // frame's positions.
  stepPreviews();
  drawPanels();
}

void uIdItemBox00::stepLeftPartner(s32 n) {
  cItemBoxPanel& p = mPanel[n];
  const cGameSys* game = boxGame();
  // A panel marked remote whose slot is no longer a network slot is the sign that the partner has
  // gone. The code below clears the mark, so it runs once for each departure.
  if (!p.mbRemote || (game && game->isNetworkSlot(n))) return;
  // The partner left: his panel is the computer's from now on.
  p.mbRemote = p.mbSignedIn = 0;
  p.mActivity = kActivityNone;
  p.mMenuCount = 0;
  // If the remaining player has already said he is finished, the empty panel counts as done and he
  // need not wait; otherwise it goes back to working.
  p.mReady = other(p).mReady >= kReadyFinished ? kReadyDone : kReadyWorking;
  // The left panel takes the number of the remaining player's list, so that he keeps seeing his
  // own stock once it is marked as shared.
  p.mStockList = other(p).mStockList;
  // From here on the panel is neither stepped nor drawn, and the grid shows inside the other
  // panel's window.
  p.mSlot = -1;
  p.mState = p.mReady == kReadyDone ? kStateDone : kStateTopMenu;
  mbSharedStock = 1;
  reloadCopy(n);
  restoreSlotSettings();
}

void uIdItemBox00::restoreSlotSettings() {
  cGameSys* game = boxGame();
  if (!game) return;
  sInfoMan* info = sInfoMan::get();
  game->restoreFinishedSlot(info ? &info->getLiveSystemInfo() : nullptr);
}

// The joined member left: the user's presence says he plays alone again.
void uIdItemBox00::showPlayingAlone() {
  sStorage* storage = sStorage::getBase();
  sInfoMan* info = sInfoMan::get();
  if (storage) storage->requestPresence(kBoxPresenceAlone, info ? info->getLiveGameInfo().mProgress.mChapter : 0);
}

// Watches one session state after another and opens the notice that belongs to it. Returns true
// only if a notice was opened and mRno changed; a bare change of state returns false, and the next
// call deals with the new state.
bool uIdItemBox00::checkDropIn() {
  cGameSys* game = boxGame();
  sNoxNetwork* network = sNoxNetwork::get();
  if (!game || !network) return false;
  // Opens a notice in one place: earlier clicks are forgotten and map slot 0 is cleared, so that
  // entries of the panels behind the box cannot take the click meant for it. Returning true lets
  // the cases below end with the call.
  auto notice = [&](s32 kind, u8 routine, f32 timer) {
    mBoxKind = kind;
    mRno = routine;
    mNoticeTimer = timer;
    mbNoticeKeyKept = 0;
    resetMouse();
    if (sId* ids = sId::get()) ids->setMap(0, 0);
    return true;
  };
  switch (game->mSessionState) {
    case kBoxExchangeLook: {
      const s32 member = network->findOtherMember(nullptr);
      if (member < 0 || member >= sNoxNetwork::kMemberMax) return false;
      if (network->getJoinedCount() >= 2) {
        // Both slots are taken: the member hears there is no room.
        if (!mbToldFull) network->sendSessionMessage(kBoxSessionFull, u32(member));
        // Remembers that the message was sent, so it goes out once and not in every frame the
        // member stays around.
        mbToldFull = 1;
        return false;
      }
      game->mSessionState = kBoxExchangeJoining;
      game->mJoinMember = member;
      // His settings record (the cached partner's too: the search copies it
      // only when it first finds him).
      if (const sNoxNetwork::Member* entry = network->getMember(member))
        std::copy(std::begin(entry->mRecord), std::end(entry->mRecord), game->mSessionSettings);
      // Tells stepDropNotice() and stepSessionNotice() that a member is joining, which makes the
      // end of the notice close the screen. The second flag does the same for a joined member who
      // has left.
      mConfirm[0] = 1;
      return notice(kBoxNoticeJoin, kRoutineDropNotice, kBoxDropWaitSeconds);
    }
    case kBoxExchangeJoining:
      // Two things can end the joining state: the member goes away or he holds a player slot.
      // Either way only the state changes here, and its notice opens with the next call.
      if (!network->isMemberPresent(game->mJoinMember)) {
        game->mSessionState = kBoxExchangeJoiningLeft;
      } else if (network->isMemberPlaying(game->mJoinMember)) {
        // The join went through while the box is open: he holds a player
        // slot now. Its bit in the session's slot mask gives the slot its
        // own settings back when he leaves again.
        game->mFinishedMask |= 1u << network->getMemberPlayerSlot(game->mJoinMember);
        game->mSessionState = kBoxExchangeTakenIn;
      }
      return false;
    case kBoxExchangeJoiningLeft:
      restoreSlotSettings();
      mConfirm[0] = 0;
      return notice(kBoxNoticeJoiningLeft, kRoutineDropBack, kBoxDropWaitSeconds);
    case kBoxExchangeTakenIn:
      // The member whose index is the host's goes on to the playing state and watches the other
      // one there; a guest goes to a state that has no case here, so nothing more is watched for
      // him.
      game->mSessionState = game->mMemberIndex == game->mHostIndex ? kBoxExchangePlaying : kBoxExchangeGuest;
      return notice(kBoxNoticeTakenIn, kRoutineDropJoin, 0.0f);
    case kBoxExchangePlaying:
      if (network->isMemberPresent(game->mJoinMember)) return false;
      restoreSlotSettings();
      showPlayingAlone();
      mConfirm[1] = 1;
      return notice(kBoxNoticeJoinedLeft, kRoutineDropNotice, kBoxDropWaitSeconds);
    default:
      return false;
  }
}

// The drop-in notices: 20 and 30 wait out half a second, then a decide
// closes them (20 ends the screen for the controller to start again, 30
// does so only when a session-change byte is set); 40 shows for three
// seconds, or from half a second on until a key. The half second is the
// game's time, and a frame slower than the frame clock's border counts as
// one frame, so on a loaded machine it lasts seconds: a key pressed while
// it runs is kept and taken once it is out, never dropped (a player who
// read the notice has answered it). A new notice starts with none kept.
void uIdItemBox00::stepDropNotice() {
  // While a notice shows, a newer event may take its place, except in the kRoutineDropBack
  // routine, which is left to finish.
  if (mRno != kRoutineDropBack && checkDropIn()) return;
  sId* ids = sId::get();
  const bool decide = (getMenuTrg(-1) & boxDecideMask()) || (ids && ids->getClickReleaseId(0) >= 0);
  if (mRno == kRoutineDropJoin) {
    // In this routine the timer counts up from 0. A key pressed at 0.2 s is kept and closes the
    // notice at 0.5 s; without a key it closes by itself at 3 s.
    mNoticeTimer += boxSeconds();
    if (decide || (getMenuTrg(-1) & boxCancelMask())) mbNoticeKeyKept = 1;
    const bool early = mNoticeTimer >= kBoxDropWaitSeconds && mbNoticeKeyKept;
    if (mNoticeTimer < kBoxTakenInSeconds && !early) return;
    mbNoticeKeyKept = 0;
    playSe(kBoxSeConfirm);
    mBoxKind = 0;
    resetMouse();
    mRno = kRoutineRun;
    return;
  }
  if (decide) mbNoticeKeyKept = 1;
  if (mNoticeTimer > 0.0f) {
    // The frame in which the wait ends still returns, so a kept key takes effect one frame later.
    boxCountDown(mNoticeTimer);
    return;
  }
  if (!mbNoticeKeyKept) return;
  mbNoticeKeyKept = 0;
  resetMouse();
  playSe(kBoxSeConfirm);
  mBoxKind = 0;
  // Here the screen can simply go on, because no join and no departure is waiting to be dealt
  // with. Otherwise the code below writes the arrangement back and closes the screen.
  if (mRno == kRoutineDropBack && !mConfirm[0] && !mConfirm[1]) {
    mRno = kRoutineRun;
    return;
  }
  writeBack();
  mCloseTimer = kCloseSeconds;
  mRno = kRoutineClose;
}

// A lost host, a dropped session or an ended session stops the panels.
bool uIdItemBox00::checkSessionNotice() {
  // The reasons are checked in order and the first one stands: the host gone, which only a guest
  // can see, then a network error, then the main system's flag.
  const cGameSys* game = boxGame();
  const sNoxNetwork* network = sNoxNetwork::get();
  s32 kind = 0;
  if (game && network && game->mMemberIndex != game->mHostIndex && network->isCoopEnded())
    kind = kBoxNoticeHostLost;
  else if (network && network->hasError())
    kind = kBoxNoticeDropped;
  else if (boxStatus() & kBoxStatusDropped)
    kind = kBoxNoticeEnded;
  if (!kind) return false;
  mBoxKind = kind;
  mNoticeStep = 0;
  mRno = kRoutineSessionNotice;
  resetMouse();
  if (sId* ids = sId::get()) ids->setMap(0, 0);
  return true;
}

void uIdItemBox00::stepSessionNotice() {
  cGameSys* game = boxGame();
  sNoxNetwork* network = sNoxNetwork::get();
  sId* ids = sId::get();
  const bool decide = (getMenuTrg(-1) & boxDecideMask()) || (ids && ids->getClickReleaseId(0) >= 0);
  // True for the host and also without a game system. This side needs one confirmation (steps 0
  // and 1), a guest needs two (steps 0, 10 and 11).
  const bool sameMember = !game || game->mMemberIndex == game->mHostIndex;
  switch (mNoticeStep) {
    case 0:
      if (!decide) return;
      playSe(kBoxSeConfirm);
      if (sameMember) {
        mNoticeStep = 1;
      } else {
        mBoxKind = kBoxNoticeAgain;
        mNoticeStep = 10;
      }
      return;
    case 1:
    case 11:
      // The step stays as it is while the network is busy, so this is asked again in each frame
      // and the busy text shows until it is free.
      if (network && network->isBusy()) {
        mBoxKind = kBoxNoticeBusy;
        return;
      }
      if (mNoticeStep == 1 && game) {
        // A member joining loses his place; one who had joined leaves it.
        if (game->mSessionState == kBoxExchangeJoining) mConfirm[0] = 0;
        if (game->mSessionState == kBoxExchangePlaying) {
          mConfirm[1] = 1;
          showPlayingAlone();
        }
      }
      if (network) network->clearSessionState();
      if (mNoticeStep == 1) restoreSlotSettings();
      if (game) game->mSessionState = kBoxExchangeNone;
      mBoxKind = 0;
      if (mNoticeStep == 11) {
        // A guest leaves with exit code 1, where a normal end in move() gives 0, and his two flags
        // are cleared.
        mExitCode = 1;
        mConfirm[0] = mConfirm[1] = 0;
      }
      // The host closes the screen only if a member was joining or had joined; otherwise his
      // panels carry on with the session gone.
      if (mNoticeStep == 11 || mConfirm[0] || mConfirm[1]) {
        writeBack();
        mCloseTimer = kCloseSeconds;
        mRno = kRoutineClose;
      } else {
        mRno = kRoutineRun;
      }
      return;
    case 10:
      if (!decide) return;
      playSe(kBoxSeConfirm);
      mNoticeStep = 11;
      return;
    default:
      return;
  }
}

void uIdItemBox00::stepSlide() {
  const f32 dt = boxSeconds();
  f32 offset[2];
  for (s32 n = 0; n < 2; ++n) {
    cItemBoxPanel& p = mPanel[n];
    for (s32 a = 0; a < 4; ++a) {
      // The timer of the current activity runs up while the other three run down, so the old
      // sub-window slides out as the new one slides in. An activity number of 4 or more matches
      // none, and all four run down.
      f32& t = p.mActivityTimer[a];
      t = p.mActivity == a ? std::min(t + dt, kWindowSeconds) : std::max(t - dt, 0.0f);
    }
    if (p.mSlot >= 0)
      p.mWindowTimer = p.mbWindowIn ? std::min(p.mWindowTimer + dt, kWindowSeconds)
                                    : std::max(p.mWindowTimer - dt, 0.0f);
    // A panel nobody plays counts as slid out completely, and that is what moves the other one
    // towards the middle.
    offset[n] = slideOffset(n, p.mSlot >= 0 ? p.mWindowTimer : 0.0f);
    if (p.mPartnerNoticeTimer > 0.0f && boxCountDown(p.mPartnerNoticeTimer)) p.mPartnerNotice = 0;
  }
  // Both offsets must be known before either position can be worked out, since each panel's place
  // depends on the sum.
  const f32 sum = offset[0] + offset[1];
  mPanelXNow[0] = panelX(0, sum);
  mPanelXNow[1] = panelX(1, sum);
  mFrameAlpha = frameAlpha(offset[0], offset[1]);
  if (mbSharedStock) mStockXNow[0] = mStockXNow[1] = sharedStockX(sum);
}

// ---- Panels

bool uIdItemBox00::keyOn(const cItemBoxPanel& panel, s32 key) const {
  // The keyboard folds into pad 0's words.
  const sNoxPad* pad = sNoxPad::get();
  return pad && panel.mPad == 0 && pad->isKeyboardKeyOn(key, false);
}

void uIdItemBox00::resetMouse() {
  if (sId* ids = sId::get()) ids->resetSlots(0, 1);
  // Also forgets the slot a button went down on, so that a drag cannot start from a press made
  // before the change of state.
  mLastClicked = -1;
}

// Each frame the state's maps go into their slots where the panel draws
// them: a map's entries are written where the pieces stand at rest, and the
// slot's offset carries them along the slide. The grid map holds two grids
// that slide by different amounts, so it goes into two slots: the state's
// for the own grid (entries 0-8) and the one two above for the other grid
// (entries 9-17).
void uIdItemBox00::setMaps(const cItemBoxPanel& panel) {
  namespace geo = itemBoxGeometry;
  sId* ids = sId::get();
  // The mouse belongs to the keyboard's panel.
  if (!ids || panel.mPad != 0) return;
  const s32 n = panel.mIndex;
  // The positions are those stepSlide() left in the frame before, because move() steps the panels
  // before the slide. The hit areas thus lie where the pieces were last drawn.
  const s32 windowX = mPanelXNow[n] + kWindowOffset;
  const BoxMapKind* kinds = panel.mState < kStateNum ? kBoxStateMaps[panel.mState].mKind : nullptr;
  // One bit for each request slot that holds the grid map; such a slot needs the slot two above it
  // for the other grid.
  u8 spare = 0;
  for (s32 slot = 0; slot < 2 && kinds; ++slot)
    if (kinds[slot] == kBoxMapGrids) spare |= u8(1u << slot);
  // The spare slots start clean when the state's use of them changes.
  if (spare != mSpareSlots) ids->resetSlots(1, 2);
  mSpareSlots = spare;
  for (s32 slot = 0; slot < 2 && kinds; ++slot) {
    const s32 map = getStateMap(panel.mState, n, boxCoop(), slot);
    switch (kinds[slot]) {
      case kBoxMapTop:
        boxSetMapAt(*ids, map, slot, 0, {windowX, kTopMenuY[0]});
        break;
      case kBoxMapGrids:
        boxSetMapAt(*ids, map, slot, 0, geo::slotCentreAt(gridLeft(panel, n), 0));
        // The same map goes in a second time, this time lined up by its first entry of the other
        // grid. Both slots hold all 18 entries, so gridHit() has to ignore those that are out of
        // place.
        boxSetMapAt(*ids, map, slot + 2, kSlotNum, geo::slotCentreAt(gridLeft(panel, n ^ 1), 0));
        break;
      case kBoxMapStock:
        boxSetMapAt(*ids, map, slot, 0, geo::stockCellCentre(stockLeft(panel), 0));
        break;
      case kBoxMapSlotMenu:
        boxSetMapAt(*ids, map, slot, 0, {menuX(panel), geo::kSlotMenuY});
        break;
      case kBoxMapStockMenu:
        boxSetMapAt(*ids, map, slot, 0, {menuX(panel), geo::kStockMenuY});
        break;
      case kBoxMapFinish:
        boxSetMapAt(*ids, map, slot, 0, {windowX - geo::kYesNoApart, geo::kYesNoY});
        break;
      case kBoxMapWindow: {
        // A page's map stands in the window of the panel it was written for
        // (the half of the view its first entry lies in): it moves to this
        // panel's window as it stands now.
        ids->setMap(map, slot);
        geo::Point at{};
        if (boxEntryCentre(*ids, map, 0, at)) ids->setSlotOffset(windowX - geo::kWindowX[at.x < 640 ? 0 : 1], 0, slot);
        break;
      }
      case kBoxMapScreen:
        ids->setMap(map, slot);
        break;
      default:
        break;
    }
  }
}

s32 uIdItemBox00::gridHit(s32 slot, s32 (sId::*query)(s32) const) const {
  const sId* ids = sId::get();
  if (!ids || slot < 0 || slot > 1) return -1;
  // Takes entries 0 to 8 only from the given slot and 9 to 17 only from the one two above, because
  // the remaining entries there are not where their cells are drawn. Callers split the result by
  // nine: 11 is grid 1, slot 2.
  const s32 own = (ids->*query)(slot);
  if (own >= 0 && own < kSlotNum) return own;
  const s32 other = (ids->*query)(slot + 2);
  return other >= kSlotNum && other < 2 * kSlotNum ? other : -1;
}

void uIdItemBox00::stepPanel(cItemBoxPanel& panel) {
  if (mBoxKind) return;
  // The input is cleared first, so a panel without a pad reads as nothing pressed.
  panel.mTrg = panel.mRep = panel.mOn = 0;
  if (panel.mPad >= 0) {
    panel.mTrg = getMenuTrg(panel.mPad);
    panel.mRep = getMenuRep(panel.mPad);
    panel.mOn = getMenuOn(panel.mPad);
  }
  // Once the other played panel is done, this one is done as well, whatever page it is on. Only a
  // local panel reports this to the partner.
  if (panel.mReady != kReadyDone && other(panel).mReady == kReadyDone && other(panel).mSlot >= 0) {
    if (!panel.mbRemote) sendAction(panel, cItemBoxRecord::kDone);
    panel.mReady = kReadyDone;
    panel.mState = kStateDone;
  }
  sInfoMan* info = sInfoMan::get();
  if (panel.mbRemote) {
    if (info) panel.mMoney = s32(info->getLiveSystemInfo().mLive.mBalance[0]);
    return;
  }
  // With separate stocks, a panel whose user is not the live one works with his records for the
  // length of its step. The matching pop is at the end, so no return may be put in between.
  const bool push = info && !mbSharedStock && panel.mPad >= 0 && panel.mPad != info->getLiveUser();
  if (push) info->pushUser(panel.mPad);
  // The maps must be in place before the state runs, as the state asks them what was clicked.
  setMaps(panel);
  runState(panel);
  // Read after the state, which may have spent or earned money, and before the pop, while this
  // user's balance is still the live one.
  if (info) panel.mMoney = s32(info->getLiveSystemInfo().mLive.mBalance[0]);
  if (push) info->popUser();
}

// Moving and combining share one step, which looks at the state again. The done state has no case,
// so a finished panel does nothing.
void uIdItemBox00::runState(cItemBoxPanel& panel) {
  switch (panel.mState) {
    case kStateTopMenu:
      stepTopMenu(panel);
      break;
    case kStateGrid:
      stepGrid(panel);
      break;
    case kStateSlotMenu:
      stepSlotMenu(panel);
      break;
    case kStateMove:
    case kStateCombine:
      stepMoveSlot(panel);
      break;
    case kStateStock:
      stepStock(panel);
      break;
    case kStateStockMenu:
      stepStockMenu(panel);
      break;
    case kStateFinish:
      stepFinish(panel);
      break;
    case kStateNotice:
      stepNotice(panel);
      break;
    case kStateBuy:
      stepBuy(panel);
      break;
    case kStateSell:
      stepSell(panel);
      break;
    case kStateSellAll:
      stepSellAll(panel);
      break;
    case kStateUpgrade:
      stepUpgrade(panel);
      break;
    case kStateDetails:
      stepDetails(panel);
      break;
    default:
      break;
  }
}

void uIdItemBox00::stepTopMenu(cItemBoxPanel& panel) {
  sId* ids = sId::get();
  const bool mouse = ids && panel.mPad == 0;
  // Steps 0 and 1 bring the window in, 10 takes the input, 11 blinks the chosen entry, and 40
  // waits for the window to slide out before the next page begins.
  switch (panel.mSubStep) {
    case 0:
      panel.mHelp = 1;
      panel.mbWindowIn = 1;
      panel.mSubStep = 1;
      return;
    case 1:
      if (panel.mWindowTimer >= kWindowSeconds) panel.mSubStep = 10;
      return;
    case 10: {
      // Without the stock right the shop's entry is passed over.
      const bool shopOffered = panel.mStockRight == 2;
      const s32 clicked = mouse ? ids->getClickReleaseId(0) : -1;
      if ((panel.mTrg & boxDecideMask()) || (clicked >= 0 && clicked < 3)) {
        if (clicked >= 0) panel.mTopChoice = u8(clicked);
        // The pad's cursor skips the shop without the right, but a click can still land on it, so
        // it is refused here.
        if (panel.mTopChoice == 1 && !shopOffered) {
          playSe(kBoxSeRefused);
          return;
        }
        resetMouse();
        playSe(kBoxSeConfirm);
        panel.mbBlink = 1;
        panel.mTimer = kBlinkSeconds;
        panel.mSubStep = 11;
        return;
      }
      if (panel.mTrg & boxCancelMask()) {
        // Cancel does not leave the menu; it only puts the cursor on the finish entry.
        panel.mTopChoice = 2;
        return;
      }
      s32 choice = panel.mTopChoice;
      const s32 step = (panel.mTrg & uIdBase::kDown) ? 1 : (panel.mTrg & uIdBase::kUp) ? -1 : 0;
      if (step) {
        // Wraps over the three entries: up from 0 gives (0 - 1 + 3) % 3 = 2. Without the shop the
        // next line takes a second step the same way, so down from 0 goes to 2.
        choice = (choice + step + 3) % 3;
        if (choice == 1 && !shopOffered) choice = (choice + step + 3) % 3;
      } else if (mouse) {
        const s32 pointed = ids->getPointedId(0);
        if (pointed >= 0 && pointed < 3 && (pointed != 1 || shopOffered)) choice = pointed;
      }
      if (choice != panel.mTopChoice) {
        panel.mTopChoice = u8(choice);
        playSe(kBoxSeMenuMove);
      }
      return;
    }
    case 11:
      if (!boxCountDown(panel.mTimer)) return;
      panel.mbBlink = 0;
      // The finish question stays in the window already shown, while the other two choices slide
      // it out first.
      if (panel.mTopChoice == 2) {
        panel.mState = kStateFinish;
        panel.mSubStep = 0;
        return;
      }
      panel.mbWindowIn = 0;
      panel.mSubStep = 40;
      return;
    case 40:
      // The next page is set up only when the window is completely out, so the change of contents
      // is not seen.
      if (panel.mWindowTimer > 0.0f) return;
      panel.mbWindowIn = 1;
      if (panel.mTopChoice == 1) {
        sendActivity(panel, kActivityShop);
        panel.mState = kStateBuy;
        panel.mSubStep = 0;
        return;
      }
      sendActivity(panel, kActivityArrange);
      panel.mState = kStateGrid;
      panel.mSubStep = 0;
      panel.mGrid = 0;
      return;
    default:
      return;
  }
}

void uIdItemBox00::enterStock(cItemBoxPanel& panel, s32 cursor) {
  panel.mStockCursor = std::clamp(cursor, 0, kStockVisible - 1);
  const cItemBoxPanel& o = other(panel);
  const bool otherInStock = (o.mState == kStateStock || o.mState == kStateStockMenu) && o.mStockList == panel.mStockList;
  // Two panels on the same list must not start on the same cell. The cursor moves on by one and
  // wraps from the last visible cell to the first.
  if (otherInStock && o.mStockCursor == panel.mStockCursor) panel.mStockCursor = (panel.mStockCursor + 1) % kStockVisible;
  // Marks the panel as being in the stock; the ways back to the grid in stepStock() set it to
  // working again.
  panel.mReady = kReadyInStock;
  playSe(kBoxSeGridMove);
  panel.mState = kStateStock;
  panel.mSubStep = 0;
}

void uIdItemBox00::stepGrid(cItemBoxPanel& panel) {
  sId* ids = sId::get();
  const bool mouse = ids && panel.mPad == 0;
  // The other grid can be entered only if no player has that panel, since it is then the computer
  // partner's.
  const bool canCross = !hasPlayer(other(panel));
  const s32 player = panel.mGrid == 0 ? panel.mIndex : panel.mIndex ^ 1;
  const cShopItem& item = mItem[player][std::clamp(panel.mSlot, 0, kSlotNum - 1)];
  // Page buttons (and the stock window's tabs) take the panel into the
  // stock on that page; a click on a stock cell takes it there.
  const s32 stockClick = mouse ? ids->getClickReleaseId(1) : -1;
  const bool pagePrev = (panel.mTrg & kBitPagePrev) || keyOn(panel, kKeyPagePrev) || stockClick == kBoxStockTab0;
  const bool pageNext = (panel.mTrg & kBitPageNext) || keyOn(panel, kKeyPageNext) || stockClick == kBoxStockTab1;
  if (pagePrev || pageNext) {
    resetMouse();
    // The page is set on the list itself, so with a shared stock the other panel sees the change
    // too.
    stockOf(panel).mPage = pageNext ? 1 : 0;
    enterStock(panel, 0);
    return;
  }
  if (stockClick >= 0 && stockClick < kStockVisible) {
    resetMouse();
    enterStock(panel, stockClick);
    return;
  }
  // A drag: the button went down on a slot and the pointer left it while
  // held; the slot moves from there (as the move button would).
  s32 dragFrom = -1;
  if (mouse) {
    const s32 pressed = gridHit(0, &sId::getClickedId);
    // A press counts only on a slot this panel may take from, so a drag can never begin on the
    // grid of another player.
    if (pressed >= 0 && (pressed < kSlotNum || canCross)) mLastClicked = pressed;
    if (!ids->isMouseButtonOn(sId::kButtonDecide)) {
      mLastClicked = -1;
    } else if (mLastClicked >= 0 && gridHit(0, &sId::getPointedId) != mLastClicked) {
      dragFrom = mLastClicked;
      mLastClicked = -1;
    }
  }
  const bool moveKey = (panel.mTrg & kBitMove) || keyOn(panel, kKeyMove);
  if (moveKey || dragFrom >= 0) {
    // The hit number splits by nine: 13 is grid 1, slot 4. With the button instead of a drag, the
    // cursor's own place is used.
    const s32 grid = dragFrom >= 0 ? dragFrom / kSlotNum : panel.mGrid;
    const s32 from = dragFrom >= 0 ? dragFrom % kSlotNum : panel.mSlot;
    if (isEmptyId(mItem[grid == 0 ? panel.mIndex : panel.mIndex ^ 1][from].mId)) {
      // Dragging an empty slot does nothing and makes no sound; only the button is refused aloud.
      if (moveKey) playSe(kBoxSeRefused);
      return;
    }
    resetMouse();
    playSe(kBoxSeDecide);
    mbMousePicked = dragFrom >= 0 ? 1 : 0;
    panel.mbMovePending = 1;
    panel.mbMoveCombine = 0;
    panel.mMoveGrid = panel.mGrid = grid;
    panel.mMoveSlot = panel.mSlot = from;
    panel.mState = kStateMove;
    return;
  }
  if ((panel.mTrg & (kBitSell | kBitUpgrade | kBitDetails)) || keyOn(panel, kKeySell) ||
      keyOn(panel, kKeyUpgrade) || keyOn(panel, kKeyDetails)) {
    // If several buttons come in the same frame, details goes before sell and sell before upgrade.
    const bool details = (panel.mTrg & kBitDetails) || keyOn(panel, kKeyDetails);
    const bool sell = !details && ((panel.mTrg & kBitSell) || keyOn(panel, kKeySell));
    const u8 page = details ? kStateDetails : sell ? kStateSell : kStateUpgrade;
    if (!openShopPage(panel, page)) {
      playSe(kBoxSeRefused);
      return;
    }
    resetMouse();
    if (details) playSe(16);
    return;
  }
  if (panel.mTrg & boxDecideMask()) {
    if (isEmptyId(item.mId)) {
      playSe(kBoxSeRefused);
      return;
    }
    resetMouse();
    playSe(kBoxSeDecide);
    buildSlotMenu(panel);
    panel.mMenuCursor = 0;
    panel.mState = kStateSlotMenu;
    return;
  }
  if (panel.mTrg & boxCancelMask()) {
    resetMouse();
    playSe(kBoxSeCancel);
    sendActivity(panel, kActivityNone);
    panel.mState = kStateTopMenu;
    panel.mSubStep = 0;
    return;
  }
  // The loop index is cast to Direction, so this order has to match that enum. Only the first
  // direction found is acted on in a frame.
  const u32 masks[4] = {uIdBase::kRight, uIdBase::kLeft, uIdBase::kDown, uIdBase::kUp};
  for (s32 d = 0; d < 4; ++d) {
    const bool pressed = panel.mTrg & masks[d];
    if (!pressed && !(panel.mRep & masks[d])) continue;
    // The last argument tells a fresh press from the repeat of a held key, so the step can treat
    // the two differently.
    const GridStep step = stepGridCursor(panel.mGrid, panel.mSlot, Direction(d), canCross, pressed);
    if (step.mbToStock) {
      // With the keyboard and mouse the stock opens on the cell pointed at.
      const s32 hovered = mouse ? ids->getPointedId(1) : -1;
      // Without a cell under the pointer the stock opens on its first cell, or on cell 5 when the
      // cursor comes from the partner's grid to the shared stock.
      enterStock(panel, hovered >= 0 && hovered < kStockVisible ? hovered : mbSharedStock && panel.mGrid == 1 ? 5 : 0);
      return;
    }
    if (step.mGrid != panel.mGrid || step.mSlot != panel.mSlot) {
      panel.mGrid = step.mGrid;
      panel.mSlot = step.mSlot;
      playSe(kBoxSeGridMove);
    }
    return;
  }
  // Reached only when no direction was pressed or repeating, so the pad goes before a pointer at
  // rest.
  if (mouse) {
    const s32 pointed = gridHit(0, &sId::getPointedId);
    if (pointed >= 0 && (pointed < kSlotNum || canCross)) {
      const s32 grid = pointed / kSlotNum, slot = pointed % kSlotNum;
      if (grid != panel.mGrid || slot != panel.mSlot) {
        panel.mGrid = grid;
        panel.mSlot = slot;
        playSe(kBoxSeGridMove);
      }
    }
  }
}

// The slot menu's entries for the slot under the cursor.
void uIdItemBox00::buildSlotMenu(cItemBoxPanel& panel) {
  const s32 player = panel.mGrid == 0 ? panel.mIndex : panel.mIndex ^ 1;
  const s32 set = setOf(player);
  const cShopItem& item = mItem[player][panel.mSlot];
  panel.mMenuCount = 0;
  // One bit for each entry, by its place in the menu and not by its kind: with the first and third
  // entry enabled the mask is 5.
  panel.mMenuEnabled = 0;
  auto add = [&](u8 kind, bool enabled) {
    if (panel.mMenuCount >= kMenuMax) return;
    if (enabled) panel.mMenuEnabled |= u8(1u << panel.mMenuCount);
    panel.mMenu[panel.mMenuCount++] = kind;
  };
  // The false only asks whether the stock would take the slot; nothing is moved while the menu is
  // built.
  add(kMenuToStock, putSlotIntoStock(player, panel.mSlot, false, set));
  // Giving is offered if both players share a stock or the item stacks. The local hand only
  // receives the result of the check and is then thrown away.
  if (mbSharedStock || isStacking(item.mId)) {
    cShopItem hand;
    const bool personal = item.mId == kBoxPersonalA || item.mId == kBoxPersonalB;
    add(kMenuGive, !personal && prepareGive(player, panel.mSlot, player ^ 1, hand, set));
  }
  add(kMenuMove, true);
  const s32 row = findOrderIndex(item.mId);
  // A row of 0 or less never offers combining, so row 0 of the table cannot be used for a
  // combinable item.
  if (row > 0 && kOrderTable[row].mbCombine) add(kMenuCombine, true);
  if (panel.mStockRight == 2) {
    add(kMenuSell, true);
    if (item.mUpgradableMask) add(kMenuUpgrade, true);
  }
}

void uIdItemBox00::stepSlotMenu(cItemBoxPanel& panel) { stepEntryMenu(panel, kStateGrid); }

// The slot and stock menus' input: decide on an enabled entry does it, a
// disabled one is refused; cancel goes back to the grid or the stock.
void uIdItemBox00::stepEntryMenu(cItemBoxPanel& panel, u8 backState) {
  sId* ids = sId::get();
  const bool mouse = ids && panel.mPad == 0;
  const s32 clicked = mouse ? ids->getClickReleaseId(0) : -1;
  if ((panel.mTrg & boxDecideMask()) || (clicked >= 0 && clicked < panel.mMenuCount)) {
    if (clicked >= 0) panel.mMenuCursor = clicked;
    // A refused entry leaves the menu open with the cursor on it.
    if (!(panel.mMenuEnabled >> panel.mMenuCursor & 1)) {
      playSe(kBoxSeRefused);
      return;
    }
    resetMouse();
    // The state to go back to also tells which of the two menus this is.
    if (backState == kStateGrid)
      doSlotMenu(panel, panel.mMenu[panel.mMenuCursor]);
    else
      doStockMenu(panel, panel.mMenu[panel.mMenuCursor]);
    return;
  }
  if (panel.mTrg & boxCancelMask()) {
    resetMouse();
    playSe(kBoxSeCancel);
    panel.mState = backState;
    return;
  }
  s32 cursor = moveCursor(panel.mTrg, panel.mRep, panel.mMenuCursor, panel.mMenuCount);
  if (mouse) {
    const s32 pointed = ids->getPointedId(0);
    // The entry under the pointer wins over the pad's step, also when the mouse is not moving.
    if (pointed >= 0 && pointed < panel.mMenuCount) cursor = pointed;
  }
  if (cursor != panel.mMenuCursor) {
    panel.mMenuCursor = cursor;
    playSe(kBoxSeMenuMove);
  }
}

void uIdItemBox00::doSlotMenu(cItemBoxPanel& panel, u8 kind) {
  const s32 player = panel.mGrid == 0 ? panel.mIndex : panel.mIndex ^ 1;
  const s32 set = setOf(player);
  const sNoxPad* pad = sNoxPad::get();
  const sInfoMan* info = sInfoMan::get();
  // Passed on when an item is handed over. It is true only for the keyboard's panel while the
  // keyboard and mouse are in use and the live user's word is 0.
  const bool keyboard = pad && pad->getInputKind() == sNoxPad::kInputKeyboardMouse && panel.mPad == 0 && info &&
                        const_cast<sInfoMan*>(info)->getLiveSystemInfo().mLive.mWord1 == 0;
  switch (kind) {
    case kMenuToStock:
      // If the stock has no room, moveSlotToStock() has already made the sound and the menu stays
      // open.
      if (moveSlotToStock(panel, player, panel.mSlot)) panel.mState = kStateGrid;
      return;
    case kMenuGive: {
      cShopItem& hand = mHand[panel.mIndex];
      if (boxCoop()) {
        // In co-op only the giver's half is done here: the hand is filled, his slot reduced and
        // the record sent. The partner's machine places the item when applyRecord() gets it, and
        // answers with his slots.
        if (!prepareGive(player, panel.mSlot, player ^ 1, hand, set)) {
          playSe(kBoxSeRefused);
          return;
        }
        // A stack keeps what the hand did not take: 30 in the slot and 20 in the hand leave 10.
        // Other items leave the slot completely.
        const s32 left = isStacking(hand.mId) ? getItemCount(player, panel.mSlot, set) - hand.mCount : 0;
        setItemCount(player, panel.mSlot, left, set);
        reloadCopy(player);
        // The reduced slot goes out before the hand, so the partner's mirror of this grid is right
        // before he takes the item.
        sendSlot(panel, player, panel.mSlot);
        sendAction(panel, cItemBoxRecord::kHand, 255, 255, &hand);
      } else if (!giveSlot(player, panel.mSlot, player ^ 1, keyboard, hand, set)) {
        playSe(kBoxSeRefused);
        return;
      }
      mbChanged = 1;
      reloadCopies();
      playSe(kBoxSeDecide);
      panel.mState = kStateGrid;
      return;
    }
    case kMenuMove:
    case kMenuCombine:
      playSe(kBoxSeDecide);
      panel.mbMovePending = 1;
      panel.mbMoveCombine = kind == kMenuCombine ? 1 : 0;
      // The starting place is kept apart from the cursor, because cancelling returns to it and
      // stepMoveSlot() takes the item from it.
      panel.mMoveGrid = panel.mGrid;
      panel.mMoveSlot = panel.mSlot;
      panel.mState = kind == kMenuCombine ? kStateCombine : kStateMove;
      return;
    case kMenuSell:
    case kMenuUpgrade:
      if (!openShopPage(panel, kind == kMenuSell ? kStateSell : kStateUpgrade)) {
        playSe(kBoxSeRefused);
        return;
      }
      playSe(kBoxSeDecide);
      return;
    default:
      playSe(kBoxSeRefused);
      return;
  }
}

namespace {

// The combine rules on two inventory entries; writes both back when they apply.
uIdItemBox00::CombineResult boxMergeEntries(cPlayerInfo::Item* source, cPlayerInfo::Item* destination) {
  // An entry cannot be combined with itself; without this check the write-back below would fill
  // the slot and then clear it.
  if (!source || !destination || source == destination) return uIdItemBox00::kCombineNone;
  uIdItemBox00::CombineSlot from{source->mId, source->mCount,
                                 uIdItemBox00::getSlotCapacity(source->mId, uIdShop::getEntryLevel(*source, 2))};
  uIdItemBox00::CombineSlot to{destination->mId, destination->mCount,
                               uIdItemBox00::getSlotCapacity(destination->mId,
                                                             uIdShop::getEntryLevel(*destination, 2))};
  // The rules work on the two local values, so nothing in the inventory changes if they do not
  // apply.
  const uIdItemBox00::CombineResult result = uIdItemBox00::combine(from, to);
  if (result == uIdItemBox00::kCombineNone) return result;
  destination->mId = to.mId;
  destination->mCount = to.mCount;
  if (uIdItemBox00::isEmptyId(from.mId) || from.mCount <= 0) {
    // A used-up source is emptied, but its slot number belongs to the place and not to the item,
    // so it is put back afterwards.
    const u32 slotNo = source->mSlotNo;
    *source = cPlayerInfo::Item();
    source->mSlotNo = slotNo;
  } else {
    source->mId = from.mId;
    source->mCount = from.mCount;
  }
  return result;
}

}  // namespace

void uIdItemBox00::stepMoveSlot(cItemBoxPanel& panel) {
  const bool combineOnly = panel.mState == kStateCombine;
  const s32 fromPlayer = panel.mMoveGrid == 0 ? panel.mIndex : panel.mIndex ^ 1;
  const s32 toPlayer = panel.mGrid == 0 ? panel.mIndex : panel.mIndex ^ 1;
  // Ends the move at the given place. The pending mark must go with it, since drawPanel() uses it
  // to colour the slot being moved.
  auto back = [&](s32 grid, s32 slot) {
    panel.mbMovePending = 0;
    panel.mGrid = grid;
    panel.mSlot = slot;
    panel.mState = kStateGrid;
  };
  sId* ids = sId::get();
  const bool mouse = ids && panel.mPad == 0;
  const bool canCross = !hasPlayer(other(panel));
  if (panel.mTrg & boxCancelMask()) {
    mbMousePicked = 0;
    resetMouse();
    playSe(kBoxSeCancel);
    back(panel.mMoveGrid, panel.mMoveSlot);
    return;
  }
  // The button that started the move also puts the item down, but not while combining.
  bool decide = (panel.mTrg & boxDecideMask()) || (!combineOnly && ((panel.mTrg & kBitMove) || keyOn(panel, kKeyMove)));
  if (mouse) {
    // The pointer takes the cursor to the slot under it; a click there (or
    // the release of the slot's drag) decides on it.
    const s32 moved = gridHit(0, &sId::getMovedId);
    if (moved >= 0 && (moved < kSlotNum || canCross) &&
        (moved / kSlotNum != panel.mGrid || moved % kSlotNum != panel.mSlot)) {
      panel.mGrid = moved / kSlotNum;
      panel.mSlot = moved % kSlotNum;
      playSe(kBoxSeGridMove);
    }
    // The button coming up ends a drag. Over a slot this counts as deciding there; anywhere else
    // dropDraggedSlot() decides between the stock and giving up.
    if (mbMousePicked && !ids->isMouseButtonOn(sId::kButtonDecide)) {
      mbMousePicked = 0;
      const s32 on = gridHit(0, &sId::getPointedId);
      if (on < 0 || (on >= kSlotNum && !canCross)) {
        dropDraggedSlot(panel);
        return;
      }
      panel.mGrid = on / kSlotNum;
      panel.mSlot = on % kSlotNum;
      decide = true;
    }
    // While a drag is on, clicks are not asked for, because the release was dealt with above.
    const s32 clicked = mbMousePicked ? -1 : gridHit(0, &sId::getClickReleaseId);
    if (clicked >= 0 && (clicked < kSlotNum || canCross)) {
      panel.mGrid = clicked / kSlotNum;
      panel.mSlot = clicked % kSlotNum;
      decide = true;
    }
  }
  if (decide) {
    resetMouse();
    // Put down where it was picked up: the move just ends, with no change and nothing sent.
    if (fromPlayer == toPlayer && panel.mMoveSlot == panel.mSlot) {
      back(panel.mGrid, panel.mSlot);
      return;
    }
    sInfoMan* info = sInfoMan::get();
    cPlayerInfo::Item* source = getItemEntry(fromPlayer, panel.mMoveSlot, setOf(fromPlayer));
    cPlayerInfo::Item* destination = getItemEntry(toPlayer, panel.mSlot, setOf(toPlayer));
    CombineResult merged = kCombineNone;
    if (info) {
      auto guard = info->lock();
      // Combining is tried first in a plain move as well, so dropping an item on one it combines
      // with merges the two, and a swap comes only after that.
      merged = boxMergeEntries(source, destination);
    }
    if (merged != kCombineNone) {
      playSe(merged == kCombineRecipe ? kBoxSeRecipe : kBoxSeMerge);
      mbChanged = 1;
      // The copies are renewed before the record is sent, because it takes the contents of both
      // slots from them.
      reloadCopies();
      sendAction(panel, cItemBoxRecord::kCombine, u8(panel.mSlot), u8(panel.mMoveSlot), &mItem[toPlayer][panel.mSlot],
                 &mItem[fromPlayer][panel.mMoveSlot]);
      back(panel.mGrid, panel.mSlot);
      return;
    }
    if (combineOnly || fromPlayer != toPlayer ? setOf(fromPlayer) != setOf(toPlayer) : false) {
      playSe(kBoxSeRefused);
      return;
    }
    if (!swapSlots(fromPlayer, panel.mMoveSlot, toPlayer, panel.mSlot, setOf(fromPlayer))) {
      playSe(kBoxSeRefused);
      return;
    }
    playSe(kBoxSeSwap);
    mbChanged = 1;
    reloadCopies();
    sendAction(panel, cItemBoxRecord::kSwap, u8(panel.mSlot), u8(panel.mMoveSlot), &mItem[toPlayer][panel.mSlot],
               &mItem[fromPlayer][panel.mMoveSlot]);
    back(panel.mGrid, panel.mSlot);
    return;
  }
  const u32 masks[4] = {uIdBase::kRight, uIdBase::kLeft, uIdBase::kDown, uIdBase::kUp};
  for (s32 d = 0; d < 4; ++d) {
    const bool pressed = panel.mTrg & masks[d];
    if (!pressed && !(panel.mRep & masks[d])) continue;
    const GridStep step = stepGridCursor(panel.mGrid, panel.mSlot, Direction(d), canCross, pressed);
    // A step that would lead into the stock is ignored while an item is carried; by pad it cannot
    // leave the grids.
    if (!step.mbToStock && (step.mGrid != panel.mGrid || step.mSlot != panel.mSlot)) {
      panel.mGrid = step.mGrid;
      panel.mSlot = step.mSlot;
      playSe(kBoxSeGridMove);
    }
    return;
  }
}

bool uIdItemBox00::moveSlotToStock(cItemBoxPanel& panel, s32 player, s32 slot) {
  // The only place of failure: if the stock cannot take the slot, nothing has changed yet and no
  // copy needs to be renewed.
  if (!putSlotIntoStock(player, slot, true, setOf(player))) {
    playSe(kBoxSeRefused);
    return false;
  }
  mbChanged = 1;
  reloadCopy(player);
  buildStockLists();
  sendSlot(panel, player, slot);
  playSe(kBoxSeDecide);
  return true;
}

void uIdItemBox00::dropDraggedSlot(cItemBoxPanel& panel) {
  namespace geo = itemBoxGeometry;
  const sId* ids = sId::get();
  // Without the pointer both are -1, which lies outside the stock window as long as that starts at
  // 0 or above, and the drag counts as cancelled.
  const s32 x = ids ? ids->mCursorX : -1, y = ids ? ids->mCursorY : -1;
  const s32 left = stockLeft(panel);
  const bool overStock = x >= left && x < left + kStockColumns * kCellPitch && y >= geo::kStockY &&
                         y < geo::kStockY + kStockRows * kCellPitch;
  resetMouse();
  if (overStock)
    moveSlotToStock(panel, panel.mMoveGrid == 0 ? panel.mIndex : panel.mIndex ^ 1, panel.mMoveSlot);
  else
    playSe(kBoxSeCancel);
  // Stored or not, the cursor goes back to the slot the drag started from.
  panel.mbMovePending = 0;
  panel.mGrid = panel.mMoveGrid;
  panel.mSlot = panel.mMoveSlot;
  panel.mState = kStateGrid;
}

bool uIdItemBox00::scrollStock(cItemBoxPanel& panel, s32 rows) {
  StockList& s = stockOf(panel);
  // The window moves by whole rows over all places of the stock, not just the filled ones, and
  // stops when its last cell is the last place.
  const s32 first = std::clamp(s.mFirst + rows * kStockColumns, 0, kStockPlaces - kStockVisible);
  const s32 moved = first - s.mFirst;
  if (moved == 0) return false;
  s.mFirst = first;
  // The other panel may have its cursor in the same list. If its bit in the inspect mask is set,
  // the cursor moves against the scroll, so it stays on its entry: a window moved on by 6 places
  // takes a cursor from 8 to 2, held inside the window at the ends.
  cItemBoxPanel& o = other(panel);
  if (o.mStockList == panel.mStockList && (s.mInspectMask >> o.mIndex & 1))
    o.mStockCursor = std::clamp(o.mStockCursor - moved, 0, kStockVisible - 1);
  return true;
}

// Returns true when the mouse took the frame for scrolling, and stepStock() then reads nothing
// else. That holds even if the window is at its end and did not move.
bool uIdItemBox00::stepStockScroll(cItemBoxPanel& panel) {
  namespace geo = itemBoxGeometry;
  sId* ids = sId::get();
  if (!ids || panel.mPad != 0) return false;
  const StockList& s = stockOf(panel);
  s32 rows = 0;
  if (mbDragScroll) {
    // The thumb follows the pointer a row for each 16 pixels.
    if (!ids->isMouseButtonOn(sId::kButtonDecide)) {
      // Letting the button go ends the drag and still takes this frame, so the release is not read
      // as a click on a cell.
      mbDragScroll = 0;
      return true;
    }
    // The reference point moves only with rows really scrolled. A pull of 40 pixels gives two rows
    // and leaves 8 for the next frame; at the end of the stock it stops, so the pointer has to
    // come back before the thumb moves again.
    while (ids->mCursorY - mDragY >= kBoxDragRowPixels && s.mFirst + (rows + 1) * kStockColumns <= kStockPlaces - kStockVisible) {
      ++rows;
      mDragY += kBoxDragRowPixels;
    }
    while (mDragY - ids->mCursorY >= kBoxDragRowPixels && s.mFirst + (rows - 1) * kStockColumns >= 0) {
      --rows;
      mDragY -= kBoxDragRowPixels;
    }
    if (rows && scrollStock(panel, rows)) playSe(kBoxSeGridMove);
    return true;
  }
  const s32 pressed = ids->getClickedId(0);
  if (pressed == kBoxStockBar) {
    // On the thumb the drag starts; beside it the window moves a row.
    const s32 thumb = geo::stockThumbCentreY(s.mFirst);
    if (std::abs(ids->mCursorY - thumb) <= geo::kStockThumbHeight / 2) {
      mbDragScroll = 1;
      mDragY = ids->mCursorY;
      return true;
    }
    // A press beside the thumb moves one row towards the pointer.
    rows = ids->mCursorY < thumb ? -1 : 1;
  }
  const s32 repeat = ids->getRepeatId(0);
  if (repeat == kBoxStockArrowUp) rows = -1;
  if (repeat == kBoxStockArrowDown) rows = 1;
  const s32 wheelOn = ids->getWheelTargetId(0), wheel = ids->getWheelDelta(0);
  // The wheel is checked last and so wins over the bar and the arrows. It counts only over the
  // cells or the bar, and a positive turn scrolls up.
  if (wheel != 0 && wheelOn >= 0 && (wheelOn < kStockVisible || wheelOn == kBoxStockBar)) rows = wheel > 0 ? -1 : 1;
  if (rows == 0) return false;
  if (scrollStock(panel, rows)) playSe(kBoxSeGridMove);
  return true;
}

void uIdItemBox00::stepStock(cItemBoxPanel& panel) {
  StockList& s = stockOf(panel);
  sId* ids = sId::get();
  const bool mouse = ids && panel.mPad == 0;
  if (stepStockScroll(panel)) return;
  const s32 clicked = mouse ? ids->getClickReleaseId(0) : -1;
  const bool pagePrev = (panel.mTrg & kBitPagePrev) || keyOn(panel, kKeyPagePrev) || clicked == kBoxStockTab0;
  const bool pageNext = (panel.mTrg & kBitPageNext) || keyOn(panel, kKeyPageNext) || clicked == kBoxStockTab1;
  const bool tab = keyOn(panel, kKeyTab);
  // The page belongs to the list, which both panels may share, so it cannot change while any bit
  // of the inspect mask is set.
  if ((pagePrev || pageNext || tab) && !s.mInspectMask) {
    const s32 page = tab ? s.mPage ^ 1 : pageNext ? 1 : 0;
    if (page != s.mPage) {
      s.mPage = page;
      // The new page starts at the top, as the old scroll position could lie beyond its entries.
      s.mFirst = 0;
      playSe(kBoxSeMenuMove);
    }
    return;
  }
  if (panel.mTrg & boxCancelMask()) {
    resetMouse();
    playSe(kBoxSeStockBack);
    panel.mReady = kReadyWorking;
    panel.mState = kStateGrid;
    return;
  }
  const cItemBoxPanel& o = other(panel);
  // True if the other panel has a cursor in this same list. Mouse and click then avoid its cell.
  const bool otherHere = (o.mState == kStateStock || o.mState == kStateStockMenu) && o.mStockList == panel.mStockList;
  if (mouse) {
    // A click on a slot of either grid goes back to the grid on it.
    const bool canCross = !hasPlayer(o);
    const s32 slot = gridHit(1, &sId::getClickReleaseId);
    if (slot >= 0 && (slot < kSlotNum || canCross)) {
      resetMouse();
      playSe(kBoxSeGridMove);
      panel.mGrid = slot / kSlotNum;
      panel.mSlot = slot % kSlotNum;
      panel.mReady = kReadyWorking;
      panel.mState = kStateGrid;
      return;
    }
    // The pointer moving over a cell takes the cursor there (not onto the
    // other panel's).
    const s32 moved = ids->getMovedId(0);
    if (moved >= 0 && moved < kStockVisible && moved != panel.mStockCursor && !(otherHere && o.mStockCursor == moved)) {
      panel.mStockCursor = moved;
      playSe(kBoxSeGridMove);
    }
  }
  const bool clickedCell = clicked >= 0 && clicked < kStockVisible && !(otherHere && o.mStockCursor == clicked);
  if (clickedCell) panel.mStockCursor = clicked;
  if ((panel.mTrg & boxDecideMask()) || clickedCell) {
    const s32 place = stockPlaceOf(panel);
    // The second page has no menu of its own; deciding on an entry there goes straight to the
    // sale. doStockMenu() counts on this.
    if (place >= 0 && s.mPage != 0) {
      // A treasure is sold from its place.
      if (!openShopPage(panel, kStateSell)) playSe(kBoxSeRefused);
      resetMouse();
      return;
    }
    if (place < 0) {
      playSe(kBoxSeRefused);
      return;
    }
    resetMouse();
    playSe(kBoxSeDecide);
    buildStockMenu(panel);
    panel.mMenuCursor = 0;
    panel.mState = kStateStockMenu;
    return;
  }
  if ((panel.mTrg & (kBitSell | kBitUpgrade | kBitDetails)) || keyOn(panel, kKeySell) ||
      keyOn(panel, kKeyUpgrade) || keyOn(panel, kKeyDetails)) {
    const bool details = (panel.mTrg & kBitDetails) || keyOn(panel, kKeyDetails);
    const bool sell = !details && ((panel.mTrg & kBitSell) || keyOn(panel, kKeySell));
    // The upgrade button on the treasure page sells them all.
    const u8 page = details ? kStateDetails : sell ? kStateSell : s.mPage == 1 ? kStateSellAll : kStateUpgrade;
    bool opened = false;
    if (page == kStateSellAll) {
      // Adds up count times price over the page, so that the page is not opened for nothing: 3 at
      // 120 and 1 at 50 make 410, and an empty page makes 0.
      s32 value = 0;
      for (s32 n = 0; n < s.mCount[1]; ++n) value += s.mEntry[1][n].mCount * s.mEntry[1][n].mPrice;
      opened = value >= 1 && panel.mStockRight == 2 && openShopPage(panel, page);
    } else {
      opened = openShopPage(panel, page);
    }
    if (!opened) {
      playSe(kBoxSeRefused);
      return;
    }
    resetMouse();
    if (details) playSe(16);
    return;
  }
  s32 column = panel.mStockCursor % kStockColumns, row = panel.mStockCursor / kStockColumns;
  const s32 before = panel.mStockCursor, firstBefore = s.mFirst;
  auto stepColumn = [&](s32 d, bool pressed) {
    // A second try steps past the other panel's cursor: from column 2 with the other one on 3, the
    // cursor lands on 4.
    for (s32 tries = 0; tries < 2; ++tries) {
      s32 next = column + d;
      if (next < 0 || next >= kStockColumns) {
        // At the edge only a fresh press wraps round to the other side; a held key stops there.
        if (!pressed) return;
        next = (next + kStockColumns) % kStockColumns;
      }
      column = next;
      if (!(otherHere && o.mStockCursor == row * kStockColumns + column)) return;
    }
  };
  if ((panel.mTrg | panel.mRep) & uIdBase::kRight) {
    stepColumn(1, panel.mTrg & uIdBase::kRight);
  } else if ((panel.mTrg | panel.mRep) & uIdBase::kLeft) {
    stepColumn(-1, panel.mTrg & uIdBase::kLeft);
  } else if ((panel.mTrg | panel.mRep) & uIdBase::kDown) {
    if (row < kStockRows - 1)
      ++row;
    else
      scrollStock(panel, 1);
  } else if ((panel.mTrg | panel.mRep) & uIdBase::kUp) {
    if (row > 0) {
      --row;
    } else if (s.mFirst > 0) {
      // The cursor stays in the first row and the window moves under it, just as it does at the
      // bottom going down.
      scrollStock(panel, -1);
    } else if (panel.mTrg & uIdBase::kUp) {
      playSe(kBoxSeGridMove);
      panel.mReady = kReadyWorking;
      panel.mState = kStateGrid;
      return;
    }
  }
  panel.mStockCursor = row * kStockColumns + column;
  // The sound depends on what really changed, the cursor or the scroll, so a step that was blocked
  // is silent.
  if (panel.mStockCursor != before || s.mFirst != firstBefore) playSe(kBoxSeGridMove);
}

void uIdItemBox00::buildStockMenu(cItemBoxPanel& panel) {
  const StockList& s = stockOf(panel);
  const s32 place = stockPlaceOf(panel);
  panel.mMenuCount = 0;
  panel.mMenuEnabled = 0;
  // An empty cell gets an empty menu; stepStock() refuses such a cell before it comes to this.
  if (place < 0) return;
  const cShopItem& item = s.mEntry[s.mPage & 1][place];
  auto add = [&](u8 kind, bool enabled) {
    if (enabled) panel.mMenuEnabled |= u8(1u << panel.mMenuCount);
    panel.mMenu[panel.mMenuCount++] = kind;
  };
  auto canGo = [&](u8 kind) {
    const s32 player = kind == kMenuToPlayer1 ? 0 : 1;
    if ((kind == kMenuToPlayer2 && item.mId == kBoxPersonalB) || (kind == kMenuToPlayer1 && item.mId == kBoxPersonalA))
      return false;
    return canTake(item, player, setOf(player));
  };
  // With one active player and a shared stock he may hand an item to either character. Otherwise a
  // panel can only take for its own.
  if (mbSharedStock && mActiveCount <= 1) {
    add(kMenuToPlayer1, canGo(kMenuToPlayer1));
    add(kMenuToPlayer2, canGo(kMenuToPlayer2));
  } else {
    // Uses the panel's number and not the cursor's grid, so in this case the computer's or the
    // other player's inventory is never filled from here.
    const u8 own = panel.mIndex == 0 ? kMenuToPlayer1 : kMenuToPlayer2;
    add(own, canGo(own));
  }
  if (panel.mStockRight == 2) {
    add(kMenuSell, item.mCount > 0);
    if (item.mUpgradableMask) add(kMenuUpgrade, true);
  }
}

void uIdItemBox00::stepStockMenu(cItemBoxPanel& panel) { stepEntryMenu(panel, kStateStock); }

void uIdItemBox00::doStockMenu(cItemBoxPanel& panel, u8 kind) {
  const StockList& s = stockOf(panel);
  const s32 place = stockPlaceOf(panel);
  if (place >= 0 && (kind == kMenuSell || kind == kMenuUpgrade)) {
    if (!openShopPage(panel, kind == kMenuSell ? kStateSell : kStateUpgrade)) {
      playSe(kBoxSeRefused);
      return;
    }
    playSe(kBoxSeDecide);
    return;
  }
  if (place < 0 || (kind != kMenuToPlayer1 && kind != kMenuToPlayer2)) {
    playSe(kBoxSeRefused);
    return;
  }
  const s32 player = kind == kMenuToPlayer1 ? 0 : 1;
  const sNoxPad* pad = sNoxPad::get();
  sInfoMan* info = sInfoMan::get();
  const bool keyboard = pad && pad->getInputKind() == sNoxPad::kInputKeyboardMouse && panel.mPad == 0 && info &&
                        info->getLiveSystemInfo().mLive.mWord1 == 0;
  // Page 0 can be read directly because the menu opens only there. The item is taken by its place
  // in the save, since the list is sorted and without gaps.
  const s32 slot = takeFromStock(s.mEntry[0][place].mSourceIndex, player, keyboard, setOf(player));
  if (slot < 0) {
    playSe(kBoxSeRefused);
    return;
  }
  mbChanged = 1;
  reloadCopies();
  buildStockLists();
  // The take may have changed more than the slot returned, so the whole grid is sent; sendSlot()
  // drops it if the player is not this panel's own.
  for (s32 n = 0; n < kSlotNum; ++n) sendSlot(panel, player, n);
  playSe(kBoxSeTake);
  panel.mState = kStateStock;
}

// Asks whether to finish and then waits for the other player. Steps 0 to 2 are the question and
// its blink, 10 is both finished, 20 waits for the other one, and 40 goes back to the top menu.
void uIdItemBox00::stepFinish(cItemBoxPanel& panel) {
  sId* ids = sId::get();
  const bool mouse = ids && panel.mPad == 0;
  cItemBoxPanel& o = other(panel);
  switch (panel.mSubStep) {
    case 0:
      panel.mYesNo = 0;
      panel.mReady = kReadyAsking;
      panel.mSubStep = 1;
      return;
    case 1: {
      const s32 clicked = mouse ? ids->getClickReleaseId(0) : -1;
      if ((panel.mTrg & boxDecideMask()) || clicked == 0 || clicked == 1) {
        if (clicked >= 0) panel.mYesNo = clicked;
        resetMouse();
        playSe(panel.mYesNo == 0 ? kBoxSeYes : kBoxSeCancel);
        panel.mbBlink = 1;
        panel.mTimer = kBlinkSeconds;
        panel.mSubStep = 2;
        return;
      }
      if (panel.mTrg & boxCancelMask()) {
        resetMouse();
        playSe(kBoxSeCancel);
        panel.mSubStep = 40;
        return;
      }
      s32 choice = panel.mYesNo;
      if (panel.mTrg & uIdBase::kRight) choice = 1;
      if (panel.mTrg & uIdBase::kLeft) choice = 0;
      if (mouse) {
        const s32 pointed = ids->getPointedId(0);
        if (pointed == 0 || pointed == 1) choice = pointed;
      }
      if (choice != panel.mYesNo) {
        panel.mYesNo = choice;
        playSe(kBoxSeMenuMove);
      }
      return;
    }
    case 2:
      if (!boxCountDown(panel.mTimer)) return;
      panel.mbBlink = 0;
      if (panel.mYesNo != 0) {
        panel.mSubStep = 40;
        return;
      }
      // Without a second player there is nobody to wait for, and the panel is done at once.
      if (hasPlayer(o)) {
        sendAction(panel, cItemBoxRecord::kFinish);
        panel.mReady = kReadyFinished;
        if (o.mReady >= kReadyFinished) {
          panel.mSubStep = 10;
        } else {
          mFinishWait = kFinishWaitSeconds;
          panel.mSubStep = 20;
        }
      } else {
        panel.mReady = kReadyDone;
        panel.mState = kStateDone;
      }
      return;
    case 10:
      // The other player took his answer back in the meantime, so the wait starts again in full.
      if (o.mReady < kReadyFinished) {
        mFinishWait = kFinishWaitSeconds;
        panel.mSubStep = 20;
        return;
      }
      [[fallthrough]];
    case 20: {
      // Ends when the other has finished too, or in co-op when the time is up. Two players on one
      // machine have no time limit.
      if (o.mReady >= kReadyFinished || (boxCoop() && mFinishWait <= 0.0f)) {
        sendAction(panel, cItemBoxRecord::kDone);
        panel.mReady = kReadyDone;
        panel.mState = kStateDone;
        return;
      }
      if (panel.mSubStep == 10) return;
      const bool clicked = mouse && ids->getClickReleaseId(0) >= 0;
      if ((panel.mTrg & boxCancelMask()) || clicked) {
        resetMouse();
        // The partner is told, so that his machine puts this panel back to working and stops
        // counting it as finished.
        sendAction(panel, cItemBoxRecord::kWithdraw);
        panel.mSubStep = 40;
      }
      return;
    }
    case 40:
      // Back to the top menu, its window already shown.
      panel.mReady = kReadyWorking;
      panel.mState = kStateTopMenu;
      panel.mSubStep = 10;
      return;
    default:
      return;
  }
}

void uIdItemBox00::openNotice(cItemBoxPanel& panel) {
  // Only one state is kept, so a notice opened from within a notice would lose the way back to the
  // page.
  panel.mSavedState = panel.mState;
  panel.mSavedSubStep = panel.mSubStep;
  panel.mState = kStateNotice;
  panel.mSubStep = 0;
}

void uIdItemBox00::stepNotice(cItemBoxPanel& panel) {
  sId* ids = sId::get();
  switch (panel.mSubStep) {
    case 0:
      panel.mTimer = kNoticeSeconds;
      panel.mSubStep = 1;
      return;
    case 1:
      if (boxCountDown(panel.mTimer)) panel.mSubStep = 2;
      return;
    default: {
      const bool clicked = ids && panel.mPad == 0 && ids->getClickReleaseId(0) >= 0;
      // The box cannot be closed before its time is up. After that a cancel key, bit 0 or a click
      // from the keyboard's panel closes it.
      if (!(panel.mTrg & (boxCancelMask() | 0x1)) && !clicked) return;
      resetMouse();
      panel.mState = panel.mSavedState;
      panel.mSubStep = panel.mSavedSubStep;
      return;
    }
  }
}

// ---- Drawing

// The layout's nodes are placed with the move (the layout may be drawn while
// the screen draws, so draw() never touches them); the texts and frames are
// drawn into the screen's own draw context.
void uIdItemBox00::drawPanels() {
  // The order matters: the node pointers are renewed first, then everything is hidden, then the
  // nodes in use are shown again. A node that is not placed in this frame therefore vanishes by
  // itself.
  refreshNodes();
  hideAllSprites();
  // Every node fades in with the screen: the world colours of what shows
  // are made once it is all placed.
  setRootAlphaOnly(mScreenAlpha);
  if (mbInGameArea) showNode(mNodes.mpBack);
  showNode(mNodes.mpBase);
  if (!mDone && mRno != kRoutineOpen)
    for (const cItemBoxPanel& p : mPanel) placePanelNodes(p);
  calcShownPriColors();
}

// Whether a panel shows the grids and the stock window: in every state of
// its own but the done one; while no activity is the arranging one (the top
// menu, the finish) they stand slid aside in their sub-window.
// A shop page's window stands where the grids and the stock were.
bool uIdItemBox00::showsGrids(const cItemBoxPanel& panel) const {
  // Compares by range, so the shop's states must stay together, with buying first and details
  // last.
  const bool shopPage = panel.mState >= kStateBuy && panel.mState <= kStateDetails;
  return panel.mSlot >= 0 && !panel.mbRemote && panel.mState != kStateDone && !shopPage;
}

s32 uIdItemBox00::subWindowSlide(const cItemBoxPanel& panel, u8 activity) const {
  // Four activities have a timer; the mask keeps any other number inside the array.
  return s32(slideOffset(panel.mIndex, panel.mActivityTimer[activity & 3]));
}

s32 uIdItemBox00::gridLeft(const cItemBoxPanel& panel, s32 player) const {
  // The column is that of the player whose grid it is, but the slide is that of the panel showing
  // it, so both grids in one window move out together.
  return mPanelXNow[player & 1] + subWindowSlide(panel, kActivityArrange);
}

s32 uIdItemBox00::stockLeft(const cItemBoxPanel& panel) const {
  return mStockXNow[panel.mIndex] + subWindowSlide(panel, kActivityArrange);
}

s32 uIdItemBox00::menuX(const cItemBoxPanel& panel) const {
  return mPanelXNow[panel.mIndex] + kWindowOffset + subWindowSlide(panel, kActivityArrange);
}

// The arranging header splits over the two grids when the computer
// partner's grid shows beside the own one.
bool uIdItemBox00::splitsHeader(const cItemBoxPanel& panel) const {
  return showsGrids(panel) && !hasPlayer(other(panel)) && (panel.mActivity == kActivityArrange || panel.mActivity >= 4);
}

s32 uIdItemBox00::headerX(const cItemBoxPanel& panel, s32 grid) const {
  if (splitsHeader(panel))
    return gridLeft(panel, grid == 0 ? panel.mIndex : panel.mIndex ^ 1) + itemBoxGeometry::kGridColumns * kCellPitch / 2;
  return mPanelXNow[panel.mIndex] + kWindowOffset + subWindowSlide(panel, panel.mActivity < 4 ? panel.mActivity : 0);
}

// Shows a node at a point, its width scaled by sx (its colour the layout's).
void uIdItemBox00::placeNode(cSprite* sprite, s32 x, s32 y, f32 sx) {
  if (!sprite) return;
  sprite->mScale.x = sx;
  setNodePos(sprite, x, y);
}

void uIdItemBox00::refreshNodes() {
  const cLayoutSprite* layout = getLayout();
  // The pointers hold as long as the layout is the same, so the lookups by name run only after it
  // has changed.
  if (mNodes.mStamp.holds(layout)) return;
  NodeCache& c = mNodes;
  std::vector<cSprite*> pictures;
  // The old table's storage is taken over and used again below, so a new layout need not allocate
  // it afresh.
  pictures.swap(c.mPicture);
  c = NodeCache();
  c.mStamp.take(layout);
  // Without a layout the cache stays empty and the stamp records that; the picture table then has
  // size 0 and itemPicture() finds nothing.
  if (!layout) return;
  char name[24];
  auto find = [&](const char* prefix, s32 n) {
    // The number is written as three lower-case hex digits, so the decimal 465 below looks up
    // "menu_1d1".
    std::snprintf(name, sizeof name, "%s%03x", prefix, n);
    return findNode(name);
  };
  c.mpBack = findNode("haikei_000");
  c.mpBase = findNode("menu_00c");
  for (s32 n = 0; n < 2; ++n) {
    c.mpFrame[n] = find("haikei_", 1 + n);
    c.mpBlade[n] = find("blade_", n);
    // Panel 0's stock parts begin at number 0x40 and panel 1's at 0x50, above the 36 cells that
    // use the same prefix.
    for (s32 part = 0; part < 8; ++part) c.mpStockPart[n][part] = find("stock_", 0x40 + 0x10 * n + part);
  }
  for (s32 i = 0; i < 8; ++i) {
    c.mpHeader[i] = find("menu_", 465 + i);
    c.mpTop[i] = find("top_", i);
  }
  for (s32 i = 0; i < 36; ++i) {
    c.mpSlot[i] = find("slot_", i);
    c.mpStockCell[i] = find("stock_", i);
  }
  // The pictures are "item_" and three hex digits as the by-name lookup
  // writes them; the first of a name stands, as that lookup finds it.
  pictures.assign(NodeCache::kPictureNum, nullptr);
  for (u32 i = 0; i < layout->getSpriteNum(); ++i) {
    cSprite* sprite = layout->getSprite(s32(i));
    const ZeString::Body* body = sprite ? sprite->mName.getBody() : nullptr;
    // A name must be exactly five letters of prefix and three digits long; anything else, a name
    // with a suffix included, is passed over.
    if (!body || body->mLength != 8 || std::memcmp(body->text(), "item_", 5) != 0) continue;
    u32 code = 0;
    bool hex = true;
    for (s32 k = 5; k < 8 && hex; ++k) {
      const char d = body->text()[k];
      hex = (d >= '0' && d <= '9') || (d >= 'a' && d <= 'f');
      // Builds the number digit by digit: "item_01f" becomes 31. The value of a character that is
      // not a digit does no harm, as the result is used only if all three were.
      code = code << 4 | u32(d <= '9' ? d - '0' : d - 'a' + 10);
    }
    if (hex && !pictures[code]) pictures[code] = sprite;
  }
  c.mPicture.swap(pictures);
}

// The panel's frame behind its window, widened over the computer partner's
// grid where that stands beside the window; the blade on its outer edge
// fades with the slide's frame alpha.
void uIdItemBox00::placePanelFrame(const cItemBoxPanel& panel) {
  namespace geo = itemBoxGeometry;
  const s32 n = panel.mIndex;
  const s32 centre = mPanelXNow[n] + kWindowOffset;
  s32 left = centre - geo::kFrameWidth / 2, right = centre + geo::kFrameWidth / 2;
  if (showsGrids(panel) && !hasPlayer(other(panel))) {
    const s32 partnerLeft = gridLeft(panel, n ^ 1), partnerRight = partnerLeft + geo::kGridColumns * kCellPitch;
    // Widened only if the partner's grid touches the frame, so a grid that is still slid aside
    // does not stretch it.
    if (partnerLeft < right && partnerRight > left) {
      left = std::min(left, partnerLeft - geo::kFrameMargin);
      right = std::max(right, partnerRight + geo::kFrameMargin);
    }
  }
  // The node keeps its own width and is scaled to the new one around the middle: a frame half as
  // wide again gets 1.5.
  placeNode(mNodes.mpFrame[n], (left + right) / 2, geo::kFrameY, f32(right - left) / f32(geo::kFrameWidth));
  const s32 edge = n == 0 ? left - geo::kBladeWidth / 2 : right + geo::kBladeWidth / 2;
  setNodePosAlphaScaleXY(mNodes.mpBlade[n], edge, geo::kFrameY, mFrameAlpha, 1, 1);
}

// The nodes drawPanel draws beside: the frame, the headers, the top menu's
// entries and cursor, the stock window and the pictures of the cells that
// hold something, in the same states and places.
void uIdItemBox00::placePanelNodes(const cItemBoxPanel& panel) {
  namespace geo = itemBoxGeometry;
  const s32 n = panel.mIndex;
  if (panel.mSlot < 0) return;
  placePanelFrame(panel);
  const s32 x = mPanelXNow[n] + kWindowOffset;
  const bool split = splitsHeader(panel);
  for (s32 grid = 0; grid < (split ? 2 : 1); ++grid) {
    const cItemBoxPanel& owner = mPanel[grid == 0 ? n : n ^ 1];
    const u8 activity = owner.mActivity < 4 ? owner.mActivity : 0;
    // The eight headers are four for each player, so activity 2 of panel 1 is node 6. When the
    // header is split, the second one shows the other panel's activity, and both are narrowed to
    // the width of a grid.
    placeNode(mNodes.mpHeader[owner.mIndex * 4 + activity], headerX(panel, grid), kHeaderY,
              split ? f32(geo::kGridHeaderWidth) / f32(geo::kHeaderWidth) : 1.0f);
  }
  // A partner's panel shows his state line where the entries would be.
  if (panel.mState == kStateTopMenu && !panel.mbRemote) {
    for (s32 e = 0; e < 3; ++e) setNodePos(mNodes.mpTop[n * 3 + e], x, kTopMenuY[e]);
    // Off whenever the remaining time in sixteenths is odd: 0.2 s gives 3 and hides it, 0.15 s
    // gives 2 and shows it. drawPanel() uses the same rule, so bar and text blink together.
    const bool blinkOff = panel.mbBlink && (s32(panel.mTimer * 16.0f) & 1);
    if (!blinkOff) setNodePos(mNodes.mpTop[6 + n], x, kTopMenuY[std::min<u32>(panel.mTopChoice, 2)]);
  }
  if (!showsGrids(panel)) return;
  const bool bothGrids = !hasPlayer(other(panel));
  for (s32 grid = 0; grid < (bothGrids ? 2 : 1); ++grid) {
    const s32 player = grid == 0 ? n : n ^ 1;
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      const cShopItem& item = mItem[player][slot];
      if (isEmptyId(item.mId)) continue;
      const itemBoxGeometry::Point at = itemBoxGeometry::slotCentreAt(gridLeft(panel, player), slot);
      // The 36 nodes are two grids of nine for each panel: panel 1, partner's grid, slot 4 is 18 +
      // 9 + 4 = 31.
      showCellIcon(mNodes.mpSlot[n * 18 + grid * 9 + slot], item.mId, at.x, at.y, 255);
    }
  }
  // A shared stock is shown once: panel 0 places it if a player has that panel, otherwise panel 1
  // does.
  if (mbSharedStock && n == 1 && hasPlayer(mPanel[0])) return;
  const StockList& s = mStock[panel.mStockList & 1];
  const s32 sx = stockLeft(panel);
  cSprite* const* part = mNodes.mpStockPart[n];
  setNodePos(part[0], sx + kStockColumns * kCellPitch / 2, kStockY + kStockRows * kCellPitch / 2);
  // The page tabs, the arrows while more places lie above or below the
  // window, the scroll bar and its thumb at the window's scroll.
  for (s32 t = 0; t < 2; ++t) setNodePos(part[2 + t], sx + geo::kStockTabX[t], kStockY + geo::kStockTabY);
  const s32 barX = sx + geo::kStockBarX;
  if (s.mFirst > 0) setNodePos(part[4], barX, kStockY + geo::kStockArrowUpY);
  // The arrow goes by the filled entries, while scrolling itself is limited by all places, so the
  // window can still be moved after the arrow is gone.
  if (s.mFirst + kStockVisible < s.mCount[s.mPage & 1]) setNodePos(part[5], barX, kStockY + geo::kStockArrowDownY);
  setNodePos(part[6], barX, kStockY + geo::kStockBarTop + geo::kStockBarHeight / 2);
  setNodePos(part[7], barX, geo::stockThumbCentreY(s.mFirst));
  for (s32 cell = 0; cell < kStockVisible; ++cell) {
    const s32 place = s.mFirst + cell;
    if (place >= s.mCount[s.mPage & 1]) continue;
    const itemBoxGeometry::Point at = itemBoxGeometry::stockCellCentre(sx, cell);
    showCellIcon(mNodes.mpStockCell[n * kStockVisible + cell], s.mEntry[s.mPage & 1][place].mId, at.x, at.y, 255);
  }
}

// Whether the layout carries the cell node and the item's picture (else the
// icon mark is drawn in its place).
const cSprite* uIdItemBox00::itemPicture(u32 id) const {
  // The low twelve bits of the icon number are the three hex digits of the picture's name, which
  // makes them the index into the table.
  const u32 code = getIconImage(id) & 0xFFFu;
  return code < mNodes.mPicture.size() ? mNodes.mPicture[code] : nullptr;
}

bool uIdItemBox00::hasCellPicture(const cSprite* cell, u32 id) const {
  const cSprite* picture = itemPicture(id);
  // placePanelNodes() and drawPanel() both go by this answer, so a cell shows either the picture
  // or the drawn mark and never both.
  return cell && picture && picture->getTexture();
}

void uIdItemBox00::draw(cTrans* context) {
  uIdMenu::draw(context);
  if (mDone || mRno == kRoutineOpen) return;
  // Only renews the pointers if the layout has changed since the move, because drawPanel() looks
  // at the cell nodes to decide about the icons.
  refreshNodes();
  // Set only while the panels and the box are drawn, so that their texts go straight into this
  // context; it must be cleared again at the end.
  mDirectText = 1;
  for (const cItemBoxPanel& p : mPanel) drawPanel(p);
  if (mBoxKind != 0) drawMessageBox();
  mDirectText = 0;
}

// A cell's node carries the item's picture from the kit's sheet, at the
// picture's own size and colour; it is shown only while the cell holds
// something (every frame starts all hidden).
void uIdItemBox00::showCellIcon(cSprite* cell, u32 id, s32 x, s32 y, u8 alpha) {
  if (!hasCellPicture(cell, id)) return;
  const cSprite* picture = itemPicture(id);
  copyNodeImage(cell, picture);
  cell->setSprRect(picture->mSprRect);
  const u32 colour = picture->getColor();
  // Keeps the picture's three colour components and scales its own alpha by the one given; 255
  // leaves it as it is.
  const Colour tint{u8(colour), u8(colour >> 8), u8(colour >> 16), u8(u32(colour >> 24) * alpha / 255)};
  setNodeColor(cell, &tint);
  setNodePos(cell, x, y);
}

void uIdItemBox00::drawPanel(const cItemBoxPanel& panel) {
  const s32 n = panel.mIndex;
  const bool shown = panel.mSlot >= 0;
  // The computer partner's grid shows inside the other panel's window.
  if (!shown) return;
  const u8 alpha = mScreenAlpha;
  const Colour white = boxColour((kEntryColour & 0x00FFFFFFu) | u32(alpha) << 24);
  const Colour grey = boxColour(0x00808080u | u32(alpha) << 24);
  const Colour cursorColour = boxColour(0x0000C0FFu | u32(alpha) << 24);
  // Cell backgrounds behind the icons and counts.
  const Colour cellColour = boxColour(0x00303030u | u32(alpha * 3 / 4) << 24);
  const Colour sourceColour = boxColour(0x00A06000u | u32(alpha) << 24);
  // The panel's windows are centred on its grid.
  const s32 x = mPanelXNow[n] + kWindowOffset;
  // The headers: the activity's name (arranging while none), over each grid
  // when the computer partner's grid shows beside the own one.
  const bool bothGrids = showsGrids(panel) && !hasPlayer(other(panel));
  for (s32 grid = 0; grid < (splitsHeader(panel) ? 2 : 1); ++grid) {
    const cItemBoxPanel& owner = mPanel[grid == 0 ? n : n ^ 1];
    const u8 activity = owner.mActivity < 4 ? owner.mActivity : 0;
    // A player without the full right sees a text of his own for arranging, in the header as well
    // as in the top menu.
    const s32 header =
        activity == kActivityArrange && owner.mStockRight != 2 ? kBoxArrangeAlone : kBoxHeaderText[activity];
    drawMessageCenteredXY(splitsHeader(panel) ? 28 : 32, headerX(panel, grid), kHeaderY, &white, header,
                          kBoxTextLayer);
  }
  if (panel.mbRemote) {
    // The partner's state window: what he does, or that he waits.
    const s32 text = panel.mReady >= kReadyFinished ? kBoxWaitText : panel.mPartnerNotice ? panel.mPartnerNotice : kBoxPartnerText;
    drawMessageCentered(32, x, kTopMenuY[1], &white, text, kBoxTextLayer);
    return;
  }
  if (panel.mState == kStateDone) {
    drawMessageCentered(32, x, kTopMenuY[1], &white, kBoxWaitText, kBoxTextLayer);
    return;
  }
  if (panel.mState == kStateTopMenu) {
    for (s32 e = 0; e < 3; ++e) {
      const u32 word = topEntryWord(panel.mReady, panel.mStockRight, e, panel.mTopChoice);
      const bool shopOff = e == 1 && panel.mStockRight != 2;
      if (panel.mbBlink && e == panel.mTopChoice && (s32(panel.mTimer * 16.0f) & 1)) continue;
      const u8 a = u8(u32(word >> 24) * alpha / 255);
      // The shop entry that cannot be chosen is kept at an alpha of at least 0x40, so it stays
      // faintly visible; all others use the computed value.
      const Colour c = boxColour((word & 0x00FFFFFFu) | u32(std::max<u8>(a, shopOff ? 0x40 : a)) << 24);
      const s32 text = e == 0 && panel.mStockRight != 2 ? kBoxArrangeAlone : kBoxTopText[e];
      drawMessageCenteredXY(kTopMenuSize, x, kTopMenuY[e], &c, text, kBoxTextLayer);
    }
  }
  if (panel.mState == kStateFinish) {
    drawMessageCentered(kTopMenuSize, x, kTopMenuY[0], &white, kBoxTopText[2], kBoxTextLayer);
    if (panel.mReady >= kReadyFinished) {
      drawMessageCentered(32, x, kTopMenuY[1], &white, kBoxWaitText, kBoxTextLayer);
      // The seconds are cut, not rounded: 12.9 shows as 12.
      if (boxCoop()) drawNumberCentered(32, x, kTopMenuY[2], &white, s32(mFinishWait), kBoxTextLayer);
    } else {
      // Where the finish map's yes and no stand.
      drawMessageCenteredXY(kTopMenuSize, x - kYesNoApart, kYesNoY, panel.mYesNo == 0 ? &cursorColour : &white,
                            kBoxYesText, kBoxTextLayer);
      drawMessageCenteredXY(kTopMenuSize, x + kYesNoApart, kYesNoY, panel.mYesNo == 1 ? &cursorColour : &white,
                            kBoxNoText, kBoxTextLayer);
    }
  }
  if (panel.mState >= kStateBuy && panel.mState <= kStateDetails) {
    drawShopPage(panel);
    return;
  }
  // The grids: the panel's own and, beside it, the computer partner's.
  // The computer partner's grid stands where his own panel would stand.
  for (s32 grid = 0; grid < (bothGrids ? 2 : 1); ++grid) {
    const s32 player = grid == 0 ? n : n ^ 1;
    const s32 left = gridLeft(panel, player);
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      const itemBoxGeometry::Point at = itemBoxGeometry::slotCentreAt(left, slot);
      // The geometry gives centres, while the squares and texts are placed from the top left
      // corner.
      const s32 cx = at.x - kBoxCell / 2, cy = at.y - kBoxCell / 2;
      const bool cursor = (panel.mState == kStateGrid || panel.mState == kStateMove || panel.mState == kStateCombine ||
                           panel.mState == kStateSlotMenu) &&
                          panel.mGrid == grid && panel.mSlot == slot;
      // Two conditions are needed: the pending mark and one of the two moving states, so the
      // colour cannot stay on after the move. Under the cursor the cursor's colour wins.
      const bool source = panel.mbMovePending && panel.mMoveGrid == grid && panel.mMoveSlot == slot &&
                          (panel.mState == kStateMove || panel.mState == kStateCombine);
      drawRect(cx + 2, cy + 2, kBoxCell - 4, kBoxCell - 4, cursor ? &cursorColour : source ? &sourceColour : &cellColour,
               kBoxCellLayer);
      const cShopItem& item = mItem[player][slot];
      if (isEmptyId(item.mId)) continue;
      if (!hasCellPicture(mNodes.mpSlot[n * 18 + grid * 9 + slot], item.mId))
        drawItemIconCenteredXY(40, cx + kBoxCell / 2, cy + kBoxCell / 2 - 6, &white, item.mId, kBoxTextLayer, false);
      if (item.isEquipped()) drawText(20, cx + 6, cy + 4, &white, "E", kBoxTextLayer);
      if (item.mId == kBoxCountless) continue;
      const s32 capacity = getSlotCapacity(item.mId, item.mLevel[2]);
      // Three cases: nothing left, full for this item at its current level, and everything
      // between, which stays white.
      const Colour count = boxColour(item.mCount <= 0    ? (0xFFFF0000u & 0x00FFFFFFu) | u32(alpha) << 24
                                    : item.mCount >= capacity ? (0xFF00FF00u & 0x00FFFFFFu) | u32(alpha) << 24
                                                              : white.word());
      if (item.mId == kBoxPersonalA || item.mId == kBoxPersonalB)
        drawTextRight(24, cx + kBoxCell - 6, cy + kBoxCell - 26, &count, "`", kBoxTextLayer);
      else
        drawNumberRight(24, cx + kBoxCell - 6, cy + kBoxCell - 26, &count, item.mCount, kBoxTextLayer);
    }
  }
  // The slot and stock menus beside the cursor.
  if (panel.mState == kStateSlotMenu || panel.mState == kStateStockMenu) {
    // Indexed by the kind of the entry, so it has to follow the order of the menu kinds. The -1
    // stands for a kind neither menu adds, and kinds above 8 use the last text.
    static constexpr s32 kMenuText[] = {363, 361, 362, 385, -1, 383, 384, 1030, 1031};
    // Rows where the slot and stock menu maps have them, over the grid.
    const s32 top = panel.mState == kStateSlotMenu ? kSlotMenuY : kStockMenuY;
    const s32 x = menuX(panel);
    for (s32 e = 0; e < panel.mMenuCount; ++e) {
      const u8 kind = panel.mMenu[e];
      s32 text = kMenuText[std::min<u32>(kind, 8)];
      // The two character texts appear only when one player can choose between both. A panel that
      // can only take for itself gets the other text.
      if ((kind == kMenuToPlayer1 || kind == kMenuToPlayer2) && !(mbSharedStock && mActiveCount <= 1))
        text = kBoxArrangeAlone;
      const bool enabled = panel.mMenuEnabled >> e & 1;
      // The cursor's colour comes first, so a disabled entry under the cursor does not look grey;
      // stepEntryMenu() still refuses it.
      const Colour& c = e == panel.mMenuCursor ? cursorColour : enabled ? white : grey;
      drawRect(x - kMenuRowWidth / 2, top + e * kMenuRowPitch - kMenuRowPitch / 2 + 2, kMenuRowWidth, kMenuRowPitch - 4,
               &cellColour, kBoxCellLayer);
      drawMessageCenteredXY(28, x, top + e * kMenuRowPitch, &c, text, kBoxTextLayer);
    }
  }
  // The stock window.
  const StockList& s = mStock[panel.mStockList & 1];
  // The same rule as in placePanelNodes(): the texts and counts must be left out wherever the
  // window's nodes are.
  if (mbSharedStock && n == 1 && hasPlayer(mPanel[0])) return;
  const s32 sx = stockLeft(panel), sy = kStockY;
  for (s32 page = 0; page < 2; ++page)
    drawMessageCenteredXY(24, sx + itemBoxGeometry::kStockTabX[page], sy + itemBoxGeometry::kStockTabY,
                          s.mPage == page ? &white : &grey, kBoxPageTabText[page], kBoxTextLayer);
  for (s32 cell = 0; cell < kStockVisible; ++cell) {
    const itemBoxGeometry::Point at = itemBoxGeometry::stockCellCentre(sx, cell);
    const s32 cx = at.x - kBoxCell / 2, cy = at.y - kBoxCell / 2;
    const bool cursor = (panel.mState == kStateStock || panel.mState == kStateStockMenu) && panel.mStockCursor == cell;
    drawRect(cx + 2, cy + 2, kBoxCell - 4, kBoxCell - 4, cursor ? &cursorColour : &cellColour, kBoxCellLayer);
    const s32 place = s.mFirst + cell;
    // The square is already drawn, so empty cells show as empty places to which the cursor can
    // still go.
    if (place >= s.mCount[s.mPage & 1]) continue;
    const cShopItem& item = s.mEntry[s.mPage & 1][place];
    if (!hasCellPicture(mNodes.mpStockCell[n * kStockVisible + cell], item.mId))
      drawItemIconCenteredXY(40, cx + kBoxCell / 2, cy + kBoxCell / 2 - 6, &white, item.mId, kBoxTextLayer, false);
    drawNumberRight(24, cx + kBoxCell - 6, cy + kBoxCell - 26, &white, item.mCount, kBoxTextLayer);
  }
  (void)kBoxHelpNode;
}
