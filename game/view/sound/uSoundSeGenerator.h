// The stage's sound generator: turns the sound layout ("seg") into sound.
// Trigger areas play a sound effect or a stream, switch the curve set or
// mark a reverb zone when player 0 enters them; generator groups keep one
// sound at the point of their shapes nearest to the players; shutout walls
// lower the volume of a sound heard through them. The stage embeds one and
// steps it each frame; the game sound system asks it for shutouts and the
// reverb number.
#pragma once

#include <memory>

#include "core/math/ZeVector.h"
#include "game/flow/script/resource/rSoundSeGenerator.h"
#include "core/unit/cUnit.h"
#include "resource/cResourceRef.h"

class uSoundSeGenerator : public cUnit {
  ZE_DTI_DECLARE(uSoundSeGenerator)
public:
  // "SHAPE" values.
  static constexpr u32 kShapePrism = 1, kShapeSphere = 2, kShapeQuad = 3;
  // "CHECK" bits.
  static constexpr u32 kCheckGenerator = 0x1, kCheckNoTrigger = 0x2, kCheckAngle = 0x4, kCheckRearm = 0x10,
                       kCheckOnce = 0x20, kCheckKeepCurve = 0x40, kCheckKeyed = 0x100, kCheckArmed = 0x40000000,
                       kCheckEnabled = 0x80000000;
  // "SUCCESS" bits.
  static constexpr u32 kSuccessSe = 0x1, kSuccessStream = 0x2, kSuccessCurve = 0x4, kSuccessReverb = 0x8;
  // Distances: an entry's at the start of a frame, and a group's best at the
  // start of its search.
  static constexpr f32 kFarDistance = 50000.0f, kGroupDistance = 99999.0f;
  // The walls applied once per query, at most (further walls on one path are
  // passed over).
  static constexpr u32 kShutoutApplyMax = 64;

  struct EntryState {
    bool mbStarted = false;
    cResource* mpSe = nullptr;
    u32 mSeNo = 0;
    cResource* mpStream = nullptr;
    u32 mStreamNo = 0;
    f32 mDistance = 0.0f;
    ZeVector3 mSoundPos{0, 0, 0};
    s16 mAppliedShutoutId = -1;
    bool mbGroupMember = false;
    u32 mFlags = 0;  // "CHECK" at load; kCheckEnabled and kCheckArmed switch at run time
  };
  // One active player as the generator sees it.
  struct Listener {
    ZeVector3 mPos{0, 0, 0};
    f32 mYaw = 0.0f;
  };

  uSoundSeGenerator();
  ~uSoundSeGenerator() override;
  void move() override;  // slot 6

  // Builds the entry states and groups for a layout; null resets.
  void setGenerator(cResource* generator);
  cResource* getGenerator() const { return mGenerator.get(); }
  // Stops what the generator started, drops the layout and the states.
  virtual void reset();
  // Player 0's position, (0, 0, 0) without an active player 0.
  virtual ZeVector3 getListenerPos();
  // The frame with the players given (null: not active); move reads them
  // from the player manager.
  void step(const Listener* player0, const Listener* player1);
  // Frames stepped with the current layout.
  u32 getStepCount() const { return mStepCount; }

  void setEntriesEnabled(s16 key, bool on);
  // The volume left on the path from a to b (1.0 free) and the last wall's
  // equaliser number; true when any wall applied. Safe to call from several
  // threads at once: the query keeps its scratch on the stack.
  bool computeShutout(f32* volume, s8* eq, const ZeVector3& a, const ZeVector3& b) const;
  // The larger volume of the paths from the source to the active players.
  bool computePlayerShutout(f32* volume, const ZeVector3& source) const;
  // The reverb number of the first reverb zone holding the point; 0 when none.
  s32 findReverb(const ZeVector3& point) const;

  const EntryState* getEntryState(u32 n) const { return n < mEntryNum ? &mpEntryState[n] : nullptr; }
  s32 getGroup(u32 n) const { return n < mEntryNum ? mpGroupList[n] : -1; }
  bool hasSecondPlayer() const { return mHasSecondPlayer; }

  // What the game sound system asks: the shutout between a sound and a
  // listener with the wall's equaliser number (-1 none), the reverb zone of
  // a point, the shutout toward the players, and keyed enables.
  virtual bool getOcclusion(const f32 from[3], const f32 to[3], f32* factor, s32* zone) const;
  virtual s32 getZoneEffectNo(const f32 at[3]) const;
  virtual bool getReferenceOcclusion(const f32 at[3], f32* factor) const;
  virtual s32 trigger(s32 key, s32 on);

private:
  const rSoundSeGenerator* layout() const;
  rSoundSeGenerator::LayoutInfo* info(u32 n) const { return mpInfo[n]; }
  bool checkArea(u32 entry, bool bothPlayers);
  void runSuccess(u32 entry);
  void updateGroups(u32 count);
  void findNearest(u32 entry, const ZeVector3& listener);
  void startOrMove(u32 entry);

  bool mHasSecondPlayer = false;
  ZeVector3 mPlayerPos[2];
  f32 mPlayerYaw[2] = {};
  ZeVector3 mPrevPlayerPos{0, 0, 0};
  bool mHasPlayer0 = false;
  cResourceRef mGenerator;
  std::unique_ptr<EntryState[]> mpEntryState;
  std::unique_ptr<s32[]> mpGroupList;
  // The layout's entries, looked up once per layout (null for a record of
  // another class).
  std::unique_ptr<rSoundSeGenerator::LayoutInfo*[]> mpInfo;
  // The group members from "mShutoutNum" on, by group slot, each slot's in
  // entry order: slot g's are mpMember[mpMemberStart[g]] up to
  // mpMember[mpMemberStart[g + 1]].
  std::unique_ptr<u32[]> mpMember;
  std::unique_ptr<u32[]> mpMemberStart;
  std::unique_ptr<rSoundSeGenerator::BigBoxInfo*[]> mpBox;
  u32 mBoxNum = 0;
  u32 mEntryNum = 0;
  u32 mStepCount = 0;
  // The group update's working point and distance.
  ZeVector3 mWorkPos{0, 0, 0};
  f32 mWorkDistance = 0.0f;
};
