// The figure viewer of the bonus features: a gallery of 46 collectable
// figures, and for an unlocked one a small 3-D scene of it (its archives
// and schedule, uIdViewer02Scene.cpp) that the player turns, tilts, pans and
// zooms, with a table of the controls and the figure's own music.
#pragma once

#include <string>

#include "core/math/ZeMatrix.h"
#include "core/unit/cUnitHandle.h"
#include "game/interface/hud/uIdMenu.h"
#include "game/pawn/sub/ConstraintJointToJoint.h"
#include "resource/cResourceRef.h"

class cResource;
class uCameraBase;
class uModel;
class uScheduler;

class uIdViewer02 : public uIdMenu {
  ZE_DTI_DECLARE(uIdViewer02)
public:
  static constexpr s32 kFigureNum = 46;
  static constexpr s32 kRowCells = 10;
  static constexpr u32 kModelMax = 32;
  static constexpr u32 kArchiveMax = 16;
  static constexpr u32 kJointLinkNum = 7;
  static constexpr u32 kSavedJointMax = 8;
  static constexpr s32 kHelpRows = 21;
  static constexpr s32 kLoadFrames = 5;
  static constexpr s32 kMusicBase = 100;  // figure n's music is request n + 100
  static constexpr f32 kMusicGuard = 0.1f;
  static constexpr f32 kConvergence = 500.0f;
  static constexpr f32 kConvergenceDefault = 32.0f;
  static constexpr f32 kTiltLimit = 1.0471976f;
  static constexpr f32 kTurnStep = 0.05235988f;
  static constexpr f32 kTiltStep = 0.034906585f;
  static constexpr f32 kPanStep = 3.0f;
  static constexpr f32 kZoomStep = -0.005f;
  static constexpr f32 kDeadZone = 0.3f;
  static constexpr f32 kPanXLimit = 50.0f, kPanYLow = -74.0f, kPanYHigh = 85.0f;
  static constexpr s32 kGalleryMap = 123, kViewMap = 124, kHelpMap = 229;
  static constexpr u32 kLayoutDrawState = 4, kSpriteDefaultDrawState = 13;
  // Windows virtual-key codes of the view's keys.
  enum Key : s32 {
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyA = 65,
    kKeyD = 68,
    kKeyR = 82,
    kKeyS = 83,
    kKeyV = 86,
    kKeyW = 87,
    kKeyF1 = 112,
    kKeyEscape = 27,
  };
  enum Mode : s32 { kModeGallery, kModeView };
  enum Routine : u8 {
    kStart = 0,
    kFadeIn = 1,
    kGallery = 2,
    kExit = 3,
    kView = 10,
    kFadeFull = 90,
    kFadeOut = 91,
    kEnded = 92
  };
  // The configuration keys the viewer forces while it lives, and their values.
  static constexpr const char* kConfigKeys[3] = {"Lighting", "NormalMapping", "Specular"};
  static constexpr const char* kConfigValues[3] = {"HIGH", "ON", "ON"};

  // One row of the control table: drawn at (x + 320, y + 248).
  struct HelpRow {
    bool centred;
    s32 size, x, y, message, alternative;
  };
  static const HelpRow kHelpTable[kHelpRows];
  // The message of help row r under control setting `scheme` (rows 15-19
  // take their alternative under setting 1).
  static s32 helpMessage(s32 row, s32 scheme);

  // Figure n's archive list (comma-separated; row 0 and numbers outside
  // 1-46 are empty).
  static const char* figureRow(s32 n);
  // The archive paths the scene of figure n asks for, in order: each
  // non-empty element of its row, then its own "fig%02d", at most 16.
  static u32 figureArchives(s32 n, std::string (&out)[kArchiveMax]);
  static std::string schedulePath(s32 n);
  // The joints of the third scene model that turn with figure n (17, 27,
  // 31), and their number; null and 0 for the other figures.
  static const u8* turnedJoints(s32 n, u32* count);
  // M x R(a) for each of `count` matrices: R the turn by `a` about the world
  // vertical axis through the origin (row vectors).
  static void turnMatrices(const ZeMatrix* in, u32 count, f32 a, ZeMatrix* out);
  static f32 fovOf(f32 zoom) { return zoom * 70.0f + 6.0f; }

