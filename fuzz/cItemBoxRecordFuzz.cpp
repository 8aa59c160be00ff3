// Fuzz target: the item box's co-op record as the partner sends it, through
// validate. This machine is member 0, member 1 has joined and drives slot 1
// (panel 1). A record that validates is written back, and what it writes
// validates again and writes the same bytes.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzCoop.h"
#include "game/net/cNetRecordItemBox.h"

namespace {

using namespace fuzzcoop;

cItemBoxRecord itemBoxSeedRecord(u8 action) {
  cItemBoxRecord r;
  r.mMember = kPeer;
  r.mPanel = 1;
  r.mAction = action;
  return r;
}

std::vector<u8> itemBoxSeedBytes(const cItemBoxRecord& r) {
  std::vector<u8> bytes(64);
  bytes.resize(r.write(bytes.data(), bytes.size()));
  return bytes;
}

// The records the tests write: a swap of a loaded weapon and ammunition, an
// activity change, a purchase and the finish.
fuzz::Seeds itemBoxSeeds() {
  cItemBoxRecord swap = itemBoxSeedRecord(cItemBoxRecord::kSwap);
  swap.mSlotA = 7, swap.mSlotB = 2;
  swap.mItem[0].mId = 518, swap.mItem[0].mCount = 50;
  swap.mItem[1].mId = 258, swap.mItem[1].mCount = 30;
  swap.mItem[1].mLevel[0] = 2, swap.mItem[1].mLevel[1] = 1, swap.mItem[1].mLevel[2] = 5,
  swap.mItem[1].mLevel[3] = 3;
  cItemBoxRecord activity = itemBoxSeedRecord(cItemBoxRecord::kActivity);
  activity.mSlotA = 1;
  cItemBoxRecord buy = itemBoxSeedRecord(cItemBoxRecord::kBuy);
  buy.mItem[1].mId = 266;
  return {{"swap.rec", itemBoxSeedBytes(swap)},
          {"activity.rec", itemBoxSeedBytes(activity)},
          {"buy.rec", itemBoxSeedBytes(buy)},
          {"done.rec", itemBoxSeedBytes(itemBoxSeedRecord(cItemBoxRecord::kDone))}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(itemBoxSeeds);
  if (size > 64 || !session(false)) return 0;
  cItemBoxRecord in;
  if (!in.validate(data, size)) return 0;
  u8 first[64], second[64];
  const size_t n = in.write(first, sizeof first);
  cItemBoxRecord again;
  if (n != size || !again.validate(first, n)) __builtin_trap();
  if (again.write(second, sizeof second) != n || std::memcmp(first, second, n) != 0) __builtin_trap();
  return 0;
}
