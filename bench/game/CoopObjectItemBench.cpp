// The object and item channels of the co-op layer on the host. 100,000
// recorded messages of a seeded mix from the guest that owns 64 shared
// objects and 64 items (an object's state, player state, shared word,
// position and action record; an item's periodic and action poses, state
// word and network word) each go through sNoxNetwork::receiveMessage, beside
// a hand-written copy that reads the same fields at their offsets, makes the
// same checks (a present sender, the type's length, a live unit of the work
// id whose entry the sender owns, finite values, the action inside the
// table, the player and word index in bounds) and hands them to the same
// unit calls (goal: at least 0.5x). Both sides first run the whole recording
// and must take the same messages and leave the same state. Beside them, a
// frame's 1,000 messages are counted for heap allocations: none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/game/BenchCoopReceive.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/system/sNoxMain.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWpShell.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

// A shared object and an item of the benchmark's own classes (no game class
// is shadowed); the item keeps the state word it is handed.
class bCoopObject : public uObjModel {
  ZE_DTI_DECLARE(bCoopObject)
};
ZE_DTI_DEFINE(bCoopObject, uObjModel, 0, 0x06fffc00)

class bCoopItem : public uItem {
  ZE_DTI_DECLARE(bCoopItem)
public:
  // Puts the three bytes back in the order handTake split them, low byte first: 1, 2, 3 are stored
  // as 0x030201. The stored word therefore equals the one sent, and stateSum can compare it.
  void onNetState(u8 a, u8 b, u8 c) override { mStateWord = u32(a) | u32(b) << 8 | u32(c) << 16; }
  u32 mStateWord = 0;
};
ZE_DTI_DEFINE(bCoopItem, uItem, 0, 0x0702fc80)

namespace {

constexpr u32 kMessageNum = 100000;
constexpr u32 kFrameMessages = 1000;
constexpr u32 kUnitNum = 64;
constexpr u8 kPeer = 1;
constexpr u8 kObjectAction = 1;
// The 4-byte header and 52 bytes of payload: action 4, position and angles 24, partner id 2, mask
// 1, a zero byte 1, life and its maximum 4, shared words 16.
constexpr u32 kObjectActionBytes = 56;

struct Message {
  // Room for the longest message recorded here, the object action of 56 bytes; mSize says how many
  // bytes count.
  u8 mBytes[64];
  u32 mSize;
};

struct Engine {
  gametest::ModelRoot mRoot;
  // Member order matters from here on: mScoped is built from mClock, and the units, declared after
  // mMain, are destroyed before it.
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::vector<std::unique_ptr<bCoopObject>> mObjects;
  std::vector<std::unique_ptr<bCoopItem>> mItems;

  // Fills the tables with units the peer owns. A failed step just returns, which leaves mItems
  // short for ready() to notice.
  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    if (!openBenchHostSession(kPeer)) return;
    for (u32 i = 0; i < kUnitNum; ++i) {
      auto object = std::make_unique<bCoopObject>();
      object->buildActionTable(object->getActionTable(), object->getActionCount());
      object->setState(cUnit::kStateActive);
      if (!sObjModel::get()->entryWorkId(object.get(), 0, 1)) return;
      // Without the peer as owner, ownedUnit would refuse each object message and item pose in the
      // recording.
      sObjModel::get()->getEntryOf(object.get())->mOwner = kPeer;
      mObjects.push_back(std::move(object));
      auto item = std::make_unique<bCoopItem>();
      item->buildActionTable(item->getActionTable(), item->getActionCount());
      item->setState(cUnit::kStateActive);
      if (!sItem::get()->entryWorkId(item.get(), 0, 1)) return;
      sItem::get()->getEntryOf(item.get())->mOwner = kPeer;
      mItems.push_back(std::move(item));
    }
  }
  // The ids are released in the body, while the units and mMain still exist; the members are
  // destroyed only afterwards.
  ~Engine() {
    for (auto& o : mObjects) sObjModel::get()->releaseUnitIds(o.get());
    for (auto& i : mItems) sItem::get()->releaseUnitIds(i.get());
  }
  // Counting the items covers the objects too, since item i is pushed only after object i.
  bool ready() const { return mItems.size() == kUnitNum && sNoxNetwork::get()->isHost(); }
};

std::unique_ptr<Engine> gEngine;
std::vector<Message> gMessages;

