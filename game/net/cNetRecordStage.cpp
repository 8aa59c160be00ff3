// The stage area's co-op record: parse, check and write.
#include "game/net/cNetRecordStage.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"

// Carries the host's battle state in the header alone: write puts it in the target, and validate
// takes it back only from the member that cGameSys names as host.
size_t cNetRecordStage28::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, u16(kPayloadBytes), u16(mBattle & 0xfff)}.pack());
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordStage28::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "stage 28";
  static constexpr const char* kFaultSender = "sender (not the host)";
  static constexpr const char* kFaultBattle = "battle state";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  // The battle music follows the host's check; a guest's word is not taken.
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  // Without a cGameSys the host is unknown, so the record is refused.
  if (!sys || s32(header.mMember) != sys->mHostIndex) return cNetRecord::report(kName, kFaultSender);
  const s32 battle = header.mTarget;
  // The target has room for more than two states, so a value such as 2 must be refused before it
  // reaches mBattle.
  if (battle != 0 && battle != 1) return cNetRecord::report(kName, kFaultBattle);
  mMember = header.mMember;
  mBattle = battle;
  return true;
}
