// The co-op trace: with [NETWORK] CoopTrace naming a file, one line a second
// of what two machines must agree on, so two copies' traces can be laid
// side by side: the session task, the member count, the own and host
// member indexes, each player slot's control kind, action and position,
// the traffic (the enemies in play, the co-op bytes sent since the start,
// and each connection's bytes sent and received), and a digest of each
// shared-unit table (id, state, owner, claim of every entry); before the
// digests, the refused counts; after them, each player slot's pick-up prompt
// shown on this machine (1) or not (0), so a run can press the prompt's key
// once it shows; then each player's HUD on this machine (whether it is shown
// and its gauges' panel up, and the lives its two halves hold: the player's
// own and his partner's), so a run can tell that each copy shows its own
// player's HUD and that the partner's gauge follows a life the other copy
// changed; then the placed objects both players act on: each co-op
// door open (1) or shut (0) and each breakable object broken (1) or whole
// (0), in the object table's order; then each slot's life; then each
// player's item in hand on this machine (its id and cell), so a run can tell
// which item the other copy shows in the partner's hand; then, per shared
// table (enemies, objects, items), the units another member drives, so a
// run can tell that a departed member's units all came to this one; then
// each shared enemy's owner, action, place and target, and then its life;
// then each co-op
// door's engaged players (a hexadecimal digit of slot bits, in the doors'
// order), so a run can tell that one copy's press at a door reached the
// other's; then the kills (the session's count, then each slot's), so a run
// can tell that a partner's kill counted once on the host; last each
// player's facing. With GW_NETLOG=1
// in the environment the network layer's log
// lines go to the error output as well, so that a session that ends without
// a word on screen can be read after the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/app/ZeRegistry.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/item/cItemManager.h"
#include "game/net/cNetPlayer.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmCoopDoor.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "network/core/sNetworkLibrary.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "network/transport/NetworkSessionStable.h"
#include "platform/os/Clock.h"

namespace {
// The live record's player counter of kills.
constexpr u32 kTraceKillCounter = 1;

void traceNetLog(void*, s32 level, const char* line) { std::fprintf(stderr, "network %d: %s", level, line); }

u32 traceDigestStep(u32 hash, u32 value) {
  for (u32 i = 0; i < 4; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xff)) * 16777619u;
  return hash;
}

// One hexadecimal digit per unit of the kind, its `state` (a flag gives 1
// or 0); "-" for none.
template <class Kind, class State>
int traceObjectStates(char* out, size_t size, const char* label, State state) {
  char digits[64];
  size_t count = 0;
  const sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum() && count + 1 < sizeof digits; ++n)
    if (uNoxModel* unit = objects->getWork(n))
      if (const Kind* kind = unit->castTo<Kind>()) digits[count++] = "0123456789abcdef"[unsigned(state(*kind)) & 0xfu];
  if (count == 0) digits[count++] = '-';
  digits[count] = 0;
  return std::snprintf(out, size, " %s %s", label, digits);
}
}  // namespace

u32 sNoxNetwork::digestWorkTable(sWork* manager) {
  u32 hash = 2166136261u;
  if (!manager) return hash;
  for (s32 n = 0; n < manager->getWorkIdNum(); ++n) {
    const sWork::WorkIdEntry* entry = manager->getEntryInfo(n);
    if (!entry || entry->mId == 0) continue;
    hash = traceDigestStep(hash, u32(entry->mId) | u32(entry->mState) << 16);
    hash = traceDigestStep(hash, u32(entry->mOwner) | u32(entry->mReserve) << 8);
  }
  return hash;
}

s32 sNoxNetwork::countWorkTable(sWork* manager) {
  s32 count = 0;
  for (s32 n = 0; manager && n < manager->getWorkIdNum(); ++n) {
    const sWork::WorkIdEntry* entry = manager->getEntryInfo(n);
    count += entry && entry->mId != 0;
  }
  return count;
}

