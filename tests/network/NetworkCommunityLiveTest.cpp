// The community service on the scripted online service: the country and
// language tables, the friend list, the dialogs and the user binary's
// spaced writes on the fake clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "network/services/NetworkCommunityLive.h"
#include "tests/network/NetHarness.h"

namespace {

using nettest::FakeClock;
using nettest::NetContext;

// Sets an environment variable for the scope (unset when null).
struct ScopedEnv {
  std::string mName, mOld;
  // Tells a variable that was unset from one that was set but empty, so that the destructor
  // restores the right one of the two.
  bool mbHad;
  ScopedEnv(const char* name, const char* value) : mName(name) {
    const char* old = std::getenv(name);
    mbHad = old != nullptr;
    // Copied before the change below, because setenv and unsetenv may invalidate the pointer
    // getenv returned.
    if (old) mOld = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (mbHad) setenv(mName.c_str(), mOld.c_str(), 1);
    else unsetenv(mName.c_str());
  }
};

// Members are destroyed in reverse order: the community service goes first, then the network with
// the machine that m points into, and the clock last.
struct CommunityFixture : ::testing::Test {
  FakeClock clock;
  NetContext net;
  nettest::Machine* m = nullptr;
  std::unique_ptr<NetworkCommunityLive> community;
  struct Seen {
    u32 mEvent;
    s32 mCode;
    u32 mWord;
    u32 mRecord[3];
  };
  std::vector<Seen> events;
  NetworkCommunityLive::BinaryRead lastRead;
  void SetUp() override {
    m = &net.add(1);
    net.enter(*m);
    community = std::make_unique<NetworkCommunityLive>();
    community->init(&CommunityFixture::onEvent, this);
  }
  // Copies the payload into a Seen, so tests can look at it after the callback has returned. A
  // negative code brings a record of three words; otherwise events 4 and 5 bring a single word.
  static void onEvent(u32 event, u32 code, u32 count, const void* data, void* user) {
    auto* f = static_cast<CommunityFixture*>(user);
    Seen s{event, s32(code), 0, {}};
    if (s32(code) < 0 && data) std::memcpy(s.mRecord, data, sizeof s.mRecord);
    else if (data && (event == 4 || event == 5)) std::memcpy(&s.mWord, data, 4);
    if (event == NetworkCommunityLive::kEventBinary && s32(code) >= 0)
      f->lastRead = *static_cast<const NetworkCommunityLive::BinaryRead*>(data);
    f->events.push_back(s);
  }
  online::ScriptedOnline& svc() { return m->mOnline; }
  void frame(u32 ms = 100) {
    // Time moves first, so the network and then the community service both see the new time within
    // the same frame.
    clock.advanceMs(ms);
    net.move(*m);
    community->move();
  }
  // Runs ten frames, one second of fake time, so that a request can finish, then searches from the
  // newest event back. Earlier events stay in the list. The pointer refers into the vector, so a
  // later event may invalidate it; fetch it again after each request.
  const Seen* last(u32 event) {
    for (u32 i = 0; i < 10; ++i) frame();
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->mEvent == event) return &*it;
    return nullptr;
  }
};

TEST(NetworkCommunityTables, RegionsTerritoriesAndLanguages) {
  // The territory matters only for some regions: 56 gives 48 with KP but 23 with KR, and 103 gives
  // 47 with FR but 48 with CU, AF or AQ. Region 2 gives 48 even with JP.
  const struct {
    u32 region;
    const char* territory;
    u32 country;
  } regions[] = {{1, "US", 46},   {56, "KP", 48},  {56, "KR", 23},  {103, "CU", 48}, {103, "AF", 48},
                 {103, "AQ", 48}, {103, "FR", 47}, {109, "", 40},   {0, "", 48},     {2, "JP", 48},
                 {93, "DE", 38},  {24, nullptr, 12}};
  for (const auto& c : regions) {
    SCOPED_TRACE(c.region);
    EXPECT_EQ(NetworkCommunityLive::countryOf(c.region, c.territory), c.country);
  }
  // For zh the territory chooses between 11, 9 and the fallback 12; de_AT still gives 3. The
  // language must be the whole part before the underscore, so "eng" does not pass for "en".
  const struct {
    const char* locale;
    u32 language;
  } languages[] = {{"en_US.UTF-8", 1}, {"fr_FR", 2},  {"de_AT.UTF-8", 3}, {"it_IT", 4},    {"ja_JP.UTF-8", 5},
                   {"ko_KR", 6},       {"pt_BR", 7},  {"es_ES", 10},      {"zh_TW.UTF-8", 11}, {"zh_CN", 9},
                   {"zh_HK", 12},      {"nl_NL", 12}, {"C", 12},          {"", 12},        {nullptr, 12},
                   {"eng", 12}};
  for (const auto& c : languages) {
    SCOPED_TRACE(c.locale ? c.locale : "(null)");
    EXPECT_EQ(NetworkCommunityLive::languageOf(c.locale), c.language);
  }
  // The territory: LC_ADDRESS before LANG.
  char t[3];
  {
    ScopedEnv address("LC_ADDRESS", "fr_FR.UTF-8");
    ScopedEnv lang("LANG", "en_US.UTF-8");
    NetworkCommunityLive::localeTerritory(t);
    EXPECT_STREQ(t, "FR");
  }
  {
    ScopedEnv address("LC_ADDRESS", nullptr);
    ScopedEnv lang("LANG", "cu_CU");
    NetworkCommunityLive::localeTerritory(t);
    EXPECT_STREQ(t, "CU");
  }
}

