// Game storage: the save image and the save and load dialogs. The file
// bytes are in sNoxStorageFile.cpp, the sign-in monitor in
// sNoxStorageMonitor.cpp.
#include "game/net/sNoxStorage.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

#include "core/ZeError.h"
#include "core/app/sMain.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sNoxScreens.h"
#include "platform/os/FileTransfer.h"

// Runs saving and loading as a dialog stepped from move(), around one in-memory image, mImage. A
// request method only sets mRequest, mBusy and the flags; stepDialog then advances at most one
// state per frame until state 15 clears the request and leaves the outcome in mResult. A save
// packs the active user's records with buildImage before the file is written, and a load has
// sLoadMan read the file before checkImage unpacks it into the records. Both make the active user
// live for the copy and then hand the live place back to the main user.
ZE_DTI_DEFINE(sNoxStorage, sStorage, 0, 0)

sNoxStorage* sNoxStorage::spInstance = nullptr;
// While null, buildImage stamps saves with storageLocalTime; a replacement must fill all six
// values in that function's order.
sNoxStorage::TimeSource sNoxStorage::spTimeSource = nullptr;

namespace {

constexpr u32 kStatusStorageBusy = 0x1000;
constexpr f32 kBoxSeconds = 1.0f;

// Least significant byte first, whatever the machine's byte order or the pointer's alignment:
// bytes 78 56 34 12 (hex) give 0x12345678.
u32 imageWord(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
void putImageWord(u8* p, u32 v) {
  p[0] = u8(v);
  p[1] = u8(v >> 8);
  p[2] = u8(v >> 16);
  p[3] = u8(v >> 24);
}

// Fills year, month (1 to 12), day, hour, minute, second. tm counts years from 1900 and months
// from 0, so 124 and 0 become 2024 and 1. If localtime fails the zeroed parts give year 1900,
// month 1, day 0.
void storageLocalTime(s32 out[6]) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (const std::tm* t = std::localtime(&now)) parts = *t;
  out[0] = parts.tm_year + 1900;
  out[1] = parts.tm_mon + 1;
  out[2] = parts.tm_mday;
  out[3] = parts.tm_hour;
  out[4] = parts.tm_min;
  out[5] = parts.tm_sec;
}

s32 storageMainLanguage() {
  cNoxMainState* main = cNoxMainState::get();
  return main ? s32(main->getLanguage()) : sInfoMan::env().mLanguage;
}

// The message system follows the live user's language.
void applyLiveLanguage(sInfoMan& info) {
  sNoxScreens::calls().mSetMessageLanguage(info.getLiveSystemInfo().mLive.mLanguage);
}

}  // namespace

sNoxStorage::sNoxStorage() {
  spInstance = this;
  mDataSize = kImageSize;
  getFileName(mFileName, sizeof(mFileName));
  // The loader has to exist before this object, otherwise it is not given this file interface
  // here.
  if (sLoadMan* loader = sLoadMan::get()) loader->setFileIo(this);
}

sNoxStorage::~sNoxStorage() {
  if (sLoadMan* loader = sLoadMan::get()) loader->setFileIo(nullptr);
  if (spInstance == this) spInstance = nullptr;
}

void sNoxStorage::getFileName(char* buffer, u32 size) const {
  if (!buffer || size == 0) return;
  // Cuts a long name to size - 1 bytes so that the terminator always fits; a size of 1 yields an
  // empty string.
  const size_t n = std::min<size_t>(std::strlen(kFileName), size - 1);
  std::memcpy(buffer, kFileName, n);
  buffer[n] = '\0';
}

// ---- Requests

void sNoxStorage::requestLoad() {
  // checkImage rejects everything while this flag is set, so a refusal left from an earlier read
  // must not carry over into the new load.
  mbReadRefused = false;
  mBusy = 1;
  mRequest = kRequestLoad;
  mbQuiet = mbRetry = mResult = 0;
}

void sNoxStorage::requestSave() {
  mBusy = 1;
  mRequest = kRequestSave;
  mbQuiet = mbRetry = mResult = 0;
}