s32 sNoxNetwork::countOwnedElsewhere(sWork* manager, u8 member) {
  s32 count = 0;
  for (s32 n = 0; manager && n < manager->getWorkIdNum(); ++n) {
    const sWork::WorkIdEntry* entry = manager->getEntryInfo(n);
    count += entry && entry->mId != 0 && entry->mOwner != member;
  }
  return count;
}

void sNoxNetwork::openTrace(const char* path) {
  if (mpTrace) std::fclose(static_cast<FILE*>(mpTrace));
  mpTrace = path && path[0] ? std::fopen(path, "w") : nullptr;
  mTraceNextMs = 0;
}

void sNoxNetwork::openTraceFromSettings() {
  const ZeString path = ZeRegistry::get().readString("CoopTrace", "NETWORK", "");
  if (path.getText()[0]) openTrace(path.getText());
  if (const char* log = std::getenv("GW_NETLOG"); log && std::strcmp(log, "1") == 0)
    sNetworkLibrary::setLogSink(traceNetLog, nullptr);
}

size_t sNoxNetwork::formatTraceLine(char* out, size_t size) {
  const cGameSys* sys = sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr;
  int n = std::snprintf(out, size, "task %d members %d own %d host %d", mTask, mPresentCount, s32(s8(mOwnMember)),
                        s32(s8(mHostMember)));
  sPlayer* players = sPlayer::get();
  for (s32 p = 0; p < 4 && n >= 0 && size_t(n) < size; ++p) {
    const uPlayer* player = players ? players->getPlayer(p) : nullptr;
    const s32 kind = sys ? sys->getControlKind(p) : -1;
    if (player)
      n += std::snprintf(out + n, size - size_t(n), " | p%d %d %d %.0f %.0f %.0f", p, kind, player->mActionNo,
                         double(player->mPos.x), double(player->mPos.y), double(player->mPos.z));
    else
      n += std::snprintf(out + n, size - size_t(n), " | p%d %d -", p, kind);
  }
  if (n >= 0 && size_t(n) < size)
    n += std::snprintf(out + n, size - size_t(n), " | net %d %llu", countWorkTable(sEnemy::get()),
                       static_cast<unsigned long long>(mSentTotal));
  {
    // The connections are the network thread's too.
    Lock guard = lock();
    NetworkSessionManager* manager = mpManager ? mpManager : mpOpenedManager;
    const NetworkSessionStable* transport = manager ? manager->getTransport() : nullptr;
    for (u8 slot = 0; transport && slot < NetworkSessionStable::kSlotMax && n >= 0 && size_t(n) < size; ++slot)
      if (const NetworkConnectionStable* c = transport->getConnection(slot))
        n += std::snprintf(out + n, size - size_t(n), " c%u %llu %llu", unsigned(slot),
                           static_cast<unsigned long long>(c->getBytesSent()),
                           static_cast<unsigned long long>(c->getBytesReceived()));
  }
  if (n >= 0 && size_t(n) < size) {
    // What was refused since the start: messages no handler took, the
    // players' sync records, and every record refused with a diagnostic.
    u32 playerRefused = 0;
    for (s32 p = 0; players && p < 4; ++p)
      if (const uPlayer* player = players->getPlayer(p); player && player->mpNetPlayer)
        playerRefused += player->mpNetPlayer->mRefusedNum;
    n += std::snprintf(out + n, size - size_t(n), " | refused %u %u %u", mRefusedReceiveNum, playerRefused,
                       cNetRecord::getReportCount());
  }
  if (n >= 0 && size_t(n) < size)
    n += std::snprintf(out + n, size - size_t(n), " | work %08x %08x %08x", digestWorkTable(sEnemy::get()),
                       digestWorkTable(sObjModel::get()), digestWorkTable(sItem::get()));
  if (n >= 0 && size_t(n) < size) {
    char shown[sItem::kSlotNum + 1] = {};
    sItem* items = sItem::get();
    const sActionButton* buttons = sActionButton::get();
    for (s32 slot = 0; slot < sItem::kSlotNum; ++slot) {
      const cActionButton* request = items ? items->getPromptRequest(0, slot) : nullptr;
      bool on = false;
      for (s32 u = 0; request && buttons && u < 2; ++u) {
        const sActionButton::ButtonUnit& unit = buttons->mMgr[slot].mUnit[u];
        on = on || (unit.mbShown && unit.mpRequest == request);
      }
      shown[slot] = on ? '1' : '0';
    }
    n += std::snprintf(out + n, size - size_t(n), " | takes %s", shown);
  }
  // Each slot's HUD: "-" without a player or a HUD, else the shown and the
  // panel digits, the own half's life and the partner half's ("-" without a
  // partner), as "10:1000:768".
  if (n >= 0 && size_t(n) < size) n += std::snprintf(out + n, size - size_t(n), " | hud");
  for (s32 p = 0; p < 4 && n >= 0 && size_t(n) < size; ++p) {
    const uPlayer* player = players ? players->getPlayer(p) : nullptr;
    const uIdCockpit00* hud = player ? player->mpIdCockpit.get() : nullptr;
    if (!hud) {
      n += std::snprintf(out + n, size - size_t(n), " -");
      continue;
    }
    n += std::snprintf(out + n, size - size_t(n), " %d%d:%d:", hud->mShown ? 1 : 0, hud->mPanelVisible ? 1 : 0,
                       s32(hud->mPlug.mRecord[0].mLife));
    if (n >= 0 && size_t(n) < size)
      n += hud->getPartner() ? std::snprintf(out + n, size - size_t(n), "%d", s32(hud->mPlug.mRecord[1].mLife))
                             : std::snprintf(out + n, size - size_t(n), "-");
  }
  if (n >= 0 && size_t(n) < size)
    n += std::snprintf(out + n, size - size_t(n), " | objects");
  if (n >= 0 && size_t(n) < size)
    n += traceObjectStates<uOmCoopDoor>(out + n, size - size_t(n), "doors",
                                        [](const uOmCoopDoor& door) { return door.getOmFlag(); });
  if (n >= 0 && size_t(n) < size)
    n += traceObjectStates<uOmBreak>(out + n, size - size_t(n), "breaks",
                                     [](const uOmBreak& object) { return object.mbBroken || object.mLife <= 0; });
  // Last, each slot's life ("-" for no player): a fall or a hit shows on
  // both copies.
  if (n >= 0 && size_t(n) < size) n += std::snprintf(out + n, size - size_t(n), " | life");
  for (s32 p = 0; p < 4 && n >= 0 && size_t(n) < size; ++p) {
    const uPlayer* player = players ? players->getPlayer(p) : nullptr;
    n += player ? std::snprintf(out + n, size - size_t(n), " %d", s32(player->mLife))
                : std::snprintf(out + n, size - size_t(n), " -");
  }
  // Each slot's item in hand as "0x102:6" (id, cell), "0" for none, "-"
  // for no player.
  if (n >= 0 && size_t(n) < size) n += std::snprintf(out + n, size - size_t(n), " | hand");
  for (s32 p = 0; p < 4 && n >= 0 && size_t(n) < size; ++p) {
    uPlayer* player = players ? players->getPlayer(p) : nullptr;
    const cItem* hand = player ? player->mItemManager.getSlot(cItemManager::kSelectEquip1) : nullptr;
    if (!player)
      n += std::snprintf(out + n, size - size_t(n), " -");
    else if (!hand || hand->Id == 0)
      n += std::snprintf(out + n, size - size_t(n), " 0");
    else
      n += std::snprintf(out + n, size - size_t(n), " 0x%x:%u", unsigned(hand->Id), unsigned(hand->SlotNo));
  }
  // The units of each shared table (enemies, objects, items) another member
  // drives: all 0 on a copy left alone once its partner's units came to it.
  if (n >= 0 && size_t(n) < size)
    n += std::snprintf(out + n, size - size_t(n), " | others %d %d %d", countOwnedElsewhere(sEnemy::get(), mOwnMember),
                       countOwnedElsewhere(sObjModel::get(), mOwnMember), countOwnedElsewhere(sItem::get(), mOwnMember));
  // Then each enemy with a work id in the table's order, as
  // "id:owner:action:x:z:target" (the target a player slot, "-" for none):
  // a run can tell which copy drives an enemy, whom it goes for and how far
  // its copies lie apart.
  if (n >= 0 && size_t(n) < size) n += std::snprintf(out + n, size - size_t(n), " | enemies");
  sEnemy* enemies = sEnemy::get();
  for (s32 e = 0; enemies && e < enemies->getWorkIdNum() && n >= 0 && size_t(n) < size; ++e) {
    const sWork::WorkIdEntry* entry = enemies->getEntryInfo(e);
    uNoxModel* unit = entry && entry->mId ? entry->mpUnit.get() : nullptr;
    const uEnemy* enemy = unit ? unit->castTo<uEnemy>() : nullptr;
    if (!enemy) continue;
    const uEmIntel* intel = enemy->getIntel();
    const s32 target = intel ? intel->getTargetPlayerNo() : -1;
    // An enemy this copy did not make shared has no owner ("-"): it runs
    // here alone.
    n += enemy->mNetShared ? std::snprintf(out + n, size - size_t(n), " %u:%u:", unsigned(entry->mId), unsigned(entry->mOwner))
                           : std::snprintf(out + n, size - size_t(n), " %u:-:", unsigned(entry->mId));
    if (n >= 0 && size_t(n) < size)
      n += std::snprintf(out + n, size - size_t(n), "%d:%.0f:%.0f:", enemy->mActionNo, double(enemy->mPos.x),
                         double(enemy->mPos.z));
    if (n >= 0 && size_t(n) < size)
      n += target >= 0 ? std::snprintf(out + n, size - size_t(n), "%d", target)
                       : std::snprintf(out + n, size - size_t(n), "-");
  }
  // And their lives in the same order, as "id:life": a run firing at one
  // can tell each hit it took, on both copies.
  if (n >= 0 && size_t(n) < size) n += std::snprintf(out + n, size - size_t(n), " | enemy lives");
  for (s32 e = 0; enemies && e < enemies->getWorkIdNum() && n >= 0 && size_t(n) < size; ++e) {
    const sWork::WorkIdEntry* entry = enemies->getEntryInfo(e);
    uNoxModel* unit = entry && entry->mId ? entry->mpUnit.get() : nullptr;
    const uEnemy* enemy = unit ? unit->castTo<uEnemy>() : nullptr;
    if (enemy) n += std::snprintf(out + n, size - size_t(n), " %u:%d", unsigned(entry->mId), s32(enemy->mLife));
  }
  if (n >= 0 && size_t(n) < size)
    n += traceObjectStates<uOmCoopDoor>(out + n, size - size_t(n), "| engaged",
                                        [](const uOmCoopDoor& door) { return door.mPlayerMask & 0xfu; });
  // Where the game's flow stands: the game area's state and step ("-"
  // without one), the event player's state, row and frame, and each present
  // member's reached wait points (bit k: point k), in member order. A copy
  // held somewhere between areas tells what it waits for.
  if (n >= 0 && size_t(n) < size) {
    const aGame* area = aGame::get();
    n += area ? std::snprintf(out + n, size - size_t(n), " | flow %d/%d", area->getState(), area->getStep())
              : std::snprintf(out + n, size - size_t(n), " | flow -");
  }
  if (const sEventPlayer* events = sEventPlayer::get(); events && n >= 0 && size_t(n) < size)
    n += std::snprintf(out + n, size - size_t(n), " event %d %d %u", events->getState(), events->getEventRow(),
                       events->isActive() ? unsigned(events->getFrame()) : 0u);
  if (n >= 0 && size_t(n) < size) n += std::snprintf(out + n, size - size_t(n), " waits");
  for (u32 m = 0; m < kMemberMax && n >= 0 && size_t(n) < size; ++m)
    if (mMember[m].mbPresent)
      n += std::snprintf(out + n, size - size_t(n), " %u:%x", m, unsigned(mMember[m].mSyncFlags));
  // Then the session's state and the area's session notice ("-" without an
  // area): a host playing on with a join noticed and not yet taken shows
  // state 2 and a notice.
  if (n >= 0 && size_t(n) < size) {
    const aGame* area = aGame::get();
    n += std::snprintf(out + n, size - size_t(n), " session %d", sys ? sys->mSessionState : -1);
    n += n >= 0 && size_t(n) < size
             ? (area ? std::snprintf(out + n, size - size_t(n), " %d", area->mSessionNotice)
                     : std::snprintf(out + n, size - size_t(n), " -"))
             : 0;
  }
  // Then the kills: the session's count on this machine (the host counts
  // every kill it credits, a guest's too; a guest counts none of its own)
  // and each slot's kills in the live record, as the chapter's results read
  // them ("-" without an area or a record).
  if (n >= 0 && size_t(n) < size) {
    const aGame* game = aGame::get();
    n += game ? std::snprintf(out + n, size - size_t(n), " | kills %d", game->getKillCount())
              : std::snprintf(out + n, size - size_t(n), " | kills -");
  }
  sInfoMan* info = sInfoMan::get();
  for (u32 p = 0; p < cPlayerInfo::kSlotNum && n >= 0 && size_t(n) < size; ++p)
    n += info ? std::snprintf(out + n, size - size_t(n), " %u", info->getLiveGameInfo().mStats[p].mCount[kTraceKillCounter])
              : std::snprintf(out + n, size - size_t(n), " -");
  // Then each slot's facing (the yaw in radians, 0 along +z, pi/2 along +x;
  // "-" without a player), so a run steering a player by keys can check a
  // turn before it walks him.
  if (n >= 0 && size_t(n) < size) n += std::snprintf(out + n, size - size_t(n), " | yaw");
  for (s32 p = 0; p < 4 && n >= 0 && size_t(n) < size; ++p) {
    const uPlayer* player = players ? players->getPlayer(p) : nullptr;
    n += player ? std::snprintf(out + n, size - size_t(n), " %.2f", double(player->getFacingYaw()))
                : std::snprintf(out + n, size - size_t(n), " -");
  }
  // Under the test clock the program's own time, in ms (its frames, 60 a
  // second): how long something took on this copy.
  os::Clock& machine = os::SystemClock::instance();
  if (&os::clock() != &machine && n >= 0 && size_t(n) < size)
    n += std::snprintf(out + n, size - size_t(n), " | time %llu", static_cast<unsigned long long>(clockMs()));
  // Last the machine's clock the line was written at, in ms (CLOCK_MONOTONIC's,
  // as every process on the machine reads it): a test reading two copies'
  // lines can tell which one came first.
  if (n >= 0 && size_t(n) < size)
    n += std::snprintf(out + n, size - size_t(n), " | ms %llu\n",
                       static_cast<unsigned long long>(machine.now() / 1000000ull));
  return n < 0 ? 0 : (size_t(n) < size ? size_t(n) : size - 1);
}

void sNoxNetwork::stepTrace() {
  if (!mpTrace) return;
  const u64 now = clockMs();
  if (now < mTraceNextMs) return;
  mTraceNextMs = now + 1000;
  char line[kTraceLineMax];
  const size_t n = formatTraceLine(line, sizeof line);
  auto* file = static_cast<FILE*>(mpTrace);
  std::fwrite(line, 1, n, file);
  std::fflush(file);
}