TEST_F(CommunityFixture, CountryAndLanguageRequestsReadTheRegionAndTheLocale) {
  // Unset so that a value from the environment running the test cannot take precedence over LANG.
  ScopedEnv address("LC_ADDRESS", nullptr);
  ScopedEnv lang("LANG", "es_CU.UTF-8");
  community->getAccountSelfCountry();
  const Seen* s = last(NetworkCommunityLive::kEventCountry);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->mWord, 48u);  // no region: any other
  svc().setInteger(0, NetworkCommunityLive::kRegionSetting, 103);
  community->getAccountSelfCountry();
  EXPECT_EQ(last(NetworkCommunityLive::kEventCountry)->mWord, 48u);  // 103 with CU
  {
    // Hides the outer LANG for this block only; its destructor puts es_CU.UTF-8 back.
    ScopedEnv france("LANG", "fr_FR.UTF-8");
    community->getAccountSelfCountry();
    EXPECT_EQ(last(NetworkCommunityLive::kEventCountry)->mWord, 47u);
    community->getAccountSelfLanguage();
    EXPECT_EQ(last(NetworkCommunityLive::kEventLanguage)->mWord, 2u);
  }
  // A failed size query must still end the request with an event: code -1, and 33 in the second
  // word of its record.
  svc().mSizeQueryResult = online::kResultFailure;
  community->getAccountSelfCountry();
  s = last(NetworkCommunityLive::kEventCountry);
  EXPECT_EQ(s->mCode, -1);
  EXPECT_EQ(s->mRecord[1], 33u);
}

TEST_F(CommunityFixture, FriendListDropsPendingRequestsAndKeepsAHundred) {
  for (u32 i = 0; i < 130; ++i) {
    online::FriendRecord f;
    f.mUser = 0x100 + i;
    // Records 3 and 4 carry the two request flags and are to be dropped; the others are plain
    // friends.
    f.mState = i == 3 ? 0x80000000u : i == 4 ? 0x40000000u : 1;
    std::memset(f.mName, 'a' + char(i % 26), sizeof f.mName);  // no terminator
    svc().mFriendRecords[0].push_back(f);
  }
  community->getFriendList();
  ASSERT_TRUE(last(NetworkCommunityLive::kEventFriends));
  const auto& table = community->getFriends();
  // The service lists at most 100; two of them are requests.
  EXPECT_EQ(table.mCount, 98u);
  u64 id = 0;
  // The list closes up over the dropped records: 0x103 and 0x104 are gone, so entry 3 holds 0x105.
  table.mEntries[3].mId.exportTo(&id, sizeof id);
  EXPECT_EQ(id, 0x105u);
  // The source name fills its field without a terminator, so the copy must add one; the rest of
  // the larger field is zero.
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(table.mEntries[0].mName)), 16u);
  EXPECT_EQ(table.mEntries[0].mName[19], 0);

  // Signed out of the online service: an empty list, no error.
  svc().mOnlineState[0] = online::kSigninLocal;
  community->getFriendList();
  const Seen* s = last(NetworkCommunityLive::kEventFriends);
  EXPECT_EQ(s->mCode, 0);
  EXPECT_EQ(community->getFriends().mCount, 0u);

  // Dialogs: friends, and the one-recipient user dialog with its argument.
  community->editFriendList();
  EXPECT_EQ(last(NetworkCommunityLive::kEventFriendsDialog)->mCode, 0);
  EXPECT_EQ(svc().mFriendsDialogs, 1u);
  NetworkUniqueId who;
  const u64 x = 0xABC;
  who.importFrom(4, &x, sizeof x);
  community->showUserDialog(7, who);
  ASSERT_TRUE(last(NetworkCommunityLive::kEventUserDialog));
  ASSERT_EQ(svc().mUserDialogs.size(), 1u);
  EXPECT_EQ(svc().mUserDialogs[0].first, 0xABCu);
  EXPECT_EQ(svc().mUserDialogs[0].second, 7u);
  community->startRequest10(1, 2, 3);
  EXPECT_EQ(last(NetworkCommunityLive::kEventUnsupported)->mCode, -1);
}

