// The item box between chapters: the two players arrange their inventories,
// the item stock and the shop. The screen's session words, and the rules by
// which it shows and changes inventories and stock (uIdItemBoxStock.cpp):
// the order of items, kinds and capacities, where a new item lands, the
// combine rules, the grid cursor table, the stock order and the write-back.
#pragma once

#include <vector>

#include "core/unit/cUnitHandle.h"
#include "game/interface/base/cLayoutNodeStamp.h"
#include "game/interface/screen/ItemBoxGeometry.h"
#include "game/interface/screen/uIdShop.h"

class cResource;
class sId;
class u3dId;
class uIdItemBoxReceiver;
struct cItemBoxRecord;

class uIdItemBox00 : public uIdShop {
  ZE_DTI_DECLARE(uIdItemBox00)
public:
  static constexpr s32 kSlotNum = 9;     // inventory slots shown per player
  static constexpr s32 kEquipRange = 12; // entries whose equip word the write-back settles
  static constexpr u32 kOrderRows = 105;
  static constexpr u32 kUnknownImage = 148;
  static constexpr u32 kLauncherKind = 268;

  // Whether the inventories changed (the start-up flow saves on it).
  bool hasChanged() const { return mbChanged != 0 || changed != 0; }
  u8 mbChanged = 0;
  // The two session-change bytes the chapter controller reads.
  u8 mConfirm[2] = {};
  // The menu base's cancel byte.
  s32 mExitCode = 0;
  // A member found with both slots taken has heard there is no room (once a
  // screen; the session's watch goes on looking).
  u8 mbToldFull = 0;

  // One row of the order table: the sort order of every list, the icon image
  // number ("item_%03x"), the sell unit (1 one at a time, 999 a quantity),
  // whether the slot menu offers "combine" and whether the item stacks.
  struct OrderRow {
    u16 mId;
    u16 mImage;
    u16 mSellUnit;
    bool mbCombine;
    bool mbStack;
  };
  static const OrderRow kOrderTable[kOrderRows];
  // The row of an id; 0 when it has none.
  static s32 findOrderIndex(u32 id);
  static u32 getIconImage(u32 id);
  static bool isStacking(u32 id);
  static bool isEmptyId(u32 id) { return id == 0 || id == 256; }
  // Ids 293-295 and 313-315 (the launcher and its loaded forms) are one kind.
  static u32 kindOf(u32 id);
  static bool isSameKind(u32 a, u32 b) { return kindOf(a) == kindOf(b); }
  // Capacity of an inventory slot: 0 for the items without a count (290,
  // 1537, 1542), else the shop's maximum at the capacity level.
  static s32 getSlotCapacity(u32 id, u32 capacityLevel);
  // The free slot a new item goes to by the item's slot preference (slots 0-8
  // in order with keyboard input and slot-order word 0); -1 when none.
  static s32 findFreeSlot(const u32 (&ids)[kSlotNum], u32 id, bool keyboardOrder);

  // The combine rules on two slots. Merged moves what fits into the
  // destination; a recipe empties the source and gives the destination the
  // new id. The slots change only when the answer is not kCombineNone.
  enum CombineResult : u8 { kCombineNone, kCombineMerged, kCombineRecipe };
  struct CombineSlot {
    u32 mId = 0;
    s32 mCount = 0;
    s32 mCapacity = 0;
  };
  static CombineResult combine(CombineSlot& source, CombineSlot& destination);

  // The grid cursor: from a slot of grid 0 or 1 in a direction, where it
  // goes. Crossing into the other grid happens only when `canCross` (the
  // other panel has neither pad nor network player) and on a press; leaving
  // downwards from the bottom row goes to the stock view (mbToStock, the
  // slot unchanged: the stock cursor's start is the panel's).
  enum Direction : u8 { kRight, kLeft, kDown, kUp };
  struct GridStep {
    s32 mGrid;
    s32 mSlot;
    bool mbToStock;
  };
  static GridStep stepGridCursor(s32 grid, s32 slot, Direction direction, bool canCross, bool pressed);

