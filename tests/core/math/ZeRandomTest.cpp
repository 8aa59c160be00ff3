// The shared xorshift generator: its sequence, seeding, start-up state and
// draws from several threads. Expected words come from an independent script.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "core/math/ZeRandom.h"

namespace {

struct RandomStateCapture {
  u32 words[4];
  RandomStateCapture() { ZeRandom::getState(words); }
};
// Runs after the engine's start-up seeding, before any test touches the state.
const RandomStateCapture kStateAfterStartup;

}  // namespace

// Every test leaves the shared state as it found it.
class ZeRandomTest : public ::testing::Test {
protected:
  void SetUp() override { ZeRandom::getState(mSaved); }
  void TearDown() override { ZeRandom::setState(mSaved); }
  u32 mSaved[4];
};

TEST_F(ZeRandomTest, UnseededSequenceFromTheStartWords) {
  ZeRandom::setState(ZeRandom::kStartWords);
  const u32 t = 123456789u ^ (123456789u << 15);
  const u32 first = 88675123u ^ (88675123u >> 21) ^ t ^ (t >> 4);
  EXPECT_EQ(ZeRandom::next(), first);
  EXPECT_EQ(first, 0xEA854ADDu);
  EXPECT_EQ(ZeRandom::next(), 0xD61B1532u);
  EXPECT_EQ(ZeRandom::next(), 0xD4FF238Cu);
}

TEST_F(ZeRandomTest, DrawsInARowAreTheSequence) {
  ZeRandom::setState(ZeRandom::kStartWords);
  u32 words[4] = {};
  ZeRandom::next(words, 3);
  EXPECT_EQ(words[0], 0xEA854ADDu);
  EXPECT_EQ(words[1], 0xD61B1532u);
  EXPECT_EQ(words[2], 0xD4FF238Cu);
  EXPECT_EQ(words[3], 0u);
  ZeRandom::next(words, 0);
  EXPECT_EQ(words[0], 0xEA854ADDu);
}

TEST_F(ZeRandomTest, ConstructingSeedsWith4357) {
  ZeRandom::setState(ZeRandom::kStartWords);
  ZeRandom random;
  u32 words[4];
  ZeRandom::getState(words);
  const u32 expect[4] = {0xCAB55256u, 0x08501947u, 0x5C500E44u, 0xD9A8FDA2u};
  EXPECT_TRUE(std::equal(words, words + 4, expect));
  EXPECT_EQ(random.next(), 0xBC0F4C1Cu);
  EXPECT_EQ(random.next(), 0xB8B3E92Fu);
}

TEST_F(ZeRandomTest, StartupStateIsSeededAndAdvanced) {
  const u32 expect[4] = {0x608EF737u, 0x2F409132u, 0x9DF48A1Du, 0x03D8203Bu};
  EXPECT_TRUE(std::equal(kStateAfterStartup.words, kStateAfterStartup.words + 4, expect));
  ZeRandom::setState(kStateAfterStartup.words);
  EXPECT_EQ(ZeRandom::next(), 0x197C0061u);
}

TEST_F(ZeRandomTest, SeedingMixesIntoTheCurrentState) {
  ZeRandom::setState(ZeRandom::kStartWords);
  ZeRandom::seed(77);
  const u32 a = ZeRandom::next();
  ZeRandom::seed(77);  // same seed, different state before it
  EXPECT_NE(ZeRandom::next(), a);
  ZeRandom::setState(ZeRandom::kStartWords);
  ZeRandom::seed(77);
  EXPECT_EQ(ZeRandom::next(), a);
}

TEST_F(ZeRandomTest, NextFloatIsTheDrawOver2To32AndStaysBelowOne) {
  ZeRandom::setState(ZeRandom::kStartWords);
  EXPECT_FLOAT_EQ(ZeRandom::nextFloat(), static_cast<f32>(0xEA854ADDu / 4294967296.0));
  // With s0 = 0 the draw is s3 ^ (s3 >> 21): 0xFFFFF800 ^ 0x7FF is all ones, which
  // a plain float conversion would round up to exactly 1.
  const u32 words[4] = {0, 0, 0, 0xFFFFF800u};
  ZeRandom::setState(words);
  const f32 f = ZeRandom::nextFloat();
  EXPECT_LT(f, 1.0f);
  EXPECT_GT(f, 0.99999f);
}

// Draws from many threads at once are each one step of the sequence: together
// they are exactly the values one thread would have drawn, none lost or repeated.
TEST_F(ZeRandomTest, DrawsFromSeveralThreadsStayOneSequence) {
  constexpr int kThreads = 8, kDraws = 20000;
  ZeRandom::setState(ZeRandom::kStartWords);
  std::vector<u32> expect(kThreads * kDraws);
  for (u32& v : expect) v = ZeRandom::next();

  ZeRandom::setState(ZeRandom::kStartWords);
  std::vector<std::vector<u32>> got(kThreads, std::vector<u32>(kDraws));
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&got, i] {
      for (u32& v : got[i]) v = ZeRandom::next();
    });
  for (std::thread& t : threads) t.join();

  std::vector<u32> all;
  for (const auto& g : got) all.insert(all.end(), g.begin(), g.end());
  std::sort(all.begin(), all.end());
  std::sort(expect.begin(), expect.end());
  EXPECT_EQ(all, expect);
}
