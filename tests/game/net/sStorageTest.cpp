// Storage base over a scripted online service: users and profile changes,
// notifications one per frame, presence, invitations and the protection's
// two-step calls.
#include <gtest/gtest.h>

#include <vector>

#include <cstring>

#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "tests/game/net/StorageTestWorld.h"

namespace {

// Every case starts from user 0 signed in locally with offline id 0x1111 and nobody chosen as
// default. Members are destroyed in reverse order, so the world, declared last, goes before the
// service and the home it works on.
class StorageBaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The sign-in and the id come before the world is made, because cases read user 0 as
    // kStateLocal without a refresh of their own.
    mService.signIn(0, "Tess");
    mService.mOfflineId[0] = 0x1111;
    mpWorld = std::make_unique<storagetest::World>(mService);
  }
  void TearDown() override { mpWorld.reset(); }
  sNoxStorage& storage() { return mpWorld->storage(); }

  storagetest::TempHome mHome;
  online::ScriptedOnline mService;
  std::unique_ptr<storagetest::World> mpWorld;
};

TEST_F(StorageBaseTest, NobodySignedIn) {
  mService.signOut(0);
  storage().refreshUsers();
  EXPECT_FALSE(storage().isSignedIn(0));
  // User indices outside 0 to 3 get an answer instead of being looked up: -1 and 4 count as not
  // signed in, 7 as stale.
  EXPECT_TRUE(storage().isNotSignedIn(-1));
  EXPECT_TRUE(storage().isNotSignedIn(4));
  EXPECT_TRUE(storage().isUserStale(7));
  EXPECT_EQ(storage().getActiveUser(), -1);
  EXPECT_TRUE(storage().isActiveUserMissing());
  EXPECT_TRUE(storage().isActiveUserStale());
  // User 0 did go from signed in to signed out in this refresh, but with no default user that is
  // no change to report. The next case signs out the same user as default and gets
  // kChangeSignedOut.
  EXPECT_EQ(storage().getSignInChanges(), 0u);
  EXPECT_EQ(storage().getSaveFolder(), "");
}

TEST_F(StorageBaseTest, StatesAndAProfileChangeReadAsNewlySignedIn) {
  EXPECT_EQ(storage().getUser(0).mState, sStorage::kStateLocal);
  for (s32 u : {1, 2, 3}) EXPECT_FALSE(storage().isSignedIn(u));
  ASSERT_TRUE(storage().setDefaultUser(0));
  // False means nothing changed: user 0 is the default already.
  EXPECT_FALSE(storage().setDefaultUser(0));
  EXPECT_EQ(storage().getSignInChanges(), 0u);  // signed in before and after

  mService.mOfflineId[0] = 0x2222;  // another profile behind user 0
  storage().refreshUsers();
  // The new offline id clears the previous state, so local before and local after still reads as a
  // sign-in. Without that, a swapped profile would look like no change at all.
  EXPECT_EQ(storage().getUser(0).mPrevState, 0);
  EXPECT_EQ(storage().getSignInChanges(), u32(sStorage::kChangeSignedIn));

  mService.mOnlineState[0] = online::kSigninOnline;
  mService.mbMultiplayer[0] = true;
  storage().refreshUsers();
  EXPECT_EQ(storage().getUser(0).mState, sStorage::kStateMultiplayer);
  EXPECT_TRUE(storage().hasOnlineId(0));
  EXPECT_TRUE(storage().isSignedInOnline(0));

  mService.signOut(0);
  storage().refreshUsers();
  // The sign-out is reported once the refresh has also dropped the ids, so no id of the old
  // profile can be read along with the change.
  EXPECT_EQ(storage().getSignInChanges(), u32(sStorage::kChangeSignedOut));
  EXPECT_EQ(storage().getUser(0).mOfflineId, 0u);
  EXPECT_FALSE(storage().hasOnlineId(0));
  EXPECT_TRUE(storage().isUserStale(0));
}

