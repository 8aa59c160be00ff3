// The camera system: eight viewports, each binding a camera unit to a region of
// the screen or of a render target, with its clear values, fog and tone-map
// settings and the matrices and frustum planes derived from its camera once a
// frame. The frame pipeline draws each active viewport through the viewport's
// draw step (scene parameters, sCameraScene.cpp; frame layout,
// sCameraLayout.cpp) and clears what no viewport covers.
#pragma once

#include <cmath>
#include <vector>

#include "core/math/ZeMatrix.h"
#include "core/math/ZeRect.h"
#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"
#include "geometry/ZeGeomRecords.h"
#include "render/camera/uCamera.h"
#include "render/trans/cTrans.h"

class rTexture;

class sCamera : public cSystem {
  ZE_DTI_DECLARE(sCamera)
public:
  static constexpr u32 kViewportNum = 8;

  // Viewport attribute bits.
  enum Attr : u32 {
    kAttrScreen = 0x1,             // draws into the screen targets; counts for the blank-area clears
    kAttrClearColor = 0x2,         // clears its colour target at the scene start
    kAttrMain = 0x4,               // marks viewport 0; nothing in the render core acts on it
    kAttrAspectFromRegion = 0x10,  // the camera's aspect follows the region every move
    kAttrAuxTarget = 0x2000,       // a screen viewport also hands over the auxiliary screen target
    kAttrSimplePhases = 0x40000,   // laid out without the group boundaries
    kAttrPhaseMark = 0x80000,      // cleared by the full layout every frame
  };
  static constexpr u32 kMainViewportAttr = kAttrScreen | kAttrClearColor | kAttrMain | kAttrAspectFromRegion;

  class Viewport : public ZeObject {
    ZE_DTI_DECLARE(sCamera::Viewport)
  public:
    // Region layouts of mMode.
    enum Mode : u8 {
      kModeBase,
      kModeUser,
      kModeTop,
      kModeBottom,
      kModeLeft,
      kModeRight,
      kModeTopLeft,
      kModeBottomLeft,
      kModeTopRight,
      kModeBottomRight
    };
    static constexpr f32 kMaxToneMapRange = 2.0f;
    static constexpr u32 kSceneZBufferFormat = 28;  // the renderer's 8-bit RGBA format

    // What the shaders read of a viewport, one copy per render buffer: the
    // first draw context of a frame writes the copy of the current buffer
    // while the render thread still reads the other. Matrices are stored
    // transposed, as the shaders take them.
    struct alignas(16) SceneParams {
      ZeVector4 mFogFactor;
      ZeVector4 mFogPlane;
      ZeVector4 mFogPlaneFactor;
      ZeVector4 mFogColor;
      ZeMatrix mView, mProj, mViewProj;
      ZeMatrix mPrevView, mPrevProj, mPrevViewProj;
      ZeVector4 mEyePos;
      ZeVector4 mLHDREncode{1, 1, 1, 1};
      ZeVector4 mLHDRDecode{1, 1, 1, 1};
    };

    Viewport() = default;
    ~Viewport() override;
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;
    void registerProperties(ZePropertyList* list) override;  // slot 3
    // Slot 5: prepares one draw context for the viewport's scene; the first
    // context (index 0) also writes this frame's parameter blocks and lays
    // out the frame.
    virtual void draw(cTrans* trans, u32 contextIndex);

    void setSceneNo(u8 no) { mSceneNo = no; }
    void setFog(const ZeVector4& colour, f32 start, f32 end);
    // Keeps one reference to the resource and takes a scene z-buffer of its
    // size; the previous resource and z-buffer are given back.
    void setRenderTarget(rTexture* resource);
    rTexture* getRenderTarget() { return mpRenderTarget; }
    cTrans::Texture* getSceneZBuffer() const { return mpSceneZBuffer; }
    uCamera* getCamera() const { return mpCamera.get(); }
    uCamera* getTestCamera() const { return mpTestCamera.get(); }
    void setTestCamera(uCamera* camera) { mpTestCamera = camera; }

    void updateRegion();
    void updateToneMapFactors();
    // The view matrix times the projection (row vectors).
    void getViewProjection(ZeMatrix& out) const { out = mView * mProj; }

    // Scene parameters (sCameraViewport.cpp).
    bool bindTargets(cTrans* trans);
    u32 selectSampleCount(cTrans* trans);
    void drawScene(cTrans* trans, u32 reuse);
    void setStereoCullPlanes(const ZeMatrix& view, const ZeMatrix& projection, cTrans* trans,
                             f32 farDistance);
    const SceneParams& getParams(u32 buffer) const { return mParams[buffer & 1]; }

    // Frame layout (sCameraLayout.cpp).
    void recordPhases(cTrans* trans, u32 sampleFlags);
    void recordSimplePhases(cTrans* trans);
    // The clear colour through this buffer's encode factor (red, green and
    // blue saturate at 255; alpha is not encoded).
    u32 encodeClearColor(f32 encode) const;
    // A screen viewport without a camera cleared to black shows no scene:
    // its layout is the clear and the interface's target alone.
    bool showsBlackScreenOnly(cTrans* trans) const;

