// The community service on the online service: the user's country (from
// the gamer card region and the system's territory) and language, the
// friend list, the friends and user dialogs, whether a user is a friend,
// and the 256-byte user binary kept in a title setting: written back at
// most every 300 seconds, readable for any user by id.
#pragma once

#include "network/session/NetworkSessionManager.h"
#include "platform/online/Online.h"

class NetworkCommunityLive : public NetworkCommunity {
public:
  static constexpr u32 kBinaryBytes = 256;
  static constexpr u32 kBinarySetting = 0x63E83FFFu;
  static constexpr u32 kRegionSetting = 0x10040005u;
  static constexpr f32 kWriteSpacing = 300.0f;
  static constexpr u32 kCountryOther = 48;
  static constexpr u32 kLanguageOther = 12;
  enum Event : u32 {
    kEventStart = 1,
    kEventEnd = 2,
    kEventCountry = 4,
    kEventLanguage = 5,
    kEventFriends = 6,
    kEventFriendsDialog = 7,
    kEventUserDialog = 9,
    kEventBinary = 11,
    kEventUnsupported = 12,
  };
  struct BinaryRead {
    NetworkUniqueId mId;
    u32 mOffset = 0;
    u32 mLength = 0;
    u8 mData[kBinaryBytes] = {};
  };

  NetworkCommunityLive();
  ~NetworkCommunityLive() override;
  // The co-op network system's community factory.
  static NetworkCommunity* make(void* user);

  void init(Callback callback, void* user) override;
  void clear() override;
  void release() override;
  void move() override;

  bool getSelfUniqueId(NetworkUniqueId* out) const;
  void getSelfDisplayNameSingle(char* buffer, u32 size) const { copyName(buffer, size, 19); }
  void getSelfDisplayNameMulti(char* buffer, u32 size) const { copyName(buffer, size, 51); }
  bool isFriend(const NetworkUniqueId& id) const;
  // The user dialog for `id`, with the caller's first argument.
  void showUserDialog(u32 argument, const NetworkUniqueId& id);
  // The user binary of `id`: at most `capacity` bytes from `offset`.
  void getUserBinaryOf(const NetworkUniqueId& id, u32 capacity, u32 offset);
  void setUserBinary(const void* data, u32 length, u32 offset);
  void setUserBinary(const void* data, u32 length) { setUserBinary(data, length, 0); }
  bool setCurrentUserIndex(s32 index);

  const u8* getOwnBinary() const { return mBinary; }
  bool isBinaryDirty() const { return mbDirty != 0; }
  bool isBinaryWritePending() const { return mbWritePending != 0; }
  const FriendTable& getFriends() const { return mFriends; }

  // The tables: a gamer card region and the territory's two letters to the
  // game's country; the locale's language ("fr_FR.UTF-8") to its code.
  static u32 countryOf(u32 region, const char* territory);
  static u32 languageOf(const char* locale);
  // The territory of the locale: LC_ADDRESS, else LANG ("" when neither).
  static void localeTerritory(char out[3]);

protected:
  s32 moveRequest1(NetworkRequest& r) override;
  s32 moveRequest2(NetworkRequest& r) override;
  s32 moveGetAccountSelfCountry(NetworkRequest& r) override;
  s32 moveGetAccountSelfLanguage(NetworkRequest& r) override;
  s32 moveGetFriendList(NetworkRequest& r) override;
  s32 moveEditFriendList(NetworkRequest& r) override;
  s32 moveShowDialog(NetworkRequest& r) override;
  s32 moveGetUserBinary(NetworkRequest& r) override;
  s32 moveRequest10(NetworkRequest& r) override;

private:
  void raise(u32 event, u32 code, u32 count, const void* data) {
    if (mpCallback) mpCallback(event, code, count, data, mpUser);
  }
  void copyName(char* buffer, u32 size, u32 max) const;
  void updateUserBinary();
  bool hasUser() const { return mCurrentUser == 0; }

  s32 mCurrentUser = -1;
  NetworkUniqueId mOwnId;
  FriendTable mFriends;
  std::vector<online::FriendRecord> mListed;
  online::StatsTransfer mFriendsTransfer;
  u32 mCountry = 0, mLanguage = 0;
  NetworkUniqueId mDialogId, mReadId;
  BinaryRead mRead;
  std::vector<u8> mReadData;
  online::Completion mReadBlock;
  u8 mBinary[kBinaryBytes] = {};
  u8 mbDirty = 0, mbWritePending = 0;
  u32 mGeneration = 0, mWriteGeneration = 0;
  f32 mLastWrite = 0.0f;
  online::Completion mWriteBlock;
};