  // Stock page order: order index ascending, the larger count first.
  static bool isStockBefore(const cShopItem& a, const cShopItem& b);
  // The write-back of one player's entries: slot numbers 0-8 by index and,
  // when nothing is equipped, the item first in order equipped (entry 11
  // when it cannot be). True when an entry changed.
  static bool settleInventory(cPlayerInfo::Item (&entries)[cPlayerInfo::kItemNum]);

  // ---- Inventory and stock of the live user (uIdItemBoxStock.cpp); a
  // player's nine slots of inventory set 0 or 1.
  // Whether the player can take the record: a stacking id into a slot of
  // its kind with room or a free slot; another id only when the player
  // does not hold its kind yet and a slot is free.
  static bool canTake(const cShopItem& record, s32 player, s32 set = 0);
  // Puts a slot into the stock (test only with `apply` false); the slot
  // keeps what did not fit, and empties when everything went in.
  static bool putSlotIntoStock(s32 player, s32 slot, bool apply, s32 set = 0);
  // Takes a stock entry into the player's slots: a stacking id fills the
  // slots of its kind first, then a free slot; another id goes whole into a
  // free slot. Answers the last slot written, -1 when refused.
  static s32 takeFromStock(s32 index, s32 player, bool keyboardOrder, s32 set = 0);

  // Swaps two slots (of one player or of the two): the whole entries change
  // places but for their slot numbers. Between the players the swap is
  // refused for the one-of items 271 and 277, and when an item would come to
  // a player who already holds its kind; it clears both equip words.
  static bool swapSlots(s32 playerA, s32 slotA, s32 playerB, s32 slotB, s32 set = 0);

  // Handing a slot to the other player: what can go (`hand` gets the slot's
  // record with the amount that fits; false when nothing does), and the
  // delivery of a hand buffer into a player's slots (a stacking id fills
  // the slots of its kind first; the rest takes a free slot unequipped).
  // The delivery answers what stays in the hand (its id cleared at 0).
  static bool prepareGive(s32 player, s32 slot, s32 toPlayer, cShopItem& hand, s32 set = 0);
  static s32 deliverHand(cShopItem& hand, s32 player, bool keyboardOrder, s32 set = 0);
  // Both: the slot gives to the hand (a stack keeps the rest) and the hand
  // goes into the other player's slots; false (nothing changed) when
  // refused. What could not be delivered stays in `hand`.
  static bool giveSlot(s32 player, s32 slot, s32 toPlayer, bool keyboardOrder, cShopItem& hand, s32 set = 0);

