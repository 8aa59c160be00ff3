// The enemy manager's co-op records: write and validate.
#include "game/net/cNetRecordEnemy.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sWork.h"

namespace netrecordenemy {
constexpr const char* kSpawnName = "game-flow 12";
constexpr const char* kFaultSender = "member (not the host)";
}  // namespace netrecordenemy

size_t cNetRecordEnemySpawn::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, u16(kPayloadBytes)}.pack());
  writer.writeS32(s32(mWorkId));
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordEnemySpawn::validate(const u8* data, size_t size, const sWork& manager) {
  const char* name = netrecordenemy::kSpawnName;
  cNetRecord::Header header;
  if (!cNetRecord::report(name, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!sys || s32(header.mMember) != sys->mHostIndex)
    return cNetRecord::report(name, netrecordenemy::kFaultSender);
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  s32 workId = 0;
  if (!reader.readS32(workId)) return cNetRecord::report(name, cNetRecord::kFaultShort);
  if (workId < 0) return cNetRecord::report(name, cNetRecord::kFaultWorkId);
  if (!cNetRecord::report(name, cNetRecord::checkWorkIdRun(u32(workId), 0, manager.mWorkIdNum))) return false;
  mMember = header.mMember;
  mWorkId = u32(workId);
  return true;
}
