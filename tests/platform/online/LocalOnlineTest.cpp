// The local online service: the profile made at first start and read back,
// refused profiles and keys, sign-in that follows the profile file, device
// notifications, and the head protection checked with libsodium's own calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/online/LocalOnline.h"

namespace {

namespace fs = std::filesystem;
using online::u32;
using online::u64;
using online::u8;

// HOME and XDG_DATA_HOME in a folder of the test's own, put back after.
class LocalProfileHome : public ::testing::Test {
protected:
  // Every test runs against a fresh folder. `mkdtemp` rewrites the six X's of `pattern` in place,
  // which is why it is a writable array. The old values of both variables are copied into `mSaved`
  // before they change, since the pointer `getenv` gives need not outlive a `setenv`.
  // XDG_DATA_HOME is then unset, so that the default folder follows from HOME alone.
  void SetUp() override {
    char pattern[] = "/tmp/gw_local_online_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    mHome = pattern;
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* v = std::getenv(name);
      mSaved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    ::setenv("HOME", mHome.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
  }
  // Index `i` pairs each name with the value SetUp pushed for it, so the two name lists must keep
  // the same order. A variable that was unset before is unset again rather than set to an empty
  // string.
  void TearDown() override {
    const char* names[] = {"HOME", "XDG_DATA_HOME"};
    for (size_t i = 0; i < 2; ++i) {
      if (mSaved[i]) ::setenv(names[i], mSaved[i]->c_str(), 1);
      else ::unsetenv(names[i]);
    }
    // The overload that takes an error code does not throw on a file system error, so a failed
    // cleanup cannot fail the test.
    std::error_code ignored;
    fs::remove_all(mHome, ignored);
  }
  // The path the service is expected to choose for itself while HOME is `mHome` and XDG_DATA_HOME
  // is unset. The first test holds `defaultFolder` to it.
  std::string folder() const { return mHome + "/.local/share/ORVANE/GREYWARD 5/profile"; }
  // Replaces the whole file and makes missing folders first. The stream is a temporary, so it is
  // flushed and closed when the statement ends and the service can read the text right after. The
  // file mode is left to the umask, so tests that depend on a mode call `chmod` afterwards.
  void write(const std::string& name, const std::string& text) const {
    fs::create_directories(folder());
    std::ofstream(folder() + "/" + name, std::ios::binary) << text;
  }
  // A missing file reads as an empty string, the same as an empty file.
  std::string read(const std::string& name) const {
    std::ifstream in(folder() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string mHome;
  // In the order HOME, XDG_DATA_HOME; `nullopt` means the variable was not set at all.
  std::vector<std::optional<std::string>> mSaved;
};

TEST_F(LocalProfileHome, FirstStartMakesAProfileThatLaterStartsRead) {
  EXPECT_EQ(online::LocalOnline::defaultFolder(), folder());
  ::setenv("XDG_DATA_HOME", (mHome + "/data").c_str(), 1);
  // An absolute XDG_DATA_HOME takes the place of `.local/share` under HOME; the relative one below
  // is passed over and HOME counts again.
  EXPECT_EQ(online::LocalOnline::defaultFolder(), mHome + "/data/ORVANE/GREYWARD 5/profile");
  ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(online::LocalOnline::defaultFolder(), folder());

  online::LocalOnline first;
  ASSERT_TRUE(first.open(folder()));
  EXPECT_TRUE(first.isSignedIn(0));
  for (u32 user : {1u, 2u, 3u, 4u}) EXPECT_FALSE(first.isSignedIn(user));
  EXPECT_FALSE(first.getName().empty());
  EXPECT_NE(first.getOfflineId(), 0u);
  // Starts at 1 so that the zero checked below must have been written by the refused call. A local
  // profile has an offline id but no online one.
  u64 id = 1;
  EXPECT_FALSE(first.getSigninInfo(0, online::kSigninInfoOnline, &id));
  EXPECT_EQ(id, 0u);
  ASSERT_TRUE(first.getSigninInfo(0, online::kSigninInfoOffline, &id));
  EXPECT_EQ(id, first.getOfflineId());
  EXPECT_EQ(first.getSigninState(0), online::kSigninLocal);
  EXPECT_FALSE(first.checkPrivilege(0, online::kPrivilegeMultiplayer));

  // The mask keeps the nine permission bits. Key and folder must be closed to group and others as
  // soon as `open` returns.
  struct stat st {};
  ASSERT_EQ(::stat((folder() + "/key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  ASSERT_EQ(::stat(folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Opened on the same folder, so an equal id and name show that they were read from the file and
  // not made again.
  online::LocalOnline second;
  ASSERT_TRUE(second.open(folder()));
  EXPECT_EQ(second.getOfflineId(), first.getOfflineId());
  EXPECT_EQ(second.getName(), first.getName());
  // Room for three characters and the terminator. A longer name is cut, and the terminator must
  // still be there for the `std::string` made from the buffer to end inside it.
  char name[4] = {};
  ASSERT_TRUE(second.getUserName(0, name, sizeof(name)));
  EXPECT_EQ(std::string(name), first.getName().substr(0, 3));
}

TEST_F(LocalProfileHome, ProfileSettingsNeedTheSizeFirst) {
  // Settings are lines of a hexadecimal id and a value. 0x10040002 is left out on purpose, as it
  // is asked for below and must come back absent.
  write("profile.ini", "name=Tess\nid=00000000000000ab\n0x10040003=0\n0x10040018=2\n0x5004000b=3\n");
  online::LocalOnline service;
  ASSERT_TRUE(service.open(folder()));
  const u32 ids[] = {0x10040003, 0x10040018, 0x10040002, 0x5004000b};
  u32 bytes = 0;
  // With no result buffer the call only reports the bytes needed: four ids take four
  // `ProfileSetting` entries.
  ASSERT_EQ(service.readProfileSettings(0, 4, ids, &bytes, nullptr), online::kResultInsufficientBuffer);
  ASSERT_EQ(bytes, 4 * sizeof(online::ProfileSetting));
  std::vector<online::ProfileSetting> results(4);
  // One byte short must be refused as well. A separate variable keeps `bytes` at the full size for
  // the read that follows.
  u32 small = bytes - 1;
  EXPECT_EQ(service.readProfileSettings(0, 4, ids, &small, results.data()), online::kResultInsufficientBuffer);
  ASSERT_EQ(service.readProfileSettings(0, 4, ids, &bytes, results.data()), online::kResultSuccess);
  // A stored 0 counts as present, so callers must look at `mbPresent` and not at the value to tell
  // it from a missing setting.
  EXPECT_TRUE(results[0].mbPresent);
  EXPECT_EQ(results[0].mInteger, 0);
  EXPECT_EQ(results[1].mInteger, 2);
  EXPECT_FALSE(results[2].mbPresent);
  // The file says just `3`, yet this setting arrives as a real number. The type goes with the
  // setting's id, not with how the text looks.
  EXPECT_DOUBLE_EQ(results[3].mReal, 3.0);
  // User 1 is not signed in, so even the size question fails instead of being answered.
  EXPECT_EQ(service.readProfileSettings(1, 4, ids, &bytes, nullptr), online::kResultFailure);
}

TEST_F(LocalProfileHome, RefusesProfilesItCannotTrust) {
  // Each refused row pairs its flaw with an otherwise usable profile and key. The id with 17
  // digits has the value 1, so it is its length that is refused, while a short `id=1` is accepted,
  // as the last row shows. Keys of 31 and 33 bytes sit on either side of the 32 required.
  struct Case {
    const char* mWhat;
    std::string mProfile;
    // `nullopt` writes no key file, which is not the same as a key of the wrong length: a missing
    // key is replaced, a wrong one refuses the profile.
    std::optional<std::string> mKey;
    bool mbOpens;
  } cases[] = {
      {"good", "name=A\nid=0000000000000001\n", std::string(32, 'k'), true},
      {"no id", "name=A\n", std::string(32, 'k'), false},
      {"zero id", "name=A\nid=0\n", std::string(32, 'k'), false},
      {"id too long", "name=A\nid=00000000000000001\n", std::string(32, 'k'), false},
      {"no name", "id=0000000000000001\n", std::string(32, 'k'), false},
      {"unknown line", "name=A\nid=1\nbogus\n", std::string(32, 'k'), false},
      {"control character", "name=A\x01\nid=1\n", std::string(32, 'k'), false},
      {"bad setting", "name=A\nid=1\n0x1004000z=1\n", std::string(32, 'k'), false},
      {"huge", "name=A\nid=1\n" + std::string(5000, '#'), std::string(32, 'k'), false},
      {"short key", "name=A\nid=1\n", std::string(31, 'k'), false},
      {"long key", "name=A\nid=1\n", std::string(33, 'k'), false},
      {"missing key", "name=A\nid=1\n", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mWhat);
    // Clears the key of the case before. Without this the missing key row would find an old one.
    fs::remove_all(folder());
    write("profile.ini", c.mProfile);
    if (c.mKey) write("key", *c.mKey);
    online::LocalOnline service;
    EXPECT_EQ(service.open(folder()), c.mbOpens);
    // A refused `open` must also leave nobody signed in.
    EXPECT_EQ(service.isSignedIn(0), c.mbOpens);
    if (!c.mKey && c.mbOpens) {
      EXPECT_EQ(read("key").size(), 32u);  // made anew
    }
  }
  // A key open to others is closed to them.
  fs::remove_all(folder());
  write("profile.ini", "name=A\nid=1\n");
  write("key", std::string(32, 'k'));
  ::chmod((folder() + "/key").c_str(), 0644);
  online::LocalOnline service;
  ASSERT_TRUE(service.open(folder()));
  struct stat st {};
  // The mode is looked at after `open`, which narrows 0644 to 0600 and goes on. The mute, friends
  // and achievements files are treated differently: when open to others they are refused.
  ASSERT_EQ(::stat((folder() + "/key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LocalProfileHome, SignInFollowsTheProfileFileAndDevicesNotify) {
  online::LocalOnline service;
  ASSERT_TRUE(service.open(folder()));
  // Static, so the lambda below can read it without a capture.
  static int devices = 1;
  // The initialiser above runs once per process, so a repeated run that had stopped early at 2
  // would otherwise begin there.
  devices = 1;
  service.setDeviceCountSource([] { return devices; });
  const u64 listener = service.createListener(online::kNotifyAreasGame);
  ASSERT_NE(listener, 0u);
  u32 id = 0;
  u64 parameter = 0;
  // The count present at the start is not news; only a later change is.
  EXPECT_FALSE(service.nextNotification(listener, &id, &parameter));
  // Nothing tells the service of the change. `nextNotification` itself asks the count source, so a
  // notice appears only when the listener is polled. A falling count, below, is reported with the
  // same id as a rising one.
  devices = 2;
  ASSERT_TRUE(service.nextNotification(listener, &id, &parameter));
  EXPECT_EQ(id, online::kNotifyInputDevices);
  devices = 1;
  ASSERT_TRUE(service.nextNotification(listener, &id, &parameter));
  EXPECT_EQ(id, online::kNotifyInputDevices);

  // Kept so that the very same profile can be put back later.
  const std::string saved = read("profile.ini");
  fs::remove(folder() + "/profile.ini");
  // The poll also looks at the profile file: its removal signs the user out without a new `open`.
  ASSERT_TRUE(service.nextNotification(listener, &id, &parameter));
  EXPECT_EQ(id, online::kNotifySigninChanged);
  EXPECT_EQ(parameter, 1u);
  EXPECT_FALSE(service.isSignedIn(0));
  // One change gives one notice; the next poll finds the file still missing and stays silent.
  EXPECT_FALSE(service.nextNotification(listener, &id, &parameter));
  write("profile.ini", saved);
  ASSERT_TRUE(service.nextNotification(listener, &id, &parameter));
  EXPECT_EQ(id, online::kNotifySigninChanged);
  EXPECT_TRUE(service.isSignedIn(0));
  // A profile that comes back unreadable keeps the user signed out, quietly.
  fs::remove(folder() + "/profile.ini");
  // Takes the notice of the removal off the queue, so that the silence checked next is about the
  // garbage file alone.
  ASSERT_TRUE(service.nextNotification(listener, &id, &parameter));
  write("profile.ini", "garbage\n");
  EXPECT_FALSE(service.nextNotification(listener, &id, &parameter));
  // Polled again because a file that stays unreadable must not raise a notice on a later look
  // either.
  EXPECT_FALSE(service.nextNotification(listener, &id, &parameter));
  EXPECT_FALSE(service.isSignedIn(0));
  service.closeListener(listener);
}

TEST_F(LocalProfileHome, ProtectedHeadOpensWithLibsodiumAndOnlyWithItsClearPart) {
  online::LocalOnline service;
  ASSERT_TRUE(service.open(folder()));
  // The key file holds the raw key bytes, so it can be handed straight to libsodium below.
  const std::string key = read("key");
  ASSERT_EQ(key.size(), crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
  u8 head[16];
  // Gives 1, 8, 15 up to 106: all different and none zero, so a buffer left at zero cannot pass
  // for the head.
  for (u8 i = 0; i < 16; ++i) head[i] = u8(i * 7 + 1);
  std::vector<u8> clear(21152);
  for (size_t i = 0; i < clear.size(); ++i) clear[i] = u8(i * 31);

  // A null output asks for the size: 24 bytes of nonce, 16 of head and 16 of tag make 56. The
  // clear part adds nothing, as it is authenticated but not stored in the block. Too little room
  // is answered here with `kResultBufferTooSmall`, not with the code the profile read uses.
  u32 needed = 0;
  ASSERT_EQ(service.protectData(1, head, 16, clear.data(), u32(clear.size()), nullptr, &needed),
            online::kResultBufferTooSmall);
  ASSERT_EQ(needed, 56u);
  std::vector<u8> block(needed);
  u32 small = needed - 1;
  EXPECT_EQ(service.protectData(1, head, 16, clear.data(), u32(clear.size()), block.data(), &small),
            online::kResultBufferTooSmall);
  // Goes in as the room in `block` and comes out as the bytes made.
  u32 made = needed;
  ASSERT_EQ(service.protectData(1, head, 16, clear.data(), u32(clear.size()), block.data(), &made),
            online::kResultSuccess);
  ASSERT_EQ(made, 56u);

  // The block is nonce, ciphertext and tag, with the clear part as associated data.
  ASSERT_GE(sodium_init(), 0);
  u8 opened[16] = {};
  unsigned long long openedBytes = 0;
  // The nonce is the first 24 bytes of the block; the 32 after it are ciphertext and tag together,
  // the form this call takes. The associated data must be the whole clear part, byte for byte, or
  // the tag does not match.
  ASSERT_EQ(crypto_aead_xchacha20poly1305_ietf_decrypt(
                opened, &openedBytes, nullptr, block.data() + 24, 32, clear.data(), clear.size(), block.data(),
                reinterpret_cast<const unsigned char*>(key.data())),
            0);
  EXPECT_EQ(openedBytes, 16u);
  EXPECT_EQ(std::vector<u8>(opened, opened + 16), std::vector<u8>(head, head + 16));

  u8 back[16] = {};
  // `plain` goes in as the room in `back` and comes out as the length of the head.
  u32 plain = 16, flags = 0;
  ASSERT_EQ(service.unprotectData(block.data(), made, clear.data(), u32(clear.size()), back, &plain, &flags),
            online::kResultSuccess);
  EXPECT_EQ(plain, 16u);
  EXPECT_EQ(flags, online::kProtectOfflineOnly);
  // A flipped bit in the block or in the clear part, or another profile's key, fails.
  std::vector<u8> badBlock = block;
  // Bytes 24 to 39 are ciphertext, so this flips a bit in the seventh byte of the sealed head.
  badBlock[30] ^= 0x10;
  std::vector<u8> badClear = clear;
  // Far into the 21152 bytes, which shows that the tag covers more than the start of the clear
  // part.
  badClear[20000] ^= 0x01;
  EXPECT_NE(service.unprotectData(badBlock.data(), made, clear.data(), u32(clear.size()), back, &plain, &flags),
            online::kResultSuccess);
  EXPECT_NE(service.unprotectData(block.data(), made, badClear.data(), u32(clear.size()), back, &plain, &flags),
            online::kResultSuccess);
  // The profile stays and only the key goes, so `other` opens as the same user with a newly made
  // key. The block made under the old key must not open with it.
  fs::remove(folder() + "/key");
  online::LocalOnline other;
  ASSERT_TRUE(other.open(folder()));
  EXPECT_NE(other.unprotectData(block.data(), made, clear.data(), u32(clear.size()), back, &plain, &flags),
            online::kResultSuccess);
  // The size claimed is 65537 while `head` holds 16 bytes, so the call has to refuse on the size
  // before it reads any of them.
  EXPECT_EQ(service.protectData(1, head, 0x10001, nullptr, 0, nullptr, &needed), online::kResultFailure);
}

TEST_F(LocalProfileHome, PresenceIsKeptForTheSignedInUserOnly) {
  online::LocalOnline service;
  ASSERT_TRUE(service.open(folder()));
  EXPECT_EQ(service.setContext(0, 4, 2), online::kResultSuccess);
  EXPECT_TRUE(service.writePresence(0, 3));
  // Neither getter takes a user, so what they return belongs to the one signed-in user, and writes
  // for users 1 and 2 have to be turned away.
  EXPECT_EQ(service.getContext(4), 2u);
  EXPECT_EQ(service.getPresenceMode(), 3u);
  EXPECT_NE(service.setContext(1, 4, 5), online::kResultSuccess);
  EXPECT_FALSE(service.writePresence(2, 1));
  online::Completion completion;
  // The box must not be reported as pending; which other result comes back is left open.
  EXPECT_NE(service.showMessageBox(0, online::MessageBox{}, &completion), online::kResultPending);
  u8 kind = 0;
  EXPECT_FALSE(service.hasAcceptedInvitation(0, &kind));
}

}  // namespace

namespace {

TEST_F(LocalProfileHome, MuteAndFriendListsFromTheProfileFiles) {
  online::LocalOnline service;
  ASSERT_TRUE(service.open(folder()));
  // Both start true, so a false below must have been written by the call.
  bool muted = true, friends = true;
  // No mute file exists yet, which counts as an empty list and not as a failure.
  EXPECT_EQ(service.queryMuteList(0, 0xABC, &muted), online::kResultSuccess);
  EXPECT_FALSE(muted);
  // One hexadecimal id to a line, short or padded with zeros, in either case of letters: `abc`
  // matches 0xABC. The file is picked up without a new `open`. It needs mode 0600, because a list
  // open to others is refused.
  write("mute", "abc\n00000000000000ff\n");
  ::chmod((folder() + "/mute").c_str(), 0600);
  EXPECT_EQ(service.queryMuteList(0, 0xABC, &muted), online::kResultSuccess);
  EXPECT_TRUE(muted);
  EXPECT_EQ(service.queryMuteList(1, 0xABC, &muted), online::kResultNotLoggedOn);
  write("friends", "10\n20\n");
  ::chmod((folder() + "/friends").c_str(), 0600);
  // The answer is true only when every id asked for is in the list. 0x10 is a friend in both
  // arrays, but 0x30 is not, so one stranger makes the whole answer false.
  const u64 both[2] = {0x10, 0x20}, stranger[2] = {0x10, 0x30};
  EXPECT_EQ(service.areUsersFriends(0, both, 2, &friends), online::kResultSuccess);
  EXPECT_TRUE(friends);
  EXPECT_EQ(service.areUsersFriends(0, stranger, 2, &friends), online::kResultSuccess);
  EXPECT_FALSE(friends);
  // Refused whole: open to others, a link, more than 256 ids.
  ::chmod((folder() + "/mute").c_str(), 0644);
  EXPECT_NE(service.queryMuteList(0, 0xABC, &muted), online::kResultSuccess);
  EXPECT_FALSE(muted);
  fs::remove(folder() + "/mute");
  // The target is a well-formed list with mode 0600 that holds 0x10, so the link itself is the
  // only ground for refusal.
  fs::create_symlink(folder() + "/friends", folder() + "/mute");
  EXPECT_NE(service.queryMuteList(0, 0x10, &muted), online::kResultSuccess);
  fs::remove(folder() + "/mute");
  std::string many;
  // The decimal digits are read as hexadecimal, which is still valid. There are 257 lines, one
  // over the limit, and id 0x1 is the first of them, so a list cut at 256 would wrongly answer
  // muted.
  for (u32 i = 1; i <= 257; ++i) many += std::to_string(i) + "\n";
  write("mute", many);
  ::chmod((folder() + "/mute").c_str(), 0600);
  EXPECT_NE(service.queryMuteList(0, 0x1, &muted), online::kResultSuccess);
  EXPECT_FALSE(muted);
}

// The community dialogs open and close at once for the signed-in user; the
// friends dialog needs a friends file it can trust, the user dialog a user.
TEST_F(LocalProfileHome, TheFriendsAndUserDialogsOpenAndCloseForTheSignedInUser) {
  online::LocalOnline service;
  ASSERT_TRUE(service.open(folder()));
  const u64 listener = service.createListener(online::kNotifyAreasGame);
  // Empties the listener's queue and keeps the parameters of the system UI notices alone. Each
  // call therefore sees just what came after the call before it.
  const auto uiNotices = [&] {
    std::vector<u64> seen;
    u32 id = 0;
    u64 parameter = 0;
    while (service.nextNotification(listener, &id, &parameter))
      if (id == online::kNotifySystemUi) seen.push_back(parameter);
    return seen;
  };
  EXPECT_EQ(service.showFriendsDialog(0), online::kResultSuccess) << "no friends file: an empty list";
  // 1 for opened, then 0 for closed; both are waiting as soon as the dialog call returns.
  EXPECT_EQ(uiNotices(), (std::vector<u64>{1, 0}));
  EXPECT_EQ(service.showUserDialog(0, 0x10, 7), online::kResultSuccess);
  EXPECT_EQ(uiNotices(), (std::vector<u64>{1, 0}));
  EXPECT_EQ(service.getLastUserDialog().mId, 0x10u);
  EXPECT_EQ(service.getLastUserDialog().mArgument, 7u);
  // Each row has one thing wrong: a valid id for a user who is not signed in, then the signed-in
  // user with id 0. The two give different results.
  const struct {
    const char* mName;
    u32 mUser;
    u64 mId;
    u32 mResult;
  } kRefused[] = {
      {"user 1 is never signed in", 1, 0x10, online::kResultNotLoggedOn},
      {"no user to show", 0, 0, online::kResultFailure},
  };
  for (const auto& c : kRefused) EXPECT_EQ(service.showUserDialog(c.mUser, c.mId, 0), c.mResult) << c.mName;
  EXPECT_EQ(service.showFriendsDialog(1), online::kResultNotLoggedOn);
  write("friends", "10\n");
  ::chmod((folder() + "/friends").c_str(), 0644);  // open to others: refused
  EXPECT_EQ(service.showFriendsDialog(0), online::kResultFailure);
  // Covers all four refusals above, since the queue was last emptied after the user dialog that
  // succeeded.
  EXPECT_TRUE(uiNotices().empty()) << "a refused dialog never opens";
  service.closeListener(listener);
}

TEST_F(LocalProfileHome, AchievementsAreAppendedOnceAndForeignRecordsSkipped) {
  online::LocalOnline service;
  ASSERT_TRUE(service.open(folder()));
  online::Completion done;
  const online::Achievement first[2] = {{0, 7}, {0, 9}};
  // The result is pending although the work is already finished, so the outcome has to be read
  // from `done`.
  ASSERT_EQ(service.writeAchievements(2, first, &done), online::kResultPending);
  EXPECT_FALSE(done.mbPending);
  EXPECT_EQ(done.mResult, online::kResultSuccess);
  const std::string once = read("achievements");
  // Two records of 20 bytes, each a 4 byte id and a 16 byte MAC.
  EXPECT_EQ(once.size(), 40u);
  // The record as written by hand: the id big-endian, then its MAC.
  std::string key = read("key");
  // `sizeof` counts the terminating zero, which is part of the message: 22 bytes of context and 4
  // of id make 26. Leaving it out would give another MAC.
  const char context[] = "greyward5 achievement";
  unsigned char message[sizeof context + 4];
  std::memcpy(message, context, sizeof context);
  const unsigned char id7[4] = {0, 0, 0, 7};
  std::memcpy(message + sizeof context, id7, 4);
  unsigned char mac[16];
  crypto_generichash(mac, 16, message, sizeof message, reinterpret_cast<const unsigned char*>(key.data()), 32);
  // The length is passed because the id starts with zero bytes, at which a plain C string would
  // end.
  EXPECT_EQ(once.substr(0, 4), std::string("\0\0\0\7", 4));
  EXPECT_EQ(once.substr(4, 16), std::string(reinterpret_cast<const char*>(mac), 16));
  // A second write of an id succeeds and changes nothing.
  ASSERT_EQ(service.writeAchievements(1, first + 1, &done), online::kResultPending);
  EXPECT_EQ(done.mResult, online::kResultSuccess);
  EXPECT_EQ(read("achievements"), once);
  // A record with a bad MAC is skipped; the good ones stay.
  std::string bad = once + std::string("\0\0\0\x0B", 4) + std::string(16, 'x');
  write("achievements", bad);
  ::chmod((folder() + "/achievements").c_str(), 0600);
  EXPECT_EQ(service.readAchievements(), (std::vector<u32>{7, 9}));
  ::chmod((folder() + "/achievements").c_str(), 0666);
  // Id 7 is already held, yet the write fails: the file's mode is judged first. The failure comes
  // back directly instead of as pending, and reading gives an empty list.
  EXPECT_EQ(service.writeAchievements(1, first, &done), online::kResultFailure);
  EXPECT_TRUE(service.readAchievements().empty());
}

// The file never grows past what a read takes: a full file keeps every
// record it holds readable, and a write that would pass it fails.
TEST_F(LocalProfileHome, AFullAchievementFileRefusesTheAppendAndStaysReadable) {
  online::LocalOnline service;
  ASSERT_TRUE(service.open(folder()));
  online::Completion done;
  const online::Achievement seven[1] = {{0, 7}};
  ASSERT_EQ(service.writeAchievements(1, seven, &done), online::kResultPending);
  const std::string good = read("achievements");
  ASSERT_EQ(good.size(), 20u);
  std::string full = good;
  while (full.size() < 4096u * 20u) full += std::string("\0\0\0\x0B", 4) + std::string(16, 'x');
  // 4096 records of 20 bytes, 81920 in all: one good and 4095 with a bad MAC. Skipped records
  // still take up room, so the file counts as full.
  write("achievements", full);
  ::chmod((folder() + "/achievements").c_str(), 0600);
  const online::Achievement nine[1] = {{0, 9}};
  // One more record would make 81940 bytes. The append is refused and the size checked next stays
  // the same.
  EXPECT_EQ(service.writeAchievements(1, nine, &done), online::kResultFailure);
  EXPECT_EQ(read("achievements").size(), full.size());
  EXPECT_EQ(service.readAchievements(), (std::vector<u32>{7}));
  // An id already held still writes nothing and succeeds.
  EXPECT_EQ(service.writeAchievements(1, seven, &done), online::kResultPending);
  EXPECT_EQ(done.mResult, online::kResultSuccess);
}

TEST_F(LocalProfileHome, PrivilegesFromTheSettingsAndNoMultiplayerLocally) {
  // The two settings hold opposite values, so a privilege answered from the wrong one would show.
  write("profile.ini", "name=ann\nid=1234\n0x100500fc=0\n0x100500fb=1\n");
  ::chmod((folder() + "/profile.ini").c_str(), 0600);
  online::LocalOnline service;
  ASSERT_TRUE(service.open(folder()));
  // Neither 0 nor 1, so the first answer must have been written by the call.
  u32 answer = 9;
  EXPECT_EQ(service.queryPrivilege(0, online::kPrivilegeCommunications, &answer), online::kResultSuccess);
  EXPECT_EQ(answer, 0u);
  EXPECT_EQ(service.queryPrivilege(online::kAnyUser, online::kPrivilegeCommunicationsFriendsOnly, &answer), 0u);
  EXPECT_EQ(answer, 1u);
  // The answer still holds 1 from the query before, so the 0 below is the service's own. The query
  // itself succeeds; only the privilege is denied.
  EXPECT_EQ(service.queryPrivilege(0, online::kPrivilegeMultiplayer, &answer), 0u);
  EXPECT_EQ(answer, 0u);
}

}  // namespace