  // ---- The shop pages' operations on the live user's records
  // (uIdItemBoxShop.cpp). Money stays within 0 and the shop's cap.
  enum ShopResult : u8 {
    kShopDone,
    kShopStockFull,   // the stock cannot take one pack
    kShopNoMoney,
    kShopNotYet,      // the level needs more progress
    kShopAtMaximum,   // the kind is at its table's top level
    kShopRefused,     // nothing to do it to
  };
  // One purchase: the pack that goes into the stock, and the price of the
  // buy list (the base price, times the pack for the ids sold in packs).
  static s32 getPackSize(u32 id);
  static s32 getBuyPrice(u32 id);
  // Buys a pack into the stock; a pack that only partly fits costs only
  // what went in. `paid` (optional) gets the money taken.
  static ShopResult buyItem(u32 id, s32* paid = nullptr);
  // Sells `quantity` of an inventory slot (0: the whole slot at one unit's
  // price) and answers the money earned. A loaded weapon leaves its
  // ammunition: in the slot up to its stack, the rest into the stock, what
  // the stock cannot take sold at a tenth of its price.
  static s32 sellInventorySlot(s32 player, s32 slot, s32 quantity);
  // The same for a stock entry; the entry empties at 0, a loaded weapon's
  // rounds go into the stock.
  static s32 sellStockEntry(s32 index, s32 quantity);
  // Raises one upgrade kind of an inventory slot or a stock entry by a
  // level and pays for it; the capacity kind refills the weapon.
  static ShopResult upgradeInventorySlot(s32 player, s32 slot, u32 kind, s32* paid = nullptr);
  static ShopResult upgradeStockEntry(s32 index, u32 kind, s32* paid = nullptr);
  // After an upgrade: the weapon's complete marks when every kind is at
  // its top, and the bonus item it unlocks. True when anything was set.
  static bool checkUpgradeComplete(const cShopItem& record);
  // Whether one pack of a buyable could be bought now (kShopDone), or why
  // not; nothing changes.
  static ShopResult checkBuy(u32 id);
  // Sells `quantity` of treasure entry `index` (its list count lowers; the
  // entry stays listed at 0) and answers the money earned; all treasures at
  // once, answering the money.
  static s32 sellTreasure(s32 index, s32 quantity);
  static s32 sellAllTreasures();
  // ---- The screen (uIdItemBox00.cpp): two panels side by side, panel n
  // for player slot n, each run by a local pad, by the network partner
  // (through the records he sends) or by nobody (the computer partner).
  static constexpr u32 kBoxLayoutSlot = 57, kBoxRootPri = 96;
  static constexpr const char* kBoxLayoutPath = "id\\jpn\\itembox\\itembox_360";
  static constexpr f32 kWindowSeconds = 0.26f, kBlinkSeconds = 0.25f, kScreenFadeSeconds = 0.25f;
  static constexpr f32 kFinishWaitSeconds = 60.99f, kCloseSeconds = 0.5f, kNoticeSeconds = 0.25f;
  static constexpr s32 kEaseSamples = 64;
  // Geometry (ItemBoxGeometry.h, shared with the demo kit): panel x is the
  // left edge of its grid, its windows are centred on kWindowX.
  static constexpr const s32 (&kPanelX)[2] = itemBoxGeometry::kGridX;
  static constexpr s32 kPanelY = itemBoxGeometry::kGridY, kCellPitch = itemBoxGeometry::kCellPitch;
  static constexpr s32 kWindowOffset = itemBoxGeometry::kWindowX[0] - itemBoxGeometry::kGridX[0];
  static constexpr const s32 (&kStockX)[2] = itemBoxGeometry::kStockX;
  static constexpr s32 kStockY = itemBoxGeometry::kStockY, kSharedStockX = itemBoxGeometry::kSharedStockX;
  static constexpr const s32 (&kTopMenuY)[3] = itemBoxGeometry::kTopMenuY;
  static constexpr s32 kTopMenuSize = 40;
  static constexpr u32 kEntryColour = 0xFFFFFFFFu, kEntryGreyColour = 0xFF2F2F2Fu, kEntryCursorColour = 0xFF00C0FFu;
  static constexpr s32 kStockRows = 3, kStockColumns = 6, kStockVisible = 18;
  static constexpr s32 kStockListNum = 2, kStockPageNum = 2, kStockPlaces = 54;
  // Panel input bits besides the directions, decide and cancel.
  static constexpr u32 kBitSell = 0x100, kBitUpgrade = 0x200, kBitPagePrev = 0x400, kBitPageNext = 0x800,
                       kBitDetails = 0x1000, kBitMove = 0x8000;
  // The keyboard's keys for them (virtual-key codes).
  static constexpr s32 kKeySell = 67, kKeyUpgrade = 86, kKeyPagePrev = 73, kKeyPageNext = 84, kKeyTab = 9,
                       kKeyDetails = 88, kKeyMove = 90;
  enum PanelState : u8 {
    kStateTopMenu, kStateGrid, kStateSlotMenu, kStateMove, kStateCombine, kStateStock, kStateStockMenu,
    kStateBuy, kStateSell, kStateSellAll, kStateUpgrade, kStateDetails, kStateFinish, kStateNotice, kStateDone,
    kStateNum
  };
  enum Ready : u8 { kReadyWorking, kReadyInStock, kReadyAsking, kReadyFinished, kReadyDone };
  enum Activity : u8 { kActivityArrange, kActivityShop, kActivitySell, kActivityUpgrade, kActivityNone = 255 };
  // Entries of the slot and stock menus.
  enum MenuKind : u8 {
    kMenuToStock, kMenuMove, kMenuCombine, kMenuGive, kMenuUnused4, kMenuSell, kMenuUpgrade, kMenuToPlayer1,
    kMenuToPlayer2
  };
  // Screen routines (mRno).
  enum Routine : u8 {
    kRoutineOpen = 0, kRoutineFade = 1, kRoutineRun = 2, kRoutineClose = 3, kRoutineEnded = 4,
    kRoutineSessionNotice = 10, kRoutineDropNotice = 20, kRoutineDropBack = 30, kRoutineDropJoin = 40
  };
  static constexpr s32 kMenuMax = 8;

