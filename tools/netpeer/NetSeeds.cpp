// The network fuzz targets' seeds, written with the library's own writers:
// sealed packets back to back, secure datagrams, and control units.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/math/ZeRandom.h"
#include "fuzz/FuzzNetwork.h"
#include "fuzz/FuzzLobbyStore.h"
#include "fuzz/FuzzRanking.h"
#include "network/services/NetworkRankingLive.h"
#include "platform/online/StatsStore.h"
#include "network/transport/NetworkPeer.h"
#include "network/transport/NetworkSessionStable.h"
#include "network/transport/NetworkUnitPacket.h"

namespace {

std::vector<u8> unit(bool data, std::vector<u8> payload) {
  // Sized first, then filled: GCC 12 warns falsely on an insert after a
  // braced three-byte start in the optimised build.
  std::vector<u8> u(3 + payload.size());
  u[0] = u8(payload.size() >> 8);
  u[1] = u8(payload.size());
  u[2] = u8(data ? 0x80 : 0);
  std::copy(payload.begin(), payload.end(), u.begin() + 3);
  return u;
}

std::vector<u8> sealed(const std::vector<u8>& body, u16 top, u16 low, u32 src, u32 dst, u8 flags) {
  std::vector<u8> p(netunit::kHeaderBytes + body.size());
  netunit::Header h;
  h.mBodyLength = u16(body.size());
  h.mSqnTop = top;
  h.mSqnLow = low;
  h.mSource = src;
  h.mDestination = dst;
  h.mFlags = flags;
  netunit::writeHeader(p.data(), h);
  std::copy(body.begin(), body.end(), p.begin() + netunit::kHeaderBytes);
  netunit::seal(p.data());
  return p;
}

bool write(const std::string& path, const std::vector<u8>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::vector<u8> cat(std::initializer_list<std::vector<u8>> parts) {
  std::vector<u8> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One datagram of the secure layer's target input: u16 size, the bytes.
std::vector<u8> datagram(const std::vector<u8>& bytes) {
  std::vector<u8> out(2 + bytes.size());
  out[0] = u8(bytes.size() >> 8);
  out[1] = u8(bytes.size());
  std::copy(bytes.begin(), bytes.end(), out.begin() + 2);
  return out;
}

// The secure layer's datagrams as instance 1 sends them to instance 0: its
// hello, a sealed datagram (and the same one again) over the association, a
// broadcast envelope.
bool writeSecureSeeds(const std::string& folder) {
  bool ok = true;
  {
    fuzznet::SecurePair pair;
    u32 handle = 0;
    pair.mpLayer[1]->addressToHandle(pair.mAddress[0], fuzznet::SecurePair::kKeyId, &handle);
    pair.mpLayer[1]->connect(handle);
    pair.mpLayer[1]->pump();
    std::vector<u8> hello;
    ok &= pair.capture(&hello);
    ok &= write(folder + "hello.bin", cat({{0}, datagram(hello)}));
  }
  fuzznet::SecurePair pair;
  const u32 handle = pair.associate();
  pair.mpLayer[1]->sendTo(pair.mSecure[1], "sealed", 6, handle, 1000);
  std::vector<u8> sealedData;
  ok &= pair.capture(&sealedData);
  ok &= write(folder + "data-replayed.bin", cat({{1}, datagram(sealedData), datagram(sealedData)}));
  pair.mpLayer[1]->sendTo(pair.mPlain[1], "search", 7, 0xFFFFFFFFu, 1000);
  std::vector<u8> envelope;
  ok &= pair.capture(&envelope, true);
  ok &= write(folder + "broadcast.bin", cat({{2}, datagram(envelope)}));
  return ok;
}

// Statistics answers as the in-memory store reads them back: a score board
// of three users ranked by rating, and the skill board after a few games.
bool writeRankingSeeds(const std::string& folder) {
  online::StatsStore store;
  static constexpr u32 kIds[] = {0x2000000A, 0x2000000C, 0x20000011, 0x20000012, 0x20000013, 0x2000000B};
  NetworkRanking ranking;
  ranking.mapBoard(0, 81, 5, 0, 6, kIds);
  NetworkRankingUpdater rec;
  rec.mColumnCount = 4;
  rec.mColumn[0].set(NetworkRankingColumn::kInt8, 0xFB);
  rec.mColumn[1].set(NetworkRankingColumn::kInt32, 70000);
  rec.mColumn[2].set(NetworkRankingColumn::kDouble, 0x400C000000000000ull);
  rec.mColumn[3].set(NetworkRankingColumn::kTime, 1234);
  const char* names[] = {"alpha", "bravo", "charlie-sixteen!"};
  for (u32 i = 0; i < 3; ++i) {
    rec.mRating = s64(100 * (i % 2) + i);
    online::StatsView view;
    NetworkRankingLive::convertUpdaterToViewProperties(*ranking.getBoard(0), rec, &view);
    store.write(0x100 + i, names[i], view);
  }
  auto read = std::make_unique<online::StatsRead>();
  online::StatsQuery query;
  NetworkRankingLive::buildQuery(*ranking.getBoard(0), &query);
  store.readByRank(1, 100, query, read.get());
  bool ok = write(folder + "scores.bin", fuzzranking::write(0, 5, 0, 6, *read));
  const u64 users[] = {0x101, 0x999};
  store.readByUsers(2, users, query, read.get());
  ok &= write(folder + "users.bin", fuzzranking::write(0, 5, 0, 6, *read));
  NetworkRanking skill;
  skill.mapBoardTrueSkill(0, NetworkRanking::kSkillView);
  NetworkRankingUpdater game;
  for (s32 score : {10, 40, 25}) {
    game.mColumn[0].set(NetworkRankingColumn::kInt32, u32(score));
    online::StatsView view;
    NetworkRankingLive::convertUpdaterToViewProperties(*skill.getBoard(0), game, &view);
    store.write(0x200, "skilled", view);
  }
  NetworkRankingLive::buildQuery(*skill.getBoard(0), &query);
  store.readByRank(1, 10, query, read.get());
  ok &= write(folder + "skill.bin", fuzzranking::write(1, 0, 0, 4, *read));
  return ok;
}

std::vector<u8> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lobby's stores as it writes them: user files through its storage
// (with the fuzz targets' fixed key) and a statistics file of a score view
// and the skill view.
bool writeLobbyStoreSeeds(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder + "/LobbyStoredFile", ignored);
  std::filesystem::create_directories(folder + "/StatsDb", ignored);
  const std::string& scratch = fuzzlobbystore::scratchFolder();
  online::lobby::Storage storage;
  if (scratch.empty() || !fuzzlobbystore::openStorage(&storage, scratch)) return false;
  bool ok = true;
  const std::string stored = scratch + fuzzlobbystore::kPlace;
  const struct {
    const char* mSeed;
    std::vector<u8> mBytes;
  } files[] = {{"save.bin", {'s', 'a', 'v', 'e', 0, 1, 2, 3}}, {"empty.bin", {}}};
  for (const auto& f : files) {
    ok &= storage.upload(0xAB, online::kStorageUser, 0xAB, 0, "save.bin", f.mBytes) == online::lobby::kOk;
    ok &= write(folder + "/LobbyStoredFile/" + f.mSeed, readWhole(stored));
  }
  online::StatsView view;
  view.mView = 81;
  view.mRatingProperty = 0x2000000B;
  view.mCount = 3;
  view.mProperties[0] = {0x2000000B, {online::kStatsInt64, 500, 0}};
  view.mProperties[1] = {0x2000000A, {online::kStatsInt64, 0x0302, 0}};
  view.mProperties[2] = {0x2000000C, {online::kStatsDouble, 0, 2.5}};
  const std::string db = scratch + "/seed.db";
  {
    online::StatsStore store;
    ok &= store.open(db, nullptr);
    store.write(0x101, "alpha", view);
    view.mProperties[0].mValue.mInteger = 900;
    store.write(0x102, "bravo", view);
    online::StatsView game;
    game.mView = online::kStatsSkillView;
    game.mCount = 1;
    game.mProperties[0] = {online::kStatsRelativeScore, {online::kStatsInt32, 30, 0}};
    store.write(0x101, "alpha", game);
  }
  ok &= write(folder + "/StatsDb/rows.db", readWhole(db));
  return ok;
}

}  // namespace

int writeSeeds(const std::string& folder) {
  ZeRandom::seed(5);
  const std::string packets = folder + "/NetworkUnitPacket/", live = folder + "/NetworkPeerLive/",
                    control = folder + "/NetworkControl/";
  bool ok = true;
  const std::vector<u8> units = cat({unit(true, {1, 2, 3}), unit(false, {145, 0, 0, 0, 1, 0}), unit(true, {9})});
  // Packets: a reliable packet at the pool's sequence, an unreliable one, a
  // probe, a sequence synchronisation, and two back to back.
  ok &= write(packets + "reliable.bin", sealed(units, 0x1000, 0, 1, 1, 0x11));
  ok &= write(packets + "unreliable.bin", sealed(units, 0x1000, 0x1000, 1, 1, 0x12));
  ok &= write(packets + "probe.bin", sealed(std::vector<u8>(100, 0), 0, 0, 0, 0, 0x16));
  ok &= write(packets + "sync.bin", sealed({}, 0x1234, 0x5678, 7, 9, 0x2A));
  ok &= write(packets + "two.bin", cat({sealed(units, 0x1000, 0, 1, 1, 0x11), sealed(units, 0x100C, 0, 1, 1, 0x11)}));
  // Secure datagrams: padding 6 and 0, voice, no first part.
  for (const auto& [name, first, voice] :
       {std::tuple<const char*, u32, u32>{"first20.bin", 20, 0}, {"first26voice.bin", 26, 40}, {"voiceonly.bin", 0, 64}}) {
    std::vector<u8> a(first, 0x5A), v(voice, 0xA5), out(NetworkMultipleUdpLive::kDatagramMax);
    const u32 n = NetworkPeerLive::layOut(a.data(), first, v.data(), voice, 1, out.data());
    out.resize(n);
    ok &= write(live + name, out);
  }
  // Control units: connection hellos and pings (mode 1), session controls on
  // channel 0 (mode 2) and 1 (mode 0).
  std::vector<u8> hello = {129, 0x10, 0, 0x20, 0, 0, 0, 0, 4, 'b', 'l', 'o', 'b'};
  ok &= write(control + "connection-hello.bin", cat({{1}, unit(false, hello), unit(false, {145, 3, 0, 0, 1, 0})}));
  ok &= write(control + "connection-mtu.bin", cat({{1}, unit(false, {149, 0, 0, 4, 0}), unit(false, {146, 1, 0, 0, 0, 5})}));
  std::vector<u8> relayRequest = {10};
  relayRequest.resize(65, 0);
  relayRequest[1] = 1;
  ok &= write(control + "session-controls.bin",
              cat({{2}, unit(false, {1, 0, 0, 0, 5}), unit(false, {2}), unit(false, {3, 0, 0, 0, 9}),
                   unit(false, {4, 'o', 'w', 'n'}), unit(false, relayRequest), unit(false, {8, 0, 0, 0, 1, 0, 0, 0, 2}),
                   unit(true, {'d', 'a', 't', 'a'})}));
  ok &= write(control + "session-unreliable.bin", cat({{0}, unit(false, {5}), unit(true, {1, 2, 3, 4})}));
  ok &= writeSecureSeeds(folder + "/SecureNet/");
  ok &= writeRankingSeeds(folder + "/RankingScoreList/");
  ok &= writeLobbyStoreSeeds(folder);
  if (!ok) std::fprintf(stderr, "netpeer: seeds cannot be written below %s\n", folder.c_str());
  return ok ? 0 : 1;
}
