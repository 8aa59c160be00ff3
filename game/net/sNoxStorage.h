// The game's storage system: the save image built from and applied to the
// live user's records, the save and load dialogs run through the storage
// alert window, the save file's bytes for the loading manager's file slot,
// and the monitor that answers sign-in changes and accepted invitations
// (sNoxStorageMonitor.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sStorage.h"
#include "platform/online/Online.h"

namespace os {
class FileTransfer;
}

class sNoxStorage : public sStorage, public sLoadMan::FileIo {
  ZE_DTI_DECLARE(sNoxStorage)
public:
  static constexpr u32 kImageTag = 0x09061000;
  static constexpr u32 kImageSize = 21168;
  static constexpr u32 kHeadSize = 16;
  static constexpr u32 kSystemOffset = 16;
  static constexpr u32 kReservedOffset = 15276;
  static constexpr u32 kGameOffset = 15280;
  static constexpr u32 kClearSize = kImageSize - kHeadSize;  // 21,152 bytes in the clear
  static constexpr u32 kFileMin = 4;
  static constexpr u32 kFileMax = 0x10000;
  // The protected block may fill what the loader's 64 KB file buffer leaves
  // after the length word and the clear part.
  static constexpr u32 kBlockCapacity = kFileMax - 4 - kClearSize;
  static constexpr const char* kFileName = "savedata.bin";

  enum Request : u8 { kRequestNone = 0, kRequestLoad = 1, kRequestSave = 2, kRequestQuietSave = 4 };
  enum Mode : u8 { kModeNone, kModeConfirm, kModeAccepted, kModeInvitationReturn, kModeSigninInPlay,
                   kModeSigninReturn };
  // Alert types of the storage alert window.
  enum Alert : s32 {
    kAlertClose = 0, kAlertMakeNew = 2, kAlertLoadRetry = 4, kAlertDamaged = 5, kAlertSaveRetry = 6,
    kAlertSignedOut = 7, kAlertLoaded = 8, kAlertSaved = 9, kAlertPrivilegeLost = 11, kAlertSaving = 18,
    kAlertLoading = 19, kAlertInvitation = 26, kAlertLoadFailed = 27, kAlertSaveFailed = 28, kAlertReturning = 32,
  };

  sNoxStorage();
  ~sNoxStorage() override;
  static sNoxStorage* get() { return spInstance; }

  void move() override;

  // ---- Requests, read and answered by the screens and the game flow.
  void requestLoad();
  void requestSave();
  void requestQuietSave();

  // ---- The image.
  bool buildImage();
  bool checkImage();
  void resetSaveData();
  static u32 computeChecksum(const u8* image);
  static bool isChecksumValid(const u8* image);
  u8* getImage() { return mImage; }
  const u8* getImage() const { return mImage; }
  void getFileName(char* buffer, u32 size) const;

  // ---- The save file's bytes, for the loading manager's file slot.
  void getImage(u8* out) override;
  void setImage(const u8* image) override;
  bool openAccess(bool write) override { return true; }
  s32 pollAccess() override { return 1; }
  void closeAccess() override {}
  std::string getFolder() override { return getSaveFolder(); }
  bool canWrite() override { return createSaveFolder() == 0; }
  void prepareRecord() override {}
  // The head is protected with the clear part of the image bound to it.
  u32 protect(const u8* plain, u32 size, u8* out, u32 capacity) override;
  // Opens the block of the file last read (readFile checked its size, the
  // block length and the exact total) with the clear part bound to it; it
  // must give the 16 head bytes. A failed check is reported once, naming
  // the file and the check; the answer is then 0.
  u32 unprotect(const u8* block, u32 size, u8* out, u32 capacity) override;
  bool startWrite(const std::string& path, const u8* data, u32 size) override;
  // A failed write is reported once, naming the file.
  s32 pollWrite() override;
  // A file whose layout is refused reads as empty (and is reported once).
  bool readFile(const std::string& path, u8* out, u32 capacity, u32* got) override;

  // The dialog timer's step per frame: the main system's frame time, or
  // this when it is not negative (tests).
  void setFrameSeconds(f32 seconds) { mFrameSecondsOverride = seconds; }
  // The save time stamp; the local clock unless a test sets its own.
  using TimeSource = void (*)(s32 out[6]);
  static void setTimeSource(TimeSource source) { spTimeSource = source; }

  // Members in the order the game's screens know them.
  u8 mRequest = kRequestNone;
  u8 mDialogState = 0;
  u8 mMode = kModeNone;
  u8 mModeState = 0;
  u8 mModeStep = 0;
  f32 mTimer = 0;
  s32 mBusy = 0;
  u8 mbSignedOut = 0;
  u8 mbDeviceSelect = 0;
  s32 mModeRequest = 0;
  u8 mbInPlay = 0;
  u8 mDirection = 0;
  s32 mSigninClass = 0;
  u8 mbQuiet = 0;
  u8 mbRetry = 0;
  u8 mResult = 0;
  // The pad the second local player joined with (the split-screen join);
  // -1 none.
  s32 mSecondPad = -1;
  struct MessageBoxBlock {
    online::Completion mCompletion;
    u32 mResult = 0;
    u32 mButton = 0;
    s32 mDelay = 0;
  } mBox;

  // A read that failed a check: the file is kept as "savedata.bin.damaged"
  // before the next write replaces it.
  bool isFileDamaged() const { return mbDamaged; }

private:
  void stepDialog();
  void endRequest(u8 result);
  void startFileStep();
  f32 frameSeconds() const;
  void restoreMainUser();
  void refuseRead(const char* check);
  // Sign-in changes and invitations.
  void stepMonitor();
  void stepConfirm();
  void stepInvitationReturn();
  void stepSigninReturn();
  bool stepReturnToTitle();
  void cancelInvitation();
  void setOverlay(bool on);
  void clearTransitions();
  void setDemoStep(s32 argument);
  void checkSigninAfterReturn();

  u8 mImage[kImageSize] = {};
  char mFileName[16] = {};
  f32 mFrameSecondsOverride = -1;
  u8 mCountdown = 0;
  bool mbDamaged = false;
  bool mbReadRefused = false;
  std::string mLastPath;
  std::string mWritePath;  // the file being written, for its failure's words
  bool mbWriteTold = false;
  std::vector<u8> mLastFile;
  std::unique_ptr<os::FileTransfer> mpTransfer;

  static sNoxStorage* spInstance;
  static TimeSource spTimeSource;
};
