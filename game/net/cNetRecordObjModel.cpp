// The object-model manager's co-op records: writing and checking game-flow 7.
#include "game/net/cNetRecordObjModel.h"


#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"

size_t cNetRecordObjModel::writeSpawn(u8* out, size_t size, u8 member, const Spawn& spawn) {
  cNetRecord::Header header;
  header.mChannel = cNetRecord::kChannelGameFlow;
  header.mType = kSpawnType;
  header.mMember = member;
  header.mPayloadBytes = u16(kSpawnPayloadBytes);
  cNetRecord::Writer writer(out, size);
  writer.writeU32(header.pack());
  writer.writeU32(spawn.mWorkId);
  writer.writeU8(spawn.mList);
  writer.writeU8(0);
  writer.writeS16(spawn.mNo);
  return writer.isOverflow() ? 0 : writer.getSize();
}

const char* cNetRecordObjModel::checkSpawn(const u8* data, size_t size, sObjModel& manager, Spawn* out) {
  cNetRecord::Header header;
  if (const char* fault = cNetRecord::checkHeader(data, size, cNetRecord::kChannelGameFlow, kSpawnType,
                                                  kSpawnPayloadBytes, &header))
    return fault;
  // Only the host spawns synced objects; a guest never speaks for them.
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!sys || s32(header.mMember) != sys->mHostIndex) return kFaultHost;

  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u32 workId = 0;
  u8 list = 0, zero = 0;
  s16 no = 0;
  if (!reader.readU32(workId) || !reader.readU8(list) || !reader.readU8(zero) || !reader.readS16(no))
    return cNetRecord::kFaultShort;
  if (const char* fault = cNetRecord::checkWorkIdRun(workId, 0, manager.getWorkIdNum())) return fault;
  if (zero != 0) return kFaultReserved;
  if (s32(list) >= manager.mSetListMax || !manager.getSetList(list)) return kFaultList;
  if (no < 0 || no >= manager.getSetCount(list)) return kFaultNo;
  if (!sObjModel::isSyncedKind(manager.getSetClass(list, no))) return kFaultKind;
  if (out) *out = Spawn{u16(workId), list, no};
  return nullptr;
}

bool cNetRecordObjModel::validateSpawn(const u8* data, size_t size, sObjModel& manager, Spawn* out) {
  return cNetRecord::report("game-flow 7", checkSpawn(data, size, manager, out));
}
