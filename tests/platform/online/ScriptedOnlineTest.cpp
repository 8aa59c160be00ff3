// The scripted online service: sign-in, names cut to the buffer, and the
// two-step profile read.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/online/Online.h"

TEST(ScriptedOnline, SignInAndNames) {
  online::ScriptedOnline service;
  // Filled to the last byte, so a name copied without its terminator would not compare equal
  // below.
  char name[8] = "xxxxxxx";
  EXPECT_FALSE(service.isSignedIn(0));
  EXPECT_FALSE(service.getUserName(0, name, sizeof(name)));
  service.signIn(2, "a long user name");
  EXPECT_TRUE(service.isSignedIn(2));
  EXPECT_FALSE(service.isSignedIn(4));
  ASSERT_TRUE(service.getUserName(2, name, sizeof(name)));
  // Eight bytes hold seven characters, the last of them a space, and the terminator.
  EXPECT_STREQ(name, "a long ");
  // With no room even for a terminator the call fails, though the user is signed in.
  EXPECT_FALSE(service.getUserName(2, name, 0));
  service.signOut(2);
  EXPECT_FALSE(service.isSignedIn(2));
}

TEST(ScriptedOnline, ProfileReadNeedsTheSizeFirst) {
  online::ScriptedOnline service;
  service.signIn(1, "p");
  service.setInteger(1, 0x10040002, 1);
  service.setText(1, 0x402c0011, u"hi");
  using online::u32;
  const u32 ids[3] = {0x10040002, 0x402c0011, 0x10040003};
  u32 bytes = 0;
  EXPECT_EQ(service.readProfileSettings(1, 3, ids, &bytes, nullptr), online::kResultInsufficientBuffer);
  EXPECT_EQ(bytes, 3 * sizeof(online::ProfileSetting));
  std::vector<online::ProfileSetting> results(3);
  u32 small = bytes - 1;
  EXPECT_EQ(service.readProfileSettings(1, 3, ids, &small, results.data()), online::kResultInsufficientBuffer);
  ASSERT_EQ(service.readProfileSettings(1, 3, ids, &bytes, results.data()), online::kResultSuccess);
  EXPECT_TRUE(results[0].mbPresent);
  EXPECT_EQ(results[0].mInteger, 1);
  // Two UTF-16 units of two bytes each; the terminator is not counted, so readers must go by
  // `mDataBytes`.
  EXPECT_EQ(results[1].mDataBytes, 4u);
  EXPECT_EQ(std::memcmp(results[1].mpData, u"hi", 4), 0);
  EXPECT_FALSE(results[2].mbPresent);
  // An absent setting still carries the id it was asked for, so results can be matched to
  // requests.
  EXPECT_EQ(results[2].mId, 0x10040003u);
  EXPECT_EQ(service.readProfileSettings(0, 3, ids, &bytes, results.data()), online::kResultFailure);
  // The type is worked out from the id alone; no such setting was stored.
  EXPECT_EQ(online::settingType(0x5004000b), u32(online::kSettingF32));
}

TEST(ScriptedOnline, InstalledServiceIsTheOneAnswering) {
  online::ScriptedOnline service;
  service.signIn(0, "p");
  EXPECT_FALSE(online::get().isSignedIn(0));  // the default service signs nobody in
  online::set(&service);
  EXPECT_TRUE(online::get().isSignedIn(0));
  // Null brings the default service back. It has to happen before the test returns, because the
  // installed pointer refers to a local object. The checks above do not stop the test when they
  // fail, so this line is still reached.
  online::set(nullptr);
  EXPECT_FALSE(online::get().isSignedIn(0));
}
