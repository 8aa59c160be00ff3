// Haze filter: mixes a slowly drifting volume noise into the frame, weighted
// by a source texture or by depth and height, from a copy of the frame in a
// temporary scene texture. Game filters derive from it and change how the
// copy and the noise pass are made.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"
#include "resource/cResourceRef.h"

class uHazeFilter : public uFilter {
  ZE_DTI_DECLARE(uHazeFilter)
public:
  static constexpr u32 kDefaultPriority = 0x1020;
  static constexpr u16 kDefaultPass = 5;
  static constexpr const char* kVolumeNoisePath = "system\\filter\\VolumeNoise";
  static constexpr const char* kHazeSrcPath = "system\\texture\\NullWhite";
  static constexpr const char* kTempSceneName = "TempScene";
  static constexpr u32 kTempSceneFormat = 28;
  static constexpr u32 kTempSceneFlags = 0x4000;

  uHazeFilter();
  ~uHazeFilter() override;
  void registerProperties(ZePropertyList* list) override;
  // Drags the noise with the camera's motion and the drift (driftNoise).
  void move() override;
  void draw(cTrans* context) override { drawHaze(context, true); }

  cTrans::Texture* getTempScene() const { return mpTempScene; }
  // The resource properties: a texture, or nothing; anything else refused.
  cResource* getVolumeNoiseTexture() const { return mpVolumeNoiseTexture.get(); }
  void setVolumeNoiseTexture(cResource* resource);
  cResource* getHazeSrc() const { return mpHazeSrc.get(); }
  void setHazeSrc(cResource* resource);

  ZeVector3 mUVWOffset{0, 0, 0};
  ZeVector4 mDirection{0, -1, 0, 0};
  ZeVector3 mPrevEye{0, 0, 0};
  ZeVector3 mEye{0, 0, 0};
  f32 mSpeed = 0.005f;
  f32 mNoiseTexScale = 1.0f;
  f32 mMoveScale = 0.0f;
  f32 mHazeScale = 0.05f;
  cResourceRef mpVolumeNoiseTexture;
  cResourceRef mpHazeSrc;
  bool mInvSrc = false;
  bool mSrcZ = false;
  f32 mDepthStart = 1000.0f;
  f32 mDepthEnd = 30000.0f;
  f32 mHeightStart = 100.0f;
  f32 mHeightEnd = 0.0f;

protected:
  // The draw: the frame copied into the temporary scene (cleared first when
  // `clearCopy`), then the noise pass into the frame, its technique and
  // variation from selectNoisePass (2, 3 with `mInvSrc`, 4 with `mSrcZ`).
  void drawHaze(cTrans* context, bool clearCopy);
  virtual void selectNoisePass(cTrans* context);

private:
  cTrans::Texture* mpTempScene = nullptr;
};
