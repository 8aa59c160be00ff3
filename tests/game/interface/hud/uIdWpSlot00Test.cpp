// The weapon-slot ring over the demo tree's ring layout: the fade, the ease
// curve, the counts and their colours, the panels by partner and view, the
// cursor with the item's name, the command list and the partner panel's slide.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <memory>

#include "core/app/sMain.h"
#include "game/flow/area/aGame.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/hud/uIdWpSlot00.h"
#include "game/view/area/sNoxArea.h"
#include "render/prim/sPrim.h"
#include "tests/game/interface/base/GlyphQuadsTestSupport.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/hud/CockpitTestSupport.h"
#include "tools/interface/OverlayLayouts.h"

// A main system whose state the ring reads, and an in-game area that does
// nothing when it runs.
class tRingMain : public sMain, public cNoxMainState {
public:
  // sMain is the first base, so it is already constructed when cNoxMainState receives this object.
  tRingMain() : cNoxMainState(this) {}
};
// The condition test below asks sNoxArea for this type by the string "tRingGame", so renaming the
// class means changing that string as well.
class tRingGame : public aGame {
  ZE_DTI_DECLARE(tRingGame)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};
ZE_DTI_DEFINE(tRingGame, aGame, 0, 0)

namespace {

using cockpittest::CockpitWorld;

class WpSlotRing : public CockpitWorld {
protected:
  void SetUp() override {
    // The base world comes first because makeRing() needs its mLayouts, and the tests need its
    // players.
    CockpitWorld::SetUp();
    mpRingLayout = new rLayoutSpr;
    // A fatal failure here skips the test body but not TearDown(), which is why TearDown() allows
    // for a null layout.
    ASSERT_TRUE(layoutWriter::fill(mpRingLayout, overlayLayouts::ring()));
  }
  void TearDown() override {
    // The rings refer to sprites of the layout and to players of the world, so they go before
    // both. Left to the fixture's destructor, they would outlive the world that the base
    // TearDown() takes apart.
    mRings.clear();
    if (mpRingLayout) mpRingLayout->release();
    mpRingLayout = nullptr;
    CockpitWorld::TearDown();
  }
  // The ring of a player as its set-up makes it, the layout bound by hand.
  uIdWpSlot00* makeRing(uPlayer* p) {
    auto ring = std::make_unique<uIdWpSlot00>();
    // Number, owner and hand type are copied from the player before init(), so the set-up sees a
    // ring that already belongs to someone. The hand type is a copy: tests that change sides write
    // to the ring, not to the player.
    ring->mPlayerNo = p->mPlayerNo;
    ring->mpOwner = p;
    ring->mHandType = p->mHandType;
    ring->init();
    // The binding goes by the slot number the ring carries after init(), and the slot's layout is
    // then handed back to the ring, which fills its sprite table.
    mLayouts->bindSlot(mpRingLayout, ring->mSlot, nullptr);
    ring->bindLayout(mLayouts->getSlotLayout(ring->mSlot));
    ring->setState(cUnit::kStateActive);
    mRings.push_back(std::move(ring));
    // The raw pointer stays good when more rings are added, since growing the vector moves the
    // unique_ptrs and not the rings. It ends when mRings is cleared.
    return mRings.back().get();
  }
  // Puts the operation straight into its open state, flag and open time together, so that a test
  // need not step it there. The returned reference lets the test change cursor, menu or slide
  // before the next move().
  static cOpeWepSlot& openRing(uPlayer* p) {
    cOpeWepSlot& ope = *p->mpOpeWepSlot;
    ope.mRingOpen = 1;
    ope.mOpenTime = cOpeWepSlot::kOpenTime;
    return ope;
  }
  // Entry and slot are separate numbers: entry is the place in the item manager, slot the place on
  // the ring. put(p, 0, 4, ...) fills entry 0 and shows it in slot 4. A second call with the same
  // entry overwrites the first. The item starts unequipped; a test sets EquipType afterwards if it
  // wants the marks.
  static cItem* put(uPlayer* p, s32 entry, s32 slot, u32 id, s32 num, s32 max) {
    cItem* e = p->mItemManager.getEntry(entry);
    e->Alive = true, e->Id = id, e->Num = num, e->Max = max, e->SlotNo = u32(slot), e->EquipType = 0;
    return e;
  }
  // A sprite that is missing counts as not shown, so a false result does not prove that the sprite
  // exists. The flag read is the sprite's own; its parents are not looked at.
  static bool shown(const uIdWpSlot00* ring, s32 n) {
    const cSprite* s = ring->getSprite(n);
    return s && s->mIsDisp;
  }
  // The digits shown in a slot, hundreds first ("" when none).
  static std::string digitsOf(const uIdWpSlot00* ring, s32 slot, u32* colour) {
    // Reads the number back from the pictures: each visible digit's image corner is compared with
    // those of the ten number sprites. For 120 the places 2, 1, 0 give '1', '2', '0'. The colour
    // is that of the last visible digit and stays untouched when none is shown; a digit that
    // matches no number sprite adds nothing.
    std::string out;
    for (s32 place = 2; place >= 0; --place) {
      const cSprite* digit = ring->getSprite(uIdWpSlot00::slotDigit(slot, place));
      if (!digit || !digit->mIsDisp) continue;
      *colour = digit->mColor;
      for (s32 d = 0; d <= 9; ++d) {
        // Zero has an index of its own, while 1 to 9 run on from kNum1: digit 5 is kNum1 + 4.
        const cSprite* glyph = ring->getSprite(d == 0 ? uIdWpSlot00::kNum0 : uIdWpSlot00::kNum1 + d - 1);
        if (glyph->mImageRect.left == digit->mImageRect.left && glyph->mImageRect.top == digit->mImageRect.top)
          out += char('0' + d);
      }
    }
    return out;
  }