TEST_F(CommunityFixture, TheUserBinaryIsWrittenNoSoonerThanFiveMinutesApart) {
  const u8 bytes[100] = {1, 2, 3};
  // The last write time starts at 0: nothing goes before 300 s of uptime.
  community->setUserBinary(bytes, 100, 200);
  // Offset 200 leaves room for 56 of the 100 bytes in the 256-byte binary. An offset of 256, tried
  // below, leaves none.
  EXPECT_EQ(community->getOwnBinary()[200], 1);
  EXPECT_EQ(community->getOwnBinary()[255], 0);
  community->setUserBinary(bytes, 10, 256);  // ignored
  frame(1000);
  EXPECT_TRUE(community->isBinaryDirty());
  EXPECT_EQ(svc().mSettingWrites, 0u);
  // One-second frames bring the clock close to the limit without a write; the three frames after
  // that carry it past 300 s, and a single write goes out.
  for (u32 i = 0; i < 298 && networkNow() < 299.5f; ++i) frame(1000);
  EXPECT_EQ(svc().mSettingWrites, 0u);
  for (u32 i = 0; i < 3; ++i) frame(1000);
  EXPECT_GT(networkNow(), 300.0f);
  EXPECT_EQ(svc().mSettingWrites, 1u);
  frame(1000);  // the write's end is taken on the next frame
  EXPECT_FALSE(community->isBinaryDirty());
  const auto key = std::make_pair(svc().mOnlineId[0], NetworkCommunityLive::kBinarySetting);
  // The whole binary is written, not just the changed range.
  ASSERT_EQ(svc().mSettingsOf[key].size(), 256u);

  // Two changes within 300 s of that write: one write after the 300 s; a
  // change while a write runs is written next time.
  svc().mbHoldSettings = true;
  community->setUserBinary(bytes, 1, 0);
  frame(1000);
  community->setUserBinary(bytes + 1, 1, 1);
  // These frames stay within 300 s of the first write, so both changes are still waiting; the ten
  // after them pass the limit and send the two together.
  for (u32 i = 0; i < 295; ++i) frame(1000);
  EXPECT_EQ(svc().mSettingWrites, 1u);
  for (u32 i = 0; i < 10; ++i) frame(1000);
  EXPECT_EQ(svc().mSettingWrites, 2u);
  EXPECT_TRUE(community->isBinaryWritePending());
  community->setUserBinary(bytes + 2, 1, 2);
  // Ends the held write. The pending flag clears on the next frame, but the binary stays dirty
  // because byte 2 changed after that write had started.
  svc().finishSettings();
  frame(1000);
  EXPECT_FALSE(community->isBinaryWritePending());
  EXPECT_TRUE(community->isBinaryDirty());
  svc().mbHoldSettings = false;
  // The interval counts again from the second write, so the change to byte 2 needs another 300 s
  // before the third.
  for (u32 i = 0; i < 302; ++i) frame(1000);
  EXPECT_EQ(svc().mSettingWrites, 3u);
  EXPECT_FALSE(community->isBinaryDirty());
  EXPECT_EQ(svc().mSettingsOf[key][2], 3);

  // Read back by id, from an offset; one beyond the data gives length 0.
  NetworkUniqueId own;
  ASSERT_TRUE(community->getSelfUniqueId(&own));
  // The length is the smaller of the capacity and what is left after the offset: at 200 that is
  // 256 - 200 = 56, and a capacity of 300 still gives 256. With nothing left, the offset is
  // reported as 0 too.
  const struct {
    u32 capacity, offset, length;
  } reads[] = {{256, 200, 56}, {10, 0, 10}, {300, 0, 256}, {10, 256, 0}, {10, 4000, 0}};
  for (const auto& c : reads) {
    SCOPED_TRACE(c.offset);
    community->getUserBinaryOf(own, c.capacity, c.offset);
    ASSERT_TRUE(last(NetworkCommunityLive::kEventBinary));
    EXPECT_EQ(lastRead.mLength, c.length);
    EXPECT_EQ(lastRead.mOffset, c.length ? c.offset : 0u);
  }
  community->getUserBinaryOf(own, 4, 0);
  ASSERT_TRUE(last(NetworkCommunityLive::kEventBinary));
  // The three one-byte changes, sent by the second and third writes, read back side by side.
  EXPECT_EQ(lastRead.mData[0], 1);
  EXPECT_EQ(lastRead.mData[1], 2);
  EXPECT_EQ(lastRead.mData[2], 3);
  EXPECT_TRUE(lastRead.mId.equals(&own));
}

}  // namespace
