// The screen base: cursor rules, blink, numbers by language, mapped ids and
// icon messages, the keyboard forms of pad messages, the screen offset and
// anchor, menu words under the input lock, and rectangles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/flow/system/cNoxMainState.h"
#include "core/unit/sUnit.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/uIdBase.h"
#include "game/interface/hud/uIdTextLines.h"
#include "game/view/pad/sNoxPad.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"
#include "tests/game/interface/base/LayoutTestSupport.h"
#include "tests/game/interface/base/MessageTestSupport.h"

namespace {

using namespace messageTest;

// The main state alone: its input lock is all these tests read of it.
class LockState : public cNoxMainState {
public:
  LockState() : cNoxMainState(nullptr) {}
};

// The using declaration makes getAnchor callable from the tests whatever its access in the base.
class TestScreen : public uIdBase {
public:
  using uIdBase::getAnchor;
};

TEST(ScreenBase, CursorRules) {
  // The arguments are the fresh presses, the repeating presses, the cursor and the entry count. A
  // fresh press wraps at either end, so 4 of 5 goes down to 0. A repeat alone stops there, so a
  // held key cannot run round the menu.
  const u32 down = uIdBase::kDown, up = uIdBase::kUp;
  EXPECT_EQ(uIdBase::moveCursor(down, down, 4, 5), 0);
  EXPECT_EQ(uIdBase::moveCursor(0, down, 4, 5), 4);
  EXPECT_EQ(uIdBase::moveCursor(up, up, 0, 5), 4);
  EXPECT_EQ(uIdBase::moveCursor(0, up, 0, 5), 0);
  EXPECT_EQ(uIdBase::moveCursor(0, 0, 2, 5), 2);
  EXPECT_EQ(uIdBase::moveCursorH(uIdBase::kRight, 0, 1, 3), 2);
  EXPECT_EQ(uIdBase::moveCursorH(uIdBase::kLeft, 0, 0, 3), 2);

  // The row counts from the top of the visible window, so the chosen entry is scroll plus row. In
  // the first case 4 + 2 = 6 is the last of 7 entries and a repeat stays put. Wrapping up through
  // 10 entries with 4 rows gives row 3 and scroll 6, which is entry 9.
  const struct {
    u32 trg, rep;
    s32 row, count, scroll, rows;
    s32 wantRow, wantScroll;
  } lists[] = {
      {0, down, 2, 7, 4, 3, 2, 4},    // last entry, repeat alone
      {down, down, 2, 7, 4, 3, 0, 0}, // last entry, fresh press wraps
      {0, down, 2, 7, 1, 3, 2, 2},    // bottom row scrolls
      {0, down, 0, 7, 0, 3, 1, 0},
      {up, up, 0, 3, 0, 5, 2, 0},     // fewer entries than rows
      {up, up, 0, 10, 0, 4, 3, 6},
      {0, up, 0, 10, 0, 4, 0, 0},
      {0, up, 0, 10, 3, 4, 0, 2},
  };
  for (const auto& c : lists) {
    // The scroll is read and written through the pointer, so each case works on its own copy.
    s32 scroll = c.scroll;
    EXPECT_EQ(uIdBase::moveListCursor(c.trg, c.rep, c.row, c.count, &scroll, c.rows), c.wantRow);
    EXPECT_EQ(scroll, c.wantScroll);
  }
  EXPECT_EQ(uIdBase::calcBlinkAlpha(0.0f), 30u);
  EXPECT_EQ(uIdBase::calcBlinkAlpha(0.25f), 255u);
}

TEST(ScreenBase, NumbersByLanguage) {
  // The language picks the group separator: a space for 3, a dot for 2, and a comma for 0, 9 and
  // 12. The smallest s32 is included because its magnitude does not fit in an s32, so simply
  // negating it would overflow. It is written as a subtraction because 2147483648 is not an int
  // literal.
  const struct {
    s32 value, language;
    const char* text;
  } numbers[] = {{98765, 3, "98 765"}, {1000, 12, "1,000"},       {1234567, 2, "1.234.567"},
                 {-123456, 3, "-123 456"}, {1234, 9, "1,234"},   {-2147483647 - 1, 0, "-2,147,483,648"},
                 {12, 0, "12"}};
  for (const auto& c : numbers) {
    // The longest result, "-2,147,483,648", takes 14 characters and a terminator, so 16 bytes hold
    // any s32.
    char buffer[16];
    uIdBase::formatNumber(buffer, c.value, c.language);
    EXPECT_STREQ(buffer, c.text);
  }
  // The point is replaced in place, so the text must be a writable array and not a literal.
  // Language 4 takes a comma and language 9 keeps the point.
  char text[] = "2.5";
  EXPECT_EQ(uIdBase::localizeDecimalPoint(text, 4), 3);
  EXPECT_STREQ(text, "2,5");
  char kept[] = "1.5";
  uIdBase::localizeDecimalPoint(kept, 9);
  EXPECT_STREQ(kept, "1.5");
}

TEST(ScreenBase, MappedIdsAndIconMessages) {
  const struct {
    u32 id;
    bool mapped;
    u32 table, number;
  } ids[] = {{4352, true, 1, 606}, {5400, true, 0, 1650}, {5632, false, 0, 0}, {0xFFFF, false, 0, 0},
             {0x0407, true, 1, 264},
             {0x0090, false, 0, 0}, {0x0800, false, 0, 0}};  // item ids without a row
  for (const auto& c : ids) {
    // Neither 99 is an expected result, so a mapped id that left an output unwritten would fail
    // the checks below.
    u32 table = 99, number = 99;
    EXPECT_EQ(uIdBase::mapMessageId(c.id, &table, &number), c.mapped) << c.id;
    if (!c.mapped) continue;
    EXPECT_EQ(table, c.table);
    EXPECT_EQ(number, c.number);
  }
  // The answer is a message number, or -1 for an id that has no icon.
  const struct {
    u32 id;
    s32 message;
  } icons[] = {{300, 670}, {520, 714}, {1540, 844}, {4900, 982}, {2000, -1}, {255, -1}};
  for (const auto& c : icons) EXPECT_EQ(uIdBase::getItemIconMessage(c.id), c.message) << c.id;
}

TEST(IdBase, FlaggedItemsShowTheirIconOnlyOnceTheirFlagIsSet) {
  // One bit for each id from 4608 to 4863, 32 to a word. Id 4609 is 1 past the start, so word 0,
  // bit 1; id 4863 is 255 past it, and 255 = 7 * 32 + 31 gives word 7, bit 31.
  u32 flags[8] = {};
  flags[0] = 1u << 1;  // item 4609
  flags[7] = 1u << 31;  // item 4863, the last of the range
  const s32 icon4609 = uIdBase::getItemIconMessage(4609);
  const s32 icon4863 = uIdBase::getItemIconMessage(4863);
  // If both lookups gave -1, the comparisons below could agree without any icon being found.
  ASSERT_GE(icon4609, 0);
  ASSERT_GE(icon4863, 0);
  // Inside the flagged range a clear bit or a null flag array gives 1024, and the alternate form
  // does not change that: 4862 has bit 254 clear. Otherwise the alternate icon is the plain one
  // plus 100, so 300 gives 670 + 100 = 770. Ids outside the range need no flags, and an id without
  // an icon stays -1.
  const struct {
    u32 id;
    bool alternate;
    const u32* flags;
    s32 drawn;
  } cases[] = {{4608, false, flags, 1024},          {4609, false, flags, icon4609},
               {4609, true, flags, icon4609 + 100}, {4609, false, nullptr, 1024},
               {4863, false, flags, icon4863},      {4862, true, flags, 1024},
               {300, true, nullptr, 770},           {2000, false, flags, -1}};
  for (const auto& c : cases) EXPECT_EQ(uIdBase::getItemIconDrawn(c.id, c.alternate, c.flags), c.drawn) << c.id;
}

class ScreenText : public ::testing::Test, public Fixture {
protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on the table
  // being open.
  void SetUp() override {
    std::vector<std::vector<u32>> messages(2500 - 32, {glyph(282)});
    // These messages become two letters, so drawing one of them queues two commands.
    for (u32 n : {1537u, 2364u, 2403u, 2341u, 366u, 10u}) messages[n] = msgWriter::text("AB");
    ASSERT_TRUE(open(0, tableOf(messages, 2500)));
    mPad.mInputKind = sNoxPad::kInputKeyboardMouse;
  }
  // Valid only while list 0 holds a command, so check the count before calling it.
  const sMessage::Command& first() { return mSystem.getCommands(0)[0]; }

