// The message system's tables and layout: binding and lookup, the language
// switch, the control-code interpreter, glyph metrics, measuring, plain
// texts and numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "game/interface/base/sMessage.h"
#include "game/flow/area/aInit.h"
#include "game/object/uOmJoke.h"
#include "game/view/pad/sNoxPad.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/game/interface/base/MessageTestSupport.h"

namespace {

using namespace messageTest;
using Rect = sMessage::Rect;
using DrawState = sMessage::DrawState;

// The 72 is a digit's width out of 128, giving 35 * 72 / 128 = 19.6875. It is written out here
// instead of read from the width table, so a changed digit entry fails the tests that use it.
constexpr f32 kDigitW = 35.0f * 72.0f / 128.0f;  // a digit at the default glyph size

// Two neighbouring glyph numbers form a pair and share one width entry, hence the halving: 100 and
// 101 both read entry 50. Entries are 128ths of the glyph size w.
f32 widthOf(u16 glyphNumber, f32 w = 35.0f) {
  return w * f32(sMessage::getWidthTable()[glyphNumber / 2]) / 128.0f;
}

// Builds a table file whose last message has lost its end code. The final 4-byte unit is cut off,
// then the header is patched to match: the new byte size goes to offset 8 and the given message
// count to offset 28. The count is the caller's to choose, so it may differ from the number of
// messages in the table.
std::vector<u8> withoutLastTerminator(const msgWriter::Table& table, u16 count) {
  std::vector<u8> bytes = msgWriter::build(table);
  bytes.resize(bytes.size() - 4);
  const u32 end = u32(bytes.size());
  std::memcpy(&bytes[8], &end, 4);
  std::memcpy(&bytes[28], &count, 2);
  return bytes;
}

class MessageTable : public ::testing::Test, public Fixture {};

TEST_F(MessageTable, DefaultsPresetsAndAnchors) {
  ASSERT_TRUE(open(0, tableOf({})));
  DrawState state;
  // All-ones flags, zero colours and -1 sizes ask for the defaults. The second call below passes
  // real values for some of them, and those must come through unchanged.
  mSystem.getTable(0)->initDrawState(&state, 0xFFFFFFFFu, 0, 0, 0, -1.0f, -1.0f);
  EXPECT_EQ(state.flags, 0x80u);
  EXPECT_EQ(state.colour, 0xFFFFFFFFu);
  EXPECT_EQ(state.shadowColour, 0xFF010101u);
  EXPECT_EQ(state.gradientColour, 0xFF404040u);
  EXPECT_EQ(state.layer, 96);
  EXPECT_EQ(state.typingStep, 1u);
  EXPECT_EQ(state.speaker, -1);
  EXPECT_EQ(mSystem.getTable(0)->mDefaultGlyphW, 35.0f);
  mSystem.getTable(0)->initDrawState(&state, 0x200, 0x80123456u, 0, 0, 4.0f, -1.0f);
  EXPECT_EQ(state.flags, 0x200u);
  EXPECT_EQ(state.colour, 0x80123456u);
  EXPECT_EQ(state.charSpacing, 4.0f);

  // Read before the start-up presets are set: y is 360 here and 0 afterwards, which shows that the
  // next call really replaces the values.
  EXPECT_EQ(mSystem.getPreset(2).y, 360.0f);
  mSystem.setStartUpPresets();
  const sMessage::Preset expected[] = {
      {0, 0, 1280, 720, 640}, {0, 0, 800, 360, 400}, {0, 0, 800, 360, 400}, {0, 0, 640, 720, 352},
      {0, 0, 640, 720, 288}};
  // Each anchor's x is the fifth value of the preset with the same number. Its y follows the
  // preset's height: 577 for 720 and 280 for 360.
  const f32 anchors[][2] = {{640, 577}, {400, 280}, {400, 280}, {352, 577}, {288, 577}};
  for (u32 k = 0; k < 5; ++k) {
    // A bytewise comparison covers every field at once, but it also compares padding and tells 0.0
    // from -0.0. A field that brings padding into Preset would make this check unreliable.
    EXPECT_EQ(std::memcmp(&mSystem.getPreset(k), &expected[k], sizeof expected[k]), 0) << k;
    f32 x = 0, y = 0;
    sMessage::getAnchorPosition(k, &x, &y);
    EXPECT_EQ(x, anchors[k][0]);
    EXPECT_EQ(y, anchors[k][1]);
  }
  // Presets above 4 read preset 0 (D17).
  EXPECT_EQ(mSystem.getPreset(9).w, 1280.0f);
}

// Loads a file that ends in a bare glyph. Forty filler messages are followed by one that holds
// only glyph 14, and the helper removes its end code, so binding has to supply the end itself.
TEST_F(MessageTable, BindingTerminatesAGlyphEndAndCountsTheDigitBase) {
  msgWriter::Table table = tableOf({}, 40);
  table.mMessages.push_back({glyph(14)});
  // The header says 40: the unterminated 41st message is one more.
  MessagePtr message(new rMessage);
  std::vector<u8> bytes = withoutLastTerminator(table, 40);
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(message->load(&stream));
  ASSERT_TRUE(mSystem.openTable(3, 0, message.get(), nullptr));
  const sMessage::Table* bound = mSystem.getOpenTable(3);
  EXPECT_EQ(bound->getMessageCount(), 41u);
  // The digit messages are counted back from the end of the table, 32 before the message count.
  // That count includes the unterminated message, so the base is 41 - 32 = 9 and not 8.
  EXPECT_EQ(bound->mDigitBase, 41 - 32);
  EXPECT_TRUE(bound->isEndCode(bound->mpEnd[-1]));
  // The extra message lies past the 40-entry index: no message (D11).
  EXPECT_EQ(bound->getMessage(40), nullptr);
  EXPECT_NE(bound->getMessage(39), nullptr);
  EXPECT_EQ(mSystem.getTableResource(3), message.get());
}

TEST_F(MessageTable, RefusesTablesWithoutUsableCellsAndWithoutFont) {
  DiagnosticsCapture capture;
  msgWriter::Table noCells = tableOf({});
  // A cell width of 0 leaves nothing to divide the texture by. The narrow table below fails in
  // another way: a 16 texel texture does not hold even one 32 texel column.
  noCells.mCellWidth = 0;
  EXPECT_FALSE(open(2, noCells));
  msgWriter::Table narrow = tableOf({});
  narrow.mTextureWidth = 16;
  EXPECT_FALSE(open(2, narrow));
  // A refused open must leave the slot empty, not half bound, because other code takes a non-null
  // open table as ready for use.
  EXPECT_EQ(mSystem.getOpenTable(2), nullptr);
  EXPECT_FALSE(open(19, tableOf({})));
  // The same plain table opens in the other tests, so the missing font alone causes this refusal.
  mSystem.setDefaultFont(nullptr);
  EXPECT_FALSE(open(2, tableOf({})));
  EXPECT_EQ(mSystem.getOpenTable(2), nullptr);
}

TEST_F(MessageTable, LooksMessagesUpByKeyAndListBases) {
  // Three kinds of content for hasText below: glyph 282 alone counts as no text, a lone control
  // code does count, and message 2 mixes glyphs with a code.
  ASSERT_TRUE(open(0, tableOf({{glyph(282)}, {control(3)}, {glyph(14), glyph(2), control(3), glyph(4)}})));
  static const u16 bases[] = {0, 12, 30};
  mSystem.setListBases(0, bases, 3);
  // The upper 16 bits pick the list and the lower 16 the message inside it: list 2 starts at 30,
  // so message 7 of it is 30 + 7 = 37. A plain 7 has list 0, whose base is 0.
  EXPECT_EQ(mSystem.getTable(0)->getListMessage((2u << 16) | 7), message(0, 37));
  EXPECT_EQ(mSystem.getTable(0)->getListMessage(7), message(0, 7));
  // A list past the bases has no message (D12).
  EXPECT_EQ(mSystem.getTable(0)->getListMessage(3u << 16), nullptr);
  EXPECT_EQ(message(0, -1), nullptr);
  // The table is filled up to 64 messages, so 63 is the last valid number and 64 is the first one
  // past the end.
  EXPECT_EQ(message(0, 64), nullptr);
  EXPECT_FALSE(mSystem.hasText(0, 0));
  EXPECT_TRUE(mSystem.hasText(0, 1));
  EXPECT_TRUE(mSystem.hasText(0, 2));
  EXPECT_FALSE(mSystem.hasText(0, 64));
  EXPECT_FALSE(mSystem.hasText(4, 2));
  // The length counts units, control codes included, and leaves out the end code: two glyphs, code
  // 3 and another glyph make 4.
  EXPECT_EQ(mSystem.getMessageLength(0, 2), 4u);
  EXPECT_EQ(mSystem.getMessageLength(0, 99), 0u);
}

// The demo tables 10 and 12 with the list bases the boot binds: the joke
// routine's list-coded captions reach their words, one per routine and slot,
// also after a language switch, and the plain messages of list 0 stay where
// they were.
TEST_F(MessageTable, TheDemoCaptionsReadThroughTheBootsListBases) {
  ASSERT_TRUE(open(10, msgWriter::demoTable(10)));
  ASSERT_TRUE(open(12, msgWriter::demoTable(12)));
  mSystem.setListBases(10, aInit::kListBases10, u32(std::size(aInit::kListBases10)));
  mSystem.setListBases(12, aInit::kListBases12, u32(std::size(aInit::kListBases12)));
  // Holds the address of each caption's first unit. Two captions that resolve to the same message
  // would give the same address, and the insert below would report it.
  std::set<const sMessage::Unit*> seen;
  for (bool longRoutine : {false, true})
    for (s32 slot : {0, 1}) {
      const uOmJoke::Caption c = uOmJoke::getCaption(longRoutine, slot);
      const sMessage::Unit* first = mSystem.getTable(c.mTable)->getListMessage(c.mList << 16 | c.mMessage);
      ASSERT_NE(first, nullptr) << c.mTable << " " << c.mList << " " << c.mMessage;
      EXPECT_TRUE(mSystem.hasText(c.mTable, c.mList << 16 | c.mMessage));
      EXPECT_GT(mSystem.getMessageLength(c.mTable, c.mList << 16 | c.mMessage), 10u);
      EXPECT_TRUE(seen.insert(first).second) << "two captions share one message";
    }
  // A language switch closes the tables and opens them again: the bases stay
  // (they were lost, and every list-coded message with them).
  const uOmJoke::Caption c = uOmJoke::getCaption(false, 0);
  mSystem.closeLanguageTables(false);
  EXPECT_EQ(mSystem.getOpenTable(c.mTable), nullptr);
  ASSERT_TRUE(open(c.mTable, msgWriter::demoTable(c.mTable)));
  EXPECT_TRUE(mSystem.hasText(c.mTable, c.mList << 16 | c.mMessage)) << "the bases went with the switch";
  const std::vector<u32> report = msgWriter::text("Report");
  const sMessage::Unit* plain = mSystem.getTable(10)->getListMessage(0);
  ASSERT_NE(plain, nullptr);
  // Compares only as many units as "Report" has. The message may go on after them, so this proves
  // where the lookup lands, not the whole text.
  EXPECT_TRUE(std::equal(report.begin(), report.end(), plain, [](u32 a, sMessage::Unit b) { return a == b; }));
}

// A switch takes two calls of move: the first closes the language tables and sets state 1, the
// second finishes and takes over the new language. Table 15 stays open throughout, so it is not
// one of the language tables.
TEST_F(MessageTable, LanguageSwitchDropsOrClosesAndRebinds) {
  ASSERT_TRUE(open(0, tableOf({})));
  ASSERT_TRUE(open(15, tableOf({})));
  // Neither request starts a switch: after a move the state is still 0 and table 0 is still open.
  for (s32 dropped : {0, 9}) {
    mSystem.requestLanguage(dropped);
    mSystem.move();
    EXPECT_EQ(mSystem.getSwitchState(), 0);
    EXPECT_NE(mSystem.getOpenTable(0), nullptr);
  }
  mSystem.requestLanguage(2);
  mSystem.move();
  EXPECT_EQ(mSystem.getSwitchState(), 1);
  EXPECT_EQ(mSystem.getOpenTable(0), nullptr);
  EXPECT_NE(mSystem.getOpenTable(15), nullptr);
  // No loader is busy: the next frame rebinds and takes the language.
  mSystem.move();
  EXPECT_EQ(mSystem.getSwitchState(), 0);
  EXPECT_EQ(mSystem.getCurrentLanguage(), 2);
}

// ---- Control codes ---------------------------------------------------------

class MessageCodes : public MessageTable {
protected:
  void SetUp() override {
    mMessages.assign(8, {glyph(282)});
    // Messages 1 to 4 form a chain in which each calls the next through code 28 and then draws one
    // digit glyph of its own. Called from message 7, message 4 is the fourth level, so its call of
    // message 5 is dropped. What remains is one digit each from 4, 3, 2 and 1, hence the width of
    // four digits in the nesting test.
    mMessages[1] = {control(28), arg(2), glyph(2)};
    mMessages[2] = {control(28), arg(3), glyph(2)};
    mMessages[3] = {control(28), arg(4), glyph(2)};
    mMessages[4] = {control(28), arg(5), glyph(2)};
    mMessages[5] = {glyph(20)};
    mMessages[6] = {glyph(2)};
    ASSERT_TRUE(open(0, tableOf(mMessages)));
    std::vector<std::vector<u32>> names(300, {glyph(282)});
    // Message 264 is where name kind 4, index 7 leads (257 + 7). Its glyph is the only one in this
    // table with a width the test looks for.
    names[264] = {glyph(100)};
    ASSERT_TRUE(open(1, tableOf(names, 300)));
  }
  // Lays the units out as message 7 of table 0 on a state from the defaults.
  Rect run(const std::vector<u32>& units, DrawState* state, u32 flags = 0x80, Rect in = {0, 0, 35, 35}) {
    mMessages[7] = units;
    // Opening again replaces the table under number 0, so pointers to its old units must not be
    // kept. EXPECT is used because gtest's ASSERT macros return without a value, which does not
    // compile in a function that returns a Rect.
    EXPECT_TRUE(open(0, tableOf(mMessages)));
    Rect out;
    mSystem.getTable(0)->initDrawState(state, flags, mColour, 0, 0, -1.0f, -1.0f);
    mSystem.layoutUnits(message(0, 7), nullptr, 0, &out, &in, flags, state, 0);
    return out;
  }
  // Kept between runs so that messages 0 to 6 stay callable while each run replaces only number 7.
  std::vector<std::vector<u32>> mMessages;
  // Zero makes initDrawState choose its default colour; a test sets another value before calling
  // run.
  u32 mColour = 0;
};

TEST_F(MessageCodes, PenAndBoxCodes) {
  DrawState s;
  // With bit 0x200 set, code 3 moves the pen one glyph to the right. In the next run, without that
  // bit, the same code goes to a new line instead.
  run({control(3)}, &s, 0x280);
  EXPECT_EQ(s.penX, 35.0f);
  EXPECT_EQ(s.penY, 0.0f);
  run({control(10), arg(1), control(3)}, &s);
  EXPECT_EQ(s.penX, 0.0f);
  EXPECT_EQ(s.penY, 35.0f);
  EXPECT_TRUE(s.flags & sMessage::kFlagStackedChoices);
  run({control(4), arg(2)}, &s);
  EXPECT_EQ(s.waitKind, 2u);
  EXPECT_EQ(s.penY, 35.0f);
  run({control(6), arg(0), control(8), arg(12)}, &s);
  EXPECT_EQ(s.waitKind, 2u);
  EXPECT_EQ(s.waitValue, 12u);
  run({control(18), arg(20), arg(30)}, &s);
  EXPECT_EQ(s.glyphW, 20.0f);
  EXPECT_EQ(s.glyphH, 30.0f);
  // These codes shrink the glyph to 0.9 and lower the pen by 5% of the old size: 35 becomes 31.5
  // and the pen drops 1.75. The glyph's middle stays at 1.75 + 15.75 = 17.5, as before.
  for (u8 code : {19, 22}) {
    run({control(code)}, &s);
    EXPECT_FLOAT_EQ(s.penY, 35.0f * 0.050000012f);
    EXPECT_FLOAT_EQ(s.glyphW, 35.0f * 0.9f);
  }
  // The counterpart: the size grows by 1 / 0.9 to about 38.89, and the pen rises by 5% of the new
  // size, about 1.94. Using the new size lets it undo a preceding shrink: 31.5 returns to 35 and
  // the pen rises by the same 1.75.
  for (u8 code : {20, 21}) {
    run({control(code)}, &s);
    EXPECT_FLOAT_EQ(s.glyphH, 35.0f * 1.1111112f);
    EXPECT_FLOAT_EQ(s.penY, -35.0f * 1.1111112f * 0.050000012f);
  }
  run({control(23), arg(3), control(24), arg(5), control(7), arg(0)}, &s);
  EXPECT_EQ(s.charSpacing, 3.0f);
  EXPECT_EQ(s.lineSpacing, 5.0f);
  EXPECT_EQ(s.typingStep, 0u);
  // Right alignment ends the text at the box's right edge, 100 + 35 = 135, so the digit starts at
  // 115.3125. Code 39 in the next run ends the alignment and puts the pen back at 100.
  run({control(38), glyph(14)}, &s, 0x80, Rect{100, 0, 35, 35});
  EXPECT_FLOAT_EQ(s.penX, 135.0f);
  EXPECT_TRUE(s.flags & sMessage::kFlagRight);
  run({control(38), glyph(14), control(39)}, &s, 0x80, Rect{100, 0, 35, 35});
  EXPECT_EQ(s.penX, 100.0f);
  EXPECT_FALSE(s.flags & sMessage::kFlagRight);
}

TEST_F(MessageCodes, ColourAndFlagCodes) {
  DrawState s;
  // The alpha 0x80 is unusual on purpose: code 31 replaces only the red, green and blue, so every
  // result must keep it. Code 32 brings back the whole starting colour.
  mColour = 0x80123456u;
  const struct {
    std::vector<u32> units;
    u32 colour;
  } colours[] = {
      {{control(31), arg(2)}, 0x80FF0000u},  {{control(31), arg(5)}, 0x80FFFF00u}, {{control(31), arg(1)}, 0x80000000u},
      {{control(31), arg(9)}, 0x80C0C0C0u},  {{control(31), arg(0)}, 0x80C0C0C0u}, {{control(31), arg(3), control(32)}, 0x80123456u},
  };
  for (const auto& c : colours) {
    run(c.units, &s);
    EXPECT_EQ(s.colour, c.colour);
  }
  const struct {
    std::vector<u32> units;
    u32 set, clear;
  } flags[] = {
      {{control(27), arg(0)}, 0x8000, 0},       {{control(27), arg(0), control(27), arg(1)}, 0, 0x8000},
      {{control(34)}, 0x20000, 0},         {{control(34), control(35)}, 0, 0x20000},
      {{control(16)}, 0x400, 0},           {{control(16), control(17)}, 0, 0x400},
      {{control(41), arg(1)}, 0x80, 0},
  };
  for (const auto& c : flags) {
    // Starts from flags 0, so a bit found set can only come from the codes of this row.
    run(c.units, &s, 0);
    EXPECT_EQ(s.flags & c.set, c.set);
    EXPECT_EQ(s.flags & c.clear, 0u);
  }
  // Reads the state left by the last row of the table above, code 41 with argument 1. A row added
  // after it would break this check.
  EXPECT_EQ(s.optionBits, 1u);
  // The argument is 16 bits wide and read as signed, so 0xFFFE becomes -2. The speaker is stored
  // both in the draw state and in the system.
  run({control(40), arg(0xFFFE), control(42), arg(7)}, &s);
  EXPECT_EQ(s.speaker, -2);
  EXPECT_EQ(mSystem.getSpeaker(), -2);
  EXPECT_EQ(s.value42, 7);
}

TEST_F(MessageCodes, ChoicesAndPairsStopAtTheirCapacity) {
  DrawState s;
  std::vector<u32> units = {control(11), arg(3), arg(66), control(9), arg(77)};
  // Nine choices are offered to a list that holds eight, with ids 100 to 108. The second one uses
  // code 13 instead of 12, which makes it the default choice.
  for (u16 n = 0; n < 9; ++n) {
    units.push_back(control(n == 1 ? 13 : 12));
    units.push_back(arg(u16(100 + n)));
    units.push_back(glyph(14));
    units.push_back(control(14));
  }
  units.push_back(control(15));
  // Five pairs for four places: the last one kept is (3, 13), and (4, 14) is dropped without
  // overwriting an earlier pair.
  for (u16 n = 0; n < 5; ++n) units.insert(units.end(), {control(33), arg(n), arg(u16(n + 10))});
  run(units, &s);
  EXPECT_EQ(s.choiceCount, 8u);
  EXPECT_EQ(s.choiceGroup, 3u);
  EXPECT_EQ(s.cancelId, 66);
  EXPECT_EQ(s.defaultChoice, 1u);
  EXPECT_EQ(s.waitValue, 77u);
  EXPECT_EQ(s.choiceIds[0], 100u);
  EXPECT_EQ(s.choiceIds[7], 107u);
  // Choice 0 took one digit's width on the same line, so choice 1 starts there.
  EXPECT_FLOAT_EQ(s.choiceRects[1].x, kDigitW);
  EXPECT_FLOAT_EQ(s.choiceRects[1].w, kDigitW);
  EXPECT_EQ(s.choiceRects[1].h, 35.0f);
  // Even the ninth choice, which has no place, must leave recording switched off at the end.
  EXPECT_FALSE(s.flags & sMessage::kFlagRecording);
  EXPECT_EQ(s.pairCount, 4u);
  EXPECT_EQ(s.pairFirst[3], 3u);
  EXPECT_EQ(s.pairSecond[3], 13u);
}

TEST_F(MessageCodes, NestedNamesNumbersAndReturns) {
  DrawState s;
  const f32 digit = widthOf(2);
  // Code 28 beyond the count is skipped with its argument.
  EXPECT_FLOAT_EQ(run({control(28), arg(99), glyph(14)}, &s).w, digit);
  EXPECT_FLOAT_EQ(run({control(28), arg(6), glyph(14)}, &s).w, 2 * digit);
  // Nesting past four levels is ignored: message 5 is never reached (D14).
  EXPECT_FLOAT_EQ(run({control(28), arg(1)}, &s).w, 4 * digit);
  EXPECT_EQ(s.callDepth, 0u);
  // A name: kind 4, index 7 is message 257 + 7 of table 1.
  mSystem.getTable(0)->mNameCode = 0x0407;
  EXPECT_FLOAT_EQ(run({control(43), glyph(14)}, &s).w, widthOf(100) + digit);
  EXPECT_FLOAT_EQ(run({control(44), glyph(14)}, &s).w, digit);
  // Set before run, which opens table 0 again, so the value has to survive the new binding. The
  // number 305 draws three digits, and glyph 14 adds a fourth of the same width.
  mSystem.getTable(0)->mNumberValue = 305;
  EXPECT_FLOAT_EQ(run({control(45), glyph(14)}, &s).w, 4 * kDigitW);
  EXPECT_EQ(s.callDepth, 0u);
}

TEST_F(MessageCodes, IconCodes) {
  DrawState s;
  const struct {
    u16 arg;
    u16 icon;
  } padIcons[] = {{0, 2}, {4, 12}, {13, 19}, {20, 22}, {39, 39}, {23, 0}, {40, 0}};
  for (const auto& c : padIcons) {
    // The icon takes one full glyph width whatever its number, also for arguments 23 and 40, which
    // give icon 0.
    const Rect out = run({control(25), arg(c.arg)}, &s);
    EXPECT_EQ(s.icon, c.icon) << c.arg;
    EXPECT_EQ(out.w, 35.0f);
    EXPECT_FALSE(s.flags & sMessage::kFlagIconPending);
  }
  run({control(46), arg(143)}, &s);
  EXPECT_EQ(s.icon, 143u);
  run({control(47), arg(5)}, &s);
  EXPECT_EQ(s.icon, sNoxPad::kKeyGlyphNone);
  sNoxPad pad;
  const struct {
    u8 kind;
    u16 arg, icon;
  } buttons[] = {{0, 0, 42}, {0, 1, 50}, {1, 0, 2}, {1, 1, 3}};
  // The pad is never passed to run, so it has to exist before this loop for code 26 to find its
  // input kind. The same argument gives different icons by kind: 0 gives 42 for kind 0 and 2 for
  // kind 1.
  for (const auto& c : buttons) {
    pad.mInputKind = c.kind;
    run({control(26), arg(c.arg)}, &s);
    EXPECT_EQ(s.icon, c.icon);
  }
  // Codes 48 and above do nothing and take no argument.
  EXPECT_FLOAT_EQ(run({control(48), glyph(14)}, &s).w, widthOf(14));
}

// Found by fuzzing: a digit message that inserts the number, and runs of
// conditions and right alignments, once nested one walk per code.
TEST_F(MessageTable, CraftedCodesCannotNestWalks) {
  msgWriter::Table table = tableOf({{control(45), glyph(14)}});
  // Message 32 is the digit 0 of a 64-message table. It inserts the number again, so with the
  // value 0 set below it would call itself without end.
  table.mMessages[64 - 32] = {control(45), glyph(0)};
  std::vector<u32> conditions;
  // Makes 20000 groups of four units in one message. One nested call for each code would exhaust
  // the stack.
  for (u32 n = 0; n < 20000; ++n) conditions.insert(conditions.end(), {control(29), arg(1), arg(0), control(38)});
  table.mMessages[1] = conditions;
  ASSERT_TRUE(open(0, table));
  mSystem.getTable(0)->mNumberValue = 0;
  Rect out;
  mSystem.measureMessage(0, 0, &out, 0x80, -1, -1, -1);
  EXPECT_GT(out.w, 0.0f);
  mSystem.measureMessage(0, 1, &out, 0x80, -1, -1, -1);
  sMessage::NumberText text;
  EXPECT_EQ(mSystem.formatNumber(0, &text, 0.0f, 5, Rect{0, 0, 35, 35}, 0x80), 1u);
}

// A condition's skip leads into message 3, which calls message 4 (long, its
// code 30 at the end) and then the condition's message again: the measure
// returns there through message 3's return point and meets the condition
// once more. However often that happens, one measure's work grows with the
// table, not with its square.
TEST_F(MessageTable, ConditionsMetAgainShareOneMeasuresWork) {
  // Two lengths tell linear from quadratic work: four times the length may cost about four times
  // the steps, while squared growth would cost sixteen times as many and pass the limit.
  for (u32 length : {200u, 800u}) {
    std::vector<u32> run(length, control(34));
    run.push_back(control(30));
    ASSERT_TRUE(open(0, tableOf({{control(28), arg(5)},
                                 {control(29), arg(1), arg(0), control(28), arg(3)},
                                 {glyph(14)},
                                 {control(28), arg(4), control(28), arg(1)},
                                 run,
                                 {control(28), arg(1)}})));
    const u64 units = mSystem.getTableResource(0)->getUnitCount();
    // The step counter keeps running across measures, so only the difference belongs to this one.
    const u64 before = mSystem.getWalkSteps();
    Rect out;
    mSystem.measureMessage(0, 0, &out, 0x80, -1, -1, -1);
    EXPECT_LT(mSystem.getWalkSteps() - before, 20 * units) << length;
  }
}

// ---- Metrics, measuring, texts, numbers ------------------------------------

TEST_F(MessageTable, GlyphSourcesAndBoxes) {
  ASSERT_TRUE(open(0, tableOf({})));
  sMessage::Source src;
  ASSERT_TRUE(mSystem.getGlyphSource(20, 52, 2, 0, &src));
  // Cells are 32 by 64 texels with one texel left out at the edge: 20 * 32 + 1 = 641. Width 52 of
  // 128 over the two cells of a pair is 26, less one is 25.
  EXPECT_EQ(src.x, 641u);
  EXPECT_EQ(src.y, 1u);
  EXPECT_EQ(src.w, 25u);
  EXPECT_EQ(src.h, 63u);
  ASSERT_TRUE(mSystem.getUnitSource(glyph(14), 0, &src));
  EXPECT_EQ(src.w, 35u);
  ASSERT_TRUE(mSystem.getUnitSource(glyph(14, 0, true), 0, &src));
  EXPECT_EQ(src.w, 56u);
  ASSERT_TRUE(mSystem.getUnitSource(glyph(70), 0, &src));
  // The sheet has 32 cells in a row, so glyph 70 = 2 * 32 + 6 lies in row 2, column 6.
  EXPECT_EQ(src.x, 32u * 6 + 1);
  EXPECT_EQ(src.y, 64u * 2 + 1);
  EXPECT_FALSE(mSystem.getGlyphSource(0xFFFF, 52, 2, 0, &src));
  EXPECT_FALSE(mSystem.getGlyphSource(20, 52, 2, 4, &src));

  Rect box;
  sMessage::getUnitBox(glyph(14), &box, Rect{1, 2, 32, 40});
  // The box scales the width only: 32 * 72 / 128 = 18, while the height stays 40. Glyph 700 below
  // carries its own width of 64, which gives 16.
  EXPECT_EQ(box.w, 18.0f);
  EXPECT_EQ(box.h, 40.0f);
  sMessage::getUnitBox(glyph(14, 0, true), &box, Rect{1, 2, 32, 40});
  EXPECT_EQ(box.w, 9.0f);
  sMessage::getUnitBox(glyph(700, 64), &box, Rect{0, 0, 32, 40});
  EXPECT_EQ(box.w, 16.0f);
}

TEST_F(MessageTable, MeasuresMessagesByStepsAndWideGlyphs) {
  ASSERT_TRUE(open(0, tableOf({{glyph(14), glyph(14), glyph(14)},
                               {glyph(700, 100), glyph(100), glyph(101), control(3), glyph(100)},
                               {glyph(14), control(4), arg(0), glyph(14)}})));
  Rect out{7, 7, 7, 7};
  // Zero steps measure nothing and leave the caller's rectangle alone, which is why it starts
  // filled with sevens.
  EXPECT_EQ(mSystem.measureMessage(0, 0, &out, 0x80, -1, -1, 0), 0);
  EXPECT_EQ(out.x, 7.0f);
  mSystem.measureMessage(0, 0, &out, 0x80, -1, -1, -1);
  EXPECT_FLOAT_EQ(out.w, 3 * kDigitW);
  EXPECT_EQ(out.h, 35.0f);
  EXPECT_EQ(mSystem.measureMessage(0, 0, &out, 0x80, -1, -1, 2), 2);
  EXPECT_FLOAT_EQ(out.w, 2 * kDigitW);
  // A page break ends a typing step: one step covers the glyph, the code and its argument.
  EXPECT_EQ(mSystem.measureMessage(0, 2, &out, 0x80, -1, -1, 1), 3);
  EXPECT_EQ(mSystem.measureMessage(0, 99, &out, 0x80, -1, -1, 1), 0);

  // Glyphs after a wide glyph keep the narrowed width to the line break.
  mSystem.measureMessage(0, 1, &out, 0x80, 35, 35, -1);
  const f32 narrow = 0.89361703f * 35.0f;
  // The first line holds the wide glyph with its own width of 100, then glyphs 100 and 101, which
  // share width entry 50, all at the narrowed size of about 31.28. The line after the break is
  // back at 35, and the wider of the two lines sets the box.
  const f32 first = narrow * 100 / 128 + narrow * (2 * sMessage::getWidthTable()[50]) / 128;
  EXPECT_FLOAT_EQ(out.w, std::max(first, widthOf(100)));
  EXPECT_EQ(out.h, 70.0f);
  Rect in{0, 0, 35, 35};
  mSystem.measureListMessage(0, 1, &out, &in, 0x80);
  EXPECT_FLOAT_EQ(out.w, std::max(first, widthOf(100)));
}

TEST_F(MessageTable, PlainTextWidths) {
  ASSERT_TRUE(open(0, tableOf({})));
  ASSERT_TRUE(open(15, tableOf({})));
  EXPECT_EQ(mSystem.getTextWidth(0, "", 32), 0.0f);
  EXPECT_EQ(mSystem.getTextWidth(0, nullptr, 32), 0.0f);
  EXPECT_EQ(mSystem.getTextWidth(0, "70", 32), 36.0f);
  // Table 15 measures with the tag widths instead: "4" is 16 wide at size 32, as the "4|" check
  // below shows, which leaves 13.5 for "2".
  EXPECT_EQ(mSystem.getTextWidth(15, "42", 32), 29.5f);
  EXPECT_EQ(mSystem.getTextWidth(3, "42", 32), 0.0f);
  EXPECT_FLOAT_EQ(mSystem.getTextWidth(0, "ab", -1), 35.0f * (sMessage::getWidthTable()[54] + sMessage::getWidthTable()[55]) / 128);
  // No glyph, bytes past ASCII and tag pairs past the tag table advance nothing (D14).
  EXPECT_EQ(mSystem.getTextWidth(0, "7\x01\x80\xff", 32), 18.0f);
  EXPECT_EQ(mSystem.getTextWidth(15, "4|", 32), 16.0f);
  // At size 128 the result equals the table entry itself, with no scaling in between.
  EXPECT_EQ(mSystem.getTextWidth(15, "_", 128), f32(sMessage::getTagWidthTable()[14]));
  EXPECT_EQ(mSystem.getTextWidth(0, "`", 128), 120.0f);
}

TEST_F(MessageTable, FormatsNumbers) {
  ASSERT_TRUE(open(0, tableOf({})));
  const struct {
    s32 value;
    u32 flags;
    const char* chars;  // least significant first
  } cases[] = {
      {-305, 0x80, "503>"},
      {98765, 0x40000, "567:89"},
      {98765, 0x80000, "56;78;9"},
      {42, 0x1000000 | (5u << 20), "24000"},
      {0, 0x80, "0"},
      {345, 0xC0000, "54<F"},
      {-2147483647 - 1, 0x40000, "846:384:741:2>"},
  };
  for (const auto& c : cases) {
    sMessage::NumberText text;
    // Only the first n characters belong to the result, so the string is built from the count and
    // does not rely on a terminator.
    const u32 n = mSystem.formatNumber(0, &text, 0.0f, c.value, Rect{10, 20, 35, 35}, c.flags);
    EXPECT_EQ(std::string(text.chars, n), c.chars) << c.value;
  }
  // Numbers stop at 16 characters (D15).
  sMessage::NumberText text;
  // Fifteen padded digits in groups of two need 7 separators, 22 characters in all, so the limit
  // of 16 is really reached.
  EXPECT_EQ(mSystem.formatNumber(0, &text, 0.0f, 1, Rect{}, 0x1000000 | 0x80000 | (15u << 20)), 16u);
  // Laid out most significant first, digit messages 72 wide.
  mSystem.formatNumber(0, &text, 2.0f, 123, Rect{10, 20, 35, 35}, 0x80);
  EXPECT_FLOAT_EQ(text.rect.x, 10.0f);
  // Spacing is added between digits only: three digits have two gaps of 2, hence 4 and not 6.
  EXPECT_FLOAT_EQ(text.rect.w, 3 * kDigitW + 4.0f);
  EXPECT_FLOAT_EQ(text.advances[0], kDigitW);
  mSystem.formatNumber(0, &text, 0.0f, 123, Rect{200, 20, 35, 35}, 0x80 | 0x4000);
  // With bit 0x4000 the given x is the right edge: three digits are 59.0625 wide, so the number
  // starts at 140.9375.
  EXPECT_FLOAT_EQ(text.rect.x + text.rect.w, 200.0f);
  EXPECT_FLOAT_EQ(text.startX, 200.0f - 3 * kDigitW);
}

}  // namespace
