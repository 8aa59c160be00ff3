// Message boxes on a whole main system: the request rules, typing and its
// skip, page waits with the bobbing wait mark, choices with wrap-around and
// their result, the page shown whole with a wait, areas past the five, and
// the message stop a page holds.
#include <gtest/gtest.h>

#include "game/flow/system/cNoxMainState.h"
#include "tests/game/interface/base/MessageMainFixture.h"

namespace {

using namespace messageTest;

constexpr u32 kBoxTable = 0;
constexpr u32 kOther = 3;
// The values index the messages vector built in SetUp, so the order here must match what is stored
// there. kTyped has no assignment of its own and keeps the default "AB".
enum Message : u32 { kTyped, kSecond, kChoices, kPaged, kShownWithWait, kEmpty, kCancelChoices };

std::vector<u32> join(std::initializer_list<std::vector<u32>> parts) {
  std::vector<u32> units;
  for (const auto& part : parts) units.insert(units.end(), part.begin(), part.end());
  return units;
}

// One choice is control 12 with an id, the label, then control 14. The id is what getBoxResult
// reports once the choice is decided, while getBoxSelection reports its position in the list.
std::vector<u32> choice(u16 id, const char* text) {
  return join({{control(12), arg(id)}, msgWriter::text(text), {control(14)}});
}

class MessageBoxes : public MessageMain {
protected:
  void SetUp() override {
    MessageMain::SetUp();
    // Twelve messages start as "AB", so an index without its own text below is still a valid
    // two-glyph message.
    std::vector<std::vector<u32>> messages(12, msgWriter::text("AB"));
    messages[kSecond] = msgWriter::text("CD");
    messages[kChoices] =
        join({{control(10), arg(1)}, choice(7, "X"), choice(8, "Y"), choice(9, "Z"), {control(15)}});
    // Control 4 divides the message into pages: "AB" first, then "CDE".
    messages[kPaged] = join({msgWriter::text("AB"), {control(4), arg(1)}, msgWriter::text("CDE")});
    messages[kShownWithWait] = join({msgWriter::text("AB"), {control(9), arg(3)}});
    messages[kEmpty] = {};
    // Control 11 carries a second argument, 5, which becomes the box result on cancel.
    messages[kCancelChoices] =
        join({{control(11), arg(1), arg(5)}, choice(7, "X"), choice(8, "Y"), {control(15)}});
    ASSERT_TRUE(open(kBoxTable, tableOf(messages)));
    // The second table gets the same messages, so both boxes can run at once in the page stop
    // test.
    ASSERT_TRUE(open(kOther, tableOf(messages)));
    mpMessages->setStartUpPresets();
    mpMessages->setStartUpBoxAreas();
    mpBox = mpMessages->getTable(kBoxTable);
  }
  // Glyph commands (icons aside) of the frame.
  u32 glyphs() const {
    u32 n = 0;
    // Bit 0x40000000 marks an icon command, so marks drawn beside the text don't change the count.
    for (u32 i = 0; i < commands(); ++i)
      if (!(mpMessages->getCommands(0)[i].flags & 0x40000000u)) ++n;
    return n;
  }
  // Icon commands keep their number in source.x. Gives the first match in list 0, or null if this
  // frame drew none.
  const sMessage::Command* icon(u16 number) const {
    for (u32 i = 0; i < commands(); ++i) {
      const sMessage::Command& c = mpMessages->getCommands(0)[i];
      if ((c.flags & 0x40000000u) && c.source.x == number) return &c;
    }
    return nullptr;
  }
  // The step is tested before each frame, so a box already there runs none. Frames go without
  // buttons, and the limit keeps a stuck box from looping forever. A failed ASSERT leaves just
  // this helper; the calling test goes on.
  void runUntil(u8 step, u32 frames = 20) {
    for (u32 i = 0; i < frames && mpBox->mBoxStep != step; ++i) frame(0.0f);
    ASSERT_EQ(mpBox->mBoxStep, step);
  }
  sMessage::Table* mpBox = nullptr;
};

TEST_F(MessageBoxes, RequestRules) {
  // An unusable table answers 0, whereas an open table that refuses the message answers -1, as for
  // index 64 past the twelve messages or one without units.
  EXPECT_EQ(mpMessages->requestBoxMessage(19, kTyped, 0, 0), 0);
  EXPECT_EQ(mpMessages->requestBoxMessage(1, kTyped, 0, 0), 0);  // closed
  EXPECT_EQ(mpMessages->requestBoxMessage(kBoxTable, 64, 0, 0), -1);
  EXPECT_EQ(mpMessages->requestBoxMessage(kBoxTable, kEmpty, 0, 0), -1);
  EXPECT_EQ(mpMessages->requestBoxMessage(kBoxTable, kTyped, 2, 0), 1);
  EXPECT_EQ(mpBox->boxHead().flags, 0x80u);
  EXPECT_EQ(mpBox->boxHead().preset, 2u);
  EXPECT_EQ(mpBox->boxHead().layer, 96);
  EXPECT_EQ(mpMessages->pushBoxMessage(kBoxTable, kSecond, 0, 0), -1);     // not empty
  EXPECT_EQ(mpMessages->requestBoxMessage(kBoxTable, kTyped, 0, 0), -1);   // already at the head
  EXPECT_EQ(mpMessages->requestBoxMessage(kBoxTable, kSecond, 0, 4), -1);  // busy
  frame(0.0f);
  frame(0.0f);
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxTyping);
  // The last argument decides what happens to a box in progress: 1 swaps the message and keeps the
  // typing step, 0 sends the box back to kBoxTake.
  EXPECT_EQ(mpMessages->requestBoxMessage(kBoxTable, kSecond, 1, 1), 1);  // kept going
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxTyping);
  EXPECT_EQ(mpBox->boxHead().message, kSecond);
  EXPECT_EQ(mpMessages->requestBoxMessage(kBoxTable, kTyped, 0, 0), 1);  // restarts with it
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxTake);
  EXPECT_EQ(mpBox->boxHead().message, kTyped);
  mpMessages->resetBox(255);
  EXPECT_EQ(mpBox->mQueueCount, 0);
  // The same push was refused while the queue held a message; after the reset it is accepted.
  EXPECT_EQ(mpMessages->pushBoxMessage(kBoxTable, kSecond, 0, 0), 1);
  EXPECT_EQ(mpMessages->getBoxResult(kBoxTable), -1);
  EXPECT_EQ(mpMessages->getBoxSelection(1), -1);
}