TEST_F(StorageBaseTest, OneNotificationPerFrame) {
  struct Case {
    u32 mId;
    u64 mParameter;
    u32 mFlags;
  } cases[] = {
      {9, 1, sStorage::kFlagOverlayOpened},
      {9, 0, sStorage::kFlagOverlayClosed},
      {10, 1, sStorage::kFlagSigninChanged | 1u << 16},
      {11, 0, sStorage::kFlagStorageDevices},
      {18, 0, sStorage::kFlagInputDevices},
      {0x2000003, 1, sStorage::kFlagConnectionUp},
      {0x2000003, 0, sStorage::kFlagConnectionDown},
      {0x10013, 0, 0},
      {0x6000003, 0, 0},
      {12345, 7, 0},  // unknown ids are ignored
  };
  // All ten notifications are queued before the first frame, so a move() that drained the queue
  // would fail on the first row.
  for (const Case& c : cases) mService.notify(c.mId, c.mParameter);
  for (const Case& c : cases) {
    storage().move();
    // The flags are replaced each frame, not gathered: the second row expects kFlagOverlayClosed
    // alone, without the opened flag of the frame before.
    EXPECT_EQ(storage().mFlags, c.mFlags) << "id " << c.mId << " parameter " << c.mParameter;
  }
  storage().move();
  EXPECT_EQ(storage().mFlags, 0u);
  EXPECT_EQ(mService.mListenerAreas, sStorage::kListenerAreas);
}

TEST_F(StorageBaseTest, ASignOutReachesTheNetworkSignInObjectInTheSameFrame) {
  sNetworkLibraryXbox library;
  sNetworkLibrary::setInstance(&library);
  {
    // The mediator lives in an inner block so that it is gone before the library is taken out as
    // the instance and destroyed.
    NetworkXboxMediator mediator;
    EXPECT_EQ(mediator.getSignedInCount(), 1u);
    mService.signOut(0);
    mService.notify(online::kNotifySigninChanged, 1);
    // No refreshUsers() here: the notification alone has to make move() read the users again and
    // pass the result on to the mediator.
    storage().move();
    EXPECT_EQ(mediator.getSignedInCount(), 0u);
    EXPECT_EQ(mediator.getSigninInfo().mOfflineXuid, 0u);
  }
  sNetworkLibrary::setInstance(nullptr);
}

TEST_F(StorageBaseTest, PresenceRowsAndTheNoUserRule) {
  // No default user: only 14 and 15 pass; anything else is sent as 1.
  storage().requestPresence(7, 3);
  // The service sees a request only after move(). Request 7 goes out as 1, which sets mode 0 and
  // context 4 to 1; its argument 3 shows up in neither.
  storage().move();
  EXPECT_EQ(mService.mPresenceMode, 0u);
  EXPECT_EQ(mService.mContext[4], 1u);
  // The write count is kept because the mode and contexts would look the same whether or not
  // presence 1 was sent a second time.
  const u32 writes = mService.mPresenceWrites;
  storage().requestPresence(8, 0);  // still presence 1: nothing sent again
  storage().move();
  EXPECT_EQ(mService.mPresenceWrites, writes);
  storage().requestPresence(14, 0);
  storage().move();
  EXPECT_EQ(mService.mPresenceMode, 3u);
  EXPECT_EQ(mService.mContext[6], 0u);
  // With user 0 as default the row is applied with its argument.
  storage().setDefaultUser(0);
  storage().requestPresence(4, 5);
  storage().move();
  EXPECT_EQ(mService.mPresenceMode, 1u);
  // The argument 5 of the request lands in context 0, while the 1 in context 1 is not taken from
  // the request.
  EXPECT_EQ(mService.mContext[0], 5u);
  EXPECT_EQ(mService.mContext[1], 1u);
  storage().requestPresence(16, 0);  // past the table: ignored
  storage().move();
  // A row past the table leaves the last good presence, 4, in place.
  EXPECT_EQ(storage().getUser(0).mPresence, 4);
}

TEST_F(StorageBaseTest, InvitationIsPolledAndTaken) {
  mService.mbInvitation = true;
  mService.mInvitationKind = 1;
  // The invitation is found by polling in move(); no notification is queued for it.
  storage().move();
  EXPECT_TRUE(storage().isInvitationPending());
  EXPECT_EQ(storage().mInvitationUser, 0);
  EXPECT_EQ(storage().mbInvitationKind, 1);
  storage().takeInvitation();
  // Taking it tells the service once and puts the user back to -1, so the same invitation is not
  // pending again.
  EXPECT_EQ(mService.mInvitationTaken, 1u);
  EXPECT_FALSE(storage().isInvitationPending());
  EXPECT_EQ(storage().mInvitationUser, -1);
}