  // The screen is never handed this pad, yet changing the pad's fields changes what the screen
  // draws.
  sNoxPad mPad;
  TestScreen mScreen;
  const uIdBase::Colour mWhite{255, 255, 255, 255};
};

// With the keyboard in use, a message number can carry its own placement. 1537 ignores the given
// 900, 100 and is centred on 231, 633; 2403 is centred on x 640 but keeps the given y; 366 is not
// drawn at all. With the pad in use 1537 goes back to the given x.
TEST_F(ScreenText, KeyboardFormsReplacePadMessages) {
  const f32 w = f32(s32(mSystem.getTextWidth(0, "AB", 30)));
  mScreen.drawMessage(30, 900, 100, &mWhite, 1537, 96, -1);
  ASSERT_EQ(mSystem.getCommandCount(0), 2u);
  // The half width is an integer division, so an odd width rounds down before it is subtracted.
  EXPECT_EQ(first().rect.x, f32(231 - s32(w) / 2));
  EXPECT_EQ(first().rect.y, f32(633 - 30 / 2));
  // Empties the queue, so the next count and first() belong to the next message alone.
  mSystem.beginFrame();
  mScreen.drawMessage(30, 900, 100, &mWhite, 2403, 96, -1);
  ASSERT_EQ(mSystem.getCommandCount(0), 2u);
  EXPECT_EQ(first().rect.x, f32(640 - s32(w) / 2));
  EXPECT_EQ(first().rect.y, 100.0f);
  mSystem.beginFrame();
  mScreen.drawMessage(30, 900, 100, &mWhite, 366, 96, -1);
  EXPECT_EQ(mSystem.getCommandCount(0), 0u);
  mPad.mInputKind = sNoxPad::kInputPad;
  // No new frame is needed before this draw, as the hidden message queued nothing.
  mScreen.drawMessage(30, 900, 100, &mWhite, 1537, 96, -1);
  ASSERT_EQ(mSystem.getCommandCount(0), 2u);
  EXPECT_EQ(first().rect.x, 900.0f);
}

TEST_F(ScreenText, OffsetAnchorAndAlpha) {
  mScreen.mOffsetX = 100;
  // The anchor packs the list into the high four bits and the preset into the low four: list 1 and
  // preset 2 give 0x12. The list also decides which command queue receives the text.
  mScreen.mTextList = 1;
  mScreen.mTextPreset = 2;
  EXPECT_EQ(mScreen.getAnchor(), 0x12u);
  mScreen.drawText(30, 10, 20, &mWhite, "A", 96);
  ASSERT_EQ(mSystem.getCommandCount(1), 1u);
  EXPECT_EQ(mSystem.getCommands(1)[0].rect.x, 110.0f);
  EXPECT_EQ(mSystem.getCommands(1)[0].rect.y, 380.0f);  // preset 2 starts at y 360
  EXPECT_EQ(mSystem.getCommands(1)[0].anchor, 0x12u);
  // A colour with zero alpha queues nothing for text, message or number, so the count stays at the
  // one command from above.
  const uIdBase::Colour clear{255, 255, 255, 0};
  mScreen.drawText(30, 10, 20, &clear, "A", 96);
  mScreen.drawMessage(30, 10, 20, &clear, 10, 96, -1);
  mScreen.drawNumber(30, 10, 20, &clear, 5, 96);
  EXPECT_EQ(mSystem.getCommandCount(1), 1u);
  EXPECT_EQ(mScreen.getMessageWidth(30, 10, -1), s32(mSystem.getTextWidth(0, "AB", 30)));
  EXPECT_EQ(mScreen.getMessageHeight(30, 10), 30);
  EXPECT_EQ(mScreen.getTextWidth(32, "70"), 36);
}

// The screen finds the main state without being given it, so this local object must live for the
// whole test.
TEST_F(ScreenText, MenuWordsUnderTheInputLock) {
  LockState main;
  mPad.mTrg[0] = uIdBase::kDown;
  mPad.mTrg[1] = uIdBase::kUp;
  mPad.mKeyTrg = 0x100;
  // Keyboard presses are merged into pad 0 only; pad 1 returns just its own word.
  EXPECT_EQ(mScreen.getMenuTrg(0), uIdBase::kDown | 0x100u);
  EXPECT_EQ(mScreen.getMenuTrg(1), uIdBase::kUp);
  EXPECT_EQ(mScreen.moveMenuCursor(1, 3), 2);
  // The active pad is pad 0 with its keyboard: a keyboard arrow alone
  // moves a cursor that follows the active pad; not while pad 1 is active.
  mPad.mTrg[0] = 0;
  mPad.mKeyTrg = uIdBase::kDown;
  // An index of -1 means the active pad.
  EXPECT_EQ(mScreen.getMenuTrg(-1), uIdBase::kDown);
  EXPECT_EQ(mScreen.moveMenuCursor(0, 3), 1);
  // The keyboard's Down is still set, but pad 1 does not take it and answers with its own Up.
  mPad.setActivePad(1);
  EXPECT_EQ(mScreen.getMenuTrg(-1), uIdBase::kUp);
  mPad.setActivePad(0);
  // The lock blanks both the fresh and the held words while the pads still report presses, so the
  // cursor stays at 1.
  main.mbInputLock = true;
  EXPECT_EQ(mScreen.getMenuTrg(0), 0u);
  EXPECT_EQ(mScreen.getMenuOn(1), 0u);
  EXPECT_EQ(mScreen.moveMenuCursor(1, 3), 1);
}

TEST_F(ScreenText, RectanglesAreNotOffsetAndDimCoversTheScreen) {
  std::vector<u8> arena(1u << 18);
  // Rounds the start up to a 16-byte boundary. An address that leaves 8 skips 8 bytes; an aligned
  // one gives 16, which the outer remainder turns into 0. At most 15 bytes are skipped, so a size
  // reduced by 16 still fits in the arena.
  u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  cTrans trans;
  trans.beginFrame(base, (1u << 18) - 16, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
  trans.beginScene(0, 0);
  sPrim prim;
  prim.beginFrame();
  // Set so that a left edge at 0 proves the offset is not applied to rectangles.
  mScreen.mOffsetX = 100;
  // Stores the context that the later calls record into, so it has to come before them.
  mScreen.draw(&trans);
  // Zero alpha records nothing at all, not even an invisible rectangle.
  mScreen.dimScreen(0, 10);
  EXPECT_EQ(prim.getContext(0)->mItemNum, 0u);
  mScreen.dimScreen(128, 10);
  ASSERT_EQ(prim.getContext(0)->mItemNum, 1u);
  const auto* r = static_cast<const sPrim::Record*>(prim.getContext(0)->mpItem[0].mpRecord);
  // Vertices 0 and 3 are opposite corners. The dim runs from y -280 to 1768, which is 2048 high
  // and reaches past the top of the screen.
  EXPECT_EQ(r->vertices()[0].mPos[0], 0.0f);
  EXPECT_EQ(r->vertices()[0].mPos[1], -280.0f);
  EXPECT_EQ(r->vertices()[3].mPos[0], 1280.0f);
  EXPECT_EQ(r->vertices()[3].mPos[1], 2048.0f - 280.0f);
  EXPECT_EQ(r->vertices()[0].mColour[3], 128u);
}

// A screen's placed lines are recorded into the draw context its draw
// stored, beside its dim and in front of it (lower layers sort later), and
// nothing is queued for the message draw unit, which a parallel draw may
// run before the screen. Without a context, and once the draw is over (the
// stored context is then an old frame's), they queue as any text.
TEST_F(ScreenText, PlacedLinesRecordIntoTheScreensContextOverItsDim) {
  std::vector<u8> arena(1u << 18);
  u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  cTrans trans;
  trans.beginFrame(base, (1u << 18) - 16, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
  trans.beginScene(0, 0);
  // The old pass kind is masked out before the ordinary one is put in, leaving the other flags
  // alone.
  trans.mpState->mPassFlags = (trans.mpState->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
  sPrim prim;
  prim.beginFrame();
  mPad.mInputKind = sNoxPad::kInputPad;
  uIdTextLines lines;
  // A line takes its words from a message number, or from the given text when the number is -1.
  // Message 10 also reads "AB" in this fixture, so the two lines make four glyphs.
  lines.add({10, nullptr, 1152, 68, 36, 0xFFFFFFFFu, 96, uIdTextLines::kRight});
  lines.add({-1, "AB", 640, 300, 36, 0xFFFFFFFFu, 96, uIdTextLines::kCentre});
  // Every screen draws in the interface pass, which the render system's
  // unit drawing runs.
  EXPECT_EQ(mScreen.getTransMode(), 1u);
  {
    // Text goes straight into the stored context only while this scope is open. The inner braces
    // close it before the checks, and the flag is then back at 0.
    const cTrans::UnitDrawScope drawing(&trans, &mScreen);
    mScreen.draw(&trans);
    mScreen.dimScreen(0xC0, 112);
    lines.draw(mScreen);
  }
  EXPECT_EQ(mSystem.getCommandCount(0) + mSystem.getCommandCount(1), 0u);
  EXPECT_EQ(mScreen.mDirectText, 0u);
  const sPrim::Context* ctx = prim.getContext(0);
  // The dim, then four glyphs of six quads each (five outline passes).
  ASSERT_EQ(ctx->mItemNum, 1u + 4u * 6u);
  // The layer sits in the 15 bits of the sort key above the lowest 8.
  EXPECT_EQ((ctx->mpItem[0].mKey >> 8) & 0x7FFF, 112u);
  for (u32 i = 1; i < ctx->mItemNum; ++i) EXPECT_LE((ctx->mpItem[i].mKey >> 8) & 0x7FFF, 97u) << i;

  // The screen still remembers its context here, but its draw is over, so the four glyphs must go
  // to the message queue and leave the new frame empty.
  prim.beginFrame();
  lines.draw(mScreen);
  EXPECT_EQ(mSystem.getCommandCount(0), 4u) << "after the draw";
  EXPECT_EQ(prim.getContext(0)->mItemNum, 0u);
  // Without this the four commands queued above would be counted again and give 8.
  mSystem.beginFrame();
  mScreen.draw(nullptr);
  lines.draw(mScreen);
  EXPECT_EQ(mSystem.getCommandCount(0), 4u);
  EXPECT_EQ(prim.getContext(0)->mItemNum, 0u);
}

}  // namespace

namespace {

TEST_F(ScreenText, LinesClampTheirPriorityAndSwapColourBytes) {
  std::vector<u8> arena(1u << 18);
  u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  cTrans trans;
  trans.beginFrame(base, (1u << 18) - 16, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
  trans.beginScene(0, 0);
  sPrim prim;
  mScreen.mOffsetX = 100;
  mScreen.draw(&trans);
  // Screen colours and vertex colours hold their first and third bytes the other way round, so
  // 0xF0 comes out first and 0x10 third.
  const uIdBase::Colour red{0x10, 0x20, 0xF0, 0xFF};
  // The layer must fit a 15-bit field: 40000 is stored as 0x7FFF and 12 as itself, while a
  // negative layer drops the line.
  const struct {
    s32 layer;
    s32 depth;  // -1: nothing recorded
  } cases[] = {{0x8000, 0}, {40000, 0x7FFF}, {-1, -1}, {12, 12}};
  for (const auto& c : cases) {
    // Starts from an empty context, so each count covers one case only.
    prim.beginFrame();
    mScreen.drawLineXY(5, 6, 50, 60, &red, c.layer);
    const sPrim::Context* ctx = prim.getContext(0);
    if (c.depth < 0) {
      EXPECT_EQ(ctx->mItemNum, 0u);
      continue;
    }
    ASSERT_EQ(ctx->mItemNum, 1u) << c.layer;
    EXPECT_EQ((ctx->mpItem[0].mKey >> 8) & 0x7FFF, u32(c.depth)) << c.layer;
    const auto* r = static_cast<const sPrim::Record*>(ctx->mpItem[0].mpRecord);
    EXPECT_EQ(r->mWord0 & 31, u32(sPrim::kTypeLine));
    EXPECT_EQ(r->vertices()[0].mPos[0], 5.0f);  // not offset
    EXPECT_EQ(r->vertices()[1].mPos[1], 60.0f);
    EXPECT_EQ(r->vertices()[0].mColour[0], 0xF0);
    EXPECT_EQ(r->vertices()[0].mColour[2], 0x10);
  }
  prim.beginFrame();
  mScreen.drawFrame(0, 0, 10, 20, &red, 3);
  // A frame is recorded as four separate lines, one for each side.
  EXPECT_EQ(prim.getContext(0)->mItemNum, 4u);
  // A strip needs two points to make a segment, so a single vertex records nothing.
  sPrim::QuadVertex one[1] = {};
  prim.beginFrame();
  sPrim::Context* batch = prim.beginSimple(&trans, 2, &mScreen);
  batch->drawLineStrip(one, 1, sPrim::DefaultParam, 3);
  EXPECT_EQ(prim.getContext(0)->mItemNum, 0u);
}

}  // namespace

namespace {

// A screen with the two-sprite layout in slot 56.
class ScreenNodes : public ::testing::Test {
protected:
  void SetUp() override {
    mpResource = makeTwoSpriteLayout("id\\jpn\\menu\\test");
    mpScreen = new TestScreen;
    ASSERT_TRUE(mLayouts.bindSlot(mpResource, 56, mpScreen));
    // The slot was bound by hand and not through loadLayout, so the screen has to be told its
    // number or it could not find its nodes.
    mpScreen->mLayoutSlot = 56;
  }
  void TearDown() override {
    // The screen goes first because its destructor releases the slot, which needs the layouts
    // still alive. A test that deleted it already leaves a null pointer, and deleting null does
    // nothing.
    delete mpScreen;
    mLayouts.clear();
    mpResource->release();
  }
  cSprite* node(const char* name) { return mLayouts.findSlotNode(ZeString(name), 56); }

  // Declared first and so destroyed last, after the layouts.
  sUnit mUnits;
  sLayoutSpr mLayouts;
  rLayoutSpr* mpResource = nullptr;
  TestScreen* mpScreen = nullptr;
};

TEST_F(ScreenNodes, NodeOperationsShowHideAndPlace) {
  mpScreen->mOffsetX = 100;
  // Alpha decides visibility: 0 hides the node, and a later call with a nonzero alpha shows it
  // again.
  mpScreen->setNodePosAlpha("item", 10, 20, 0);
  EXPECT_FALSE(node("item")->mIsDisp);
  mpScreen->setNodePosAlphaScale("item", 10, 20, 0x80, 2.0f);
  EXPECT_TRUE(node("item")->mIsDisp);
  EXPECT_EQ(node("item")->mPos.x, 10.0f);  // sprites keep their place under the screen offset
  EXPECT_EQ(node("item")->mColor >> 24, 0x80u);
  EXPECT_EQ(node("item")->mScale.y, 2.0f);
  const uIdBase::Colour clear{1, 2, 3, 0};
  mpScreen->setNodeColor("item", &clear);
  EXPECT_FALSE(node("item")->mIsDisp);
  mpScreen->setNodeGreyScaleY("item", 0.5f, 0x40);
  EXPECT_TRUE(node("item")->mIsDisp);
  // The one grey level is copied to all three colour bytes.
  EXPECT_EQ(node("item")->mColor & 0xFFFFFFu, 0x404040u);
  mpScreen->setNodePri("item", 7);
  EXPECT_EQ(node("item")->mPri, 7u);
  EXPECT_EQ(mpScreen->getNodeWidth("item"), 32);
  EXPECT_EQ(mpScreen->getNodeWidth("missing"), 0);
  // A name that is not in the layout is skipped, just as its width reads as 0.
  mpScreen->setNodePos("missing", 1, 2);
  EXPECT_EQ(mpScreen->hideAllSprites(), node("SysRoot"));
  EXPECT_FALSE(node("item")->mIsDisp);
}

TEST_F(ScreenNodes, KillHidesTheLayoutAndTheDestructorReleasesTheSlot) {
  mpScreen->setState(cUnit::kStateActive);
  mLayouts.setSlotDraw(1, 56);
  mUnits.move();
  ASSERT_TRUE(mLayouts.isSlotShown(56));
  // Killing only hides the layout and marks the unit. The slot stays bound until the destructor
  // runs.
  mpScreen->kill();
  EXPECT_FALSE(mLayouts.isSlotShown(56));
  EXPECT_EQ(mpScreen->getState(), u32(cUnit::kStateKill));
  EXPECT_NE(mLayouts.getSlotLayout(56), nullptr);
  delete mpScreen;
  // Keeps TearDown from deleting the screen a second time.
  mpScreen = nullptr;
  EXPECT_EQ(mLayouts.getSlotLayout(56), nullptr);
  // Without a resource the screen is left without a layout.
  TestScreen empty;
  // A failed load must leave no slot number behind, or the screen would act on a slot it does not
  // own.
  EXPECT_FALSE(empty.loadLayout(57, "id\\jpn\\menu\\none", 3));
  EXPECT_FALSE(empty.hasLayoutSlot());
}

}  // namespace
