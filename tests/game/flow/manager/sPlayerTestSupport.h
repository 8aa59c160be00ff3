// Shared by the player-manager tests: two player character classes, a stage
// item unit, a recording stand-in of the systems around the manager, and a
// world with the unit manager, the information manager and the session.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/online/Online.h"

// Character 0x0071 costume 0 and character 0x0072 costume 1.
class tuPlayerMgrA : public uPlayer {
  ZE_DTI_DECLARE(tuPlayerMgrA)
public:
  tuPlayerMgrA() = default;
  // Every player can reach every other one except those marked out of reach.
  bool canReach(uNoxModel* unit, u32 mode) override {
    // The unit asked about carries the flag, not this player, and a null unit counts as out of
    // reach.
    const tuPlayerMgrA* other = unit ? unit->castTo<tuPlayerMgrA>() : nullptr;
    return other && !other->mbUnreachable;
  }
  bool mbUnreachable = false;
};
class tuPlayerMgrB : public tuPlayerMgrA {
  ZE_DTI_DECLARE(tuPlayerMgrB)
public:
  tuPlayerMgrB() = default;
};
class tuPlayerMgrAlert : public cUnit {
  ZE_DTI_DECLARE(tuPlayerMgrAlert)
public:
  tuPlayerMgrAlert() = default;
};
class tuPlayerMgrItem : public uNoxModel {
  ZE_DTI_DECLARE(tuPlayerMgrItem)
public:
  tuPlayerMgrItem() = default;
};

namespace playertest {

// fillRecord() takes such a word apart: the top byte is the kind, the middle 16 bits the id, the
// low byte the variant. 0x01007180 gives kind 1, id 0x71 and variant 0x80.
constexpr u32 kClassA = 0x01007180;
constexpr u32 kClassB = 0x01007281;

// Records what the manager asks of the systems around it.
struct Call {
  // The pointer is stored, not the text, so it has to outlive the record; the port passes string
  // literals.
  const char* mWhat;
  const void* mpWho;
  u32 mId;
  s32 mValue;
};

// Queries answer from fields a test sets beforehand, and requests are appended to mCalls under a
// short name. Item counts go to a map of their own, so count() and find() do not see them.
class RecordingPort : public sPlayer::Port {
public:
  std::map<const uNoxModel*, sPlayer::ItemPart> mParts;
  std::vector<Call> mCalls;
  std::map<const uNoxModel*, s32> mItemCount;
  ZeVector3 mThrowVel{0, 0, 0}, mThrowSpin{0, 0, 0};
  u32 mPrice = 0;
  bool mbWaterPlane = false;
  f32 mWaterPlane = 0.0f;
  // Handles count up from 100, so a later kill can be matched to the effect it ends.
  s32 mNextEffect = 100;
  std::vector<std::unique_ptr<tuPlayerMgrItem>> mCreated;

  // Names are compared by their text. A name that was never recorded gives 0, so a misspelt one
  // looks like a call that did not happen.
  s32 count(const char* what) const {
    s32 n = 0;
    for (const Call& c : mCalls) n += std::string_view(c.mWhat) == what;
    return n;
  }
  // Gives the earliest match, and a null who accepts any subject. The pointer leads into mCalls,
  // so the next recorded call may invalidate it.
  const Call* find(const char* what, const void* who = nullptr) const {
    for (const Call& c : mCalls)
      if (std::string_view(c.mWhat) == what && (!who || c.mpWho == who)) return &c;
    return nullptr;
  }
  void add(const char* what, const void* who, u32 id = 0, s32 value = 0) { mCalls.push_back({what, who, id, value}); }

