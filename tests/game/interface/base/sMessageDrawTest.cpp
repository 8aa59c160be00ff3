// Drawing messages: the glyph and icon commands queued into the two lists,
// and the quads recorded into a draw context, read back from the batcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/base/uMessage.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"
#include "tests/game/interface/base/MessageTestSupport.h"

namespace {

using namespace messageTest;
using Rect = sMessage::Rect;

constexpr u32 kMessageArenaBytes = 1u << 20;
const void* const kMessageUser = reinterpret_cast<const void*>(0x4000);

class MessageDraw : public ::testing::Test, public Fixture {
protected:
  void SetUp() override {
    mArena.assign(kMessageArenaBytes + 16, 0);
    u8* arena = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mTrans.beginFrame(arena, kMessageArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mTrans.beginScene(0, 0);
    mTrans.mpState->mPassFlags = (mTrans.mpState->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
    mPrim.beginFrame();
    mFont->mWidth = 1024;
    mFont->mHeight = 1024;
    mFont->mInvWidth = mFont->mInvHeight = 1.0f / 1024.0f;
    std::vector<std::vector<u32>> messages(4, {glyph(282)});
    messages[0] = {glyph(14), glyph(2), control(4), arg(0), glyph(4)};
    messages[1] = {glyph(14), glyph(2), glyph(4), glyph(6)};
    messages[2] = {control(46), arg(0), control(46), arg(0), control(46), arg(0)};
    messages[3] = {glyph(14)};
    ASSERT_TRUE(open(0, tableOf(messages)));
    mSystem.setStartUpPresets();
  }
  sMessage::Request request(f32 w = 35.0f) {
    sMessage::Request r = mSystem.makeRequest(0, 0, 0, 0x80, 0, w, 35.0f, 0, -1, -1, -1);
    return r;
  }
  sPrim::Context* context() { return mPrim.getContext(mTrans.mContextNo); }
  u32 recorded() { return context()->mItemNum; }
  const sPrim::Record* record(u32 i) { return static_cast<const sPrim::Record*>(context()->mpItem[i].mpRecord); }
  u32 depthOf(u32 i) { return (context()->mpItem[i].mKey >> 8) & 0x7FFF; }

  std::vector<u8> mArena;
  cTrans mTrans;
  sPrim mPrim;
};

TEST_F(MessageDraw, QueuedDrawsTheFirstPageAndDirectDrawsAll) {
  EXPECT_EQ(mSystem.drawMessageRequest(0, 0, request()), 2u);
  EXPECT_EQ(mSystem.getCommandCount(0), 2u);
  const sMessage::Command& c = mSystem.getCommands(0)[1];
  EXPECT_EQ(c.texture, mFont.get());
  EXPECT_FLOAT_EQ(c.rect.x, 35.0f * 72 / 128);
  EXPECT_EQ(c.layer, 96);
  EXPECT_EQ(c.colour, 0xFFFFFFFFu);
  EXPECT_EQ(c.renderWord1, 0x5400u);
  EXPECT_EQ(mSystem.drawUnits(message(0, 0), nullptr, 0, request(), &mTrans, kMessageUser), 3u);
  EXPECT_EQ(recorded(), 3u * 6);
}

TEST_F(MessageDraw, GlyphLimitAndFullListsDropGlyphs) {
  const struct {
    s32 limit;
    u32 drawn;
  } limits[] = {{3, 3}, {0, 0}, {-1, 4}, {9, 4}};
  for (const auto& c : limits) {
    mSystem.beginFrame();
    sMessage::Request r = request();
    r.glyphLimit = c.limit;
    EXPECT_EQ(mSystem.drawMessageRequest(0, 1, r), c.drawn) << c.limit;
    EXPECT_EQ(mSystem.getCommandCount(0), c.drawn);
  }
  mSystem.beginFrame();
  for (u32 n = 0; n < 200; ++n) mSystem.drawMessageRequest(0, 1, request());
  const u32 dropped = mSystem.getDroppedCommands();
  mSystem.drawMessageRequest(0, 3, request());
  EXPECT_EQ(mSystem.getCommandCount(0), 800u);
  EXPECT_EQ(mSystem.getDroppedCommands(), dropped + 1);
  sMessage::Request second = request();
  second.anchor = 0x10;
  EXPECT_EQ(mSystem.drawMessageRequest(0, 3, second), 1u);
  EXPECT_EQ(mSystem.getCommandCount(1), 1u);
  mSystem.beginFrame();
  EXPECT_EQ(mSystem.getCommandCount(0), 0u);
}

// Three icons 40 wide measure R = (0, 0, 120, 35): on preset 1 (centre 400)
// the centring offset is 340. Right-aligned, R lies left of the start
// (x = -120), so the offset is 460 and the text moves by twice that.
TEST_F(MessageDraw, CentringAndRightAlignmentOnThePreset) {
  const struct {
    u32 flags;
    f32 x;
    f32 y;
  } cases[] = {{0x480, 340, 10}, {0x4080, 920, 10}, {0x880, 0, 350}, {0x80, 0, 10}};
  for (const auto& c : cases) {
    mSystem.beginFrame();
    sMessage::Request r = request(40.0f);
    r.y = 10;
    r.flags = c.flags;
    r.anchor = 1;
    EXPECT_EQ(mSystem.drawMessageRequest(0, 2, r), 3u);
    ASSERT_EQ(mSystem.getCommandCount(0), 3u);
    const sMessage::Command& first = mSystem.getCommands(0)[0];
    EXPECT_EQ(first.rect.x, c.x) << c.flags;
    EXPECT_EQ(first.rect.y, c.y) << c.flags;
    EXPECT_EQ(first.rect.w, 40.0f);
    EXPECT_EQ(first.flags & 0xC0000000u, 0x40000000u);
  }
}

TEST_F(MessageDraw, GlyphQuadsOutlinesAndStateWord) {
  EXPECT_EQ(mSystem.drawUnits(message(0, 3), nullptr, 0, request(), &mTrans, kMessageUser), 1u);
  ASSERT_EQ(recorded(), 6u);
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(depthOf(i), 97u) << i;
  EXPECT_EQ(depthOf(5), 96u);
  const sPrim::Record* glyphPass = record(5);
  EXPECT_EQ(glyphPass->mWord0 & 0xFFFF, 0x540Bu);
  EXPECT_EQ(glyphPass->mCount, 4u);
  const f32 w = 35.0f * 72 / 128;
  EXPECT_FLOAT_EQ(glyphPass->vertices()[0].mPos[0], 0.5f);
  EXPECT_FLOAT_EQ(glyphPass->vertices()[3].mPos[0], w - 0.5f);
  EXPECT_EQ(glyphPass->vertices()[0].mUV[0], s16(4096 * (32 * 14 + 1) / 1024));
  // The outline takes the shadow colour's RGB with the colour's alpha.
  EXPECT_EQ(record(0)->vertices()[0].mColour[0], 0x01);
  EXPECT_EQ(record(0)->vertices()[0].mColour[3], 0xFF);
  EXPECT_FLOAT_EQ(record(4)->vertices()[0].mPos[0], -1.5f);

  mPrim.beginFrame();
  sMessage::Request plain = request();
  plain.flags = 0x8080;
  mSystem.drawUnits(message(0, 3), nullptr, 0, plain, &mTrans, kMessageUser);
  ASSERT_EQ(recorded(), 1u);
  EXPECT_FLOAT_EQ(record(0)->vertices()[0].mPos[0], 0.0f);
  EXPECT_FLOAT_EQ(record(0)->vertices()[3].mPos[0], w);
  EXPECT_FLOAT_EQ(record(0)->vertices()[3].mPos[1], 35.0f);
}

TEST_F(MessageDraw, TextsAdvanceBySpacingAlsoWithoutGlyph) {
  sMessage::Request r = request();
  r.charSpacing = 2.0f;
  EXPECT_FLOAT_EQ(mSystem.drawTextCore(0, "ab", r, nullptr, nullptr), mSystem.getTextWidth(0, "ab", 35) + 4.0f);
  EXPECT_EQ(mSystem.getCommandCount(0), 2u);
  EXPECT_EQ(mSystem.getCommands(0)[0].source.x, 32u * (108 % 32) + 1);
  EXPECT_FLOAT_EQ(mSystem.drawTextCore(0, "\x01", r, nullptr, nullptr), 2.0f);
  EXPECT_EQ(mSystem.getCommandCount(0), 2u);
  EXPECT_EQ(mSystem.drawTextCore(0, nullptr, r, nullptr, nullptr), 0.0f);
}

TEST_F(MessageDraw, FormattedTextsAreCutAtTheBuffer) {
  const std::string longText(2000, '7');
  const f32 width = mSystem.drawTextFormatSized(0, 0, 0, 32, 32, 0x8080, "%s", longText.c_str());
  EXPECT_FLOAT_EQ(width, 1023 * 18.0f);
  EXPECT_EQ(mSystem.getCommandCount(0), 800u);
  mSystem.beginFrame();
  EXPECT_FLOAT_EQ(mSystem.drawTextFormat(0, 10, 20, "%d", 70), mSystem.getTextWidth(0, "70", -1));
  EXPECT_EQ(mSystem.getCommands(0)[0].rect.x, 10.0f);
  EXPECT_EQ(mSystem.getCommands(0)[0].rect.h, 35.0f);
}

TEST_F(MessageDraw, NumbersDrawMostSignificantFirst) {
  EXPECT_EQ(mSystem.drawNumberParam(0, -12, 100, 0, 0x80, 0, 35, 35, 0, 0, -1), 3u);
  ASSERT_EQ(mSystem.getCommandCount(0), 3u);
  const s32 base = mSystem.getTable(0)->mDigitBase;
  (void)base;
  // The minus message, then the digits 1 and 2.
  EXPECT_EQ(mSystem.getCommands(0)[0].rect.x, 100.0f);
  EXPECT_EQ(mSystem.getCommands(0)[0].source.x, 32u * ((2 * 23) % 32) + 1);
  EXPECT_EQ(mSystem.getCommands(0)[1].source.x, 32u * 2 + 1);
  EXPECT_EQ(mSystem.getCommands(0)[2].source.x, 32u * 4 + 1);
}

// A unit's draw (a screen's) that places texts through the queued forms
// records them into its own context, as the render system's unit drawing
// hands it: nothing is left for the draw unit, which another job may run
// before this one. They keep the queued form's first page and show in the
// passes that draw the list they name; outside a draw they queue.
TEST_F(MessageDraw, TextsQueuedFromAUnitDrawRecordIntoItsContext) {
  sMessage::Request second = request();
  second.anchor = 0x10;
  {
    const cTrans::UnitDrawScope scope(&mTrans, kMessageUser);
    EXPECT_EQ(mSystem.drawMessageRequest(0, 0, request()), 2u);
    EXPECT_EQ(recorded(), 2u * 6);
    EXPECT_GT(mSystem.drawTextParam(0, "ab", 0, 0, 0x80, 0, 35, 35, 0, -1, -1, -1), 0.0f);
    EXPECT_EQ(recorded(), 4u * 6);
    // List 1 is view 1's: walked and counted in a pass of view 0, not drawn.
    EXPECT_EQ(mSystem.drawMessageRequest(0, 1, second), 4u);
    EXPECT_EQ(recorded(), 4u * 6);
    {
      // A draw inside the draw (a screen drawing another) takes its own
      // context, and gives the outer one back.
      cTrans inner;
      const cTrans::UnitDrawScope nested(&inner, nullptr);
      EXPECT_EQ(cTrans::getUnitDraw().mpContext, &inner);
    }
    EXPECT_EQ(cTrans::getUnitDraw().mpContext, &mTrans);
    EXPECT_EQ(cTrans::getUnitDraw().mpUnit, kMessageUser);
    mTrans.beginScene(0, 1);
    mPrim.beginFrame();
    EXPECT_EQ(mSystem.drawMessageRequest(0, 1, second), 4u);
    EXPECT_EQ(mSystem.drawMessageRequest(0, 3, request()), 1u);
    EXPECT_EQ(recorded(), 4u * 6);
    mTrans.beginScene(0, 0);
  }
  EXPECT_EQ(mSystem.getCommandCount(0) + mSystem.getCommandCount(1), 0u);
  EXPECT_EQ(cTrans::getUnitDraw().mpContext, nullptr);
  EXPECT_EQ(mSystem.drawMessageRequest(0, 3, request()), 1u);
  EXPECT_EQ(mSystem.getCommandCount(0), 1u);
}

TEST_F(MessageDraw, TheDrawUnitDrawsItsListInEveryViewUntilTheNextFrame) {
  sUnit units;
  mSystem.ensureDrawUnit();
  mSystem.ensureDrawUnit();
  const sUnit::MoveLine* line = units.getLine(28);
  ASSERT_NE(line->getTop(), nullptr);
  EXPECT_EQ(line->getTop()->mpNext, nullptr);
  uMessage* unit = line->getTop()->castTo<uMessage>();
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->getTransView(), 0x83u);

  mSystem.drawMessageRequest(0, 3, request());
  sMessage::Request second = request();
  second.anchor = 0x10;
  mSystem.drawMessageRequest(0, 1, second);
  // A pass of view 0 draws list 0, in every pass of the frame.
  for (u32 pass = 0; pass < 2; ++pass) {
    mPrim.beginFrame();
    unit->draw(&mTrans);
    EXPECT_EQ(recorded(), 6u) << pass;
  }
  // So it does on any job thread's context: context 1 (whose slice takes
  // nothing without job threads) refuses the one glyph of list 0.
  mTrans.mContextNo = 1;
  const u32 refused = context()->mFullDropped;
  unit->draw(&mTrans);
  EXPECT_EQ(context()->mFullDropped - refused, 6u);
  mTrans.mContextNo = 0;
  // A pass of view 1 draws list 1.
  mTrans.beginScene(0, 1);
  mPrim.beginFrame();
  unit->draw(&mTrans);
  EXPECT_EQ(recorded(), 4u * 6);
  mTrans.beginScene(0, 0);
  mSystem.beginFrame();
  mPrim.beginFrame();
  unit->draw(&mTrans);
  EXPECT_EQ(recorded(), 0u);
  mSystem.killDrawUnits();
  EXPECT_EQ(unit->getState(), u32(cUnit::kStateKill));
}

}  // namespace
