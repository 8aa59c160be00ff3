// The co-op card door: a door with two card readers beside it, reader 0 for
// player slot 0 and reader 1 for slot 1. A player steps up to its reader and
// swipes; once two have swiped, every player walks through and ends beyond
// the door, player 0's camera in every view while it passes. Opened, the
// door stays in its end state: bit 7 of mPlayerMask keeps that, so a door
// set up again goes straight there. Shared word 0 bits 8 and 9 mark the
// readers taken; an engaged player's two-bit state is its reader.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uObjModel.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class cActionButton;
class cAreaHit;
class uPlayer;

class uOmCoopCardDoor : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopCardDoor)
public:
  static constexpr s32 kActWait = 0, kActOpen = 1, kActClose = 2;
  static constexpr s32 kCodeTake = 0, kCodeCancel = 1, kCodeSwiped = 240, kCodeRefused = 242;
  static constexpr s32 kReaderNum = 2, kSlotNum = 4;
  static constexpr u8 kOpenedBit = 0x80;
  static constexpr u32 kReaderTakenBit = 8;  // + the reader, in shared word 0
  static constexpr s32 kCategoryReader = 33, kCategoryCancel = 2, kModeZone = 1, kModeTest = 2;
  static constexpr s32 kButtonCancel = 257, kCaptionCancel = 57, kCaptionCard = 121, kCaptionOther = 89;
  static constexpr u32 kZoneAngle = 0x03200010, kZonePlain = 0x03000010;
  // The reader lights: stage 308 effects 10 and 11, stage 501 effects 0 and 1.
  static constexpr s32 kLightStageA = 308, kLightStageB = 501;
  static constexpr u32 kPushOutNum = 4;

  class cOmCoopCardDoorAction : public cAction {
    ZE_DTI_DECLARE(cOmCoopCardDoorAction)
  public:
    void start() override;
    uOmCoopCardDoor* getDoor() const;
    u8 mStepNo = 0;
    u8 mbNoMotion = 0;  // the door's motion could not play: it counts as ended
  };
  class cOmCoopCardDoorActWait : public cOmCoopCardDoorAction {
    ZE_DTI_DECLARE(cOmCoopCardDoorActWait)
  public:
    void start() override;
    void move() override;
  };
  class cOmCoopCardDoorActOpen : public cOmCoopCardDoorAction {
    ZE_DTI_DECLARE(cOmCoopCardDoorActOpen)
  public:
    void start() override;
    void move() override;
  };
  class cOmCoopCardDoorActClose : public cOmCoopCardDoorAction {
    ZE_DTI_DECLARE(cOmCoopCardDoorActClose)
  };

  uOmCoopCardDoor();
  ~uOmCoopCardDoor() override;
  uOmCoopCardDoor(const uOmCoopCardDoor&) = delete;
  uOmCoopCardDoor& operator=(const uOmCoopCardDoor&) = delete;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void moveAfter() override {}
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  void onRequest(s32 a, s32 code, s32 c) override;
  void onNetEvent(s32 a, s32 code, s32 c) override;
  bool getOmFlag() const override { return (mPlayerMask & kOpenedBit) != 0; }

  // What init does after loading its files: the table, action 0, the
  // readers, the reader light, and the end state or the opening for a door
  // whose state came in opened or engaged.
  void startDoor();
  // The readers' zones and prompts from the door's zone shapes 0 and 1.
  void buildReaders();
  void releasePrompts();
  // The player's point at its reader (phase 0) or beyond the door (phase 1),
  // facing the door's yaw + pi; false for phase 2 on or a slot above 3
  // (slots 2 and 3 take the points of slot & 1).
  bool getReaderPoint(ZeVector3* outPos, ZeVector3* outAngles, s32 slot, s32 phase) const;
  static ZeVector3 getReaderOffset(u32 variant, s32 slot, s32 phase);
  void updateReaderEffect(s32 state);
  rMotionList* getPlayerMotionList() const { return mpMotionList[1]; }
  bool isReaderTaken(s32 reader) const { return reader >= 0 && reader < kReaderNum && (mShared[0] >> (kReaderTakenBit + reader) & 1); }
  void setReaderTaken(s32 reader, bool on);
  s32 getSituationCode() const { return getVariant() == 3 ? 6 : 5; }
  // The prompts' answer and condition.
  static void onCardPrompt(cUnit* owner, s32 slot, s32 reader, s32 code, f32 third);
  static s32 canUseReader(cUnit* owner, s32 slot, s32 code);

  u8 mbCardUsed[kSlotNum] = {};
  cAreaHit* mReaderZone[kReaderNum] = {};
  cActionButton* mReaderPrompt[kReaderNum] = {};
  s32 mReaderEffect = -1;
  u8 mbSleep = 0;
  u8 mSignal = 0;
};

class cOmCoopCardDoorEventPL : public cOmCoopEventPl {
  ZE_DTI_DECLARE(cOmCoopCardDoorEventPL)
public:
  void start() override;
  uOmCoopCardDoor* getDoor() const;
};

class cOmCoopCardDoorEventPL_ActReady : public cOmCoopCardDoorEventPL {
  ZE_DTI_DECLARE(cOmCoopCardDoorEventPL_ActReady)
public:
  static constexpr f32 kCancelDelay = 0.5f, kWalkUpSeconds = 0.1f;
  static constexpr u32 kStatusSwiped = 0x40;
  ~cOmCoopCardDoorEventPL_ActReady() override;
  void start() override;
  s32 eventMove() override;
  void end() override;
  cActionButton* mpCancelPrompt = nullptr;
  cPosHokan mWalkUp;
  f32 mTimer = 0.0f;
  s32 mReader = 0;

private:
  void removeCancel();
};

class cOmCoopCardDoorEventPL_ActOpen : public cOmCoopCardDoorEventPL {
  ZE_DTI_DECLARE(cOmCoopCardDoorEventPL_ActOpen)
public:
  static constexpr s32 kSceneStatePassage = 7;
  static constexpr u32 kMainStatusPassage = 0x200;
  void start() override;
  s32 eventMove() override;
  void end() override;
  u8 mbViewsPushed = 0;
};

class uOm0919 : public uOmCoopCardDoor {
  ZE_DTI_DECLARE(uOm0919)
public:
  static constexpr u32 kKindId = 0x06091900u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 9; }
};
class uOm0918 : public uOmCoopCardDoor {
  ZE_DTI_DECLARE(uOm0918)
public:
  static constexpr u32 kKindId = 0x06091901u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 9; }
};
class uOm0917 : public uOmCoopCardDoor {
  ZE_DTI_DECLARE(uOm0917)
public:
  static constexpr u32 kKindId = 0x06091902u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 9; }
};
class uOm0916 : public uOmCoopCardDoor {
  ZE_DTI_DECLARE(uOm0916)
public:
  static constexpr u32 kKindId = 0x06091903u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 9; }
};