// A linear congruential step modulo 2^32. The shift drops the low bits, which repeat with short
// periods in such a generator, so a result has at most 24 bits.
u32 nextRandom(u32& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Maps the value to 20,001 even steps from -range to range. With a range of 5000, a remainder of 0
// gives -5000, 10000 gives 0 and 20000 gives 5000.
f32 spreadOf(u32 value, f32 range) { return f32(value % 20001) / 20000.0f * 2.0f * range - range; }

// The action record as its owner writes it (sNoxNetwork::sendObjectAction).
Message objectActionMessage(u16 workId, s32 action, const ZeVector3& pos, const ZeVector3& angles, u8 mask,
                            s16 life, s16 lifeMax, const u32 (&shared)[4]) {
  Message m{};
  cNetRecord::Writer w(m.mBytes, sizeof m.mBytes);
  // The 52 must equal the bytes written below; a field added there changes it, kObjectActionBytes
  // and the offsets in handTake.
  w.writeU32(cNetRecord::Header{cNetRecord::kChannelObject, kObjectAction, kPeer, 52, workId, 0}.pack());
  w.writeS32(action);
  for (f32 v : {pos.x, pos.y, pos.z, angles.x, angles.y, angles.z}) w.writeF32(v);
  // The partner's net id is 0 here. The mask lands at payload offset 30, where handTake reads it,
  // and the last byte fills the gap before the life.
  w.writeU16(0), w.writeU8(mask), w.writeU8(0);
  w.writeS16(life), w.writeS16(lifeMax);
  for (u32 word : shared) w.writeU32(word);
  m.mSize = u32(w.getSize());
  return m;
}

std::vector<Message> recordMessages() {
  std::vector<Message> out;
  out.reserve(kMessageNum);
  u32 seed = 0x0b1ec7u;
  for (u32 i = 0; i < kMessageNum; ++i) {
    // Of nine equally likely kinds, 0 to 3 are the short object messages, 4 the object action, 5
    // and 6 the item poses, 7 and 8 the item words. Each draw is its own statement, so the
    // sequence is fixed by the seed.
    const u32 kind = nextRandom(seed) % 9;
    const u32 unit = nextRandom(seed) % kUnitNum;
    const u32 a = nextRandom(seed);
    const u32 b = nextRandom(seed);
    const u32 c = nextRandom(seed);
    const u16 objectId = u16(gEngine->mObjects[unit]->mWorkId);
    const u16 itemId = u16(gEngine->mItems[unit]->mWorkId);
    const ZeVector3 pos(spreadOf(a, 5000.0f), spreadOf(b, 500.0f), spreadOf(c, 5000.0f));
    const ZeVector3 angles(0.0f, spreadOf(a ^ b, 3.0f), 0.0f);
    Message m{};
    if (kind < 5) {
      cNetRecordObjModel::Message om;
      om.mMember = kPeer;
      om.mWorkId = objectId;
      om.mMask = u8(a);
      om.mLife = s16(a % 100);
      for (u32 k = 0; k < 4; ++k) om.mShared[k] = b + k;
      om.mPlayer = u8(a % 4), om.mEngaged = u8(b & 1), om.mValue = u16(c);
      // The remainder keeps the word index inside the four shared words; a larger one would be
      // refused and fail the check in main.
      om.mIndex = a % 4, om.mWord = c;
      om.mPos = pos;
      if (kind == 4) {
        const u32 shared[4] = {a, b, c, a ^ c};
        // The life runs to 119 against a maximum of 100, so the clamp is exercised too: 110 is
        // stored as 100.
        m = objectActionMessage(objectId, 0, pos, angles, u8(b), s16(a % 120), 100, shared);
      } else {
        const u8 types[4] = {cNetRecordObjModel::kTypeState, cNetRecordObjModel::kTypePlayerState,
                             cNetRecordObjModel::kTypeShared, cNetRecordObjModel::kTypePosition};
        om.mType = types[kind];
        m.mSize = u32(cNetRecordObjModel::writeMessage(m.mBytes, sizeof m.mBytes, om));
      }
    } else if (kind < 7) {
      cNetRecordItemPose pose;
      pose.mType = kind == 5 ? cNetRecordItemPose::kTypeState : cNetRecordItemPose::kTypeAction;
      pose.mMember = kPeer;
      pose.mWorkId = itemId;
      pose.mAction = s32(a % uItem::kActNum);
      pose.mPos = pos;
      pose.mMotion = ZeVector3(spreadOf(b, 10.0f), 0.0f, spreadOf(c, 10.0f));
      pose.mAngle = angles;
      m.mSize = u32(pose.write(m.mBytes, sizeof m.mBytes));
    } else {
      cNetRecordItemState state;
      state.mType = kind == 7 ? cNetRecordItemState::kTypeState : cNetRecordItemState::kTypeSix;
      state.mMember = kPeer;
      state.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, itemId);
      // A state's a of 1 is the owner's explosion: the guest owns every item.
      state.mWord = kind == 7 ? (a & 0xffffffu) : a;
      m.mSize = u32(state.write(m.mBytes, sizeof m.mBytes));
    }
    out.push_back(m);
  }
  return out;
}

