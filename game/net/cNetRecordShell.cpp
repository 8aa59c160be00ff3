// The fired-projectile record: parse, check, write and apply.
#include "game/net/cNetRecordShell.h"

#include "game/net/cNetRecordItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"

// Announces a fired projectile by its network id and, on the receiver, gives the live projectile a
// parent if it has none. validate takes its lookup as a function pointer, and findLiveShell has
// the matching signature. apply finds the projectile again by work id instead of keeping a
// pointer, so one that has gone since validate only makes it answer false.
size_t cNetRecordShellFired::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{kChannel, mType, mMember, u16(kPayloadBytes)}.pack());
  writer.writeU32(u32(mSlot));
  // The item kind is put over the work id; validate checks that kind and strips it off again.
  writer.writeU32(cNetRecord::makeNetId(cNetRecord::kNetKindItem, mWorkId));
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordShellFired::validate(const u8* data, size_t size, ShellLookup lookup) {
  static constexpr const char* kName = "fired projectile";
  // The type byte picks between the two; checkHeader refuses any other.
  const u8 type = cNetRecord::peekType(data, size) == kTypeFiredAlt ? kTypeFiredAlt : kTypeFired;
  cNetRecord::Header header;
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, type, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u32 slot = 0, netId = 0;
  if (!reader.readU32(slot) || !reader.readU32(netId)) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // Read as unsigned first, so a huge slot word never turns into a valid negative index.
  if (!cNetRecord::report(kName, slot > 3u ? cNetRecord::kFaultSlot
                                            : cNetRecord::checkSenderSlot(s32(slot), header.mMember)))
    return false;
  if (!cNetRecord::report(kName, cNetRecord::checkNetKind(netId, cNetRecord::kNetKindItem))) return false;
  // No member number equals -1, so a lookup that leaves the owner unset fails the member test
  // below.
  s32 owner = -1;
  const u32 workId = cNetRecord::getNetWorkId(netId);
  if (!lookup || !lookup(workId, &owner)) return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
  if (owner != s32(header.mMember)) return cNetRecord::report(kName, cNetRecord::kFaultMember);
  mMember = header.mMember;
  mType = type;
  mSlot = s32(slot);
  mWorkId = workId;
  return true;
}

uWpShell* cNetRecordShellFired::findLiveShell(u32 workId, s32* owner) {
  uItem* item = cNetRecordItemState::findLiveItem(workId);
  uWpShell* shell = item ? item->castTo<uWpShell>() : nullptr;
  // The owner is written only when a projectile was found, so the caller must set its own default
  // first.
  if (shell && owner) *owner = cNetRecordItemState::findLiveItemOwner(workId);
  return shell;
}

bool cNetRecordShellFired::apply(uPlayer* player) const {
  s32 owner = -1;
  uWpShell* shell = findLiveShell(mWorkId, &owner);
  if (!shell) return false;
  // An existing parent is kept. With a null player nothing is credited, yet the answer is still
  // true because the projectile exists.
  if (player && !shell->getParentWork()) shell->setParentWork(player);
  return true;
}
