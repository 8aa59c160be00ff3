// The camera system: the game's view cameras. It is the engine camera system
// with the game's view rules on top: the engine part owns the eight viewports,
// their cameras and their drawing; this part decides which viewports are
// shown, where on the screen and which camera each one shows (the view
// layouts, sNoxCameraLayout.cpp), and lets events and fallen players take
// the views over and give them back (the camera stack, the focus player and
// the camera-bound screen units, sNoxCameraStack.cpp).
#pragma once

#include "core/math/ZeRect.h"
#include "render/camera/sCamera.h"

class uCamera;
class uCameraCtrl;
class uCinemaScope;
class uColorCorrectFilter;
class uPlayer;

class sNoxCamera : public sCamera {
  ZE_DTI_DECLARE(sNoxCamera)
public:
  sNoxCamera();
  ~sNoxCamera() override;
  static sNoxCamera* get() { return spInstance; }
  // "mDelayFrame", the view-fade sets, the engine camera system's
  // properties, then the layout switches and the stack top.
  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;  // slot 5
  void move() override;     // slot 6
  // The last slot: ends the screen units this system made.
  virtual void releaseUnits();

  // The eight game views are the engine's eight viewports; views 0 to 3
  // carry a player key.
  static constexpr u32 kViewNum = kViewportNum;
  static constexpr u32 kKeyNum = 4;

  // ---- View fade ("ViewDonwParam"): the pawns' per-view fade progress
  // maps onto six values (TR, LM, LO, SH, SSH, AR) through these sets.
  struct ViewDownRange {
    f32 mInStart;   // start progress ("mViewDownst_..r")
    f32 mInEnd;     // end progress ("mViewDownend_..r")
    f32 mOutStart;  // start value ("mViewDownst_..")
    f32 mOutEnd;    // end value ("mViewDownend_..")
  };
  static constexpr u32 kViewDownValueNum = 6;
  // The down sets, then the up sets, as a camera system starts with them;
  // also what pawns use while no camera system is up.
  static constexpr ViewDownRange kDefaultViewDown[kViewDownValueNum] = {
      {0.3f, 0.7f, 1, 0}, {0.1f, 0.7f, 1, 1}, {0, 0.3f, 0, 1},
      {0.3f, 0.4f, 1, 0}, {0, 0.3f, 1, 1},    {0.1f, 0.3f, 1, 0},
  };
  static constexpr ViewDownRange kDefaultViewUp[kViewDownValueNum] = {
      {0, 0.4f, 0, 1},       {0.1f, 0.7f, 1, 1}, {0.4f, 1, 1, 0},
      {0.4f, 0.401f, 0, 1}, {0.7f, 1, 1, 1},    {0.1f, 0.7f, 0, 1},
  };
  f32 mViewADownSpd = 0.1f;
  f32 mViewAUpSpd = 0.1f;
  ViewDownRange mViewDown[kViewDownValueNum];
  ViewDownRange mViewUp[kViewDownValueNum];

  // ---- Viewports.
  // Every layout starts from this set-up: all eight viewports without a
  // camera, the default clear colour and fog values; viewport 0 the main
  // screen view, viewports 6 and 7 the two screen passes around it.
  void resetViewports();
  // View i shows the own camera of the player that per-view word i names
  // (a word naming no player leaves the camera null and the attribute as it
  // is), in viewport mode m.
  void setViewPlayerCamera(u32 view, u8 mode);
  void setViewRegion(u32 view, const ZeRect& region);
  // Gives viewport n the camera and shows it (bit 0 of its attribute) or
  // hides it. Viewport numbers 8 and above are ignored.
  void setView(u32 n, uCamera* camera, bool active);
  // The camera unit of viewport n, or null; read under the system lock, also
  // through a const camera system.
  using sCamera::getViewportCamera;
  uCamera* getViewportCamera(u32 n) const;

