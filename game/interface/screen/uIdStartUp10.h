// The 3-D models of the start-up scene: the top menu whose six entries are
// parts of a model (uIdStartUp11), the cursor that hangs on the selected entry
// (uIdStartUp12), the logo (uIdStartUp13) and the title plate shown while the
// campaign is chosen (uIdStartUp14). The scene (uIdTopMenu00) makes, signals
// and kills them; the menu model also places page 0's mouse rectangles.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "render/model/uModel.h"
#include "resource/cResource.h"

class rModel;
class rMotionList;
struct ZeRect;

// A model unit with a material-group setter and a load hook that init runs.
class uIdStartUp10 : public uModel {
  ZE_DTI_DECLARE(uIdStartUp10)
public:
  // Motion attribute of a motion that plays once and holds its last frame.
  static constexpr u32 kMotionOnce = 0x0004;
  static constexpr f32 kMotionBlend = 10.0f;

  uIdStartUp10() = default;
  void init() override;
  // Every material whose group number is `group` takes the value (its
  // transparency) and the colour (its base-map factor).
  void setMaterialGroup(u32 group, const ZeVector4& colour, f32 value);
  // Runs from init once the unit is initialised.
  virtual void loadHook() {}
  // A new reference to a resource that is held or has its file; null when
  // neither (the scene and its models go on without what is missing).
  static cResource* fetchPresent(const ZeDTI* dti, const char* path);
  template <class T>
  static T* fetchAs(const char* path) {
    cResource* found = fetchPresent(&T::DTI, path);
    T* typed = found ? found->castTo<T>() : nullptr;
    if (found && !typed) found->release();
    return typed;
  }

protected:
  // Binds the model, or nothing without one.
  void bindModel(rModel* model);
  // Binds the model of a path, when there is one.
  void loadModel(const char* path);
  // The motion list of a path into list slot 0 (none when missing).
  void loadMotionList(const char* path);
  void startMotion(s32 motion, bool loop) { setMotionLayer0(u32(motion), kMotionBlend, 0, 1.0f, loop ? 0 : kMotionOnce); }

public:
  u8 mRoutine = 0;
  u8 mChosen = 0;
  u8 mStop = 0;
  u8 mLeave = 0;
};

// The menu model: one model per language, entry i is material group i + 1 and
// its glow group i + 10.
class uIdStartUp11 : public uIdStartUp10 {
  ZE_DTI_DECLARE(uIdStartUp11)
public:
  static constexpr s32 kLanguageNum = 9;
  static constexpr s32 kEntryNum = 6;
  static constexpr u32 kIdMap = 4;
  static constexpr u8 kNoJoint = 255;
  static constexpr f32 kHoldSeconds = 0.25f;
  // Motions of the menu list: idle + entry, change + entry, leave, chosen pose, return.
  static constexpr s32 kMotionIdle = 5, kMotionChange = 48, kMotionLeave = 11, kMotionChosen = 17, kMotionReturn = 64;
  // Signal bits of the scene.
  static constexpr u8 kSignalChosen = 1, kSignalLeave = 2;

  uIdStartUp11() = default;
  ~uIdStartUp11() override;
  void init() override;
  void move() override;
  void loadHook() override;

  // Signals from the scene: 1 chosen, 2 leave.
  void signal(u8 flags);

  // The page-0 rectangle of an entry for a point on screen: the layout-space
  // corner of the projected point for a viewport of width x height; false for
  // an empty viewport.
  static bool toLayoutRect(f32 ndcX, f32 ndcY, f32 width, f32 height, ZeRect* out);
  // The glow value of the chosen entry at a blink phase (seconds).
  static f32 glowOf(f32 phase);
  // The joint an entry's rectangle follows: the model's joint numbered as the
  // entry, or kNoJoint when the model has none.
  u8 getEntryJoint(s32 entry) const;
  // Page 0's six rectangles in id map 4 from the entries' joints, through
  // viewport 0's camera; nothing while the viewport is empty.
  void placeHitRects();

  s32 mCursor = 0;
  s32 mShownCursor = 0;
  s32 mPrevCursor = 0;
  u8 mIdle = 0;
  u8 mModelChange = 0;
  f32 mHoldTimer = 0;
  f32 mBlinkPhase = 0;

private:
  void useLanguageModel();
  void stepRoutine();
  void stepInput();
  void stepChosen();
  void paintEntries();

  rModel* mpModels[kLanguageNum] = {};
};

// The cursor model: hangs on the menu model's joint of the selected entry and
// grows into place after every change.
class uIdStartUp12 : public uIdStartUp10 {
  ZE_DTI_DECLARE(uIdStartUp12)
public:
  static constexpr s32 kFirstJoint = 44;
  static constexpr s32 kJointStep = 3;
  static constexpr s32 kMotionStart = 32;

  uIdStartUp12();
  ~uIdStartUp12() override;
  void move() override;
  void loadHook() override;
  // Hidden: not drawn, and back in its start motion.
  virtual void hide();

  // The menu model's joint for a cursor (44 to 59).
  static s32 jointOf(s32 cursor);
  uIdStartUp11* getMenu() const { return mMenu.get(); }
  s32 getEffect() const { return mEffect; }

  cUnitRef<uIdStartUp11> mMenu;
  s32 mCursor = 0;
  s32 mShownCursor = -2;
  f32 mGrowScale = 1.0f;  // x and y scale while the cursor grows into place

private:
  s32 mEffect = -1;
};

// The logo: a model and nothing more.
class uIdStartUp13 : public uIdStartUp10 {
  ZE_DTI_DECLARE(uIdStartUp13)
public:
  void loadHook() override;
};

// The title plate: fades in over 1 s when shown and, once hidden, holds for
// 0.5 s and fades out over 0.5 s.
class uIdStartUp14 : public uIdStartUp10 {
  ZE_DTI_DECLARE(uIdStartUp14)
public:
  static constexpr f32 kFadeInSeconds = 1.0f;
  static constexpr f32 kHoldSeconds = 0.5f;
  static constexpr f32 kFadeOutSeconds = 0.5f;

  void init() override;
  void move() override;
  void loadHook() override;

  u8 mShown = 0;
  f32 mTimer = 0;
  f32 mAlpha = 0;

private:
  void stepRoutine(f32 dt);
};
