// The small objects the common humanoid enemy carries on one of its joints:
// the neck stump and the loose head piece of a head explosion, and the
// torch-like effect object. They never move by themselves: the wearer moves
// them with its own frame movement and kills them from its destroy hook.
// The helmets of the same family are in uOm120a.h.
#pragma once

#include "game/object/uObjModel.h"

class uCharacter;

class uOmChildEm10 : public uObjModel {
  ZE_DTI_DECLARE(uOmChildEm10)
public:
  uOmChildEm10() = default;
  // The one wait row every carried object has.
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 1; }
  // The object base's two distances: the cull sphere and the shown distance.
  f32 getCullRadius() override { return 200.0f; }
  f32 getCameraDist() override { return 0.0f; }
  // The model takes the view fade of a live character parent before it
  // answers the object base's light group, so it fades with the body it sits on.
  bool getLightGroupAt(s32 view, u32& group) override;
  // uObjModel's frame: begin, then the model's update.
  void move() override;
  // The class's resource rows loaded after the object base's init.
  void init() override;
  // The parent as a character, null when it is gone or no character.
  uCharacter* getParentCharacter() const;
};

// The neck stump: fades with the wearer's view fade.
class uOm1202 : public uOmChildEm10 {
  ZE_DTI_DECLARE(uOm1202)
public:
  static constexpr u32 kKindId = 0x06120200;
  uOm1202() = default;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  void move() override;
};

// The loose head piece: its motions end in the next one, or in asking the
// wearer to kill it; motion events 25 then 24 spark an effect on the wearer.
class uOm1203 : public uOmChildEm10 {
  ZE_DTI_DECLARE(uOm1203)
public:
  static constexpr u32 kKindId = 0x06120300;
  static constexpr u32 kEventArm = 25, kEventSpark = 24;
  static constexpr s32 kSparkJoint = 61;
  uOm1203() = default;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  void init() override;
  void frameBegin() override;
  // What the end of layer 0's motion leads to.
  void onMotionEnd();

  u8 mbEffectKey = 0;  // event 25 came; the next event 24 sparks
};

// The torch-like object: one effect on itself for as long as it lives.
class uOm1206 : public uOmChildEm10 {
  ZE_DTI_DECLARE(uOm1206)
public:
  static constexpr u32 kKindId = 0x06120600;
  uOm1206() = default;
  ~uOm1206() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  void init() override;

  s32 mEffect = 0;  // 0: none
};
