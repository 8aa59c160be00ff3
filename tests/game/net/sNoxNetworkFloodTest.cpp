// A guest floods the host with crafted co-op records (the netpeer's, from
// tools/netpeer/NetPeerCraft.h) through the receive path: every record is
// refused, no shared-unit table and no unit changes, and the refusals count.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmBoatAir.h"
#include "game/object/uOmGlass.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tools/netpeer/NetPeerCraft.h"

namespace {

// Plays a host's stage against 10,000 crafted records and compares the stage before and after. The
// fixture's populate registers enemies, objects and items with their managers, and picture copies
// table digests and unit fields into one comparable value. The test takes that value, hands each
// record to receiveMessage as if the guest had sent it, then takes it again and checks how far the
// refusal counters moved. The three flood classes add no behaviour of their own.
class tFloodEnemy : public uEnemy {
  ZE_DTI_DECLARE(tFloodEnemy)
};
class tFloodItem : public uItem {
  ZE_DTI_DECLARE(tFloodItem)
};
class tFloodObject : public uObjModel {
  ZE_DTI_DECLARE(tFloodObject)
};

}  // namespace

ZE_DTI_DEFINE(tFloodEnemy, uEnemy, 0, 0x031236c0)
ZE_DTI_DEFINE(tFloodItem, uItem, 0, 0x0702fec0)
ZE_DTI_DEFINE(tFloodObject, uObjModel, 0, 0x0402fec0)

namespace {

// Four rows with a null first field, numbered 0 to 3, shared by the enemies and objects.
const uPawn::ActionRow kRows[4] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}, {nullptr, 3}};

class CoopFlood : public cooptest::CoopModelWorld {
protected:
  // Ids are released while the units still exist, because releaseUnitIds takes the raw pointer;
  // only then do the vectors destroy them, and the base world goes last. It also runs after a
  // populate that stopped halfway, and then covers the units already pushed.
  void TearDown() override {
    for (auto& e : mEnemies) sEnemy::get()->releaseUnitIds(e.get());
    for (auto& i : mItems) sItem::get()->releaseUnitIds(i.get());
    for (auto& o : mObjects) sObjModel::get()->releaseUnitIds(o.get());
    mEnemies.clear();
    mItems.clear();
    mObjects.clear();
    CoopModelWorld::TearDown();
  }
  // The host's stage: its player in slot 0, the guest's in slot 1, and
  // enemies, objects (glass panes and a boat among them) and items of the
  // host's with the first work ids.
  void populate() {
    for (s32 slot = 0; slot < 2; ++slot) {
      // A player already in the slot is kept; one is created only for an empty slot.
      uPlayer* p = sPlayer::get()->getPlayer(slot);
      if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
      ASSERT_NE(p, nullptr);
      p->mControlKind = slot == 0 ? cGameSys::kControlLocal : cGameSys::kControlNetwork;
    }
    for (s32 n = 0; n < 8; ++n) {
      auto e = std::make_unique<tFloodEnemy>();
      e->buildActionTable(kRows, 4);
      e->mLifeMax = 80;
      // 50 of 80 leaves room both ways, so damage and healing would each show in the picture.
      e->mLife = 50;
      // A failed ASSERT leaves populate only, not the test, which is why the test asks
      // HasFatalFailure before going on.
      ASSERT_NE(sEnemy::get()->entryWorkId(e.get(), 0, 1), 0);
      sEnemy::get()->getEntryOf(e.get())->mOwner = kHost;
      mEnemies.push_back(std::move(e));
    }
    // Objects 0 and 1 are glass, 2 is the boat, 3 to 5 are plain.
    for (s32 n = 0; n < 6; ++n) {
      std::unique_ptr<uObjModel> o;
      if (n < 2)
        o = std::make_unique<uOmGlass>();
      else if (n == 2)
        o = std::make_unique<uOmBoatAir>();
      else
        o = std::make_unique<tFloodObject>();
      o->buildActionTable(kRows, 4);
      o->mLifeMax = 80;
      o->mLife = 50;
      ASSERT_NE(sObjModel::get()->entryWorkId(o.get(), 0, 1), 0);
      sObjModel::get()->getEntryOf(o.get())->mOwner = kHost;
      mObjects.push_back(std::move(o));
    }
    for (s32 n = 0; n < 4; ++n) {
      auto i = std::make_unique<tFloodItem>();
      i->setState(cUnit::kStateActive);
      ASSERT_NE(sItem::get()->entryWorkId(i.get(), 0, 1), 0);
      sItem::get()->getEntryOf(i.get())->mOwner = kHost;
      mItems.push_back(std::move(i));
    }
  }
  // What the flood must leave as it was.
  struct Picture {
    // In order: enemies, objects, items.
    u32 digest[3];
    std::vector<s32> life, state;
    std::vector<f32> place;
    // Memberwise, with exact float comparison: a position that became NaN would also count as a
    // change.
    bool operator==(const Picture&) const = default;
  };
  // Every call appends in the same fixed order, so two pictures line up element by element. With
  // the full stage that gives 14 lives, 34 states and 48 coordinates.
  Picture picture() const {
    Picture p{{sNoxNetwork::digestWorkTable(sEnemy::get()), sNoxNetwork::digestWorkTable(sObjModel::get()),
               sNoxNetwork::digestWorkTable(sItem::get())}, {}, {}, {}};
    for (const auto& e : mEnemies) {
      p.life.push_back(e->mLife);
      p.state.push_back(e->mActionNo);
      for (f32 v : {e->mPos.x, e->mPos.y, e->mPos.z}) p.place.push_back(v);
    }
    for (const auto& o : mObjects) {
      p.life.push_back(o->mLife);
      p.state.push_back(o->mActionNo);
      p.state.push_back(s32(o->getState()));
      for (f32 v : {o->mPos.x, o->mPos.y, o->mPos.z}) p.place.push_back(v);
    }
    for (const auto& i : mItems) p.state.push_back(s32(i->getState()));
    for (const auto& e : mEnemies) p.state.push_back(s32(e->getState()));
    for (s32 slot = 0; slot < 2; ++slot) {
      // Dereferenced without a null check, so populate must have filled both slots first.
      const uPlayer* player = sPlayer::get()->getPlayer(slot);
      p.state.push_back(player->mActionNo);
      for (f32 v : {player->mPos.x, player->mPos.y, player->mPos.z}) p.place.push_back(v);
    }
    return p;
  }