  // An item without an entry in mParts is refused and leaves out untouched; stageItem() makes the
  // entries.
  bool getItemPart(uNoxModel* item, sPlayer::ItemPart* out) override {
    auto it = mParts.find(item);
    if (it == mParts.end()) return false;
    *out = it->second;
    return true;
  }
  void postNotice(s32 kind, uPlayer* player, uPlayer* other, u32 id, s32 count) override {
    // Any kind other than 0 is recorded as notice6, and the second player is dropped.
    add(kind == 0 ? "notice0" : "notice6", player, id, count);
  }
  void retireItem(uNoxModel* item, bool keep) override { add(keep ? "retireKeep" : "retire", item); }
  void setItemCount(uNoxModel* item, s32 count) override { mItemCount[item] = count; }
  void releaseReservation(uNoxModel* item) override { add("release", item); }
  // Units the item manager lists (the tests' own stand-ins are not items).
  bool isManagedItem(uNoxModel* unit) override { return sItem::get() && sItem::get()->isManaged(unit); }
  void takeUp(uNoxModel* item) override { add("takeUp", item); }
  void showCockpit(uPlayer* player, s32 kind, u32 id, s32 count) override {
    // The kind indexes this table unchecked, so it must lie in 0 to 4; kind 2 is recorded as
    // "received".
    static const char* const kNames[] = {"cockpitOwn", "cockpitPartner", "received", "handed", "cannotHand"};
    add(kNames[kind], player, id, count);
  }
  uNoxModel* createItem(u32 id, uPlayer* player) override {
    // The port keeps ownership. Growing the vector moves the owning pointers but not the units, so
    // addresses handed out earlier stay valid.
    mCreated.push_back(std::make_unique<tuPlayerMgrItem>());
    add("create", mCreated.back().get(), id);
    return mCreated.back().get();
  }
  void startHeld(uNoxModel* item, s32 a, s32 b, u32 id, s32 count) override { add("held", item, id, count); }
  void throwItem(uNoxModel* item, const ZeVector3& vel, const ZeVector3& spin, f32 value) override {
    mThrowVel = vel;
    mThrowSpin = spin;
    add("throw", item);
  }
  void announceItem(uPlayer* player, uNoxModel* item, s32 event, bool created) override {
    (void)created;
    // The item is the recorded subject, not the player, and the event number lands in mValue.
    add("announce", item, 0, event);
  }
  void sendPutMessage(uPlayer* player, s32 slotNo) override { add("put17", player, 0, slotNo); }
  void startReset(uNoxModel* item, s32 a, s32 b, u32 id, s32 count) override { add("reset", item, id, count); }
  u32 getItemPrice(u32 id) override { return mPrice; }
  // Stage line tests: a downward test (100 units straight down) finds the
  // ground at mGroundY; any other stage test finds the wall when one is set.
  bool mbWall = false;
  ZeVector3 mWall{0, 0, 0};
  // The default lies beyond the reach of a downward test from ordinary heights: from y = 0 the
  // test ends at -100, far above -1000, and misses.
  f32 mGroundY = -1000.0f;
  bool lineTest(const ZeVector3& from, const ZeVector3& to, u32 mask, u32 attr, ZeVector3* hit) override {
    // Recorded before the answer is known, so misses are counted too; the mask is in mId and the
    // attribute in mValue.
    add("line", nullptr, mask, s32(attr));
    // The comparison is exact, so a test that leans sideways or has another length is treated as a
    // wall test.
    if (from.x == to.x && from.z == to.z && to.y == from.y - 100.0f) {
      // Both ends count as hits. From y = 50 to -50, a ground at 0 is found and one at -60 is
      // missed.
      if (mGroundY < to.y || mGroundY > from.y) return false;
      *hit = ZeVector3{from.x, mGroundY, from.z};
      return true;
    }
    if (!mbWall) return false;
    *hit = mWall;
    return true;
  }
  // The height is written even when the answer is false, so a caller must go by the return value.
  bool getWaterPlane(f32* height) override {
    *height = mWaterPlane;
    return mbWaterPlane;
  }
  void playSplash(const ZeVector3& pos, s32 effect, s32 sound) override { add("splash", nullptr, u32(effect), sound); }
  s32 spawnMineEffect(const ZeVector3& pos, u32 attr) override {
    // Records the handle about to be returned: the first call records and returns 100 and leaves
    // 101 for the next.
    add("mineEffect", nullptr, attr, mNextEffect);
    return mNextEffect++;
  }
  void killEffect(s32 handle) override { add("killEffect", nullptr, 0, handle); }
  void playMineSound(uPlayer* owner, const ZeVector3& pos, bool underWater) override { add("mineSound", owner); }
};

// Builds the managers anew for each test. The online layer, the environment and the port are
// reached through static functions, so TearDown() has to put them back.
class PlayerWorld : public ::testing::Test {
protected:
  void SetUp() override {
    online::set(&mOnline);
    // Starts from defaults, so nothing set by an earlier test carries over; the pointers are
    // filled in before the information manager is built.
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    sInfoMan::env().mpAlertClass = &tuPlayerMgrAlert::DTI;
    mUnits = std::make_unique<sUnit>();
    mInfo = std::make_unique<sInfoMan>();
    mPlayers = std::make_unique<sPlayer>();
    sPlayer::setPort(&mPort);
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp(): the player manager goes while its port, the
    // information manager and the unit manager still stand.
    mPlayers.reset();
    sPlayer::setPort(nullptr);
    mInfo.reset();
    mUnits.reset();
    // The environment points at mGameSys, which ends with this fixture, so the pointer must not
    // stay behind.
    sInfoMan::env() = sInfoMan::Environment();
    online::set(nullptr);
  }

