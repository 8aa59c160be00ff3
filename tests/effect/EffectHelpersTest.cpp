// Effect helpers: counts drawn from (base, range) pairs, and the key cursor's
// walk over its markers, its wrap of the 8-bit counter and its stops at the
// key array's ends; the loader's check of a key sequence; angle tracks read
// in radians.
#include <gtest/gtest.h>

#include <vector>

#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffect.h"
#include "tools/effect/EffectKit.h"

namespace {

using Key = sEffect::KeyEntry;
using Cursor = sEffect::KeyCursor;

// The modulus is range + 1, so the range itself can be drawn: 23 with a range of 4 gives 23 % 5 =
// 3, and 3 + 3 = 6. A range of 0 leaves the base alone.
TEST(EffectPickInRange, GivesBasePlusTheWordModuloTheSpreadInThirtyTwoBits) {
  struct Case {
    u16 base, range;
    u32 n, expected;
  } const cases[] = {
      {3, 0, 0, 3},
      {3, 0, 23, 3},
      {3, 0, 0xFFFFFFFFu, 3},
      {3, 4, 23, 6},
      {100, 65535, 0xFFFFFFFFu, 65635},
      {65535, 1, 7, 65536},  // not cut to 16 bits
      {65535, 65535, 65535, 131070},
      {0, 65535, 0xFFFFFFFFu, 65535},
  };
  // A range of 65535 makes the modulus 65536, which needs more than 16 bits: 0xFFFFFFFF % 65536 =
  // 65535, and 100 more is 65635.
  for (const Case& c : cases)
    EXPECT_EQ(uEffectVFR::pickInRange({c.base, c.range}, c.n), c.expected)
        << "base " << c.base << " range " << c.range << " n " << c.n;
}

// Five keys with durations 10 + index unless a case sets the control byte.
struct CursorCase {
  const char* name;
  u32 at;
  // In control, 0x40 marks the end for a forward walk and 0x20 the beginning for a backward one;
  // 0x80 beside that marker stops instead of jumping, and the low bits are the duration. In flags,
  // 0x80 is running, 0x40 ended and 0x01 backward.
  u8 control, jump, flags, counter;
  bool expected;
  u32 expectedAt;
  u8 expectedFlags, expectedCounter;
};

// A running step lowers the counter and moves only when that brings it to 0, then loads the
// duration of the key it arrives at: 13 for key 3. A stop keeps the key and swaps the running bit
// for the ended one, so 0x86 becomes 0x46 with its low bits untouched.
TEST(EffectKeyCursor, StepsMovesAndStopsAsTheKeysSay) {
  const CursorCase cases[] = {
      {"not running", 2, 0x03, 0, 0x00, 3, true, 2, 0x00, 3},
      {"not running, counter 0", 2, 0x03, 0, 0x04, 0, true, 2, 0x04, 0},
      {"counting down", 2, 0x03, 0, 0x80, 5, true, 2, 0x80, 4},
      {"counter 0 wraps", 2, 0x03, 0, 0x80, 0, true, 2, 0x80, 255},
      {"forward to the next key", 2, 0x03, 0, 0x80, 1, true, 3, 0x80, 13},
      {"forward end marker jumps back", 2, 0x41, 2, 0x80, 1, true, 0, 0x80, 10},
      {"forward stop", 2, 0xC0, 0, 0x86, 1, false, 2, 0x46, 0},
      {"forward stop keeps owner bits", 2, 0xC2, 0, 0x84, 1, false, 2, 0x44, 0},
      {"backward stop", 2, 0xA1, 0, 0x83, 1, false, 2, 0x43, 0},
      {"backward begin marker jumps ahead", 1, 0x21, 3, 0x81, 1, true, 4, 0x81, 14},
      {"backward to the previous key", 2, 0x03, 0, 0x81, 1, true, 1, 0x81, 11},
      {"forward ignores the begin marker", 2, 0xA0, 0, 0x80, 1, true, 3, 0x80, 13},
      {"backward ignores the end marker", 2, 0xC0, 0, 0x81, 1, true, 1, 0x81, 11},
      {"jump 0 reloads the same key", 2, 0x45, 0, 0x80, 1, true, 2, 0x80, 5},
      // Data that breaks the markers stops at the array's ends.
      {"forward off the last key", 4, 0x03, 0, 0x80, 1, false, 4, 0x40, 0},
      {"jump back before the first key", 1, 0x40, 2, 0x80, 1, false, 1, 0x40, 0},
      {"backward off the first key", 0, 0x03, 0, 0x81, 1, false, 0, 0x41, 0},
      {"jump ahead past the last key", 3, 0x20, 2, 0x81, 1, false, 3, 0x41, 0},
  };
  for (const CursorCase& c : cases) {
    std::vector<Key> keys(5);
    for (u32 i = 0; i < keys.size(); ++i) keys[i] = {u16(i), u8(10 + i), 0};
    // This replaces the key's duration too, since both share the byte: 0x45 with jump 0 comes back
    // to its own key and loads 5, not 12.
    keys[c.at].mControl = c.control;
    keys[c.at].mJump = c.jump;
    Cursor cursor;
    cursor.start(keys.data(), u32(keys.size()), c.at, 1, 0, c.flags);
    cursor.mCounter = c.counter;
    EXPECT_EQ(sEffect::stepElementDelay(cursor), c.expected) << c.name;
    // A refused move has to leave the pointer on the key it stood on, so the index is checked for
    // the failing cases as well.
    EXPECT_EQ(cursor.mpKey - keys.data(), s64(c.expectedAt)) << c.name;
    EXPECT_EQ(cursor.mFlags, c.expectedFlags) << c.name;
    EXPECT_EQ(cursor.mCounter, c.expectedCounter) << c.name;
  }
}

// The counter is lowered before it is tested, so one loaded as 0 goes to 255 first and is back at
// 0 on step 256.
TEST(EffectKeyCursor, AKeyOfDurationZeroLastsTwoHundredFiftySixSteps) {
  const Key keys[] = {{0, 0x01, 0}, {1, 0x00, 0}, {2, 0xC0, 0}};
  Cursor cursor;
  cursor.start(keys, 3, 0, 0, 0, Cursor::kFlagRunning);
  EXPECT_EQ(cursor.mCounter, 2);  // the first key's duration plus one
  // A failed step adds 1000 and so ends the loop at once. Two good steps are enough here: 2 to 1,
  // then 1 to 0.
  u32 steps = 0;
  while (cursor.mpKey != keys + 1 && steps < 10) steps += sEffect::stepElementDelay(cursor) ? 1 : 1000;
  ASSERT_EQ(cursor.mpKey, keys + 1);
  u32 held = 0;
  while (cursor.mpKey == keys + 1 && held < 1000) {
    ASSERT_TRUE(sEffect::stepElementDelay(cursor));
    ++held;
  }
  EXPECT_EQ(held, 256u);
  EXPECT_EQ(cursor.mpKey, keys + 2);
}

TEST(EffectKeyCursor, StartOutsideTheArrayEndsTheCursor) {
  const Key keys[] = {{0, 0x41, 0}};
  Cursor cursor;
  // Index 1 is just past the only key. The running bit in 0x81 must not survive, as there is no
  // key to stand on.
  cursor.start(keys, 1, 1, 0, 0, 0x81);
  EXPECT_TRUE(cursor.isEnded());
  EXPECT_FALSE(cursor.isRunning());
  EXPECT_EQ(cursor.mpKey, nullptr);
  EXPECT_TRUE(sEffect::stepElementDelay(cursor));  // not running: nothing changes
}

// The marker for the direction of play must stop the walk or jump to a key inside the sequence.
// From key 3 a jump back of 2 lands on key 1, but one of 3 lands on key 0, outside.
TEST(EffectKeySequence, IsRefusedWhenAWalkCanLeaveIt) {
  // Keys 1 to 3 of a five-key array form the sequence.
  struct Case {
    const char* name;
    Key k1, k2, k3;
    bool backward, expected;
  } const cases[] = {
      {"forward, end marker last", {0, 1, 0}, {0, 1, 0}, {0, 0x41, 2}, false, true},
      {"forward, stop at the end", {0, 1, 0}, {0, 1, 0}, {0, 0xC1, 0}, false, true},
      {"forward without an end marker", {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, false, false},
      {"forward jump before the sequence", {0, 1, 0}, {0, 1, 0}, {0, 0x41, 3}, false, false},
      {"forward, only a begin marker", {0, 0x21, 0}, {0, 1, 0}, {0, 0x21, 0}, false, false},
      {"backward, begin marker first", {0, 0x21, 2}, {0, 1, 0}, {0, 1, 0}, true, true},
      {"backward without a begin marker", {0, 1, 0}, {0, 1, 0}, {0, 0xC1, 0}, true, false},
      {"backward jump past the sequence", {0, 0x21, 3}, {0, 1, 0}, {0, 1, 0}, true, false},
      {"marker and jump 0", {0, 0x61, 0}, {0, 0x61, 0}, {0, 0x61, 0}, true, true},
  };
  for (const Case& c : cases) {
    // The empty key on each side keeps a stray jump inside the array, so the sequence's own bounds
    // have to refuse it.
    const Key keys[] = {{}, c.k1, c.k2, c.k3, {}};
    EXPECT_EQ(sEffect::validateKeySequence(keys, 5, 1, 3, c.backward), c.expected) << c.name;
  }
  const Key keys[] = {{0, 0xC1, 0}, {0, 0xC1, 0}};
  EXPECT_FALSE(sEffect::validateKeySequence(keys, 2, 1, 2, false)) << "sequence past the array";
  EXPECT_FALSE(sEffect::validateKeySequence(keys, 2, 0, 0, false)) << "empty sequence";
  EXPECT_TRUE(sEffect::validateKeySequence(keys, 2, 0, 2, false));
}

// Angle tracks hold 4,096ths of a turn: a quarter, a half and a full turn
// come out as the single-precision pi / 2, pi and 2 pi.
TEST(EffectAngleKey, ReadsFourThousandNinetySixthsOfATurnAsRadians) {
  const s16 zero[3] = {0, 0, 0};
  // Sign and whole turns are kept: -1024 reads as -pi / 2, not 3 pi / 2, and 4096 as 2 pi, not 0.
  const s16 first[3] = {1024, 2048, -1024}, second[3] = {512, -2048, 3072}, full[3] = {4096, 0, 0};
  const std::vector<u8> track = effectkit::buildKeyTrack({}, {{0, effectkit::keyVec3S16(first, zero)},
                                                              {10, effectkit::keyVec3S16(second, zero)},
                                                              {20, effectkit::keyVec3S16(full, zero)}});
  struct Case {
    u32 clock;
    f32 x, y, z;
  } const cases[] = {{0, 1.5707964f, 3.1415927f, -1.5707964f},
                     {10, 0.7853982f, -3.1415927f, 4.712389f},
                     {20, 6.2831855f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    const ZeVector3 a = sEffect::evalAngleKey(c.clock, track.data(), {});
    EXPECT_EQ(a.x, c.x) << c.clock;
    EXPECT_EQ(a.y, c.y) << c.clock;
    EXPECT_EQ(a.z, c.z) << c.clock;
  }
  // Scaling by a power of two is exact in binary floating point, so this fixes the unit as the
  // single-precision 2 pi over 4096, with no tolerance.
  EXPECT_EQ(4096.0f * sEffect::kAngleKeyUnit, 6.2831855f);
}

}  // namespace