  rLayoutSpr* mpRingLayout = nullptr;
  std::vector<std::unique_ptr<uIdWpSlot00>> mRings;
};

TEST_F(WpSlotRing, TheTableFindsEveryNameOfTheLayoutInItsOrder) {
  uPlayer* p = makePlayer(0);
  uIdWpSlot00* ring = makeRing(p);
  EXPECT_EQ(ring->mSlot, 19);
  // A null here means that a name in the table has no sprite in the bound layout.
  for (s32 n = 0; n < uIdWpSlot00::kNamedNum; ++n) EXPECT_NE(ring->getSprite(n), nullptr) << n;
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(1), "null_item");
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(43), "it0606");
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(44), "wp01");
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(93), "wp3e");
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(119), "carsol");
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(156), "slot08_04");
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(160), "slot09_03");
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(201), "slot18_03");
  // Slot 18's places are stored hundreds, ones, tens.
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(253), "sl18_1");
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(254), "sl18_3");
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(255), "sl18_2");
  // Slots count from 0 here, so 17 is slot 18, and place 1 is the tens. The answer is index 255,
  // not 254: slotDigit() has to allow for the odd storage order, and plain arithmetic from the
  // first digit would pick the ones.
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(uIdWpSlot00::slotDigit(17, 1)), "sl18_2");
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(285), "discard01");
  // Index 285 is the last named sprite; one past it gives null instead of reading beyond the
  // table.
  EXPECT_EQ(uIdWpSlot00::getSpriteName(286), nullptr);
  EXPECT_EQ(uIdWpSlot00::slotPart(0, 4), -1);  // slot 1 has no fourth part
  EXPECT_STREQ(uIdWpSlot00::getSpriteName(uIdWpSlot00::slotPart(10, 4)), "slot11_04");
  // The unlimited marks sit on their slot's tens place.
  const cSprite* tens = ring->getSprite(uIdWpSlot00::slotDigit(4, 1));
  EXPECT_EQ(ring->mInfinite[4].mPos.x, tens->mPos.x);
  // The parent is compared as well as the position, because a mark at the right offset under
  // another slot's parent would be drawn in the wrong place.
  EXPECT_EQ(ring->mInfinite[4].mpParent, tens->mpParent);
  // All eighteen, slot 18's tens place stored last of its three.
  for (s32 slot = 0; slot < 18; ++slot) {
    char name[16];
    std::snprintf(name, sizeof(name), "sl%02d_2", slot + 1);
    const cSprite* place = ring->getSprite(uIdWpSlot00::slotDigit(slot, 1));
    ASSERT_NE(place, nullptr) << slot;
    EXPECT_STREQ(uIdWpSlot00::getSpriteName(uIdWpSlot00::slotDigit(slot, 1)), name);
    EXPECT_EQ(ring->mInfinite[slot].mPos.x, place->mPos.x) << name;
    EXPECT_EQ(ring->mInfinite[slot].mPos.y, place->mPos.y) << name;
    EXPECT_EQ(ring->mInfinite[slot].mpParent, place->mpParent) << name;
  }
  EXPECT_NE(ring->mInfinite[0].mpParent, ring->mInfinite[1].mpParent) << "each copy on its own slot";
}

