// The scripted service's storage: files kept in memory by server path.
#include <cstdio>
#include <cstring>

#include "platform/online/Online.h"

namespace online {

// Builds server paths and runs uploads (kind 1), downloads (2), deletions (3) and listings (4) on
// a map of files in memory. Each request is packed into a HeldTransfer and given to startTransfer,
// which runs endTransfer at once or holds the request until finishStorage or cancelStorage. A held
// request meets the files and the scripted failure as they stand when it is finished, not when it
// was started.
bool ScriptedOnline::buildStoragePath(u32 user, u32 facility, const std::string& name, std::string* path) {
  if (user >= kUserMax || !path || !storageNameAllowed(name)) return false;
  char id[24];
  // Sixteen hex digits with leading zeros: id 0x1F and name a.bin give
  // user/000000000000001F/a.bin.
  std::snprintf(id, sizeof id, "%016llX", static_cast<unsigned long long>(mOnlineId[user]));
  if (facility == kStorageTitle) *path = "title/" + name;
  else if (facility == kStorageUser) *path = std::string("user/") + id + "/" + name;
  else return false;
  return true;
}

bool ScriptedOnline::buildClipPath(u32 user, u64 owner, u32 view, std::string* path) {
  if (user >= kUserMax || !path) return false;
  // The longest text is 5 + 16 + 1 + 10 = 32 characters and the NUL, so it is not cut.
  char text[48];
  std::snprintf(text, sizeof text, "clip/%016llX/%u", static_cast<unsigned long long>(owner), view);
  *path = text;
  return true;
}

u32 ScriptedOnline::startTransfer(u32 user, HeldTransfer held, bool wait) {
  // Counts requests refused below too, but not those with a null buffer and a size, which are
  // turned away before they get here.
  ++mStorageCalls;
  if (user >= kUserMax || getSigninState(user) != kSigninOnline || !held.mpTransfer) return kResultFailure;
  // Title files are read-only.
  if ((held.mKind == 1 || held.mKind == 3) && held.mPath.rfind("title/", 0) == 0) return kResultFailure;
  StorageTransfer* transfer = held.mpTransfer;
  *transfer = StorageTransfer();
  transfer->mbPending = true;
  // A caller that waits needs the answer on return, so its request runs even while storage is
  // held.
  if (mbHoldStorage && !wait) {
    transfer->mProgress = mStorageProgress;
    mHeldTransfers.push_back(std::move(held));
    return kResultPending;
  }
  endTransfer(held);
  // Only a waiting caller gets the outcome as the return value; the others read it from the
  // transfer.
  return wait ? transfer->mResult : kResultPending;
}

u32 ScriptedOnline::enumerateStorage(u32 user, const std::string& path, u32 max, StorageTransfer* transfer,
                                     bool wait) {
  // For a listing the size field carries the most files to return.
  return startTransfer(user, {transfer, 4, path, nullptr, max, {}}, wait);
}

u32 ScriptedOnline::downloadStorage(u32 user, const std::string& path, void* buffer, u32 size,
                                    StorageTransfer* transfer) {
  if (!buffer && size) return kResultFailure;
  // The buffer is filled when the transfer ends, so it must stay valid through a hold.
  return startTransfer(user, {transfer, 2, path, buffer, size, {}}, false);
}

u32 ScriptedOnline::uploadStorage(u32 user, const std::string& path, const void* data, u32 size,
                                  StorageTransfer* transfer) {
  if (!data && size) return kResultFailure;
  const u8* p = static_cast<const u8*>(data);
  // The bytes are copied into the request, so the caller may reuse its data at once.
  return startTransfer(user, {transfer, 1, path, nullptr, size, std::vector<u8>(p, p + size)}, false);
}

u32 ScriptedOnline::deleteStorage(u32 user, const std::string& path, StorageTransfer* transfer) {
  return startTransfer(user, {transfer, 3, path, nullptr, 0, {}}, false);
}

void ScriptedOnline::cancelStorage(StorageTransfer* transfer) {
  for (auto it = mHeldTransfers.begin(); it != mHeldTransfers.end(); ++it) {
    if (it->mpTransfer != transfer) continue;
    transfer->mbPending = false;
    transfer->mResult = kResultFailure;
    transfer->mExtended = kResultCancelled;
    // The request goes without having run, so a cancelled upload stores nothing. The erase
    // invalidates the iterator, hence the return straight after.
    mHeldTransfers.erase(it);
    return;
  }
}

void ScriptedOnline::finishStorage() {
  std::vector<HeldTransfer> held;
  held.swap(mHeldTransfers);
  // Requests run in the order they started: a download held behind an upload of the same path
  // finds the new file.
  for (HeldTransfer& h : held) endTransfer(h);
}

void ScriptedOnline::endTransfer(HeldTransfer& held) {
  StorageTransfer& t = *held.mpTransfer;
  t.mbPending = false;
  // Any nonzero value fails every kind of request before it touches the files, and becomes the
  // extended code.
  if (mStorageFailure) {
    t.mResult = kResultFailure;
    t.mExtended = mStorageFailure;
    return;
  }
  t.mResult = kResultSuccess;
  switch (held.mKind) {
  case 1:
    mStorage[held.mPath] = held.mData;
    t.mBytes = u32(held.mData.size());
    break;
  case 2: {
    auto it = mStorage.find(held.mPath);
    if (it == mStorage.end()) {
      t.mResult = kResultFailure;
      t.mExtended = kResultNoMoreFiles;
      break;
    }
    // The smaller of file and buffer: a 100-byte file read into 64 bytes succeeds with mBytes 64.
    const u32 n = u32(it->second.size()) < held.mSize ? u32(it->second.size()) : held.mSize;
    if (n) std::memcpy(held.mpBuffer, it->second.data(), n);
    t.mBytes = n;
    break;
  }
  case 3:
    if (!mStorage.erase(held.mPath)) t.mResult = kResultFailure, t.mExtended = kResultNoMoreFiles;
    break;
  default:
    // Every file whose path begins with the one asked (a folder ends in '/').
    for (const auto& [path, bytes] : mStorage) {
      if (t.mFiles.size() >= held.mSize) break;
      if (path.compare(0, held.mPath.size(), held.mPath) != 0) continue;
      // Only the part after the last slash is listed: title/maps/a.bin gives a.bin. Without a
      // slash, npos + 1 wraps to 0 and the whole path is kept.
      t.mFiles.push_back({path.substr(path.rfind('/') + 1), u32(bytes.size())});
    }
    break;
  }
}

}  // namespace online
