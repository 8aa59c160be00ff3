// A set data list played as a generator: instead of stepping the list's
// elements itself, the unit moves along a path of its own (the list's
// second relation block) and, at the rate the list's own emission gives,
// creates child effect set units from the same list, each placed and turned
// at its spawn point. The generator draws nothing; its children draw and
// live on after it ends.
#pragma once

#include "effect/set/uEffectEdit.h"

class uEffectGenerator : public uEffectEdit {
  ZE_DTI_DECLARE(uEffectGenerator)
public:
  // List record fields the generator reads.
  enum : u32 {
    kListAxisCode = 3,
    kListMotionKeys = 51,
    kListFlags = 52,  // u32
    kListSourceFlags = 62,
    kListMotionSeed = 148,  // s32
    kListPathStart = 160,   // three f32
  };
  enum : u32 { kFlagBurstIndex = 0x100, kFlagPathStart = 0x400 };
  // Source flag 0x40: a strip point of a spawner without relation kind
  // becomes the child's own origin.
  static constexpr u8 kSourceChildAtOrigin = 0x40;
  static constexpr u8 kGeneratorKeySlots[8] = {0, 1, 2, 3, 4, 5, 6, 12};

  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void moveAfter() override;
  void draw(cTrans* context) override {}
  // Killed by another (its scheduler at the stage's end, say), the
  // generator takes its live children with it; its own end (its life, its
  // spawner's or a kill number) leaves them running on.
  void kill() override;
  // Ends this generator's children on the line after its own at once (on a
  // held line, as the stage's end holds the effect lines, nothing would
  // reap a killed one).
  void killChildren();
  // The line its children move on: the one after its own, or the last.
  u32 getChildLine() const;
  void resetTimers() override;
  void restart() override;
  // A new child unit of the list at the point; null when none can be made.
  virtual uEffectEdit* createChild(const ZeVector3& position, const ZeVector3* direction, uCoord* model, u32 index);
  // The generator's viewport mask, event mode, DecreaseMode, loop frame,
  // life and time coefficient.
  virtual void copySettingsToChild(uEffectEdit* child);

  // The effect system's creation on a new unit.
  void createWithSetDataList(const ZeVector3* direction, rEffectSetDataList* list, const ZeVector3* position,
                             uCoord* model, u32 jointNo, u32 synchroFlag, s32 groupNo, s32 materialNo,
                             bool decrease);
  // 0 becomes 1; nothing when unchanged.
  void setGeneratorLoopFrame(u32 n);
  u16 getGeneratorLoopFrame() const { return mGeneratorLoopFrame; }
  void setGeneratorLifeFrame(u32 n);
  // The spawner (element 0, from the list record's emission) and the motion
  // element (the list's second relation block); false with a failure bit.
  bool buildGenerator();
  ElementWork* getSpawner() const { return mpElementWork; }

  // The generator's path, once a move; the spawner's step, once a step.
  void moveMotion();
  void spawnStep();

  u16 mGeneratorLoopFrame = 1;
  u16 mGeneratorLoopFrameRest = 1;
  u16 mGeneratorLifeFrame = 0;
  u16 mGeneratorLifeFrameRest = 0;

protected:
  bool buildList() override { return buildGenerator(); }

private:
  void moveSteps();
  bool mbMoving = false;  // within its own move: an end there is its own
  u32 getGeneratorLoopFrameProperty() const { return mGeneratorLoopFrame; }
  u32 getGeneratorLifeFrameProperty() const { return mGeneratorLifeFrame; }
};