void sNoxStorage::requestQuietSave() {
  // A user who chose to go on without a save file (answer 2 in state 19) is marked stale. The call
  // then returns with mBusy and mResult untouched.
  if (isActiveUserStale()) return;
  mBusy = 1;
  mRequest = kRequestQuietSave;
  mbQuiet = 1;
  mbRetry = mResult = 0;
}

// ---- The image

u32 sNoxStorage::computeChecksum(const u8* image) {
  // Adds up little-endian words, wrapping at 32 bits. Words below kSystemOffset and those from
  // kReservedOffset up to kGameOffset are not covered, so changes there go unnoticed by the
  // checksum.
  u32 sum = 0;
  for (u32 at = kSystemOffset; at < kReservedOffset; at += 4) sum += imageWord(image + at);
  for (u32 at = kGameOffset; at < kImageSize; at += 4) sum += imageWord(image + at);
  return sum;
}

bool sNoxStorage::isChecksumValid(const u8* image) { return imageWord(image + 8) == computeChecksum(image); }

void sNoxStorage::restoreMainUser() {
  if (sInfoMan* info = sInfoMan::get()) info->setLiveUser(sInfoMan::env().mMainUser);
}

// Returns false without an active user or sInfoMan; by then the tag and size are already written,
// but the live user has not been switched.
bool sNoxStorage::buildImage() {
  putImageWord(mImage, kImageTag);
  putImageWord(mImage + 4, kImageSize);
  sInfoMan* info = sInfoMan::get();
  const s32 user = getActiveUser();
  if (user < 0 || !info) return false;
  info->setLiveUser(user);
  cSystemInfo& sys = info->getLiveSystemInfo();
  s32 t[6];
  (spTimeSource ? spTimeSource : storageLocalTime)(t);
  sys.stampSaveTime(t[0], t[1], t[2], t[3], t[4], t[5]);
  sys.commit();
  info->getLiveGameInfo().commit();
  std::memcpy(mImage + kSystemOffset, sys.getTail(), cSystemInfo::kTailBytes);
  putImageWord(mImage + 12, 0);
  putImageWord(mImage + kReservedOffset, 0);
  std::memcpy(mImage + kGameOffset, info->getLiveGameInfo().getTail(), cGameInfo::kTailBytes);
  // Has to follow both tail copies, since it sums the bytes they put in place.
  putImageWord(mImage + 8, computeChecksum(mImage));
  restoreMainUser();
  return true;
}

// Tests run from cheapest to dearest and the first failure is the one reported: a wrong size is
// named "size" and the checksum is not computed. On success the live records hold the image's
// values.
bool sNoxStorage::checkImage() {
  // A file that failed its own checks was reported when it was read.
  if (mbReadRefused) return false;
  const char* failed = nullptr;
  if (imageWord(mImage) != kImageTag) failed = "tag";
  else if (imageWord(mImage + 4) != kImageSize) failed = "size";
  else if (!isChecksumValid(mImage)) failed = "checksum";
  sInfoMan* info = sInfoMan::get();
  const s32 user = getActiveUser();
  if (!failed && (user < 0 || !info)) failed = "active user";
  if (failed) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sNoxStorage: %s: the save image's %s check failed\n",
                          mLastPath.empty() ? kFileName : mLastPath.c_str(), failed);
    // A missing user says nothing about the file, so only the tag, size and checksum failures mark
    // it damaged.
    mbDamaged = std::strcmp(failed, "active user") != 0;
    return false;
  }
  info->setLiveUser(user);
  cSystemInfo& sys = info->getLiveSystemInfo();
  cGameInfo& game = info->getLiveGameInfo();
  // The tails are kept so that a refused image leaves the records as they were.
  auto sysTail = std::make_unique<u8[]>(cSystemInfo::kTailBytes);
  auto gameTail = std::make_unique<u8[]>(cGameInfo::kTailBytes);
  std::memcpy(sysTail.get(), sys.getTail(), cSystemInfo::kTailBytes);
  std::memcpy(gameTail.get(), game.getTail(), cGameInfo::kTailBytes);
  // The image goes straight over the live tails because restoreLiveRecords takes no arguments and
  // works from them; the copies above undo this if it refuses.
  std::memcpy(sys.getTail(), mImage + kSystemOffset, cSystemInfo::kTailBytes);
  std::memcpy(game.getTail(), mImage + kGameOffset, cGameInfo::kTailBytes);
  if (!info->restoreLiveRecords()) {
    std::memcpy(sys.getTail(), sysTail.get(), cSystemInfo::kTailBytes);
    std::memcpy(game.getTail(), gameTail.get(), cGameInfo::kTailBytes);
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sNoxStorage: %s: the save image's record values check failed\n",
                          mLastPath.empty() ? kFileName : mLastPath.c_str());
    mbDamaged = true;
    restoreMainUser();
    return false;
  }
  // The language comes from the main state, or from the environment without one, rather than being
  // left to the loaded image.
  info->setLanguage(storageMainLanguage());
  restoreMainUser();
  mbDamaged = false;
  return true;
}

