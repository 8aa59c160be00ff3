/*
 * Keeps one program-wide table of camera routines, each stored with a record and a kind. Every
 * read or write of the table happens under the same lock, held until the method returns. A slot
 * counts as used while its routine is non-null; removing or clearing writes a default entry over
 * it.
 */
#include "game/view/uCameraCallback.h"

#include "game/view/cHandleSlots.h"

std::mutex uCameraCallback::sLock;
uCameraCallback::Entry uCameraCallback::sEntry[kEntryMax];
u32 uCameraCallback::sNextHandle = 1;

u32 uCameraCallback::addEntry(Callback callback, void* record, s32 kind) {
  // A null routine marks a free slot, so it is refused before the table is touched.
  if (!callback) return 0;
  std::lock_guard<std::mutex> guard(sLock);
  return handleslots::add(sEntry, sNextHandle, Entry{callback, record, kind, 0});
}

bool uCameraCallback::removeEntry(u32 handle) {
  std::lock_guard<std::mutex> guard(sLock);
  Entry* entry = handleslots::find(sEntry, handle);
  if (!entry) return false;
  *entry = Entry{};
  return true;
}

u32 uCameraCallback::getEntryNum(s32 kind) {
  std::lock_guard<std::mutex> guard(sLock);
  u32 n = 0;
  for (const Entry& entry : sEntry) n += entry.isUsed() && (kind < 0 || entry.mKind == kind) ? 1 : 0;
  return n;
}

void* uCameraCallback::findRecord(u32 handle) {
  std::lock_guard<std::mutex> guard(sLock);
  const Entry* entry = handleslots::find(sEntry, handle);
  return entry ? entry->mpRecord : nullptr;
}

void uCameraCallback::clearAll() {
  std::lock_guard<std::mutex> guard(sLock);
  for (Entry& entry : sEntry) entry = Entry{};
}