TEST_F(WpSlotRing, ItFadesInOverThreeFramesAndOutOverSix) {
  uPlayer* p = makePlayer(0);
  uIdWpSlot00* ring = makeRing(p);
  ring->move();
  // With the operation not open, a move leaves the ring hidden.
  EXPECT_FALSE(ring->mShown);
  cOpeWepSlot& ope = openRing(p);
  // The alpha rises by 0.4 a frame and is capped: 0.4, 0.8, then 1.0 where the sum would be 1.2.
  // The first step already falls on the frame that opens the ring.
  const f32 opening[3] = {0.4f, 0.8f, 1.0f};
  for (f32 alpha : opening) {
    ring->move();
    EXPECT_FLOAT_EQ(ring->mAlpha, alpha);
    EXPECT_EQ(ring->mRno, uIdWpSlot00::kOpen);
    EXPECT_TRUE(ring->mShown);
  }
  // The top byte of a sprite colour is its alpha, so the full fade value 1.0 arrives at the root
  // as 255.
  EXPECT_EQ(ring->getSprite(uIdWpSlot00::kRoot)->mColor >> 24, 255u);
  ope.mRingOpen = 0;
  // The alpha falls by 0.2 a frame. Five steps leave a tiny float remainder instead of zero, so
  // the ring is still in kClosing and still shown; the sixth frame brings it to exactly 0 and
  // hides it.
  for (s32 i = 0; i < 5; ++i) ring->move();
  EXPECT_GT(ring->mAlpha, 0.0f);
  EXPECT_LT(ring->mAlpha, 1e-5f);
  EXPECT_EQ(ring->mRno, uIdWpSlot00::kClosing);
  EXPECT_TRUE(ring->mShown);
  ring->move();
  EXPECT_EQ(ring->mAlpha, 0.0f);
  EXPECT_EQ(ring->mRno, uIdWpSlot00::kClosed);
  EXPECT_FALSE(ring->mShown);
  EXPECT_FALSE(shown(ring, uIdWpSlot00::slotAnchor(0)));
  // Opened again while it fades out, it fades back in from where it was.
  ope.mRingOpen = 1;
  // The alphas run 0.4 after this opening frame and 0.2 after the closing one. The frame that
  // turns the ring back to kOpen changes the state and leaves the alpha at 0.2; a restart from
  // nothing would have given 0.4.
  ring->move();
  ope.mRingOpen = 0;
  ring->move();
  ope.mRingOpen = 1;
  ring->move();
  EXPECT_EQ(ring->mRno, uIdWpSlot00::kOpen);
  EXPECT_NEAR(ring->mAlpha, 0.2f, 1e-6f);
}

TEST_F(WpSlotRing, TheEaseCurveRunsFromNothingToTheWholeAmount) {
  // No set-up or layout is needed: the curve is worked out from its three arguments, time,
  // duration and amount.
  const uIdWpSlot00 ring;
  EXPECT_EQ(ring.ease(-0.1f, 5, 448), 0.0f);
  EXPECT_EQ(ring.ease(5, 5, 448), 448.0f);
  EXPECT_EQ(ring.ease(7, 5, 448), 448.0f);
  // A duration of 0 gives 0 and not the whole amount, although time 1 is already past it.
  EXPECT_EQ(ring.ease(1, 0, 448), 0.0f);
  EXPECT_NEAR(ring.ease(2.5f, 5, 448), 224.0f, 12.0f);
  // A straight line would give 44.8 at a tenth of the time, so the bound of 20 shows that the
  // curve starts slowly.
  EXPECT_LT(ring.ease(0.5f, 5, 448), 20.0f);
  f32 last = 0;
  // Steps of 0.25 are exact in binary, so the loop takes exactly 20 samples from 0 to 4.75; none
  // may be lower than the one before.
  for (f32 t = 0; t < 5; t += 0.25f) {
    EXPECT_GE(ring.ease(t, 5, 448), last);
    last = ring.ease(t, 5, 448);
  }
}

TEST_F(WpSlotRing, CountsAreClampedColouredAndDrawnWithoutLeadingZeros) {
  struct Case {
    s32 num, max;
    const char* digits;
    u32 colour;
  };
  // Green means full, red empty and grey anything between. Full wins over empty: 0 of 0 is green,
  // 0 of 8 red. The cut to 999 and the lift of -3 to 0 change the drawn digits, while 1000 of 1000
  // still counts as full.
  const Case cases[] = {{1000, 1000, "999", 0xFF00FF00u}, {0, 0, "0", 0xFF00FF00u}, {0, 8, "0", 0xFFFF0000u},
                        {7, 8, "7", 0xFFC8C8C8u},        {120, 300, "120", 0xFFC8C8C8u}, {40, 40, "40", 0xFF00FF00u},
                        {-3, 8, "0", 0xFFFF0000u}};
  for (const Case& c : cases) {
    reset();
    uPlayer* p = makePlayer(0);
    uIdWpSlot00* ring = makeRing(p);
    put(p, 0, 2, 0x201, c.num, c.max);
    openRing(p);
    // One move is enough. The digits' own colour keeps alpha 0xFF even on this first frame, when
    // the ring's fade stands at 0.4.
    ring->move();
    u32 colour = 0;
    EXPECT_EQ(digitsOf(ring, 2, &colour), c.digits) << c.num << " of " << c.max;
    EXPECT_EQ(colour, c.colour) << c.num << " of " << c.max;
    EXPECT_FALSE(ring->mInfinite[2].mIsDisp);
  }
}

