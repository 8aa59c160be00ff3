// The argument of a scenario trigger: the object a trigger's task reads. The
// base carries nine general fields that run-time service tasks use as they
// need (each field is typed for the tasks that read it) and the link to the
// trigger that owns it. Data kinds (messages, flags, checkpoints, ...) and
// the link units' deferred start derive from it.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "game/pawn/work/cActionButton.h"

class cResource;
class cScenario;

class cScenarioArg : public ZeObject {
  ZE_DTI_DECLARE(cScenarioArg)
public:
  // A task routine answers one of these; the end routine's result is ignored.
  enum TaskResult : s32 { kTaskContinue = 0, kTaskStop = 1, kTaskFinished = 2 };
  using TaskFunc = s32 (*)(cScenarioArg* arg);
  using EndFunc = s32 (*)(cScenarioArg* arg);

  explicit cScenarioArg(cScenario* owner = nullptr) : mpOwner(owner) {}

  // Slot 5: the prompt this argument offers to a player slot; the base offers none.
  virtual cActionButton* createButton(s32 slot, cScenario* trigger) { return nullptr; }

  // ---- Stage trigger arguments: a plain argument followed by the stage
  // script's own words, on the "Resource" heap, 16-byte aligned and all zero
  // before the constructor runs. `operatorNew` gives the memory for
  // `wordBytes` further bytes (null when the heap refuses);
  // `initForStage` constructs the argument there with no owner (null
  // memory gives null). Deleting the argument gives the memory back.
  static void* operatorNew(u32 wordBytes);
  static cScenarioArg* initForStage(void* memory);
  // The words after a stage argument's base part; null for other arguments.
  virtual void* getStageWords() { return nullptr; }
  virtual u32 getStageWordBytes() const { return 0; }
  // The words as T when the argument holds that many bytes, else null.
  template <class T>
  T* getStageWordsAs() {
    return getStageWordBytes() >= sizeof(T) ? static_cast<T*>(getStageWords()) : nullptr;
  }

  cScenario* getOwner() const { return mpOwner; }
  void setOwner(cScenario* owner) { mpOwner = owner; }
  // The owner exists and is live: the availability test of every prompt an
  // argument makes, so that the prompt goes with its trigger.
  bool isOwnerLive() const;
  // The same test in the form the prompt system calls (the prompt's owner
  // is the argument): 1 while the owner is live, for every slot.
  static s32 isOwnerLiveOf(ZeObject* owner, s32 slot, s32 data);

  // Message hold (a service task of the scripted message order): holds the
  // player of the packed slot (7: the stage's partner character) while the
  // watched window shows the message, then lets it go.
  static s32 runMessageHold(cScenarioArg* arg);
  enum : u32 { kHoldSlotMask = 0xF, kHoldPartner = 7, kHoldSound = 0x20 };
  static constexpr s32 kHoldSoundOn = 700, kHoldSoundOff = 701;

  // Service tasks kept with the scenario system (sScenario's add operations).
  // Count the delay down by 30 times the frame's delta time, then play by
  // the mode and answer 2 (other modes play nothing).
  static s32 runDelayedSe(cScenarioArg* arg);
  static s32 runDelayedStream(cScenarioArg* arg);

  // The general fields. Message hold: step, packed slot and sound flag
  // (slot in the low 4 bits, 7 the stage's partner; 0x20 plays the hold
  // sounds), watched window (-1 windows 0 and 1). Delayed sounds: mode (0
  // plain, 1 at mPos, 2 on a joint of mUnit), request, joint, delay (frames
  // at 30 a second) and position.
  u32 mStep = 0;
  u32 mHold = 0;
  s32 mWindow = 0;
  u32 mMode = 0;
  s32 mRequest = 0;
  s32 mJoint = 0;
  f32 mDelay = 0.0f;
  ZeVector3 mPos{0, 0, 0};  // three of the nine fields
  // Kept across frames, so held weakly: a unit that dies in the meantime is
  // seen as gone, never touched.
  cUnitHandle mUnit;
  cResource* mpSeOwner = nullptr;  // the sound owner of a delayed sound (a stage resource)

protected:
  // The prompt of a prompting kind for a player slot: none without the
  // trigger's zone or Param; else a request owned by this argument that the
  // zone's players may answer while the trigger is live.
  cActionButton* enterPrompt(s32 slot, cScenario* trigger, s32 priority, s32 buttonWord,
                             cActionButton::ObjectCallback callback, s32 callbackData, s32 testData);

private:
  cScenario* mpOwner = nullptr;
};
