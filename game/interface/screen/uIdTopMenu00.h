// The 3-D scene behind every start-up menu page: a camera that flies between
// fixed views when a page hands over its (page, next page) pair, a light
// schedule, a camera effect, the four menu models, and rows of random capital
// letters that morph from the old page's menu outline to the new one's
// (uIdTopMenu00Letters.cpp). The start-up controller makes it once and lends
// it to each page; it waits for the camera before making the next page.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/interface/base/uIdBase.h"
#include "resource/cResourceRef.h"

class uEfCam;
class uIdStartUp11;
class uIdStartUp12;
class uIdStartUp13;
class uIdStartUp14;
class uMotionCamera;
class uScheduler;

class uIdTopMenu00 : public uIdBase {
  ZE_DTI_DECLARE(uIdTopMenu00)
public:
  // The controller makes the next page once the camera has this many frames or fewer left.
  static constexpr f32 kCameraWaitFrames = 18.0f;
  static constexpr f32 kConvergence = 311.0f;
  static constexpr f32 kConvergenceDefault = 32.0f;
  static constexpr s32 kNoMotion = -1;
  // Letter transition.
  static constexpr s32 kKeyNum = 35;
  static constexpr s32 kRowNum = 8;
  static constexpr s32 kColumnNum = 75;
  static constexpr s32 kCentreColumn = 37;
  static constexpr s32 kEaseNum = 64;
  static constexpr s32 kLetterSize = 30;
  static constexpr s32 kLetterLayer = 98;
  static constexpr f32 kLetterAlpha = 65.0f;

  // A segment of a letter row: start column and length; column 0 is none.
  struct Segment {
    s8 column = 0;
    s8 length = 0;
  };
  // A row's segments: [slot: old page, new page][segment], and its letters
  // (0 where the column is empty).
  struct LetterRow {
    Segment seg[2][2];
    char letter[kColumnNum] = {};
  };
  // The letters' easing: a bell of 64 densities and its running sums.
  struct Easing {
    f32 density[kEaseNum] = {};
    f32 sum[kEaseNum] = {};
    f32 total = 0;
    void build();
    // 0 before the start (or for no span), `range` from the span on.
    f32 ease(f32 t, f32 span, f32 range) const;
  };

  uIdTopMenu00();
  ~uIdTopMenu00() override;
  void init() override;
  void move() override;

  // ---- What pages and the controller ask of the scene.
  // A pair the table knows starts its camera motion (when it has one) and the
  // letter transition; an unknown pair changes nothing.
  void setCameraByKey(s32 from, s32 to);
  bool hasCameraMoved() const;
  void setTopCursor(s32 cursor);
  void signalTopModel(u8 flags);
  void stopScene();
  void setModelsActive(bool on);
  void reloadMenuModel();

  // ---- Tables.
  // The camera motion of a pair (kNoMotion: keep the camera); false for a pair the table lacks.
  static bool findCamera(s32 from, s32 to, s32* motion);
  // The first view for a start-up kind and the cursor the menu models start
  // on (left alone when the kind names none).
  static s32 getFirstMotion(s32 kind, s32* cursor);
  // A key's letter outline with the additions of the player's state; false
  // for a key without one.
  static bool getKeyLayout(s32 key, u8 unlock, bool cleared, Segment out[kRowNum][2]);

  // ---- Letters (uIdTopMenu00Letters.cpp).
  // Marks a row's columns for the letter time (letters of unmarked columns are cleared).
  void markRow(LetterRow& row, f32 t, bool marked[kColumnNum]) const;
  // The letters' alpha at the letter time; 0 when nothing is drawn.
  f32 getLetterAlpha() const;
  const LetterRow& getRow(s32 r) const { return mRow[r >= 0 && r < kRowNum ? r : 0]; }
  const Easing& getEasing() const { return mEasing; }

  uMotionCamera* getCamera() const;
  uIdStartUp11* getMenuModel() const;
  uIdStartUp12* getCursorModel() const;
  uIdStartUp13* getLogoModel() const;
  uIdStartUp14* getTitlePlate() const;
  uScheduler* getLightPlayer() const;
  uEfCam* getCameraEffect() const;
  s32 getMoveEffect() const { return mMoveEffect; }

  u8 mCameraRequest = 0;
  s32 mCameraMotion = 0;
  f32 mCameraFrame = 0;
  u8 mMoving = 0;
  s32 mLetterState = 0;
  f32 mLetterTime = 0;

private:
  void makeCamera();
  void makeLightPlayer();
  void makeCameraEffect();
  void makeModels();
  void showFirstView();
  void stepCamera();
  void endMoveEffect();
  void spawnMoveEffect();
  void startLetters(s32 from, s32 to);
  void stepLetters();
  void drawLetters();
  void killHeld(cUnitHandle& held);

  cUnitHandle mCamera;
  cUnitHandle mLightPlayer;
  cUnitHandle mCameraEffect;
  cUnitHandle mMenuModel;
  cUnitHandle mCursorModel;
  cUnitHandle mTitlePlate;
  cUnitHandle mLogoModel;
  cResourceRef mMoveEffectList;
  s32 mMoveEffect = -1;
  LetterRow mRow[kRowNum];
  Easing mEasing;
};
