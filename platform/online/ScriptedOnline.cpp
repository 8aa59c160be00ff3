// The scripted online service and the service switch of the online layer.
#include <algorithm>
#include <cstring>

#include "platform/online/Online.h"

namespace online {

namespace {
ScriptedOnline& offlineService() {
  static ScriptedOnline service;  // nobody signs in
  return service;
}
Online* sInstalled = nullptr;
}  // namespace

Online& get() { return sInstalled ? *sInstalled : offlineService(); }
void set(Online* service) { sInstalled = service; }

bool ScriptedOnline::isSignedIn(u32 user) { return user < kUserMax && mUsers[user].mbSignedIn; }

bool ScriptedOnline::getUserName(u32 user, char* buffer, u32 size) {
  if (!isSignedIn(user) || !buffer || size == 0) return false;
  const size_t length = std::min<size_t>(std::strlen(mUsers[user].mName), size - 1);
  std::memcpy(buffer, mUsers[user].mName, length);
  buffer[length] = '\0';
  return true;
}

u32 ScriptedOnline::readProfileSettings(u32 user, u32 count, const u32* ids, u32* resultsBytes,
                                        ProfileSetting* results) {
  if (!isSignedIn(user) || !ids || !resultsBytes) return kResultFailure;
  const u32 needed = count * u32(sizeof(ProfileSetting));
  if (!results) {
    ++mSizeQueryCount;
    *resultsBytes = needed;
    return mSizeQueryResult;
  }
  ++mReadCount;
  if (*resultsBytes < needed) return kResultInsufficientBuffer;
  if (mReadResult != kResultSuccess) return mReadResult;
  const User& u = mUsers[user];
  for (u32 i = 0; i < count; ++i) {
    ProfileSetting answer;
    auto found = u.mSettings.find(ids[i]);
    if (found != u.mSettings.end()) answer = found->second;
    answer.mId = ids[i];
    if (auto text = u.mTexts.find(ids[i]); text != u.mTexts.end()) {
      answer.mpData = text->second.data();
      answer.mDataBytes = u32(text->second.size() * sizeof(char16_t));
    } else if (auto bin = u.mBinaries.find(ids[i]); bin != u.mBinaries.end()) {
      answer.mpData = bin->second.data();
      answer.mDataBytes = u32(bin->second.size());
    }
    results[i] = answer;
  }
  return kResultSuccess;
}

void ScriptedOnline::signIn(u32 user, const char* name) {
  if (user >= kUserMax) return;
  mUsers[user].mbSignedIn = true;
  std::strncpy(mUsers[user].mName, name ? name : "", sizeof(mUsers[user].mName) - 1);
}

void ScriptedOnline::signOut(u32 user) {
  if (user < kUserMax) mUsers[user].mbSignedIn = false;
}

void ScriptedOnline::setInteger(u32 user, u32 id, s64 value) {
  if (user >= kUserMax) return;
  ProfileSetting& s = mUsers[user].mSettings[id];
  s.mbPresent = true;
  s.mInteger = value;
}

void ScriptedOnline::setReal(u32 user, u32 id, f64 value) {
  if (user >= kUserMax) return;
  ProfileSetting& s = mUsers[user].mSettings[id];
  s.mbPresent = true;
  s.mReal = value;
}

void ScriptedOnline::setText(u32 user, u32 id, const std::u16string& text) {
  if (user >= kUserMax) return;
  mUsers[user].mSettings[id].mbPresent = true;
  mUsers[user].mTexts[id] = text;
}

void ScriptedOnline::setBinary(u32 user, u32 id, const std::basic_string<u8>& bytes) {
  if (user >= kUserMax) return;
  mUsers[user].mSettings[id].mbPresent = true;
  mUsers[user].mBinaries[id] = bytes;
}

}  // namespace online