  struct cItemBoxPanel {
    u8 mState = kStateGrid;
    u8 mSubStep = 0;
    u8 mIndex = 0;
    s32 mPad = -1;
    u8 mbSignedIn = 0;
    u8 mbRemote = 0;
    u32 mTrg = 0, mRep = 0, mOn = 0;
    f32 mTimer = 0;
    u8 mActivity = kActivityNone;
    u8 mTopChoice = 0;
    u8 mStockRight = 1;
    u8 mReady = kReadyWorking;
    u8 mbFromStock = 0;
    s32 mMenuCount = 0;
    s32 mMenuCursor = 0;
    u8 mMenu[kMenuMax] = {};
    u8 mMenuEnabled = 0;
    u8 mHelp = 0;
    u8 mbMovePending = 0;
    u8 mbMoveCombine = 0;
    s32 mMoveGrid = 0, mMoveSlot = 0;
    s32 mGrid = 0;
    s32 mSlot = -1;  // -1: the panel is not in use
    s32 mStockList = 0;
    s32 mStockCursor = 0;
    u8 mbWindowIn = 0;
    f32 mWindowTimer = 0;
    s32 mYesNo = 0;
    u8 mbBlink = 0;
    s32 mMoney = 0;
    cShopItem mSelected;
    // The notice's saved state and sub-step.
    u8 mSavedState = 0, mSavedSubStep = 0;
    // The sub-window timers of the four activities (slide animation).
    f32 mActivityTimer[4] = {};
    // The partner's notice after his purchase, sale or upgrade (0 none).
    s32 mPartnerNotice = 0;
    u16 mPartnerItem = 0;
    f32 mPartnerNoticeTimer = 0;
    // The shop pages (uIdItemBoxShopPages.cpp): the buy list, five rows of
    // it visible; the sell quantity and its maximum; the upgrade page's
    // kinds; where the selected record came from (an inventory slot of
    // mSelPlayer, or stock entry or treasure mSelIndex of page mSelPage);
    // its fade while it goes, the preview's yaw and the page's timer.
    s32 mBuyCount = 0, mBuyFirst = 0, mBuyCursor = 0;
    u8 mbBuyNew = 0;
    cShopItem mBuy[kBuyableRows];
    s32 mSellQuantity = 0, mSellMax = 0;
    s32 mUpgradeCursor = 0, mUpgradeCount = 0;
    u8 mUpgradeKind[kMenuMax] = {};
    s32 mSelPlayer = 0, mSelSlot = 0, mSelIndex = -1, mSelPage = 0;
    u8 mSelectedAlpha = 255;
    f32 mPreviewYaw = 0;
    s32 mPreviewDragX = -1;  // the mouse's last x while it turns the preview
    f32 mPageTimer = 0;
  };
  struct StockList {
    cShopItem mEntry[kStockPageNum][kStockPlaces];
    s32 mCount[kStockPageNum] = {};
    s32 mPage = 0;
    s32 mFirst = 0;  // first visible place, a multiple of 6 (0-36)
    u8 mbNew = 0;
    u8 mInspectMask = 0;
  };

