// The save file's bytes for the loading manager's file slot: the head's
// protection bound to the clear part, the checks of a file read, and the
// transfers themselves (the safe replace on the transfer worker).
#include <algorithm>
#include <cstring>

#include "core/ZeError.h"
#include "game/net/sNoxStorage.h"
#include "platform/os/FileTransfer.h"

namespace {

u32 saveFileWord(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

bool splitSavePath(const std::string& path, std::string* folder, std::string* name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 >= path.size()) return false;
  *folder = path.substr(0, slash);
  *name = path.substr(slash + 1);
  return true;
}

}  // namespace

void sNoxStorage::getImage(u8* out) {
  if (out) std::memcpy(out, mImage, kImageSize);
}

void sNoxStorage::setImage(const u8* image) {
  if (image) std::memcpy(mImage, image, kImageSize);
}

u32 sNoxStorage::protect(const u8* plain, u32 size, u8* out, u32 capacity) {
  if (!plain || size != kHeadSize) return 0;
  return protectData(plain, size, out, std::min(capacity, kBlockCapacity), mImage + kHeadSize, kClearSize);
}

u32 sNoxStorage::unprotect(const u8* block, u32 size, u8* out, u32 capacity) {
  // The file's layout was checked as it was read; what comes here must be its block.
  const std::vector<u8>& file = mLastFile;
  const char* failed = nullptr;
  u8 head[kHeadSize] = {};
  if (mbReadRefused || file.size() < 4 + u64(size) + kClearSize || !block ||
      std::memcmp(block, file.data() + 4, size) != 0) {
    failed = "block";
  } else if (unprotectData(block, size, head, kHeadSize, file.data() + 4 + size, kClearSize) != kHeadSize ||
             !out || capacity < kHeadSize) {
    failed = "protection";
  }
  if (failed) {
    refuseRead(failed);
    return 0;
  }
  std::memcpy(out, head, kHeadSize);
  return kHeadSize;
}

void sNoxStorage::refuseRead(const char* check) {
  if (!mbReadRefused)
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sNoxStorage: %s: the save file's %s check failed\n",
                          mLastPath.c_str(), check);
  mbReadRefused = true;
  mbDamaged = true;
}

bool sNoxStorage::readFile(const std::string& path, u8* out, u32 capacity, u32* got) {
  mbReadRefused = false;
  mLastFile.clear();
  mLastPath = path;
  if (got) *got = 0;
  std::string folder, name;
  if (!out || !got || !splitSavePath(path, &folder, &name)) return false;
  if (!mpTransfer) mpTransfer = std::make_unique<os::FileTransfer>();
  // One byte past the buffer tells a file that is too long from one that fits.
  if (!mpTransfer->startRead(folder, name, capacity + 1)) return false;
  mpTransfer->wait();
  if (mpTransfer->getResult() != os::TransferResult::kOk) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sNoxStorage: %s: the save file cannot be read\n",
                          path.c_str());
    return false;
  }
  mLastFile = mpTransfer->getData();
  // The layout is checked before any of it is used: 4 to 65,536 bytes, a
  // block within them, and exactly the block and the clear part behind the
  // length word. A refused file reads as empty, so no field of it is used.
  const u64 total = mLastFile.size();
  const u32 n = total >= 4 ? saveFileWord(mLastFile.data()) : 0;
  const char* failed = nullptr;
  if (total < kFileMin || total > kFileMax || total > capacity) failed = "file size";
  else if (n > total - 4) failed = "block length";
  else if (4 + u64(n) + kClearSize != total) failed = "total length";
  if (failed) {
    refuseRead(failed);
    mLastFile.clear();
    return true;
  }
  std::memcpy(out, mLastFile.data(), mLastFile.size());
  *got = u32(mLastFile.size());
  return true;
}

bool sNoxStorage::startWrite(const std::string& path, const u8* data, u32 size) {
  std::string folder, name;
  mWritePath = path;
  mbWriteTold = false;
  if (!data || !splitSavePath(path, &folder, &name)) return false;
  if (!mpTransfer) mpTransfer = std::make_unique<os::FileTransfer>();
  return mpTransfer->startReplace(folder, name, std::vector<u8>(data, data + size), mbDamaged);
}

s32 sNoxStorage::pollWrite() {
  if (!mpTransfer) return -1;
  if (mpTransfer->isBusy()) return 0;
  const os::TransferResult result = mpTransfer->getResult();
  if (result == os::TransferResult::kOk) {
    mbDamaged = false;
    return 1;
  }
  if (!mbWriteTold)
    ZeMessageSink::report(
        ZeMessageSink::kOutputError, "sNoxStorage: %s: the save file %s\n", mWritePath.c_str(),
        result == os::TransferResult::kVerifyFailed ? "read back differs; the old one is kept"
                                                    : "cannot be written; the old one is kept");
  mbWriteTold = true;
  return -1;
}