// The last page of a message waits for decide or cancel.
TEST_F(MessageBoxes, TypingShowsAGlyphAFrameAndDecideFinishesThePage) {
  mpMessages->requestBoxMessage(kBoxTable, kTyped, 0, 0);
  // The first frame takes the message and shows nothing, so the three frames show 0, 1 and 2
  // glyphs.
  for (u32 shown = 0; shown < 3; ++shown) {
    frame(0.0f);
    EXPECT_EQ(glyphs(), shown);
  }
  frame(0.0f);
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxWaitMark);
  EXPECT_EQ(mpBox->mWaitKind, 3);
  EXPECT_EQ(icon(0), nullptr);  // no mark without a next page
  frame(0.0f, mpPad->getCancelMask());
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxEnd);
  frame(0.0f);
  frame(0.0f);
  EXPECT_EQ(mpBox->mQueueCount, 0);
  // Typed at the box's place: preset 0's x and area 0.
  mpMessages->requestBoxMessage(kBoxTable, kSecond, 0, 0);
  frame(0.0f);
  // Decide arrives while the text is still being typed, so both glyphs appear in this frame
  // instead of one.
  frame(0.0f, mpPad->getDecideMask());
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxShown);
  ASSERT_EQ(glyphs(), 2u);
  EXPECT_FLOAT_EQ(mpMessages->getCommands(0)[0].rect.x, 240.0f);
  EXPECT_FLOAT_EQ(mpMessages->getCommands(0)[0].rect.y, 480.0f);
}

TEST_F(MessageBoxes, PresetsPastTheFiveUseAreaZero) {
  mpMessages->requestBoxMessage(kBoxTable, kSecond, 9, 0);
  frame(0.0f);
  frame(0.0f, mpPad->getDecideMask());
  ASSERT_EQ(glyphs(), 2u);
  EXPECT_FLOAT_EQ(mpMessages->getCommands(0)[0].rect.x, 240.0f);
  EXPECT_FLOAT_EQ(mpMessages->getCommands(0)[0].rect.y, 480.0f);
}

TEST_F(MessageBoxes, PagesWaitForDecideUnderABobbingMark) {
  mpMessages->requestBoxMessage(kBoxTable, kPaged, 0, 0);
  runUntil(sMessage::kBoxWaitMark);
  f32 base = 0.0f;
  // The mark sinks half a unit a frame, from 0 to 8 over 17 frames, then starts again: frame 17 is
  // back at 0 and frame 18 at 0.5. Nineteen frames therefore cover one whole cycle and the
  // restart.
  for (u32 i = 0; i < 19; ++i) {
    frame(0.0f);
    const sMessage::Command* mark = icon(0);
    ASSERT_NE(mark, nullptr);
    if (i == 0) base = mark->rect.y;
    const f32 lift = i < 17 ? 0.5f * f32(i) : 0.5f * f32(i - 17);
    EXPECT_FLOAT_EQ(mark->rect.y, base + lift) << i;
    EXPECT_FLOAT_EQ(mark->rect.w, 32.0f);
    // The mark is centred in the 800-wide area: 240 + 384 = 624.
    EXPECT_FLOAT_EQ(mark->rect.x, 240.0f + (800.0f - 32.0f) * 0.5f);
  }
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxWaitMark);  // no cancel counts as decide
  frame(0.0f, mpPad->getCancelMask());
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxWaitMark);
  frame(0.0f, mpPad->getDecideMask());
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxTyping);  // the next page types
  runUntil(sMessage::kBoxWaitMark);
  // Three glyphs, not five: the second page replaces "AB".
  EXPECT_EQ(glyphs(), 3u);
  frame(0.0f, mpPad->getDecideMask());
  runUntil(sMessage::kBoxTake);
  EXPECT_EQ(mpBox->mQueueCount, 0);
}

