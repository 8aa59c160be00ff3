// The camera system: the game's view cameras. It is the engine camera system
// with the game's view rules on top: the engine part owns the eight viewports,
// their cameras and their drawing; this part decides which viewports are
// shown and which camera each one shows, and keeps the camera stack of the
// events. The view layouts and the camera-bound screen units are not here yet.
#pragma once

#include "render/camera/sCamera.h"

class uCamera;

class sNoxCamera : public sCamera {
  ZE_DTI_DECLARE(sNoxCamera)
public:
  sNoxCamera();
  ~sNoxCamera() override;
  static sNoxCamera* get() { return spInstance; }
  // The engine camera system's properties, then the pawn fade tuning.
  void registerProperties(ZePropertyList* list) override;

  // ---- Pawn fade tuning: the speeds of the timed fade, and for each of the
  // six view values (TR, LM, LO, SH, SSH, AR) the input range of 1 - factor
  // and the output range it maps onto.
  struct ViewDownRange {
    f32 mInStart;   // "mViewDownst_..r"
    f32 mInEnd;     // "mViewDownend_..r"
    f32 mOutStart;  // "mViewDownst_.."
    f32 mOutEnd;    // "mViewDownend_.."
  };
  static constexpr u32 kViewDownValueNum = 6;
  f32 mViewADownSpd = 0.1f;
  f32 mViewAUpSpd = 0.1f;
  // The tuning a camera system starts with; also what pawns use while no
  // camera system is up (a camera system must not be built for that: its
  // construction takes over the camera system instance).
  static constexpr ViewDownRange kDefaultViewDown[kViewDownValueNum] = {
      {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 0, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0},
  };
  ViewDownRange mViewDown[kViewDownValueNum] = {
      kDefaultViewDown[0], kDefaultViewDown[1], kDefaultViewDown[2],
      kDefaultViewDown[3], kDefaultViewDown[4], kDefaultViewDown[5],
  };
  void cleanup() override;  // slot 5

  // Every layout starts from this viewport set-up: all eight viewports
  // without a camera, on the whole screen, with the default clear colour and
  // fog off; viewport 0 the main screen view, viewports 6 and 7 the two
  // screen passes around it.
  void resetViewports();

  // The eight game views are the engine's eight viewports.
  static constexpr u32 kViewNum = kViewportNum;
  // Gives viewport n the camera and shows it (bit 0 of its attribute) or
  // hides it. Viewport numbers 8 and above are ignored.
  void setView(u32 n, uCamera* camera, bool active);
  // The viewports that are shown: those with a camera and bit 0 of their
  // attribute set.
  u32 countActiveViews() const;
  // The index of the n-th shown viewport (n from 0), or kViewNum when there
  // is no n-th one.
  s32 findActiveView(u32 n) const;
  // The camera unit of viewport n, or null; read under the system lock, also
  // through a const camera system.
  using sCamera::getViewportCamera;
  uCamera* getViewportCamera(u32 n) const;
  // The view that shows player slot n (0-3), -1 when none; and whether that
  // view shows the player's own camera. The camera set-up writes them.
  s32 getViewOfPlayer(s32 slot) const { return slot >= 0 && slot < 4 ? mPlayerView[slot] : -1; }
  bool isOwnCameraShown(s32 slot) const { return slot >= 0 && slot < 4 && mbOwnCameraShown[slot]; }
  // The message layout (preset) of a view by the session's scene state: the
  // first split kind gives view + 1, the second view + 3, any other 0.
  static s32 getViewNoForPlayer(s32 view);
  s32 mPlayerView[4] = {0, 1, 2, 3};
  bool mbOwnCameraShown[4] = {};
  // The first-person state of each view's camera (1 while it looks from the
  // player's eyes, so the player's own model must not show in it). The play
  // camera that sets it is still to come; this form keeps the state.
  s32 getFirstPersonState(u32 view) const { return view < kViewNum ? mFirstPersonState[view] : 0; }
  s32 mFirstPersonState[kViewNum] = {};

  // ---- The camera stack: an event takes the screen and gives it back.
  // A push saves the session's scene state and the eight viewport cameras
  // on the first two levels (deeper pushes only count); a pop puts the
  // saved level back, or, with nothing pushed, resets the view layout. Each
  // pop lays the views out again.
  static constexpr s32 kSavedLevelNum = 2;

  // ---- The player the cameras close in on (a dying player). The request is
  // kept; the focus flag byte is set once the cameras have taken it.
  void setFocusPlayer(s32 playerNo) {
    mFocusPlayer = playerNo;
    ++mFocusRequests;
  }
  s32 mFocusPlayer = -1;
  u8 mbFocusTaken = 0;
  u32 mFocusRequests = 0;
  void pushViewState();
  void popViewState();
  s32 getCamStack() const { return mCamStack; }
  s32 mCamStack = -1;

  // The view layout from the session's scene state and its per-view
  // players: reset, and the step that lays the views out again when they
  // changed. The layouts are not here yet; the steps are counted.
  // The lock byte: while set, the paired actions leave the views' players alone.
  u8 mbViewLock = 0;
  void resetViewLayout() { ++mLayoutResetCount; }
  void updateViewLayout() { ++mLayoutUpdateCount; }
  u32 mLayoutResetCount = 0;
  u32 mLayoutUpdateCount = 0;
  // Pending camera assignments move into the views; a view turns toward a
  // downed player. The cameras do the work; both are journaled.
  void flushPendingCameras() { ++mFlushCount; }
  void turnViewToward(s32 view, s32 playerNo) {
    mTurnedView = view;
    mTurnedToward = playerNo;
    ++mTurnCount;
  }
  u32 mFlushCount = 0, mTurnCount = 0;
  s32 mTurnedView = -1, mTurnedToward = -1;

  // Attributes that resetViewports gives the main view and the two screen
  // passes.
  static constexpr u32 kMainViewAttr = 0x80017;
  static constexpr u32 kView6Attr = 0xc0003;
  static constexpr u32 kView7Attr = 0x40001;

private:
  bool isViewShown(u32 n) const;
  static sNoxCamera* spInstance;
  struct SavedViews {
    s32 mSceneState = 0;
    cUnitRef<uCamera> mpCamera[kViewNum];
  };
  SavedViews mSaved[kSavedLevelNum];
};
