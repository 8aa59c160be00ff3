// Scheduler units: play one scheduler timeline frame by frame. Unit, system
// and object tracks bring objects into play; value tracks write keyed values
// into named properties of those objects; a marker track splits the timeline
// into sections that game code jumps between.
#pragma once

#include "core/object/ZeProperty.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class rScheduler;

class uScheduler : public cUnit {
  ZE_DTI_DECLARE(uScheduler)
public:
  static constexpr u32 kNoMarker = 0xFFFFFFFFu;

  uScheduler();
  ~uScheduler() override;

  void registerProperties(ZePropertyList* list) override;
  void move() override;
  // Also kills the units of the unit tracks (unless the fix bit is set).
  void kill() override;

  rScheduler* getScheduler() const { return mpScheduler; }
  // Takes a reference to a new scheduler, releases the old one; always
  // restarts at frame 0 and rebuilds the bindings (killing the track units).
  void setScheduler(rScheduler* scheduler);
  u32 getFrame() const;
  void setFrame(u32 frame);
  f32 getFrameF() const { return mFrame; }
  void setFrameF(f32 frame) { mFrame = frame; }
  // A change forces the next move to apply the frame again.
  void setPause(bool on);
  u32 getFrameNum() const;
  // Times the frame went back to 0 at the end since the scheduler was bound:
  // a wait for the last frames of a looping timeline sees that it passed
  // them, where a long step (several frames on a slow machine) can step
  // over them and wrap within one move.
  u32 getWrapCount() const { return mWrapCount; }

  // Unit tracks, in track order.
  u32 getTrackNum() const { return mUnitNum; }
  cUnit* getUnit(u32 n) const;
  void setUnit(cUnit* unit, u32 n);  // no reference or kill: the track just follows another unit
  void ignoreUnitNum(u32) {}         // the unit list's length is the unit track count
  // Index among the unit tracks of the first one whose class is `dti` or
  // derives from it and whose name is `name`; -1 when none.
  s32 findTrack(const ZeDTI* dti, const char* name) const;

  u32 getMarkerNo() const;
  void setMarkerNo(u32 n);
  f32 getMarkerFrame() const;
  void setMarkerFrame(f32 x);

  void applyFrame(bool evaluate);

  // Bindings, one per track of the scheduler.
  u32 getBindingNum() const { return mBindingNum; }
  // False once the binding's track has been given up for good.
  bool isBindingEnabled(u32 track) const;
  ZeObject* getBoundObject(u32 track) const;

  u32 mBindingNum = 0;
  f32 mFrame = 0;
  f32 mLastFrame = -1;  // -1: the next move applies whatever the frame
  f32 mSpeed = 1;
  bool mPause = true;
  bool mLoop = true;
  bool mFloorFrame = false;
  bool mMarkerAdjust = true;

private:
  struct Binding;
  // The key a value track evaluates at a frame.
  struct KeyPoint {
    u32 mKey;
    u32 mFrame;
    u32 mMode;
    s32 mN;
    f32 mT;
    bool mbNext;
  };

  void releaseBindings();
  void rebuildBindings();
  void bindUnit(Binding& b);
  void bindSystem(Binding& b);
  bool bindProperty(Binding& b, ZeObject* owner);
  void evaluateTrack(Binding& b, s32 n, f32 f, f32 g);
  void writeValue(Binding& b, const KeyPoint& key);
  void writeObject(Binding& b, ZeObject* object, bool counted);
  u32 findMarkerKey() const;  // current marker key; the marker track has keys

  u32 mWrapCount = 0;

  Binding* mpBindings = nullptr;
  ZeProperty* mpProperties = nullptr;  // one per binding
  Binding** mpUnitTable = nullptr;
  u32 mUnitNum = 0;
  rScheduler* mpScheduler = nullptr;
  u32 mStamp = 0;  // advanced by every applyFrame
  const u8* mpImage = nullptr;  // the scheduler's image the bindings were built on
};