TEST_F(StorageBaseTest, ProtectionChecksItsArgumentsAndSizes) {
  u8 plain[16] = {1, 2, 3};
  u8 block[64] = {};
  EXPECT_EQ(storage().protectData(plain, 16, nullptr, 64), 0u);
  EXPECT_EQ(storage().protectData(nullptr, 16, block, 64), 0u);
  EXPECT_EQ(storage().protectData(plain, 0, block, 64), 0u);
  // Null buffers and an empty input are turned down before the service is called, so its call
  // count is still 0.
  EXPECT_EQ(mService.mProtectCalls, 0u);
  // The scripted service adds 12 bytes to the 16 of plain data. A block one byte short gives 0,
  // not a cut result.
  EXPECT_EQ(storage().protectData(plain, 16, block, 27), 0u);  // 28 needed: refused
  const u32 n = storage().protectData(plain, 16, block, 64, "ad", 2);
  // The answer is the size written, 28, not the 64 bytes of room; this is the length
  // unprotectData() must be given.
  ASSERT_EQ(n, 28u);
  u8 back[16] = {};
  EXPECT_EQ(storage().unprotectData(block, n, back, 16, "ad", 2), 16u);
  EXPECT_EQ(back[2], 3);
  // The extra data has to match byte for byte, and the output must hold all 16 bytes: "AD" for
  // "ad" or room for 15 gives 0.
  EXPECT_EQ(storage().unprotectData(block, n, back, 16, "AD", 2), 0u);
  EXPECT_EQ(storage().unprotectData(block, n, back, 15, "ad", 2), 0u);
  // Data the service reports as bound to the online account marks the save online.
  storage().setDefaultUser(0);
  EXPECT_EQ(storage().protectData(plain, 16, block, 64), 28u);
  u32 flags;
  // The scripted service keeps the protection flags as a word at byte 4 of the block; memcpy reads
  // it without needing the byte array to be aligned.
  std::memcpy(&flags, block + 4, 4);
  EXPECT_EQ(flags, online::kProtectOfflineOnly);
  flags = 0;
  std::memcpy(block + 4, &flags, 4);
  // With the word set to 0 the block passes for one bound to the online account. Reading it marks
  // user 0, and from then on protectData() leaves out the offline-only flag, as the next block
  // shows.
  EXPECT_EQ(storage().unprotectData(block, 28, back, 16), 16u);
  EXPECT_TRUE(storage().getUser(0).mbOnlineSave);
  EXPECT_EQ(storage().protectData(plain, 16, block, 64), 28u);
  std::memcpy(&flags, block + 4, 4);
  EXPECT_EQ(flags, 0u);
  mService.mProtectResult = online::kResultFailure;
  EXPECT_EQ(storage().protectData(plain, 16, block, 64), 0u);
}

TEST_F(StorageBaseTest, PendingHandleIsClosedOnceAndOnlyWhenOpen) {
  storage().closePendingHandle();  // none open: the service is not asked
  EXPECT_TRUE(mService.mClosedHandles.empty());
  storage().mPendingHandle = 0x77;
  storage().closePendingHandle();
  // Closing also sets the handle to 0, which stands for none open, so the second call finds
  // nothing to close.
  EXPECT_EQ(mService.mClosedHandles, std::vector<u64>{0x77});
  EXPECT_EQ(storage().mPendingHandle, 0u);
  storage().closePendingHandle();
  EXPECT_EQ(mService.mClosedHandles.size(), 1u);
  // One still open when the storage system ends is closed with it.
  storage().mPendingHandle = 0x78;
  // Ends the storage system inside the case, so storage() must not be used after this line; the
  // reset in TearDown then finds an empty pointer.
  mpWorld.reset();
  EXPECT_EQ(mService.mClosedHandles, (std::vector<u64>{0x77, 0x78}));
}

TEST_F(StorageBaseTest, UserBookkeeping) {
  storage().setDefaultUser(0);
  storage().setPendingUser(1);
  storage().releaseUsers();
  EXPECT_EQ(storage().getDefaultUser(), -1);
  EXPECT_EQ(storage().getPendingUser(), -1);
  EXPECT_TRUE(storage().isUserStale(0));
  storage().setPendingUser(0);
  // Taking the pending user makes it both the default and the active user.
  storage().takePendingUser();
  EXPECT_EQ(storage().getDefaultUser(), 0);
  EXPECT_EQ(storage().getActiveUser(), 0);
  storage().setActiveUser(2);
  // The active user can differ from the default: user 2 is active but not signed in, so it counts
  // as missing until resetUsers() goes back to default user 0.
  EXPECT_TRUE(storage().isActiveUserMissing());
  storage().resetUsers();
  EXPECT_EQ(storage().getActiveUser(), 0);
  storage().clearUsers();
  EXPECT_EQ(storage().getActiveUser(), -1);
  EXPECT_EQ(storage().getUser(0).mPresence, -1);
}

}  // namespace