  uIdItemBox00();
  ~uIdItemBox00() override;
  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  // A partner's record (28 bytes as sent): applied when it passes every check.
  void receiveRecord(u8 member, const u8* payload, u32 size);
  // The ease table's value at f (0-1): the cumulative sum of 64 samples of
  // exp(-x^2 / 2), x = (i - 32) / 9, over its total; 0 below, 1 above.
  static f32 ease(f32 f);
  // The slide of one panel at a window timer: 640 x E(t / 0.26) - 640 for
  // panel 0, 640 - that for panel 1.
  static f32 slideOffset(s32 panel, f32 timer);
  // Panel x from the sum of the two main offsets.
  static s32 panelX(s32 panel, f32 sum);
  static s32 sharedStockX(f32 sum);
  static u8 frameAlpha(f32 offset0, f32 offset1);
  // The colour word of top-menu entry `entry`: white, grey once the panel
  // asks to finish or later; the shop entry without the stock right keeps
  // only the word's top two bytes; the chosen entry takes the cursor colour.
  static u32 topEntryWord(u8 ready, u8 stockRight, s32 entry, s32 chosen);
  // Where a panel draws its arranging sub-window (which slides aside while
  // the activity is another or none): the x offset of an activity's
  // sub-window, the left edge of a player's grid and of the stock window.
  s32 subWindowSlide(const cItemBoxPanel& panel, u8 activity) const;
  s32 gridLeft(const cItemBoxPanel& panel, s32 player) const;
  s32 stockLeft(const cItemBoxPanel& panel) const;
  // The id maps of a panel state in request slots 0 and 1 (0 none).
  static s32 getStateMap(u8 state, s32 panel, bool coop, s32 slot);

  // The inventories and stock lists the screen shows.
  void reloadCopies();
  void reloadCopy(s32 player);
  void buildStockLists();
  // The stock list of a panel (shared: list 0).
  StockList& stockOf(const cItemBoxPanel& panel) { return mStock[panel.mStockList & 1]; }
  // The places' source entry under a panel's stock cursor (-1 none).
  s32 stockPlaceOf(const cItemBoxPanel& panel) const;
  // Writes both inventories back (slot numbers, the equipped item) and the money.
  void writeBack();

  cItemBoxPanel mPanel[2];
  s32 mActiveCount = 0;
  u8 mbSharedStock = 0;
  u8 mbInGameArea = 0;
  cShopItem mItem[2][kSlotNum];
  cShopItem mHand[2];
  StockList mStock[kStockListNum];
  f32 mFinishWait = kFinishWaitSeconds;
  f32 mScreenTimer = 0;
  u8 mScreenAlpha = 0;
  f32 mCloseTimer = 0;
  s32 mNoticeStep = 0;
  f32 mNoticeTimer = 0;
  // A drop-in notice's key pressed while its wait runs, taken at its end.
  u8 mbNoticeKeyKept = 0;
  s32 mPanelXNow[2] = {kPanelX[0], kPanelX[1]};
  s32 mStockXNow[2] = {kStockX[0], kStockX[1]};
  u8 mFrameAlpha = 0;
  // Every action sent to the partner, in order (the last one kept whole).
  u32 mSentCount = 0;
  // The mouse: the scroll bar's drag (on while the button holds the thumb,
  // with the pointer's y of the last row moved), the grid entry the button
  // went down on (-1 none) and whether a drag from it is moving the slot.
  u8 mbDragScroll = 0;
  s32 mDragY = 0;
  s32 mLastClicked = -1;
  u8 mbMousePicked = 0;

