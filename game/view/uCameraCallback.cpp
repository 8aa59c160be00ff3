#include "game/view/uCameraCallback.h"

std::mutex uCameraCallback::sLock;
uCameraCallback::Entry uCameraCallback::sEntry[kEntryMax];
u32 uCameraCallback::sNextHandle = 1;

u32 uCameraCallback::addEntry(Callback callback, void* record, s32 kind) {
  if (!callback) return 0;
  std::lock_guard<std::mutex> guard(sLock);
  for (Entry& entry : sEntry) {
    if (entry.mpCallback) continue;
    entry = Entry{callback, record, kind, sNextHandle};
    sNextHandle = sNextHandle == 0xFFFFFFFFu ? 1 : sNextHandle + 1;
    return entry.mHandle;
  }
  return 0;
}

bool uCameraCallback::removeEntry(u32 handle) {
  if (handle == 0) return false;
  std::lock_guard<std::mutex> guard(sLock);
  for (Entry& entry : sEntry)
    if (entry.mpCallback && entry.mHandle == handle) {
      entry = Entry{};
      return true;
    }
  return false;
}

u32 uCameraCallback::getEntryNum(s32 kind) {
  std::lock_guard<std::mutex> guard(sLock);
  u32 n = 0;
  for (const Entry& entry : sEntry) n += entry.mpCallback && (kind < 0 || entry.mKind == kind) ? 1 : 0;
  return n;
}

void* uCameraCallback::findRecord(u32 handle) {
  if (handle == 0) return nullptr;
  std::lock_guard<std::mutex> guard(sLock);
  for (const Entry& entry : sEntry)
    if (entry.mpCallback && entry.mHandle == handle) return entry.mpRecord;
  return nullptr;
}

void uCameraCallback::clearAll() {
  std::lock_guard<std::mutex> guard(sLock);
  for (Entry& entry : sEntry) entry = Entry{};
}