  uIdViewer02();
  ~uIdViewer02() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void draw(cTrans* context) override;
  void kill() override;
  void openHook() override;
  void onClose() override;

  // ---- The figure scene (uIdViewer02Scene.cpp).
  // Makes the schedule player and the view camera and asks for the archives
  // of figure n; the number of archives taken (0 when a unit cannot be made,
  // then nothing is built).
  u32 buildScene(s32 n);
  // One frame of the scene: the load steps, the figure's joints, then the
  // controls and the camera.
  void stepScene();
  // Gives back everything the scene took; safe with nothing built.
  void releaseScene();

  // ---- The view.
  void resetView();
  void placeCamera();
  void runControls();

  bool isUnlocked(s32 cell) const {
    return cell >= 0 && cell < kFigureNum && (mUnlock[cell >> 5] >> (cell & 31) & 1);
  }
  uScheduler* getPlayer() const;
  uCameraBase* getCamera() const;
  uModel* getModel(u32 i) const;
  uModel* getMainModel() const;
  u32 getModelCount() const { return mModelNum; }
  u32 getArchiveCount() const { return mArchiveNum; }
  cResource* getArchive(u32 i) const { return i < mArchiveNum ? mArchive[i].get() : nullptr; }
  u8 getSceneStep() const { return mSceneStep; }
  bool isSceneBuilt() const { return getPlayer() != nullptr; }

  s32 mMode = kModeGallery;
  s32 mListOffset = 0;
  s32 mFigureCount = kFigureNum;
  u32 mUnlock[2] = {};
  u32 mFigNo = 1;
  u8 mSceneReady = 0;
  u8 mHelp = 0;
  u8 mLoading = 0;
  u8 mSceneStep = 0;
  f32 mLoadingFrame = 0;
  f32 mMusicGuardTime = 0;
  s32 mLoadCount = 0;
  ZeVector3 mDefPos, mDefIniPos, mDefOfsPos;
  ZeVector3 mCamPos, mCamAimPos, mTagPos;
  f32 mCamLength = 460.0f;
  f32 mTagLength = 110.0f;
  f32 mZoom = 0.4f;
  f32 mCamAngle = 0.03f;
  f32 mFigDefAngle = 0;
  ZeMatrix mSavedJoint[kSavedJointMax];
  u32 mSavedJointNum = 0;
  u32 mSavedJointMask = 0;  // bit k: the model has joint k of the figure's row
  ConstraintJointToJoint mJointLink[kJointLinkNum];

private:
  void stepGallery();
  void stepView();
  bool musicPressed(u32 trg) const;
  void playMusic();
  void stopMusic();
  void leaveView();
  void resetPose();
  void drawScreen();
  void drawHelpTable();
  void drawHelpFrame();
  void setLayoutDrawState(u32 state);
  // Scene steps and the figure fix-ups.
  void applySchedule();
  void adjustUnits();
  void bindFigureJoints();
  void recordJoints();
  void writeBackJoints();

  cUnitHandle mPlayer;
  cUnitHandle mCamera;
  cUnitHandle mSavedCamera;
  bool mbCameraSaved = false;
  cUnitHandle mModel[kModelMax];
  cUnitHandle mMainModel;
  u32 mModelNum = 0;
  cResourceRef mArchive[kArchiveMax];
  u32 mArchiveNum = 0;
  cResourceRef mMusic;
  // The configuration texts before the viewer forced its own (empty when
  // the key gave none: nothing to put back).
  std::string mSavedConfig[3];
  bool mbSavedConfig[3] = {};
  bool mbConfigRestored = false;
};