TEST_F(MessageBoxes, ChoicesWrapAndGiveTheirResult) {
  const u32 right = 0x20020, left = 0x80080;
  mpMessages->requestBoxMessage(kBoxTable, kChoices, 0, 0);
  runUntil(sMessage::kBoxChoices);
  EXPECT_EQ(mpBox->mChoiceCount, 3);
  EXPECT_EQ(mpMessages->getBoxSelection(kBoxTable), 0);
  EXPECT_NE(icon(1), nullptr);  // the selection mark
  const struct {
    u32 trg;
    s32 selected;
  } moves[] = {{right, 1}, {left, 0}, {left, 2}, {right, 0}, {0x40040, 0}, {left, 2}};
  for (const auto& m : moves) {
    frame(0.0f, m.trg);
    EXPECT_EQ(mpMessages->getBoxSelection(kBoxTable), m.selected);
  }
  frame(0.0f, mpPad->getDecideMask());
  // Position 2 is "Z", whose id is 9.
  EXPECT_EQ(mpMessages->getBoxResult(kBoxTable), 9);
  EXPECT_EQ(mpMessages->getBoxSelection(kBoxTable), 2);
  frame(0.0f);
  EXPECT_EQ(mpBox->mQueueCount, 0);

  mpMessages->requestBoxMessage(kBoxTable, kCancelChoices, 0, 0);
  runUntil(sMessage::kBoxChoices);
  frame(0.0f, mpPad->getCancelMask());
  EXPECT_EQ(mpMessages->getBoxResult(kBoxTable), 5);
  // Cancel leaves no choice selected, reported as 255.
  EXPECT_EQ(mpMessages->getBoxSelection(kBoxTable), 255);
}

// A page shown whole with a wait counts it down, then waits as any page.
TEST_F(MessageBoxes, PageShownWholeCountsItsWaitDown) {
  // A typing step of 0 shows the whole page in the frame that takes the message.
  mpBox->mDefaultTypingStep = 0;
  mpMessages->requestBoxMessage(kBoxTable, kShownWithWait, 0, 0);
  frame(0.0f);
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxWaitShown);
  EXPECT_EQ(glyphs(), 2u);
  // The wait of 3 holds through two more frames and ends on the third.
  frame(0.0f);
  frame(0.0f);
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxWaitShown);
  frame(0.0f);
  EXPECT_EQ(mpBox->mBoxStep, sMessage::kBoxShown);
  // No button is pressed here, yet the queue must empty within six frames.
  for (u32 i = 0; i < 6 && mpBox->mQueueCount > 0; ++i) frame(0.0f);
  EXPECT_EQ(mpBox->mQueueCount, 0);
}

TEST_F(MessageBoxes, APageStopHoldsTheGameUntilTheBoxEmpties) {
  cNoxMainState* main = cNoxMainState::get();
  // Only this table gets the flag, so its box holds the stop and the other one is suspended.
  mpBox->mDefaultFlags |= sMessage::kFlagPageStop;
  mpMessages->requestBoxMessage(kOther, kTyped, 0, 0);
  mpMessages->requestBoxMessage(kBoxTable, kTyped, 0, 0);
  frame(0.0f);
  EXPECT_TRUE(mpMessages->isStopHeld());
  // Comparing with the full mask requires every one of its bits to be set; after the release none
  // may remain.
  EXPECT_EQ(main->getStopFlag(cNoxMainState::kStopMes) & 0xF4000000u, 0xF4000000u);
  EXPECT_EQ(mpMessages->getTable(kOther)->mSuspended, 1);
  // Sampled once the other box is suspended. It has a message to type, so an unchanged step later
  // shows that it really stood still.
  const u8 otherStep = mpMessages->getTable(kOther)->mBoxStep;
  runUntil(sMessage::kBoxWaitMark);
  EXPECT_EQ(mpMessages->getTable(kOther)->mBoxStep, otherStep);  // it waits
  frame(0.0f, mpPad->getDecideMask());
  runUntil(sMessage::kBoxTake);
  EXPECT_EQ(mpBox->mQueueCount, 0);
  EXPECT_FALSE(mpMessages->isStopHeld());
  EXPECT_EQ(main->getStopFlag(cNoxMainState::kStopMes) & 0xF4000000u, 0u);
  EXPECT_EQ(mpMessages->getTable(kOther)->mSuspended, 0);

  // A reset lets the stop go too.
  mpMessages->requestBoxMessage(kBoxTable, kTyped, 0, 0);
  frame(0.0f);
  EXPECT_TRUE(mpMessages->isStopHeld());
  // The stop must be gone right after the call, with no frame run in between.
  mpMessages->resetBox(kBoxTable);
  EXPECT_FALSE(mpMessages->isStopHeld());
}

}  // namespace