  std::vector<std::unique_ptr<tFloodEnemy>> mEnemies;
  std::vector<std::unique_ptr<tFloodItem>> mItems;
  std::vector<std::unique_ptr<uObjModel>> mObjects;
};

// Two lowercase digits per byte, so 0x0a gives "0a"; each write needs three chars with its
// terminator.
std::string hexOf(const u8* p, u32 n) {
  std::string s;
  char b[4];
  for (u32 i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

TEST_F(CoopFlood, TheHostRefusesEveryCraftedRecordAndKeepsItsUnits) {
  openCoop(kHost);
  populate();
  if (HasFatalFailure()) return;
  const Picture before = picture();
  // The counters are compared as differences, so whatever they held before the flood doesn't
  // matter.
  const u32 receiveBefore = net().getRefusedReceiveNum();
  const u32 playerBefore = sPlayer::get()->getPlayer(1)->mpNetPlayer->mRefusedNum;
  const u32 reportsBefore = cNetRecord::getReportCount();
  // The fixed seed repeats the same draws on every run, so a failure can be reproduced.
  std::mt19937 random(7);
  u8 bytes[kCraftBytesMax];
  std::vector<std::string> taken;
  constexpr u32 kRecords = 10000;
  {
    DiagnosticsCapture quiet(ZeMessageSink::kOutputWarning);
    for (u32 n = 0; n < kRecords; ++n) {
      const u32 size = craftCoopRecord(random, kGuest, 1, 0, n, bytes);
      ASSERT_GE(size, cNetRecord::kHeaderBytes);
      ASSERT_LE(size, kCraftBytesMax);
      // receiveMessage must stay the left operand: with the size test first, the flood would stop
      // being delivered once eight taken records were listed.
      if (net().receiveMessage(kGuest, bytes, size) && taken.size() < 8)
        taken.push_back(std::to_string(n % kCraftKinds) + ": " + hexOf(bytes, size));
    }
  }
  EXPECT_TRUE(taken.empty()) << "taken (kind: bytes): " << ::testing::PrintToString(taken);
  EXPECT_TRUE(picture() == before) << "a crafted record changed a table or a unit";
  // Wrong senders are an eighth of the flood, the own player's bad sync
  // records another; nearly every record is reported.
  EXPECT_GE(net().getRefusedReceiveNum() - receiveBefore, kRecords / kCraftKinds);
  EXPECT_GE(sPlayer::get()->getPlayer(1)->mpNetPlayer->mRefusedNum - playerBefore, kRecords / kCraftKinds);
  EXPECT_GE(cNetRecord::getReportCount() - reportsBefore, kRecords / 2);
  // Nothing was sent back for any of them.
  EXPECT_EQ(nettest::sentLog().num(), 0u);
}

}  // namespace