TEST_F(WpSlotRing, AnUnlimitedWeaponShowsTheGreenMarkAndTheKnifeNoDigits) {
  uPlayer* p = makePlayer(0);
  uIdWpSlot00* ring = makeRing(p);
  cItem* knife = put(p, 0, 3, 0x101, 0, 0);
  // The rest of the test depends on this item counting as unlimited, so it stops here if the item
  // manager disagrees.
  ASSERT_TRUE(cItemManager::isBulletInfinite(knife));
  openRing(p);
  ring->move();
  EXPECT_TRUE(ring->mInfinite[3].mIsDisp);
  EXPECT_EQ(ring->mInfinite[3].mColor & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(ring->mInfinite[3].mColor >> 24, 102u);  // 0.4 of 255 on the first frame
  u32 colour = 0;
  EXPECT_EQ(digitsOf(ring, 3, &colour), "");
  // Its icon comes from the player's HUD.
  makeHud(p);
  // The ring reaches the icon through the player's HUD pointer, so the pointer is set before the
  // next move.
  p->mpIdCockpit = mHuds.back();
  ring->move();
  const cSprite* icon = ring->getSprite(uIdWpSlot00::slotPart(3, 3));
  EXPECT_TRUE(icon->mIsDisp);
  EXPECT_EQ(icon->mImageRect.left, mHuds.back()->findItemIcon(0x101)->mImageRect.left);
  // A launcher's shell names the item it shows.
  EXPECT_EQ(uIdWpSlot00::shownIdOf(0x10C, 334), 0x13A);
  EXPECT_EQ(uIdWpSlot00::shownIdOf(0x10C, 320), 0x125);
  // A shell number without a case of its own gives back the weapon's id. The last check shows that
  // the weapon matters too: 334 turns 0x10C into 0x13A but leaves 0x102 as it is.
  EXPECT_EQ(uIdWpSlot00::shownIdOf(0x10C, 300), 0x10C);
  EXPECT_EQ(uIdWpSlot00::shownIdOf(0x102, 334), 0x102);
}

TEST_F(WpSlotRing, TheCursorNamesItsItemAndTheEquippedSlotCarriesTheMarks) {
  uPlayer* p = makePlayer(0);
  uIdWpSlot00* ring = makeRing(p);
  put(p, 0, 4, 0x201, 20, 50);
  cItem* gun = put(p, 1, 1, 0x102, 10, 10);
  // put() leaves items unequipped. This makes the weapon in slot 1 the first equipped one, which
  // the ASSERT below confirms before the marks are checked.
  gun->EquipType = 1;
  cOpeWepSlot& ope = openRing(p);
  ope.mCursor = 4;
  ring->move();
  EXPECT_EQ(ring->getSprite(uIdWpSlot00::kCursor)->mpParent, ring->getSprite(uIdWpSlot00::slotAnchor(4)));
  EXPECT_TRUE(shown(ring, uIdWpSlot00::kCursor));
  EXPECT_EQ(ring->mItemName, 201u);
  ASSERT_EQ(p->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 1u);
  EXPECT_TRUE(ring->mEquipMark[0].mIsDisp);
  // The first two marks both hang on the equipped slot's anchor, so they follow the weapon and not
  // the cursor, which is on slot 4.
  EXPECT_EQ(ring->mEquipMark[0].mpParent, ring->getSprite(uIdWpSlot00::slotAnchor(1)));
  EXPECT_EQ(ring->mEquipMark[1].mpParent, ring->getSprite(uIdWpSlot00::slotAnchor(1)));
  EXPECT_FALSE(ring->mEquipMark[2].mIsDisp);
  // An empty slot under the cursor names nothing.
  ope.mCursor = 6;
  // The name is worked out again on each move, so 201 from the frame before does not linger.
  ring->move();
  EXPECT_EQ(ring->mItemName, 0u);
  // Moving: the first mark on the cursor, the second cursor names its slot.
  ope.mMenuOpen = 1;
  ope.mTarget = 1;
  // With mMenuOpen set, the single cursor gives way to two sprites: kMix01 on mCursor (slot 6) and
  // the next one on mTarget (slot 1). The name follows the target: slot 6 is empty, yet 3 is found
  // for the weapon in slot 1.
  ring->move();
  EXPECT_FALSE(shown(ring, uIdWpSlot00::kCursor));
  EXPECT_EQ(ring->getSprite(uIdWpSlot00::kMix01)->mpParent, ring->getSprite(uIdWpSlot00::slotAnchor(6)));
  EXPECT_EQ(ring->getSprite(uIdWpSlot00::kMix01 + 1)->mpParent, ring->getSprite(uIdWpSlot00::slotAnchor(1)));
  EXPECT_EQ(ring->mItemName, 3u);
}

TEST_F(WpSlotRing, ThePartnersPanelFillsOnlyWhileItIsOpen) {
  uPlayer* p = makePlayer(0);
  uPlayer* q = makePlayer(1);
  uIdWpSlot00* ring = makeRing(p);
  // The partner's slots begin at ring index 9, so this item in slot 0 of q turns up at 9 + 0.
  put(q, 0, 0, 0x202, 30, 300);
  openRing(p);
  ring->move();
  EXPECT_TRUE(shown(ring, uIdWpSlot00::slotAnchor(0)));
  EXPECT_FALSE(shown(ring, uIdWpSlot00::slotAnchor(9)));
  EXPECT_FALSE(shown(ring, uIdWpSlot00::kWaku04));  // no partner: one panel's frame
  // The two are paired after the ring was made; the ring picks up the partner on its next move
  // without a new set-up.
  pair(p, q);
  ring->move();
  EXPECT_TRUE(shown(ring, uIdWpSlot00::kWaku04));
  EXPECT_FALSE(shown(ring, uIdWpSlot00::slotAnchor(9)));
  // The frame of the closed partner panel sits under the own panel at 0.8.
  const cSprite* frame = ring->getSprite(uIdWpSlot00::kFrame1);
  EXPECT_EQ(frame->mpParent, ring->getSprite(uIdWpSlot00::kPanel0));
  EXPECT_EQ(frame->mScale.x, 0.8f);
  p->mShowPartnerGrid = 1;
  ring->move();
  EXPECT_TRUE(shown(ring, uIdWpSlot00::slotAnchor(9)));
  // The same frame sprite serves both cases and is hung under another parent when the panel opens.
  EXPECT_EQ(frame->mpParent, ring->getSprite(uIdWpSlot00::kPanel1));
  u32 colour = 0;
  EXPECT_EQ(digitsOf(ring, 9, &colour), "30");
  // The partner's request mark on the asked slot.
  cOpeWepSlot& ope = *p->mpOpeWepSlot;
  ope.mItemRequest = 1, ope.mRequestSlot = 0, ope.mRequestItemId = 0x202;
  ring->move();
  // The requested slot counts from 0 within the partner's own nine, so request slot 0 lands on
  // anchor 9.
  EXPECT_EQ(ring->getSprite(uIdWpSlot00::kRequest)->mpParent, ring->getSprite(uIdWpSlot00::slotAnchor(9)));
  // A dead partner closes the ring.
  q->mLife = 0;
  ring->move();
  EXPECT_FALSE(ring->mShown);
}

TEST_F(WpSlotRing, TheSideSwapsThePanelsAndTheSlideEasesThePartnersPanel) {
  uPlayer* p = makePlayer(0);
  uPlayer* q = makePlayer(1);
  pair(p, q);
  uIdWpSlot00* ring = makeRing(p);
  cOpeWepSlot& ope = openRing(p);
  ope.mFlipping = 1, ope.mFlipDir = 1, ope.mFlipTime = 2.5f;
  ring->move();
  const cSprite* slide = ring->getSprite(uIdWpSlot00::kPanel1);
  // Half-way through the five frames the curve gives about 224, so the panel stands near 640 on
  // its way from 416 to 864. The other direction starts at 864 and subtracts the same curve.
  EXPECT_FLOAT_EQ(slide->mPos.x, 416.0f + ring->ease(2.5f, 5, 448));
  EXPECT_EQ(slide->mPos.y, 352.0f);
  // The panel's priority is 20 while it slides and goes back to 0 once the slide is over.
  EXPECT_EQ(slide->mPri, 20u);
  ope.mFlipDir = -1;
  ring->move();
  EXPECT_FLOAT_EQ(slide->mPos.x, 864.0f - ring->ease(2.5f, 5, 448));
  ope.mFlipping = 0;
  ring->move();
  EXPECT_EQ(slide->mPos.x, 864.0f);
  EXPECT_EQ(slide->mPri, 0u);
  // Side set: the own slots on the right panel, the partner's on the left.
  ring->mHandType = 1;
  ring->move();
  EXPECT_TRUE(shown(ring, uIdWpSlot00::slotAnchor(9)));
  EXPECT_FALSE(shown(ring, uIdWpSlot00::slotAnchor(0)));
  EXPECT_EQ(ring->getSprite(uIdWpSlot00::kPanel0)->mPos.x, 416.0f);
}

TEST_F(WpSlotRing, InASplitScreenTheSecondViewsRingIsSmallerAndOffset) {
  // The split screen is set before the players and the ring are made, so that they are built for
  // it.
  mSession->mSceneState = 1;
  uPlayer* p = makePlayer(0);
  uPlayer* q = makePlayer(1);
  pair(p, q);
  uIdWpSlot00* ring = makeRing(q);
  openRing(q);
  ring->move();
  // Placement is checked on a shown ring, so a hidden one stops the test here.
  ASSERT_TRUE(ring->mShown);
  EXPECT_EQ(ring->mViewNo, 2);
  EXPECT_EQ(ring->getTransView(), 2u);
  const cSprite* root = ring->getSprite(uIdWpSlot00::kRoot);
  EXPECT_EQ(root->mScale.x, 0.7f);
  EXPECT_EQ(root->mPos.x, -60.0f);
  EXPECT_EQ(root->mPos.y, -104.0f);
  ring->mHandType = 1;
  ring->move();
  // The side moves the second view's ring by 20, from -60 to -40.
  EXPECT_EQ(root->mPos.x, -40.0f);
}

TEST_F(WpSlotRing, TheCommandListShowsItsRowsOnTheCursorsPanel) {
  uPlayer* p = makePlayer(0);
  uIdWpSlot00* ring = makeRing(p);
  cOpeWepSlot& ope = openRing(p);
  ope.mRno = cOpeWepSlot::kMenu;
  ope.mMenuCount = 3;
  ope.mMenuCursor = 1;
  ring->move();
  // The indices have a gap after the first row: row 0 is 271, and from row 1 on it is 273 + r.
  // That makes row 8 index 281 and row 9 index 282, the one that must stay hidden below.
  const s32 rows[4] = {271, 274, 275, 276};  // waku14, waku15, waku16, waku17
  for (s32 r = 0; r < 3; ++r) {
    EXPECT_TRUE(shown(ring, rows[r])) << r;
    EXPECT_EQ(ring->getSprite(rows[r])->mPos.y, f32(r) * 33.0f + 16.0f);
  }
  EXPECT_FALSE(shown(ring, rows[3]));
  EXPECT_TRUE(shown(ring, uIdWpSlot00::kListChosen));
  // The bar follows the chosen row by the rows' own formula: 1 * 33 + 16 = 49.
  EXPECT_EQ(ring->getSprite(uIdWpSlot00::kListChosen)->mPos.y, 49.0f);
  EXPECT_EQ(ring->getSprite(uIdWpSlot00::kList)->mpParent, ring->getSprite(uIdWpSlot00::kPanel0));
  // A count past the operation's commands is cut, never read past them.
  ope.mMenuCount = 40;
  ring->move();
  EXPECT_TRUE(shown(ring, rows[3]));
  EXPECT_FALSE(shown(ring, 282));  // row 9 (waku21): nine rows at most
  // The second cursor's selection hides the list.
  ope.mMenuOpen = 1;
  ring->move();
  EXPECT_FALSE(shown(ring, rows[0]));
}

// The ring's texts over a message system of known lengths: the two names
// (message 2316 + character) at 32 and 24 on layer 157, the cursor item's
// name on 162, and one command row per kind (374 + k, 111, 397) on 159.
class WpSlotRingTexts : public WpSlotRing, public messageTest::Fixture {
protected:
  // The glyphs of one draw of the ring, into a fresh frame of the batcher.
  std::vector<glyphTest::Glyph> drawGlyphs(uIdWpSlot00* ring) {
    // This only draws; the names and rows come from earlier moves, so move() has to run before it.
    return glyphTest::drawnGlyphs(mPrim, mFont.get(), [&](cTrans* t) { ring->draw(t); });
  }
  // Glyphs of a layer by their line (y), each line's count.
  static std::map<f32, s32> linesOf(const std::vector<glyphTest::Glyph>& glyphs, u32 layer) {
    // The map sorts by y, which puts the lines in order down the screen. Glyphs count as one line
    // only if their y is exactly equal.
    std::map<f32, s32> lines;
    for (const glyphTest::Glyph& g : glyphs)
      if (g.layer == layer) ++lines[g.y];
    return lines;
  }
  sPrim mPrim;
};

TEST_F(WpSlotRingTexts, NamesItemAndCommandsDrawOnTheirLayersAndSizes) {
  // The filler is a single glyph, so a wrongly picked message shows up as a wrong letter count.
  std::vector<std::vector<u32>> interfaceTexts(2400 - 32, {messageTest::glyph(282)});
  interfaceTexts[2316] = msgWriter::text("NAME");
  // Each command text has a length of its own, k + 1 letters, with 8 and 9 for the two below, so
  // the letter count tells which message a row used.
  for (u32 k = 0; k <= 6; ++k) interfaceTexts[374 + k] = msgWriter::text(std::string(k + 1, 'C').c_str());
  interfaceTexts[111] = msgWriter::text("UUUUUUUU");
  interfaceTexts[397] = msgWriter::text("XXXXXXXXX");
  ASSERT_TRUE(open(0, messageTest::tableOf(interfaceTexts, 2400)));
  std::vector<std::vector<u32>> itemNames(300 - 32, {messageTest::glyph(282)});
  itemNames[201] = msgWriter::text("ITEM!");
  ASSERT_TRUE(open(1, messageTest::tableOf(itemNames, 300)));
  uPlayer* p = makePlayer(0);
  uPlayer* q = makePlayer(1);
  pair(p, q);
  uIdWpSlot00* ring = makeRing(p);
  put(p, 0, 4, 0x201, 20, 50);
  cOpeWepSlot& ope = openRing(p);
  ope.mCursor = 4;
  ope.mRno = cOpeWepSlot::kMenu;
  ope.mMenuCount = 9;
  // Row r gets command kind r, enabled, so row and kind can be checked together.
  for (s32 r = 0; r < 9; ++r) ope.mMenuCode[r] = r, ope.mMenuEnable[r] = 1;
  // Three moves finish the fade in (0.4, 0.8, 1.0) before anything is drawn.
  for (s32 i = 0; i < 3; ++i) ring->move();
  ASSERT_EQ(ring->mItemName, 201u);
  const std::vector<glyphTest::Glyph> glyphs = drawGlyphs(ring);
  // Both names, four letters each, on two lines; the own one the larger.
  const std::map<f32, s32> names = linesOf(glyphs, 157);
  ASSERT_EQ(names.size(), 2u);
  for (const auto& [y, n] : names) EXPECT_EQ(n, 4) << y;
  std::vector<f32> nameX[2];
  for (const glyphTest::Glyph& g : glyphs)
    if (g.layer == 157) nameX[g.y == names.begin()->first ? 0 : 1].push_back(g.x);
  // Both names are the same word, so the distance between the first two letters differs by the
  // text size alone. Larger over smaller should be 32 / 24, about 1.33.
  const f32 stepA = nameX[0][1] - nameX[0][0], stepB = nameX[1][1] - nameX[1][0];
  EXPECT_NEAR(std::max(stepA, stepB) / std::min(stepA, stepB), 32.0f / 24.0f, 0.02f);
  const std::map<f32, s32> item = linesOf(glyphs, 162);
  ASSERT_EQ(item.size(), 1u);
  EXPECT_EQ(item.begin()->second, 5);
  // The rows top to bottom: kinds 0-6 one to seven letters, 7 eight, 8 nine.
  const std::map<f32, s32> rows = linesOf(glyphs, 159);
  ASSERT_EQ(rows.size(), 9u);
  // The count grows by one from row to row, which checks the order of the rows and the choice of
  // each text at once.
  s32 expect = 1;
  for (const auto& [y, n] : rows) EXPECT_EQ(n, expect++) << y;
}


// Every condition of the ring's showing, each alone in a fresh world of
// two paired players with the ring open.
TEST_F(WpSlotRing, EachShowingConditionAloneHidesTheRing) {
  // References to the parts of one case's world, so that each entry below can change its single
  // condition through one argument.
  struct World {
    tRingMain& main;
    aGame& game;
    uPlayer& player;
    uPlayer& partner;
    cGameSys& session;
    sNoxCamera& cameras;
  };
  const struct Case {
    const char* what;
    bool shown;
    std::function<void(World&)> set;
  } cases[] = {
      {"nothing", true, [](World&) {}},
      {"stop bit 0x8000", false,
       [](World& w) {
         w.main.setStopFlag(0x8000, cNoxMainState::kStopSys);
         // No main frame runs in this test, so the flags are brought up to date by hand after the
         // stop bit is set.
         w.main.updateStopAndScriptFlags();
       }},
      {"another stop bit", true,
       [](World& w) {
         w.main.setStopFlag(0x4000, cNoxMainState::kStopSys);
         w.main.updateStopAndScriptFlags();
       }},
      {"status 0x40000000", false, [](World& w) { w.main.mStatusFlag = 0x40000000u; }},
      {"status 0x20000000", false, [](World& w) { w.main.mStatusFlag = 0x20000000u; }},
      {"status 0x200", false, [](World& w) { w.main.mStatusFlag = 0x200u; }},
      {"status 0x400", false, [](World& w) { w.main.mStatusFlag = 0x400u; }},
      {"status 0x100", true, [](World& w) { w.main.mStatusFlag = 0x100u; }},
      {"the area's hold byte", false, [](World& w) { w.game.mEventMode = 1; }},
      {"the player stopped", false, [](World& w) { w.game.setPlayerStop(0, true, false); }},
      {"the partner stopped", true, [](World& w) { w.game.setPlayerStop(1, true, false); }},
      {"life 0", false, [](World& w) { w.player.mLife = 0; }},
      {"the dead bit", false, [](World& w) { w.player.mStatus |= uPlayer::kStatusDead; }},
      {"the partner's life 0", false, [](World& w) { w.partner.mLife = 0; }},
      {"the partner's dead bit", false, [](World& w) { w.partner.mStatus |= uPlayer::kStatusDead; }},
      {"the partner's life 0 in network mode 1", true,
       [](World& w) {
         w.partner.mLife = 0;
         w.session.mNetworkMode = 1;
       }},
      {"the partner's dead bit in network mode 2", false,
       [](World& w) {
         w.partner.mStatus |= uPlayer::kStatusDead;
         w.session.mNetworkMode = 2;
       }},
      {"the hold word", false, [](World& w) { w.player.mHoldWord = 0x100; }},
      {"the hold byte", false, [](World& w) { w.player.mbHold = 1; }},
      {"another camera in the view", false,
       [](World& w) { tcameraviews::showOwnCamera(w.cameras, w.player, false); }},
  };
  for (const Case& c : cases) {
    reset();
    // Made anew for each case, so no stop or status flag carries over. It is declared before the
    // areas and therefore outlives them.
    tRingMain main;
    sNoxArea areas;
    areas.requestArea("tRingGame");
    // The requested area takes some moves to come up. The loop ends as soon as it is the game area
    // and gives up after three; the ASSERT then reports it.
    for (s32 i = 0; i < 3 && !areas.isGameArea(); ++i) areas.move();
    aGame* game = areas.isGameArea();
    ASSERT_NE(game, nullptr);
    // The stage is set to one where the ring may show, since stage 100 would hide it in every
    // case.
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 114;
    uPlayer* p = makePlayer(0);
    uPlayer* q = makePlayer(1);
    pair(p, q);
    uIdWpSlot00* ring = makeRing(p);
    openRing(p);
    World w{main, *game, *p, *q, *mSession, *mCamera};
    // The condition is applied last, on a ring that would otherwise show, so the outcome rests on
    // that one change.
    c.set(w);
    EXPECT_EQ(ring->canShow(), c.shown) << c.what;
    // canShow() is asked first; the move must then carry the same answer into mShown and down to a
    // slot's sprite.
    ring->move();
    EXPECT_EQ(ring->mShown != 0, c.shown) << c.what;
    EXPECT_EQ(shown(ring, uIdWpSlot00::slotAnchor(0)), c.shown) << c.what;
    // The ring goes before the area ends and before the next reset() replaces the world it points
    // into.
    mRings.clear();
    areas.endAll();
  }
}

TEST_F(WpSlotRing, ItShowsNothingOnStageOneHundredOrWithoutItsLayout) {
  uPlayer* p = makePlayer(0);
  uIdWpSlot00* ring = makeRing(p);
  openRing(p);
  ring->move();
  // Shown first on the starting stage, so the later false comes from the change to stage 100.
  EXPECT_TRUE(ring->mShown);
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 100;
  ring->move();
  EXPECT_FALSE(ring->mShown);
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 114;
  // The slot released: the table is dropped and nothing is touched.
  mLayouts->releaseSlot(ring->mSlot);
  // The stage is back at 114, so the released slot is the one thing left to stop the ring. This
  // move has to notice it and drop the sprite table, after which even the root reads as null.
  ring->move();
  EXPECT_EQ(ring->getSprite(uIdWpSlot00::kRoot), nullptr);
}

}  // namespace
