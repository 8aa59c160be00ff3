// The online service as the game's information manager sees it: who is signed
// in, the signed-in user's name and the user's profile settings. Until the
// local service backend exists, get() answers through an offline scripted
// service (nobody signed in); tests install their own ScriptedOnline.
#pragma once

#include <map>
#include <string>

#include "platform/os/OsTypes.h"

namespace online {

using os::f32;
using os::f64;
using os::s32;
using os::s64;
using os::u32;
using os::u8;

constexpr u32 kUserMax = 4;
constexpr u32 kResultSuccess = 0;
constexpr u32 kResultInsufficientBuffer = 122;  // the size query's answer
constexpr u32 kResultFailure = 0x80004005u;

// Types of a profile setting: the top four bits of its id.
enum SettingType : u32 {
  kSettingS32 = 1,
  kSettingS64 = 2,
  kSettingF64 = 3,
  kSettingWideText = 4,
  kSettingF32 = 5,
  kSettingBinary = 6,
};
inline u32 settingType(u32 id) { return id >> 28; }

// One answer of a profile read. Text (UTF-16 units, no terminator counted)
// and binary answers point into the service's own storage, valid until the
// next read; the reader copies what it keeps.
struct ProfileSetting {
  u32 mId = 0;
  bool mbPresent = false;  // false: the user has no value for this setting
  s64 mInteger = 0;        // types 1 and 2
  f64 mReal = 0;           // types 3 and 5
  const void* mpData = nullptr;
  u32 mDataBytes = 0;      // types 4 and 6
};

class Online {
public:
  virtual ~Online() = default;
  virtual bool isSignedIn(u32 user) = 0;
  // Copies the user's name, NUL-terminated and cut to the buffer; false for
  // a user who is not signed in.
  virtual bool getUserName(u32 user, char* buffer, u32 size) = 0;
  // Reads `count` settings. With no results array it sets *resultsBytes to
  // the size the results need and answers kResultInsufficientBuffer; with an
  // array of at least that size it fills one record per id, in order.
  virtual u32 readProfileSettings(u32 user, u32 count, const u32* ids, u32* resultsBytes,
                                  ProfileSetting* results) = 0;
};

Online& get();
// Installs a service (tests install a ScriptedOnline); null goes back to the
// default one.
void set(Online* service);

// A service whose users, names, settings and failures a test writes; it
// counts the calls it answers.
class ScriptedOnline : public Online {
public:
  struct User {
    bool mbSignedIn = false;
    char mName[64] = {};
    std::map<u32, ProfileSetting> mSettings;  // absent ids answer "not present"
    std::map<u32, std::u16string> mTexts;
    std::map<u32, std::basic_string<u8>> mBinaries;
  };

  bool isSignedIn(u32 user) override;
  bool getUserName(u32 user, char* buffer, u32 size) override;
  u32 readProfileSettings(u32 user, u32 count, const u32* ids, u32* resultsBytes,
                          ProfileSetting* results) override;

  void signIn(u32 user, const char* name);
  void signOut(u32 user);
  void setInteger(u32 user, u32 id, s64 value);
  void setReal(u32 user, u32 id, f64 value);
  void setText(u32 user, u32 id, const std::u16string& text);
  void setBinary(u32 user, u32 id, const std::basic_string<u8>& bytes);

  // Failure scripts: the size query answers this code instead of 122; the
  // filling read answers this code instead of success.
  u32 mSizeQueryResult = kResultInsufficientBuffer;
  u32 mReadResult = kResultSuccess;
  u32 mSizeQueryCount = 0;
  u32 mReadCount = 0;
  User mUsers[kUserMax];
};

}  // namespace online