// With no active user, user 0's records are reset instead. buildImage then fails early, leaving
// the image zeroed apart from its tag and size.
void sNoxStorage::resetSaveData() {
  sInfoMan* info = sInfoMan::get();
  const s32 user = getActiveUser();
  if (info) info->setLiveUser(user < 0 ? 0 : user);
  std::memset(mImage, 0, sizeof(mImage));
  if (info) info->resetLiveRecords();
  buildImage();
  if (info) applyLiveLanguage(*info);
}

// ---- Frame

f32 sNoxStorage::frameSeconds() const {
  // Zero is a valid override and stops the dialog's timers; a negative value turns the override
  // off.
  if (mFrameSecondsOverride >= 0) return mFrameSecondsOverride;
  const sMain* main = sMain::get();
  // The delta is counted in frames: 1 at 30 fps gives 1/30 second. A missing sMain or a rate of
  // zero falls back to that same value.
  return main && main->mFps > 0 ? main->mDeltaTime / main->mFps : 1.0f / 30.0f;
}

void sNoxStorage::move() {
  sStorage::move();
  stepMonitor();
  if (mRequest == kRequestLoad || mRequest == kRequestSave || mRequest == kRequestQuietSave) {
    mBusy = 1;
    stepDialog();
  }
}

// Only records the outcome; mBusy stays set until state 15 runs on the next frame and closes the
// alerts.
void sNoxStorage::endRequest(u8 result) {
  mResult = result;
  mDialogState = 15;
}

void sNoxStorage::startFileStep() {
  getFileName(mFileName, sizeof(mFileName));
  mDialogState = 10;
}