  // ---- The 3D preview of the details window (uIdItemBoxShopPages.cpp):
  // per panel a model unit on its stand ("id\jpn\cockpit\QdSSBox", panel
  // 1's "QdSSBox2") turning by the panel's yaw, rendering into its picture,
  // and the item's own model once the tree has it (held by one reference).
  static constexpr const char* kPreviewStandPath[2] = {"id\\jpn\\cockpit\\QdSSBox", "id\\jpn\\cockpit\\QdSSBox2"};
  static constexpr const char* kPreviewTargetPath[2] = {"id\\jpn\\itembox\\itembox_preview0",
                                                         "id\\jpn\\itembox\\itembox_preview1"};
  static constexpr s32 kPreviewLine = 27;
  static constexpr u32 kOwnedUnitFlag = 0x2000;
  static constexpr f32 kPreviewPartScale[2] = {0.6f, 1.2f};
  // The model path of an item's preview ("" when it has none): weapons
  // under "pawn\wp", the rest under "pawn\it", by kind and row.
  static bool getPreviewModelPath(u32 id, char* path, u32 size);
  u3dId* getPreview(s32 panel) const;
  cUnitHandle mPreview[2];
  cResource* mpPreviewModel[2] = {};
  u16 mPreviewShown[2] = {};
  f32 mPreviewBaseYaw[2] = {};

private:
  void construct();
  void stepPanel(cItemBoxPanel& panel);
  void runState(cItemBoxPanel& panel);
  void stepTopMenu(cItemBoxPanel& panel);
  void stepGrid(cItemBoxPanel& panel);
  void stepSlotMenu(cItemBoxPanel& panel);
  void stepEntryMenu(cItemBoxPanel& panel, u8 backState);
  void stepMoveSlot(cItemBoxPanel& panel);
  void stepStock(cItemBoxPanel& panel);
  void stepStockMenu(cItemBoxPanel& panel);
  void stepFinish(cItemBoxPanel& panel);
  void stepNotice(cItemBoxPanel& panel);
  void stepLeftPartner(s32 n);
  bool checkSessionNotice();
  void stepSessionNotice();
  // The drop-in exchange: a member joining or leaving while the box is
  // open. True when a notice starts (nothing else runs that frame).
  bool checkDropIn();
  void stepDropNotice();
  // The first slot of the session's slot mask goes back to its local
  // settings; the mask is cleared and the exchange looks for a member again.
  void restoreSlotSettings();
  // The user's presence after the joined member left: alone again.
  void showPlayingAlone();
  void stepSlide();
  void enterStock(cItemBoxPanel& panel, s32 cursor);
  // Scrolls a panel's stock window by rows within its 54 places; a panel
  // inspecting an entry of the same list keeps its cursor on that entry.
  // False when the window stays.
  bool scrollStock(cItemBoxPanel& panel, s32 rows);
  // The stock window's mouse: the wheel, the arrows, the bar and its thumb.
  // True when it took the frame's input.
  bool stepStockScroll(cItemBoxPanel& panel);
  // A slot dragged with the mouse, at the release: onto a slot it moves or
  // combines as a decide there, over the stock window it goes into the
  // stock, elsewhere the move is cancelled.
  void dropDraggedSlot(cItemBoxPanel& panel);
  // Puts a slot into the stock (65 when it cannot go).
  bool moveSlotToStock(cItemBoxPanel& panel, s32 player, s32 slot);
  void enterGridFromMenu(cItemBoxPanel& panel);
  void openNotice(cItemBoxPanel& panel);
  void buildSlotMenu(cItemBoxPanel& panel);
  void buildStockMenu(cItemBoxPanel& panel);
  void doSlotMenu(cItemBoxPanel& panel, u8 kind);
  void doStockMenu(cItemBoxPanel& panel, u8 kind);
  cItemBoxPanel& other(const cItemBoxPanel& panel) { return mPanel[panel.mIndex ^ 1]; }
  const cItemBoxPanel& other(const cItemBoxPanel& panel) const { return mPanel[panel.mIndex ^ 1]; }
  bool hasPlayer(const cItemBoxPanel& panel) const { return panel.mPad >= 0 || panel.mbRemote; }
  s32 setOf(s32 player) const { return mPanel[player & 1].mbRemote ? 1 : 0; }
  bool keyOn(const cItemBoxPanel& panel, s32 key) const;
  void resetMouse();
  void setMaps(const cItemBoxPanel& panel);
  // A grid entry (0-8 the own grid, 9-17 the other) hit in the way the query
  // asks, from the grid map's slot and its spare slot; -1 none.
  s32 gridHit(s32 slot, s32 (sId::*query)(s32) const) const;
  void sendActivity(cItemBoxPanel& panel, u8 activity);
  void sendSlot(const cItemBoxPanel& panel, s32 player, s32 slot);
  void sendAction(const cItemBoxPanel& panel, u8 action, u8 slotA = 255, u8 slotB = 255,
                  const cShopItem* item0 = nullptr, const cShopItem* item1 = nullptr);
  void applyRecord(const cItemBoxRecord& record);
  // ---- The shop pages and the details window (uIdItemBoxShopPages.cpp).
  void buildBuyList(cItemBoxPanel& panel);
  void buildBuyLists();
  // Opens a page on the record under the panel's grid or stock cursor.
  bool openShopPage(cItemBoxPanel& panel, u8 state);
  bool stepPageShape(cItemBoxPanel& panel, u8 afterFadeIn);
  void stepBuy(cItemBoxPanel& panel);
  void stepSell(cItemBoxPanel& panel);
  void stepSellAll(cItemBoxPanel& panel);
  void stepUpgrade(cItemBoxPanel& panel);
  void stepDetails(cItemBoxPanel& panel);
  void closeShopPage(cItemBoxPanel& panel);
  void refreshSelected(cItemBoxPanel& panel);
  void drawShopPage(const cItemBoxPanel& panel);
  void drawHelp(const cItemBoxPanel& panel);
  void createPreviews();
  void stepPreviews();
  void releasePreviews();
  void drawPanels();
  void drawPanel(const cItemBoxPanel& panel);
  void placePanelNodes(const cItemBoxPanel& panel);
  void placePanelFrame(const cItemBoxPanel& panel);
  void placeNode(cSprite* sprite, s32 x, s32 y, f32 sx);
  bool showsGrids(const cItemBoxPanel& panel) const;
  bool splitsHeader(const cItemBoxPanel& panel) const;
  s32 headerX(const cItemBoxPanel& panel, s32 grid) const;
  s32 menuX(const cItemBoxPanel& panel) const;
  // The item's picture node (null: the layout has none).
  const cSprite* itemPicture(u32 id) const;
  bool hasCellPicture(const cSprite* cell, u32 id) const;
  void showCellIcon(cSprite* cell, u32 id, s32 x, s32 y, u8 alpha);
  // Finds the nodes again when the layout is another or its list changed.
  void refreshNodes();

