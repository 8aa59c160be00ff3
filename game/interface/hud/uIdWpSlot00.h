// A player's weapon-slot ring: the player's nine slots and, beside them, the
// partner's nine, with icons, counts, the cursor, the equipped mark, the
// command list, the discard question and the request mark, from the layout in
// slot 19 + player number. The ring only shows what the player's ring
// operation and the two item managers hold: it opens and closes with the
// operation, fades, follows the player's view and slides the partner's panel.
// The player's set-up gives it the player number, the side (its hand type:
// non-zero swaps the two panels) and the owner.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "game/interface/base/cSprite.h"

class cLayoutSprite;
class cOpeWepSlot;
class cTrans;
class uPlayer;
class uIdCockpit00;

class uIdWpSlot00 : public cUnit {
  ZE_DTI_DECLARE(uIdWpSlot00)
public:
  static constexpr s32 kSlotBase = 19;
  static constexpr u32 kRootPri = 160;
  static constexpr const char* kLayoutPath = "id\\slot\\cp_bukislot_360";
  static constexpr s32 kSlotNum = 18, kPanelSlots = 9;
  static constexpr s32 kListRows = 12;
  static constexpr f32 kLoopFrames = 20.0f, kCombineFrames = 20.0f;
  static constexpr s32 kEaseSamples = 64;
  // Display states (the routine byte).
  enum State : u8 { kClosed = 0, kOpen = 1, kClosing = 2 };
  // Sprite indexes of the table (index 0 is the layout's root).
  enum Index : s32 {
    kNum1 = 95, kNum0 = 104, kNumInfinite = 105, kRoot = 106, kNullName = 107, kName01 = 108, kName00 = 114,
    kRequest = 115, kEquipE = 116, kEquip = 117, kCursor = 119, kPanel0 = 120, kPanel1 = 161, kMix01 = 256,
    kFrame0 = 260, kWaku01 = 261, kWaku02, kWaku03, kSpace1p, kFrame1 = 265, kWaku04 = 266, kWaku05, kWaku06,
    kSpace2p, kList = 270, kListChosen = 283, kDiscard00 = 284, kDiscard01 = 285, kNamedNum = 286
  };
  // The table holds the named sprites only.
  static constexpr s32 kSpriteNum = kNamedNum;

  uIdWpSlot00();
  ~uIdWpSlot00() override;

  // Joins the interface move line as a kept unit; null when the unit heap is full.
  static uIdWpSlot00* create(s32 playerNo, u8 handType, cUnit* owner);
  // The layout's name of table index n (null past the named ones).
  static const char* getSpriteName(s32 n);
  // Table indexes of slot n (0-17): its anchor, its parts ending in _01 to
  // _04 (-1 where the slot has none) and its digit places.
  static s32 slotAnchor(s32 n);
  static s32 slotPart(s32 n, s32 part);
  static s32 slotDigit(s32 n, s32 place);  // place 0 ones, 1 tens, 2 hundreds
  // The id a slot shows: a launcher's shell kind maps it.
  static s32 shownIdOf(s32 id, s32 shell);

  void init() override;
  void move() override;
  void draw(cTrans* context) override;
  void kill() override;

  bool canShow();
  f32 ease(f32 t, f32 duration, f32 amount) const;
  cSprite* getSprite(s32 n) const { return n >= 0 && n < kSpriteNum ? mpSprite[n] : nullptr; }
  void setSpriteDisp(s32 n, bool shown);
  void setAllSpritesDisp(bool shown);
  uPlayer* getPlayer() const;
  // The layout bound to the ring's slot (a test binds one by hand).
  void bindLayout(cLayoutSprite* layout);

  s32 mPlayerNo = -1;
  u8 mHandType = 0;
  cUnitHandle mpOwner;
  // The panels' sides: a non-zero hand type puts the player's own panel on
  // the right.
  s32 side() const { return mHandType != 0 ? 1 : 0; }
  // Per frame.
  u8 mShown = 0;
  s32 mSlot = kSlotBase;
  s32 mViewIndex = 0;
  s32 mViewNo = 0;
  cUnitRef<uPlayer> mpPartner;
  u8 mCharacter = 0, mPartnerCharacter = 0;
  u8 mRingOpen = 0;
  // The ring's own sprites: the unlimited marks of the 18 slots and the two
  // panels' equipped marks ("e", "equip").
  cSprite mInfinite[kSlotNum];
  cSprite mEquipMark[4];
  f32 mAlpha = 0;
  u32 mItemName = 0;
  f32 mLoopTimer = 0;
  u8 mCombineState = 0;
  f32 mCombineTimer = 0;
  s32 mCombineSlot = 0;
  cSprite* mpSprite[kSpriteNum] = {};
  cLayoutSprite* mpLayout = nullptr;

private:
  void loadLayout();
  void fillTable();
  void update(uPlayer& player, const cOpeWepSlot& ope);
  // The width of a text at a glyph size, measured when the text or size of
  // its place (0-1 names, 2 the item name, 3-5 the discard question, 6-17
  // the command rows) changes.
  f32 textWidth(u32 place, u32 table, u32 message, f32 size);
  void hideAll();
  void attach(s32 n, s32 anchor, s32 pri, f32 frame, bool setFrame);
  void fillPanel(s32 i, s32 m, uPlayer* owner, const cOpeWepSlot& ope, uIdCockpit00* cockpit);
  void drawText(cTrans* context, u32 table, u32 message, f32 x, f32 y, f32 size, u32 colour, s32 layer,
                s32 centredPlace);
  struct TextWidth {
    u32 mTable = ~0u, mMessage = ~0u;
    f32 mSize = 0, mWidth = 0;
  };
  static constexpr u32 kTextPlaces = 18;
  TextWidth mTextWidth[kTextPlaces];
};