void sNoxStorage::stepDialog() {
  sInfoMan* info = sInfoMan::get();
  sLoadMan* loader = sLoadMan::get();
  if (!info) {
    // No alert window to ask: the request cannot run.
    mRequest = kRequestNone;
    mBusy = 0;
    mResult = 1;
    return;
  }
  // Runs on below zero, so states test for "> 0". A box started at kBoxSeconds stays about 30
  // frames at 30 fps, even if the file work ends sooner.
  mTimer -= frameSeconds();
  const bool quiet = mbQuiet != 0;
  const bool save = mRequest == kRequestSave || mRequest == kRequestQuietSave;
  auto alert = [info](s32 type) { info->requestAlert(type, 1); };
  switch (mDialogState) {
    case 0:
      if (!quiet) {
        info->requestAlertSub(1);
      } else {
        info->requestAlertSub(0);
        info->setSubRequestState(0);
        info->setAlertState(0);
      }
      mTimer = 0;
      mDialogState = 1;
      break;
    case 1:
      if (info->mSubState != 0) break;
      // 0 selects the load wording and 1 the save wording in states 29 and 31.
      mDirection = save ? 1 : 0;
      // With no user to save for nothing is written.
      if (save && !buildImage()) {
        if (quiet) endRequest(1);
        else mDialogState = 29;
        break;
      }
      startFileStep();
      break;
    case 10: {
      const std::string folder = getSaveFolder();
      const bool present = !folder.empty() && os::isFileIn(folder, mFileName);
      if (!present) {
        if (quiet) {
          // A quiet save only overwrites an existing file; creating one needs the player's answer
          // in state 19.
          endRequest(1);
          break;
        }
        // Even a load becomes a save from here, as the dialog now offers to create the file, so
        // later failures use the save alerts.
        mDirection = 1;
        if (hasOnlineId(getActiveUser())) markOnlineSave();
        mDialogState = 18;
      } else if (!save) {
        alert(kAlertLoading);
        mTimer = kBoxSeconds;
        mDialogState = 11;
      } else {
        if (!quiet) alert(kAlertSaving);
        mTimer = kBoxSeconds;
        mDialogState = 23;
      }
      break;
    }
    case 11:
      // A refused request leaves the state unchanged and is tried again next frame; only a missing
      // loader counts as failure.
      if (loader && loader->requestReadImage(mFileName)) mDialogState = 12;
      else if (!loader) mDialogState = 29;
      break;
    case 12:
      if (!loader || loader->isIdle()) mDialogState = !loader || loader->getResult() != 0 ? 29 : 13;
      break;
    case 13:
      if (mTimer > 0) break;
      if (!checkImage()) {
        mDialogState = 16;
        break;
      }
      applyLiveLanguage(*info);
      alert(kAlertLoaded);
      setActiveUserStale(0);
      mDialogState = 14;
      break;
    case 14:
      if (info->mAnswer == 1) endRequest(0);
      break;
    // The state returns to 0 so that the next request starts from the beginning.
    case 15:
      mRequest = kRequestNone;
      mBusy = 0;
      mDialogState = 0;
      info->requestAlert(kAlertClose, 1);
      info->requestAlertSub(0);
      if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(kStatusStorageBusy);
      break;
    case 16:
      if (mTimer > 0) break;
      alert(kAlertDamaged);
      mDialogState = 17;
      break;
    case 17:
      if (info->mAnswer == 1) mDialogState = 31;
      break;
    case 18:
      if (mTimer > 0) break;
      alert(kAlertMakeNew);
      mDialogState = 19;
      break;
    case 19:
      // Answer 1 creates the file, 2 goes on without one and still ends with result 0, and 3 ends
      // with result 1.
      if (info->mAnswer == 1) {
        mDialogState = 20;
      } else if (info->mAnswer == 2) {
        setActiveUserStale(1);
        endRequest(0);
      } else if (info->mAnswer == 3) {
        endRequest(1);
      }
      break;
    case 20:
      // A load arrives here with no image built, so it is packed now from the current records.
      if (!buildImage()) {
        if (quiet) endRequest(1);
        else mDialogState = 29;
        break;
      }
      if (!quiet) alert(kAlertSaving);
      mTimer = kBoxSeconds;
      mDialogState = 23;
      break;
    case 23:
      // Without a loader state 24 is entered anyway, and its missing-loader branch ends the save
      // as failed.
      if (loader && loader->requestWriteImage(mFileName)) mDialogState = 24;
      else if (!loader) mDialogState = 24;
      break;
    case 24:
      if (loader && !loader->isIdle()) break;
      if (loader && loader->getResult() == 0) {
        setActiveUserStale(0);
        mDialogState = 25;
      } else if (quiet) {
        endRequest(1);
      } else {
        mDialogState = 29;
      }
      break;
    case 25:
      if (mTimer > 0) break;
      if (quiet) {
        endRequest(0);
        break;
      }
      applyLiveLanguage(*info);
      alert(kAlertSaved);
      mDialogState = 26;
      break;
    case 26:
      if (info->mAnswer == 1) {
        setActiveUserStale(0);
        endRequest(0);
      }
      break;
    case 29:
      if (mTimer > 0) break;
      alert(mDirection == 0 ? kAlertLoadFailed : kAlertSaveFailed);
      mDialogState = 30;
      break;
    case 30:
      if (info->mAnswer == 1) mDialogState = 31;
      break;
    case 31:
      alert(mDirection == 0 ? kAlertLoadRetry : kAlertSaveRetry);
      mDialogState = 32;
      break;
    case 32:
      if (info->mAnswer == 1) {
        // Retrying re-enters at state 10, so the folder and file are looked up afresh.
        mbRetry = 1;
        startFileStep();
      } else if (info->mAnswer == 2) {
        endRequest(0);
      } else if (info->mAnswer == 3) {
        endRequest(1);
      }
      break;
    default:
      // An unknown state ends the request with result 1 rather than leaving mBusy set for good.
      endRequest(1);
      break;
  }
}