  // A reference into the live block, good only while mInfo exists; the slot is not checked.
  cPlayerInfo::Header& header(s32 slot) { return mInfo->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive).mHeader[slot]; }
  // Slot n's record: present, of the class's kind id word, with life 1000.
  void fillRecord(s32 slot, u32 classId, s32 life = 1000, s32 lifeMax = 1000) {
    cPlayerInfo::Header& h = header(slot);
    // Clears the whole header first, so filling a slot again leaves nothing of the earlier record.
    h = cPlayerInfo::Header();
    h.mPresent = 1;
    h.mKind = s32(classId >> 24);
    h.mId = s32((classId >> 8) & 0xffff);
    h.mVariant = s32(classId & 0xff);
    h.mLife = life;
    h.mLifeMax = lifeMax;
    // An empty inventory: the record's defaults would take the slots the tests fill.
    cPlayerInfo::PlayerBlock& block = mInfo->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive);
    for (cPlayerInfo::Item& item : block.mItem[slot]) item = cPlayerInfo::Item();
    block.mItemCount[slot] = 0;
  }
  // The control kind and the record are set first, because createPlayerFromInfo() is given just
  // the slot number and has to find the rest there.
  uPlayer* make(s32 slot, s32 control = cGameSys::kControlLocal, u32 classId = kClassA) {
    mGameSys.setControlKind(slot, control);
    fillRecord(slot, classId);
    return mPlayers->createPlayerFromInfo(slot);
  }
  // The fixture owns the unit; its entry in the port's mParts is what makes getItemPart() accept
  // it. The bullet level goes into mLevel[3], the other levels keep their defaults.
  tuPlayerMgrItem* stageItem(u16 id, s32 count, u8 bulletLevel = 0) {
    mItems.push_back(std::make_unique<tuPlayerMgrItem>());
    sPlayer::ItemPart part;
    part.mId = id;
    part.mCount = count;
    part.mLevel[3] = bulletLevel;
    mPort.mParts[mItems.back().get()] = part;
    return mItems.back().get();
  }

  online::ScriptedOnline mOnline;
  cGameSys mGameSys;
  RecordingPort mPort;
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sInfoMan> mInfo;
  std::unique_ptr<sPlayer> mPlayers;
  std::vector<std::unique_ptr<tuPlayerMgrItem>> mItems;
};

}  // namespace playertest