  // The layout's nodes a frame places, found once for each layout (and its
  // list stamp): by name each call searched the whole layout, several times
  // a cell. Null where the layout has no such node.
  struct NodeCache {
    static constexpr u32 kPictureNum = 0x1000;  // "item_000"-"item_fff"
    cLayoutNodeStamp mStamp;
    cSprite* mpBack = nullptr;       // the in-game area's backdrop
    cSprite* mpBase = nullptr;       // the screen's frame
    cSprite* mpFrame[2] = {};        // each panel's frame
    cSprite* mpBlade[2] = {};
    cSprite* mpHeader[8] = {};       // panel * 4 + activity
    cSprite* mpTop[8] = {};          // panel * 3 + entry; 6 + panel the cursor
    cSprite* mpSlot[36] = {};        // panel * 18 + grid * 9 + slot
    cSprite* mpStockCell[36] = {};   // panel * 18 + cell
    cSprite* mpStockPart[2][8] = {};  // the window, -, tabs, arrows, bar, thumb
    std::vector<cSprite*> mPicture;  // by icon image; empty without a layout
  };
  NodeCache mNodes;

  uIdItemBoxReceiver* mpReceiver = nullptr;
  // The spare request slots the grid maps used last frame (bits 0, 1 for
  // slots 2, 3).
  u8 mSpareSlots = 0;
};
