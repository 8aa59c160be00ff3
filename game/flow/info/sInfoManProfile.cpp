// Information manager: the signed-in user's name and profile settings, read
// from the online service.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ZeError.h"
#include "game/flow/info/sInfoMan.h"
#include "platform/online/Online.h"

// The settings asked for, in order; the first 25 are kept (the third is the
// motto), the last four are read and dropped.
const u32 sInfoMan::kProfileIds[kProfileIdNum] = {
    0x10040013, 0x10040006, 0x402c0011, 0x10040005, 0x5004000b, 0x10040012, 0x10040004, 0x1004000c,
    0x1004000d, 0x1004000e, 0x10040015, 0x1004001d, 0x1004001e, 0x10040018, 0x10040022, 0x10040023,
    0x10040024, 0x10040002, 0x10040026, 0x10040027, 0x10040028, 0x10040029, 0x10040039, 0x10040038,
    0x10040003, 0x4064000f, 0x63e83fff, 0x63e83ffe, 0x63e83ffd};

namespace {
// Position of the motto in kProfileIds. It must follow any reordering of that list, as the motto
// is text and is kept in mMotto, not in mProfile.
constexpr u32 kMottoIndex = 2;
// No answer for 29 settings needs more than this; a larger size is refused.
constexpr u32 kMaxResultsBytes = 1u << 16;
}  // namespace

void sInfoMan::refreshSigninInfo() {
  char name[kNameBytes] = {};
  // A failed request leaves an empty name, not the previous one. The service is asked before the
  // lock is taken, so other threads need not wait for it.
  if (!online::get().getUserName(u32(mainUser()), name, sizeof(name))) name[0] = '\0';
  name[kNameBytes - 1] = '\0';
  auto guard = lock();
  std::memcpy(mUserName, name, kNameBytes);
}

bool sInfoMan::readProfile() {
  const s32 user = mLiveUser;
  if (!isSignedIn(user)) return false;
  online::Online& service = online::get();
  u32 bytes = 0;
  // The first call passes no buffer and serves to learn the size, so "insufficient buffer" is the
  // answer that lets the read go on; any other result ends it.
  if (service.readProfileSettings(u32(user), kProfileIdNum, kProfileIds, &bytes, nullptr) !=
      online::kResultInsufficientBuffer)
    return false;
  const u32 count = bytes / u32(sizeof(online::ProfileSetting));
  // Fewer entries than settings asked for would let the loop below read past the end of results.
  if (count < kProfileIdNum || bytes > kMaxResultsBytes) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "sInfoMan::readProfile: unusable answer size %u", bytes);
    return false;
  }
  std::vector<online::ProfileSetting> results(count);
  if (service.readProfileSettings(u32(user), kProfileIdNum, kProfileIds, &bytes, results.data()) !=
      online::kResultSuccess)
    return false;

  // Everything is gathered in locals first, so a failure above leaves the profile from an earlier
  // read untouched.
  ProfileValue values[kProfileKept];
  char16_t motto[kMottoChars] = {};
  for (u32 i = 0; i < kProfileKept; ++i) {
    const online::ProfileSetting& answer = results[i];
    // The type comes from the requested id, and answers are taken to be in request order. A number
    // that is not present becomes 0.
    switch (online::settingType(kProfileIds[i])) {
      case online::kSettingS32:
      case online::kSettingS64:
        values[i].mInteger = answer.mbPresent ? answer.mInteger : 0;
        break;
      case online::kSettingF32:
      case online::kSettingF64:
        values[i].mReal = answer.mbPresent ? answer.mReal : 0.0;
        break;
      case online::kSettingWideText:
        // Cut to the 256-character buffer, terminator included.
        if (i == kMottoIndex && answer.mbPresent && answer.mpData) {
          // Bytes are turned into whole characters, and one place is held back for the terminator,
          // so at most 255 are copied.
          const u32 chars = std::min<u32>(answer.mDataBytes / u32(sizeof(char16_t)), kMottoChars - 1);
          std::memcpy(motto, answer.mpData, chars * sizeof(char16_t));
          motto[chars] = 0;
        }
        break;
      default:
        break;
    }
  }
  // Values, motto and the read mark change under one lock, so they belong to the same read.
  auto guard = lock();
  std::copy(std::begin(values), std::end(values), mProfile);
  std::memcpy(mMotto, motto, sizeof(mMotto));
  mProfileRead = 1;
  return true;
}

// Gives -1 before the first successful read, for the motto, for real-valued settings and for ids
// that are not kept. A setting whose value is -1 looks the same. Wider integers are narrowed to 32
// bits.
s32 sInfoMan::getProfileValue(u32 id) const {
  if (mProfileRead < 0) return -1;
  for (u32 i = 0; i < kProfileKept; ++i)
    if (kProfileIds[i] == id && i != kMottoIndex) {
      const u32 type = online::settingType(id);
      if (type == online::kSettingF32 || type == online::kSettingF64) return -1;
      return s32(mProfile[i].mInteger);
    }
  return -1;
}

// Counterpart of getProfileValue for real-valued settings; an integer or text setting gives -1.
f32 sInfoMan::getProfileReal(u32 id) const {
  if (mProfileRead < 0) return -1.0f;
  for (u32 i = 0; i < kProfileKept; ++i)
    if (kProfileIds[i] == id) {
      const u32 type = online::settingType(id);
      return type == online::kSettingF32 || type == online::kSettingF64 ? f32(mProfile[i].mReal) : -1.0f;
    }
  return -1.0f;
}

// On -1 the buffer is left untouched. Otherwise it is always terminated and the result is 1, even
// for an empty motto.
s32 sInfoMan::getMotto(char16_t* out, u32 size) const {
  if (mProfileRead < 0 || !out || size == 0) return -1;
  u32 n = 0;
  // The n + 1 keeps room for the terminator: a size of 4 takes up to three characters, and a size
  // of 1 takes none.
  while (n + 1 < size && n < kMottoChars && mMotto[n]) {
    out[n] = mMotto[n];
    ++n;
  }
  out[n] = 0;
  return 1;
}