  // ---- View queries.
  // The viewports that are shown: those with a camera and bit 0 of their
  // attribute set.
  u32 countActiveViews() const;
  // The index of the n-th shown viewport (n from 0), or kViewNum when there
  // is no n-th one.
  s32 findActiveView(u32 n) const;
  // The first of views 0 to 3 keyed to `key` (-1 included), -1 when none;
  // and the mask of all of them.
  s32 getViewOfPlayer(s32 key) const {
    for (u32 i = 0; i < kKeyNum; ++i)
      if (mViewKey[i] == key) return s32(i);
    return -1;
  }
  u32 getViewMaskOfPlayer(s32 key) const;
  // The message layout of a view by the session's scene state: state 1
  // gives view + 1, state 2 view + 3, any other 0.
  static s32 getViewNoForPlayer(s32 view);
  // Whether the view of `key` shows that player's own camera.
  bool isOwnCameraShown(s32 key) const;
  // Whether viewport `view` shows the own camera of a player other than
  // `player` (false for view -1).
  bool isOtherPlayersCameraShown(const uPlayer* player, s32 view) const;
  // Viewport 7 is active and shown (or draws into a render target).
  bool isView7Shown() const;
  // The view lock is viewport 7's active byte.
  void setViewLock(bool on) { mViewport[7].mActive = on; }
  bool isViewLocked() const { return mViewport[7].mActive; }
  // The first-person state of each view's camera (1 while it looks from the
  // player's eyes, so the player's own model must not show in it).
  s32 getFirstPersonState(u32 view) const { return view < kViewNum ? mFirstPersonState[view] : 0; }
  // Each move: 1 for a player view whose play camera shows its weapon camera.
  void updateFirstPersonStates();
  s32 mFirstPersonState[kViewNum] = {};

  // ---- View layout (sNoxCameraLayout.cpp).
  // Stores the request unless a watch layout holds the views; force stores
  // it in any case. The session's scene-state changes call it with (1, 1).
  void setLayoutRequest(u32 value, bool force);
  // The layout machine: the first call after a change arms it (bit 0x20000
  // of the main status word), the next one lays the views out.
  void updateViewLayout();
  // Back to the default layout (or the watch layout); nothing while the
  // focus holds the views.
  void resetViewLayout();
  void applyWatchLayout();
  // The largest rectangle of the design's aspect centred in the source.
  void computeScreenArea(const ZeRect& source, const ZeRect& design);
  // The back buffer's screen area against 1280 x 720, then scale mode 0.
  void resetScreenArea();
  void scheduleScaleMode(s32 mode) {
    mScaleModePending = 1;
    mScaleModeValue = mode;
  }
  void stepScaleMode();
  // Design-space (1280 x 720) rectangle scaled to the screen area's size;
  // the area's own origin is not added.
  ZeRect scaleDesignRect(s32 left, s32 top, s32 right, s32 bottom) const;
  // The 2.35:1 band of layout 7 on a back buffer of w x h; false (the band
  // unchanged) for an empty back buffer.
  static bool computeCinemaBand(s32 w, s32 h, ZeRect* out);
  // The views' keys back to none and the counters cleared.
  void resetViews();

  static constexpr u32 kStatusLayout = 0x20000;  // main status: a layout change runs
  static constexpr u32 kStatusFocus = 0x200;     // main status: the views follow the focus player
  static constexpr u32 kStopFocus = 0x8000;      // event stop level while the focus holds
  // Attributes that resetViewports gives the main view and the two screen
  // passes, and that a player's view gets.
  static constexpr u32 kMainViewAttr = 0x80017;
  static constexpr u32 kView6Attr = 0xc0003;
  static constexpr u32 kView7Attr = 0x40001;
  static constexpr s32 kDesignWidth = 1280;
  static constexpr s32 kDesignHeight = 720;