    cUnitRef<uCamera> mpCamera;
    cUnitRef<uCamera> mpTestCamera;
    u32 mAttr = 0;
    bool mActive = true;
    u8 mNo = 0;
    u8 mSceneNo = kViewportNum - 1;
    u8 mMode = kModeBase;
    ZeRect mRegion;
    // Right, left, top, bottom, far, near as (nx, ny, nz, d); inside is n·p + d >= 0.
    ZeVector4 mPlane[6];
    u32 mClearColor = 0xFF404040u;
    f32 mClearZ = 1.0f;
    u32 mClearStencil = 0;
    rTexture* mpRenderTarget = nullptr;
    cTrans::Texture* mpSceneZBuffer = nullptr;
    ZeMatrix mView, mProj, mPrevView, mPrevProj;
    f32 mFogStart = 1000.0f;
    f32 mFogEnd = 30000.0f;
    u32 mFogPlaneType = 0;  // 0 distance fog, 1 plane (height) fog
    f32 mFogPlaneWidth = 0.0f;
    f32 mFogPlaneDist = 0.0f;
    f32 mFogAttenuation = 1.0f;
    ZeVector3 mFogPlaneDir{0, 1, 0};
    ZeVector4 mFogColor{1, 1, 1, 0};  // alpha above 0 switches fog on
    u32 mToneMapType = 0;
    f32 mToneMapFactor = 1.0f;
    f32 mToneMapRange = kMaxToneMapRange;
    SceneParams mParams[2];
    f32 mStereoAdjust = 10.0f;  // degrees the culling frustum widens on each side under stereo
    // Whether a camera was bound at the last move or bind: the frustum
    // tests read it instead of asking the weak handle for every shape.
    bool mbHasCamera = false;

  private:
    void releaseTargets();
    void writeFog(SceneParams& p, const ZeVector3& eye) const;
    void setCameraRef(uCamera* camera) {
      mpCamera = camera;
      mbHasCamera = mpCamera.get() != nullptr;
    }
  };

  sCamera();
  ~sCamera() override;
  static sCamera* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;  // slot 3
  void cleanup() override;                                 // slot 5
  void move() override;                                    // slot 6

  // Viewport numbers 8 and above name no viewport: setting is ignored,
  // queries answer null or false.
  Viewport* getViewport(u32 n) { return n < kViewportNum ? &mViewport[n] : nullptr; }
  void setViewportCamera(u32 n, uCamera* camera);
  uCamera* getViewportCamera(u32 n);
  void getScreenRect(ZeRect* out) const { *out = mScreenRect; }
  void refreshScreenRect();
  // The frame counts as frozen while the main system is paused with no frame
  // step left, or while mPause is set.
  bool isFrozen() const;

  // Records colour clears (mBlankColor) of the parts of `rect` that no
  // active screen viewport with a scene number below `sceneLimit` covers,
  // with the context's current sort key. Runs on the thread that records
  // the frame layout (it reuses the system's rectangle lists).
  void clearBlankAreas(const ZeRect& rect, cTrans* trans, u32 sceneLimit);

  // Frustum tests against viewport n's planes; false without a camera.
  // Inline: culling loops run them for every shape of a scene.
  bool isSphereVisible(u32 n, const ZeSphere& sphere) const {
    if (n >= kViewportNum || !mViewport[n].mbHasCamera) return false;
    const ZeVector4* plane = mViewport[n].mPlane;
    const f32 r = sphere.c.w;
    for (int i = 0; i < 6; ++i)
      if (-r > plane[i].x * sphere.c.x + plane[i].y * sphere.c.y + plane[i].z * sphere.c.z + plane[i].w)
        return false;
    return true;
  }
  bool isAabbVisible(u32 n, const ZeAABB& box) const {
    if (n >= kViewportNum || !mViewport[n].mbHasCamera) return false;
    const ZeVector4* plane = mViewport[n].mPlane;
    const f32 cx = (box.min.x + box.max.x) * 0.5f, cy = (box.min.y + box.max.y) * 0.5f,
              cz = (box.min.z + box.max.z) * 0.5f;
    const f32 ex = box.max.x - cx, ey = box.max.y - cy, ez = box.max.z - cz;
    for (int i = 0; i < 6; ++i) {
      const f32 d = plane[i].x * cx + plane[i].y * cy + plane[i].z * cz + plane[i].w;
      const f32 reach = std::fabs(plane[i].x) * ex + std::fabs(plane[i].y) * ey + std::fabs(plane[i].z) * ez;
      if (d + reach < 0.0f) return false;
    }
    return true;
  }

  // The six planes (right, left, top, bottom, far, near) through the corners
  // of the clip box mapped by the inverse of `viewProj` (the identity when
  // it is singular), oriented inward.
  static void buildFrustumPlanes(const ZeMatrix& viewProj, ZeVector4 out[6]);

  f32 mSubPixelX = 0.0f;  // projection shift in pixels, written by the frame capture
  f32 mSubPixelY = 0.0f;
  f32 mViewBlend = 0.0f;   // above 0: draw with previous·t + current·(1 − t)
  f32 mParamBlend = 0.0f;  // read by the shader system
  Viewport mViewport[kViewportNum];
  ZeRect mScreenRect;
  u32 mBlankColor = 0xFF000000u;
  bool mPause = false;
  bool mUseShadowSubPixel = true;

private:
  static sCamera* spInstance;
  // Source and result of the blank-area cuts; they grow as needed and keep
  // their room, so a frame after the first allocates nothing here.
  std::vector<ZeRect> mBlankList[2];
};