// ---- The hand-written copy

template <class T>
T at(const u8* p) {
  // The copy reads a value at any alignment and without breaking the aliasing rules, which a cast
  // of the byte pointer would not.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
ZeVector3 vectorAt(const u8* p) { return ZeVector3(at<f32>(p), at<f32>(p + 4), at<f32>(p + 8)); }
bool finite(const ZeVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The unit of a work id in a manager's table whose entry `member` owns.
template <class Unit, bool kAlive>
Unit* ownedUnit(sWork& manager, u32 workId, u8 member) {
  // Id 0 means no unit, and the bound is tested before the table is read.
  if (workId == 0 || s32(workId) >= manager.getWorkIdNum()) return nullptr;
  sWork::WorkIdEntry* entry = manager.getEntryInfo(s32(workId));
  // The slot must still hold this very id, as well as belong to the member.
  if (!entry || entry->mId != workId || entry->mOwner != member) return nullptr;
  uNoxModel* held = entry->mpUnit.get();
  Unit* unit = held ? held->castTo<Unit>() : nullptr;
  // Items ask for a live unit, objects do not, which is what kAlive selects.
  return unit && (!kAlive || unit->isAlive()) ? unit : nullptr;
}

bool handTake(sNoxNetwork& net, u32 sender, const u8* d, u32 size) {
  if (size < 4) return false;
  // The header's fields by bit: member 4 to 6, channel 7 to 11, target 12 to 23, type 24 to 31.
  // For example 0x00005010 is member 1, channel 0, target 5, type 0.
  const u32 word = at<u32>(d);
  const u8 member = u8((word >> 4) & 7), channel = u8((word >> 7) & 31), type = u8(word >> 24);
  const u32 target = (word >> 12) & 0xfff;
  // The member named in the header must be the one the message came from, so a guest cannot speak
  // for another.
  if (member != (sender & 7) || !net.isMemberPresent(member)) return false;
  if (channel == cNetRecord::kChannelObject) {
    bCoopObject* o = ownedUnit<bCoopObject, false>(*sObjModel::get(), target, member);
    if (!o) return false;
    const u8* p = d + 4;
    switch (type) {
      case kObjectAction: {
        // The exact length is tested before any field is read, so the reads below stay inside the
        // message.
        if (size != kObjectActionBytes) return false;
        const s32 action = at<s32>(p);
        const ZeVector3 pos = vectorAt(p + 4), angles = vectorAt(p + 16);
        const s16 life = at<s16>(p + 32), lifeMax = at<s16>(p + 34);
        // All refusals come before the first write, so a refused action leaves the object as it
        // was. A negative maximum is refused because the clamp below needs a range from 0 up.
        if (action < 0 || u32(action) >= o->getActionTableNum() || !o->getAction(action) || lifeMax < 0 ||
            !finite(pos) || !finite(angles))
          return false;
        o->mPlayerMask = p[30];
        std::memcpy(o->mShared, p + 36, sizeof o->mShared);
        // A finite position outside the range is skipped, yet the rest of the record is still
        // applied and the message counts as taken.
        if (cNetRecordObjModel::isInRange({pos.x, pos.y, pos.z})) o->mPos = pos;
        o->setAngle(angles);
        o->mLifeMax = lifeMax;
        o->mLife = life < 0 ? 0 : life > lifeMax ? lifeMax : life;
        cUnit* partner = sNoxNetwork::resolveNetId(o, at<u16>(p + 28));
        // With no partner resolved, the object itself is passed in its place.
        o->requestAction(action, uPawn::kNetFlagLocal, partner ? partner : o, -1, 0);
        return true;
      }
      case cNetRecordObjModel::kTypeState: {
        // Header 4, mask 1, an unread byte, life 2 and four shared words 16 make 24.
        if (size != 24) return false;
        u32 shared[4];
        std::memcpy(shared, p + 4, sizeof shared);
        o->takeState(p[0], at<s16>(p + 2), shared);
        return true;
      }
      case cNetRecordObjModel::kTypePlayerState:
        if (size != 8 || p[0] > 3) return false;
        o->takePlayerState(p[0], p[1] != 0, at<u16>(p + 2));
        return true;
      case cNetRecordObjModel::kTypeShared: {
        if (size != 12) return false;
        const u32 index = at<u32>(p);
        if (index >= 4) return false;
        o->takeSharedWord(s32(index), at<u32>(p + 4));
        return true;
      }
      case cNetRecordObjModel::kTypePosition:
        if (size != 16) return false;
        o->takePosition(vectorAt(p));
        return true;
      default: return false;
    }
  }
  if (channel != cNetRecord::kChannelItemEvent) return false;
  const u8* p = d + 4;
  switch (type) {
    case cNetRecordItemPose::kTypeAction:
    case cNetRecordItemPose::kTypeState: {
      const bool action = type == cNetRecordItemPose::kTypeAction;
      // Both poses have a 4-byte header, three vectors of 12 bytes and a last word that starts
      // with the dead flag, 44 in all; the action number in front makes 48.
      if (size != (action ? 48u : 44u)) return false;
      bCoopItem* item = ownedUnit<bCoopItem, true>(*sItem::get(), target, member);
      if (!item) return false;
      const s32 no = action ? at<s32>(p) : 0;
      // Stepping over the action number lets both types share the offsets below.
      const u8* q = action ? p + 4 : p;
      const ZeVector3 pos = vectorAt(q), motion = vectorAt(q + 12), angles = vectorAt(q + 24);
      if (!finite(pos) || !finite(motion) || !finite(angles)) return false;
      if (action && (no < 0 || u32(no) >= item->getActionTableNum())) return false;
      // A periodic pose for an item already marked dead is taken but changes nothing, so it still
      // counts in mTaken.
      if (!action && (item->mbDeadFlag & cNetRecordItemPose::kDeadBit)) return true;
      item->setPosChecked(pos);
      item->mVelocity = motion;
      item->setAngle(angles);
      // Reads mPos, so it has to follow setPosChecked.
      item->mScrAdj.setMove(item->mPos, false);
      // The byte right after the three vectors, 3 * 12 = 36.
      item->mbDeadFlag = q[36];
      if (!action) return true;
      if (no == uItem::kActWait)
        if (uWpShell* shell = item->castTo<uWpShell>()) shell->takeNetImpact();
      item->requestAction(no, uPawn::kNetFlagLocal, nullptr, -1, 0);
      return true;
    }
    case cNetRecordItemState::kTypeState:
    case cNetRecordItemState::kTypeSix: {
      if (size != 8) return false;
      // Any present member may send these, but a state's explosion comes
      // from the owner only.
      sWork::WorkIdEntry* entry =
          target && s32(target) < sItem::get()->getWorkIdNum() ? sItem::get()->getEntryInfo(s32(target)) : nullptr;
      uNoxModel* held = entry && entry->mId == target ? entry->mpUnit.get() : nullptr;
      bCoopItem* item = held ? held->castTo<bCoopItem>() : nullptr;
      if (!item || !item->isAlive()) return false;
      const u32 value = at<u32>(p);
      if (type == cNetRecordItemState::kTypeSix) {
        // This type's word is stored whole, with no limit on its top byte.
        item->mNetWord = value;
        item->mbHitFall = 1;
        return true;
      }
      if (value >> 24) return false;
      // A non-null item implies a non-null entry, so the owner can be read here without another
      // test.
      if (u8(value) == cNetRecordItemState::kStateExplode && entry->mOwner != member) return false;
      item->onNetState(u8(value), u8(value >> 8), u8(value >> 16));
      return true;
    }
    default: return false;
  }
}

// ---- The two runs

// What a run leaves: the messages taken and a checksum of the state they wrote.
struct Outcome {
  u32 mTaken = 0;
  u64 mState = 0;
  // Compares both members, so equal counts with different states still differ.
  bool operator==(const Outcome&) const = default;
};

// Sums the exact bit pattern, with no rounding or tolerance: even 0.0 and -0.0 differ.
u64 bitsOf(f32 v) {
  u32 bits;
  std::memcpy(&bits, &v, 4);
  return bits;
}

// Gives both runs the same start. Each field that stateSum adds is set here; one added there needs
// a reset here too, or the second run could begin with the first one's values.
void resetUnits() {
  for (auto& o : gEngine->mObjects) {
    o->mPos = ZeVector3(0, 0, 0);
    o->setAngle(ZeVector3(0, 0, 0));
    o->mPlayerMask = 0, o->mNetPlayerBits = 0, o->mLife = o->mLifeMax = 100;
    for (u32& w : o->mShared) w = 0;
  }
  for (auto& i : gEngine->mItems) {
    i->mPos = ZeVector3(0, 0, 0);
    i->mVelocity = ZeVector3(0, 0, 0);
    i->mNetWord = 0, i->mStateWord = 0, i->mbHitFall = 0, i->mbDeadFlag = 0;
  }
}

// The multiplications make the sum depend on the order of units and words, and unsigned overflow
// simply wraps. The lives go through u16 so a negative one adds no sign bits: -1 adds 65535. Only
// fields summed here are compared between the sides.
u64 stateSum() {
  u64 sum = 0;
  for (auto& o : gEngine->mObjects) {
    sum = sum * 31 + bitsOf(o->mPos.x) + bitsOf(o->mPos.z) + bitsOf(o->getAngleY()) + o->mPlayerMask +
          o->mNetPlayerBits + u64(u16(o->mLife)) + u64(u16(o->mLifeMax));
    for (u32 w : o->mShared) sum = sum * 7 + w;
  }
  for (auto& i : gEngine->mItems)
    sum = sum * 31 + bitsOf(i->mPos.x) + bitsOf(i->mPos.y) + bitsOf(i->mVelocity.z) + i->mNetWord + i->mStateWord +
          i->mbHitFall + i->mbDeadFlag;
  return sum;
}

template <class Take>
Outcome runAll(Take take) {
  sNoxNetwork& net = *sNoxNetwork::get();
  // The reset and the checksum fall inside the timed call, but they cost both sides the same and
  // cover 128 units against 100,000 messages.
  resetUnits();
  Outcome o;
  for (const Message& m : gMessages) o.mTaken += take(net, m) ? 1 : 0;
  o.mState = stateSum();
  return o;
}

// This and hand have the same signature, so runAll reaches either side through the same kind of
// function pointer.
bool ours(sNoxNetwork& net, const Message& m) { return net.receiveMessage(kPeer, m.mBytes, m.mSize); }
bool hand(sNoxNetwork& net, const Message& m) { return handTake(net, kPeer, m.mBytes, m.mSize); }

void BM_CoopObjectItem(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(runAll(ours).mTaken);
}
BENCHMARK(BM_CoopObjectItem)->Unit(benchmark::kMillisecond);

void BM_CoopObjectItemHand(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(runAll(hand).mTaken);
}
BENCHMARK(BM_CoopObjectItemHand)->Unit(benchmark::kMillisecond);

void BM_CoopObjectItemFrame(benchmark::State& state) { countFrameAllocations(state, gMessages, kFrameMessages, ours); }
BENCHMARK(BM_CoopObjectItemFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gEngine = std::make_unique<Engine>();
  if (!gEngine->ready()) {
    std::fprintf(stderr, "the session, the objects or the items could not be made\n");
    return 1;
  }
  // Needs the engine: the messages carry the work ids its units were given.
  gMessages = recordMessages();
  // Taken before the comparison so that only refusals reported during it count.
  const u32 reportsBefore = cNetRecord::getReportCount();
  const Outcome a = runAll(ours), b = runAll(hand);
  // Every message is one the rules take: a refusal would be a fault here.
  if (!(a == b) || a.mTaken != kMessageNum || cNetRecord::getReportCount() != reportsBefore) {
    const cNetRecord::Refusal last = cNetRecord::getLastReport();
    std::fprintf(stderr, "the layer and the hand-written copy disagree (%u / %u taken, %u refused, the last: %s, %s)\n",
                 a.mTaken, b.mTaken, cNetRecord::getReportCount() - reportsBefore,
                 last.mpRecord ? last.mpRecord : "-", last.mpFault ? last.mpFault : "-");
    return 1;
  }
  std::printf("%u of %u messages taken on both sides\n", a.mTaken, kMessageNum);
  const int result = runBenchmarksWithRatios(
      {{"BM_CoopObjectItem", "BM_CoopObjectItemHand", 0.5,
        "100,000 object and item records through the layer vs a hand-written copy of the same checks and calls"}},
      {{"BM_CoopObjectItemFrame", "allocs_per_frame", 0, "heap allocations per frame of 1,000 object and item records"}});
  // Takes the engine down before main returns instead of leaving it to static destruction.
  gEngine.reset();
  return result;
}