  s32 mSeenSceneState = 0;
  s32 mViewCount = 1;
  s32 mViewList[kKeyNum] = {0, 1, 2, 3};
  s32 mViewKey[kKeyNum] = {-1, -1, -1, -1};
  s32 mSplitKind[kKeyNum] = {};
  s32 mLayoutStep = 0;
  u32 mChangeViewport = 0;
  bool getChangeViewportProperty() const { return mChangeViewport != 0; }
  void setChangeViewportProperty(bool on) { mChangeViewport = on ? 1 : 0; }
  u32 mWatchCamera = 0;
  s32 mScaleModePending = 0;
  s32 mScaleModeValue = 0;
  u32 mDelayFrame = 0;
  s32 mScaleModeCount = 0;
  ZeRect mScreenArea;
  // Set by the play camera controller while it gives views back itself: a
  // pop then leaves the layout to it.
  u8 mbLayoutHold = 0;

  // ---- What the play cameras tell the views. A cut of a camera marks every
  // view showing it as cut (its history starts again at this frame; the view
  // keeps the mark until the next cut test reads it).
  void notifyCut(const uCamera* camera);
  bool takeViewCut(u32 n) {
    if (n >= kViewNum || !mbViewCut[n]) return false;
    mbViewCut[n] = 0;
    return true;
  }
  u8 mbViewCut[kViewNum] = {};
  u32 mCutCount[kViewNum] = {};

  // ---- Camera stack and all-view cameras (sNoxCameraStack.cpp). A push
  // saves the scene state and the eight viewport cameras on the first two
  // levels (deeper pushes only count); a pop puts the saved level back, or,
  // with nothing pushed, resets the layout.
  static constexpr s32 kSavedLevelNum = 2;
  void pushViewState();
  void popViewState();
  s32 getCamStack() const { return mCamStack; }
  // One camera in every view whose camera is alive.
  void setCameraForAllViews(uCamera* camera);
  void setCinemaLayout(bool on);
  void pushAndSetCamera(uCamera* camera, bool cinema);
  // Shows player n's own camera in every view; 0 when it has none.
  s32 pushAndShowPlayer(s32 n);
  s32 mCamStack = -1;

  // ---- The focus player: when a player falls, the views turn to it.
  void setFocusPlayer(s32 n);
  void endCameraEvent();
  bool mFocusActive = false;
  s32 mFocusPlayer = -1;

  // ---- List cameras and controllers.
  // Starts entry n of the stage camera list on a live controller, under the
  // lock and after the pending view cameras are flushed.
  void startListCamera(uCameraCtrl* controller, s32 n);
  void queryController(uCameraCtrl* controller);
  void resetControllers();

  // ---- Temporary view cameras that a player lends to its view, shown
  // through the colour filter, and put back later.
  void setTempViewCamera(u32 view, uCamera* camera);
  void flushPendingCameras();
  void checkTempCameras();

  // ---- Screen units.
  static constexpr u32 kColorFilterLine = 4;
  static constexpr u32 kCinemaScopeLine = 30;
  static constexpr u32 kColorFilterPriority = 510000;
  void ensureColorFilter();
  void killHeldCamera();
  uColorCorrectFilter* getColorFilter() const;
  uCinemaScope* getCinemaScope() const;
  void suppressMotionBlurForCamera(const uCamera* camera);
  void suppressMotionBlur(u32 bits);
  void restoreMotionBlur();
  u32 mBlurSuppressBits = 0;
  bool mBlurWait = false;

private:
  bool isViewShown(u32 n) const;
  bool isOwnCameraOf(u32 viewport, s32 player) const;
  bool hasLayoutChange() const;
  void layOutViews(s32 state);
  void clearStack();
  void setLayoutScene(s32 state);
  void makeCinemaScope();
  void forgetDeadCinemaScope();
  static sNoxCamera* spInstance;
  struct SavedViews {
    s32 mSceneState = 0;
    cUnitRef<uCamera> mpCamera[kViewNum];
  };
  SavedViews mCamStackRec[kSavedLevelNum];
  cUnitRef<cUnit> mColorFilter;
  cUnitRef<cUnit> mCinemaScope;
  cUnitRef<uCamera> mSavedCamera[kViewNum];
  cUnitRef<uCamera> mTempCamera[kViewNum];
};
