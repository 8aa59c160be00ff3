// The light linker: gives each region of a stage its own look. A stage's link
// resource ("lnk") lists light links; each plays a schedule that makes a
// settings unit (uLinker, a complete view-filter set), boundary volumes that
// say where the link applies, and the link's lights. Every frame the system
// takes each viewport's reference point, picks the two links whose
// boundaries hold it, blends their sets by the boundary weight and writes the
// result into post-process units it keeps for that viewport and into the two
// shadow units. It also switches the graphics options for event playback and
// gives some units light group 8 on some stages.
#pragma once

#include <vector>

#include "core/math/ZeHermiteCurve.h"
#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"
#include "core/unit/uCoord.h"
#include "resource/cResource.h"
#include "resource/cResourceRef.h"
#include "resource/uScheduler.h"

class AreaHitShape;
class cUnit;
class rModel;
class rScheduler;
class rTexture;
class uBloomFilter;
class uCamera;
class uColorCorrectFilter;
class uEnvMap;
class uImagePlaneFilter;
class uModel;
class uNoxEffect;
class uNoxModel;
class uNoxShadow;
class uToneMapControl;
class uTVNoiseFilter;

class sLightLinker : public cSystem {
  ZE_DTI_DECLARE(sLightLinker)
public:
  // ---- Parameter sets. Each copies (copyFrom), blends (blend(to, from,
  // rate): from at rate 0, to at rate 1, not clamped) and writes itself into
  // the units that use it (apply).

  // A colour corrector as the sets carry it: what the filter's corrector of
  // the same number takes.
  class Corrector : public ZeObject {
    ZE_DTI_DECLARE(Corrector)
  public:
    void registerProperties(ZePropertyList* list) override;
    bool mEnable = true;
    u32 mType = 0;
    ZeVector3 mFactor{0.5f, 0.5f, 0.5f};
    ZeVector3 mFactor2{1, 1, 1};
  };

  class ToneMap : public ZeObject {
    ZE_DTI_DECLARE(ToneMap)
  public:
    void registerProperties(ZePropertyList* list) override;
    ToneMap* copyFrom(const ToneMap& src);
    void blend(const ToneMap& to, const ToneMap& from, f32 rate);
    // Nothing unless both units are given; the range goes with the view.
    void apply(uToneMapControl* control, uBloomFilter* bloom) const;

    f32 mToneMapRange = 2.0f;
    f32 mMidGray = 0.18f;
    f32 mMinLuminance = 0.1f;
    f32 mMaxLuminance = 50.0f;
    f32 mBtSensitivity = 0.05f;
    f32 mDkSensitivity = 0.05f;
    ZeHermiteCurve mAdjustCurve;
    f32 mCenterRegion = 0.5f;
    f32 mCenterWeight = 0.5f;
    f32 mBloomDispersion = 8.0f;
    f32 mBloomThrethold = 1.0f;
    ZeVector3 mBloomColor{1, 1, 1};
  };

  class ImagePlane : public ZeObject {
    ZE_DTI_DECLARE(ImagePlane)
  public:
    ~ImagePlane() override;
    void registerProperties(ZePropertyList* list) override;
    ImagePlane* copyFrom(const ImagePlane& src);
    void blend(const ImagePlane& to, const ImagePlane& from, f32 rate);
    void apply(uImagePlaneFilter* filter) const;
    // Holds one reference (null drops it).
    void setTexture(cResource* texture);
    cResource* getTexture() const { return mprImageTexture; }

    ZeVector4 mImageColor{1, 1, 1, 1};
    u32 mSrcBlend = 5;
    u32 mDstBlend = 6;
    u32 mBlendOp = 1;
    ZeVector2 mPos{0, 0};
    ZeVector2 mScale{1, 1};

  private:
    cResource* mprImageTexture = nullptr;
  };

  class ColorCorrect : public ZeObject {
    ZE_DTI_DECLARE(ColorCorrect)
  public:
    // The set's correctors drive filter correctors 0-3, 10 and 11.
    static constexpr u32 kCorrectorNum = 6;
    static constexpr u32 kFilterIndex[kCorrectorNum] = {0, 1, 2, 3, 10, 11};
    ColorCorrect();
    void registerProperties(ZePropertyList* list) override;
    ColorCorrect* copyFrom(const ColorCorrect& src);
    void blend(const ColorCorrect& to, const ColorCorrect& from, f32 rate);
    // The filter, or null when none was given.
    uColorCorrectFilter* apply(uColorCorrectFilter* filter) const;

    Corrector mCorrector[kCorrectorNum];
    ZeHermiteCurve mToneCurveR, mToneCurveG, mToneCurveB;
    ZeVector3 mGamma{1, 1, 1};
  };

  class TVNoise : public ZeObject {
    ZE_DTI_DECLARE(TVNoise)
  public:
    static constexpr const char* kNoiseTexture = "system\\filter\\TVNoise";
    static constexpr const char* kMaskTexture = "system\\filter\\TVMask";
    // Takes one reference to each of the two textures the resource manager
    // holds or finds (a missing one stays null).
    TVNoise();
    ~TVNoise() override;
    void registerProperties(ZePropertyList* list) override;
    TVNoise* copyFrom(const TVNoise& src);
    void blend(const TVNoise& to, const TVNoise& from, f32 rate);
    void apply(uTVNoiseFilter* filter) const;
    cResource* getNoiseTexture() const { return mpTVNoiseTexture; }
    cResource* getMaskTexture() const { return mpTVMaskTexture; }
    void setNoiseTexture(cResource* texture);
    void setMaskTexture(cResource* texture);

    f32 mNoisePower = 0.04f;
    f32 mNoisePowerCroma = 0.25f;
    f32 mScaleY = 0.75f;
    f32 mScaleCrCb = 0.25f;
    f32 mScanlineAlpha = 0.0f;
    bool mEnableBlankScan = false;

  private:
    cResource* mpTVNoiseTexture = nullptr;
    cResource* mpTVMaskTexture = nullptr;
  };

  // Linear fog of a camera viewport.
  class Camera : public ZeObject {
    ZE_DTI_DECLARE(Camera)
  public:
    void registerProperties(ZePropertyList* list) override;
    Camera* copyFrom(const Camera& src);
    void blend(const Camera& to, const Camera& from, f32 rate);
    // Into viewport `view` of the camera system.
    void apply(u32 view) const;

    f32 mFogStart = 1000.0f;
    f32 mFogEnd = 30000.0f;
    u32 mFogPlaneType = 0;
    f32 mFogPlaneWidth = 0.0f;
    f32 mFogPlaneDist = 0.0f;
    f32 mFogAttenuation = 1.0f;
    ZeVector3 mFogPlaneDir{0, 1, 0};
    ZeVector4 mFogColor{1, 1, 1, 0};
  };

  class Shadow : public ZeObject {
    ZE_DTI_DECLARE(Shadow)
  public:
    void registerProperties(ZePropertyList* list) override;
    Shadow* copyFrom(const Shadow& src);
    void blend(const Shadow& to, const Shadow& from, f32 rate);
    // With `keepType` non-zero the unit keeps its own shadow type. Answers
    // the set's type (0 without a unit).
    u32 apply(uNoxShadow* shadow, u32 keepType) const;

    ZeVector3 mInfiniteLightDir{0, -1, 0};
    bool mBlockerEnable = false;
    f32 mBorderGradation = 0.35f;
    f32 mShadowViewDistance = 8192.0f;
    f32 mShadowDepthBias = 0.0f;
    f32 mAlphaThreshold = 0.125f;
    f32 mBackforwardViewDistance = 4000.0f;
    f32 mShadowSlopeDepthBias = 0.0f;
    f32 mThreshold0 = 1.0f / 12.0f;
    f32 mThreshold1 = 0.25f;
    f32 mLSMMaxReduction = 0.0f;
    ZeVector2 mLSMReductionCurve{0.33333f, 0.66666f};
    u32 mShadowType = 4;
    u32 mPCF = 2;
    f32 mDepthWeightS = 500.0f;
    ZeVector3 mSpotLightPos{0, 0, 0};
    ZeVector3 mSpotLightDir{0, 0, 1};
    f32 mSpotLightCone = 45.0f;
    f32 mSpotLightSpread = 15.0f;
  };

  // The complete settings of one view.
  class ViewFilter : public ZeObject {
    ZE_DTI_DECLARE(ViewFilter)
  public:
    void registerProperties(ZePropertyList* list) override;
    ViewFilter* copyFrom(const ViewFilter& src);
    void blend(const ViewFilter& to, const ViewFilter& from, f32 rate);
    // Into the light linker's units of view 0 or 1; nothing at all for
    // another view or when one of the view's seven units is missing.
    void apply(u32 view) const;

    bool mEnableToneMap = true;
    bool mEnableBloom = true;
    bool mEnableImagePlane = true;
    bool mEnableColorCorrect = true;
    bool mEnableTVNoise = false;
    bool mEnableShadow0 = true;
    bool mEnableShadow1 = true;
    // Stored and serialised; copy and blend leave them as they are.
    bool mEnableCorrect10 = false;
    bool mEnableCorrect11 = false;
    ZeVector4 mLaserColor{230.0f / 255.0f, 31.0f / 255.0f, 21.0f / 255.0f, 2.0f / 3.0f};
    ZeVector4 mGhastEyeColor{1, 1, 1, 1};
    ZeVector4 mGhastPupilColor{1, 1, 1, 1};
    ToneMap mToneMap;
    ImagePlane mImagePlane;
    ColorCorrect mColorCorrect;
    TVNoise mTVNoise;
    Camera mCamera;
    ZeVector4 mAmbientColor{0, 0, 0, 0};
    Shadow mShadow0;
    Shadow mShadow1;
  };

  class EffWind : public ZeObject {
    ZE_DTI_DECLARE(EffWind)
  public:
    void registerProperties(ZePropertyList* list) override;
    EffWind* copyFrom(const EffWind& src);
    void blend(const EffWind& to, const EffWind& from, f32 rate);
    ZeVector3 mDir{0, 0, 1};
    f32 mPower = 0.0f;
  };

  class EffColor : public ZeObject {
    ZE_DTI_DECLARE(EffColor)
  public:
    void registerProperties(ZePropertyList* list) override;
    EffColor* copyFrom(const EffColor& src);
    void blend(const EffColor& to, const EffColor& from, f32 rate);
    ZeVector4 mColor{0, 0, 0, 1};
    f32 mBlendRate = 1.0f;
  };

  // ---- Boundaries and linker units: placed by a link's schedule; they move
  // only to refresh their matrices and never draw.

  class uBoundary : public uCoord {
    ZE_DTI_DECLARE(uBoundary)
  public:
    // Group bits: light-link region, effect region, effect-scene region.
    enum Group : u32 { kGroupLink = 1, kGroupEffect = 2, kGroupScene = 4 };
    uBoundary() = default;
    void registerProperties(ZePropertyList* list) override;
    void move() override { update(); }
    void draw(cTrans*) override {}
    // The parent first when it is a boundary, then both matrices and the
    // inverse of the world matrix (the identity when it is singular).
    virtual void update();
    // A boundary parent's two display bytes.
    virtual void inheritParentFlags();
    // Weight of a world point, 0 to 1; 0 here and in the linker units.
    virtual f32 getWeight(const ZeVector3& point) const { return 0.0f; }

    // The world position after an update; setting it places the unit there
    // through a boundary parent's inverse.
    const ZeVector3* getWPos(ZeVector3* buffer);
    virtual void setWPos(const ZeVector3& pos);
    const ZeMatrix& getInverse() const { return mInverse; }
    // The point in the shape's local space (row vector, translation row).
    // Inline: every boundary's weight asks it, for each link of each view.
    ZeVector3 toLocal(const ZeVector3& point) const {
      const ZeMatrix& m = mInverse;
      return ZeVector3(point.x * m[0].x + point.y * m[1].x + point.z * m[2].x + m[3].x,
                       point.x * m[0].y + point.y * m[1].y + point.z * m[2].y + m[3].y,
                       point.x * m[0].z + point.y * m[1].z + point.z * m[2].z + m[3].z);
    }

    u32 mDispColor = 0x0800FFFFu;
    u8 mDisp[2] = {0, 1};
    u32 mBndGroup = kGroupLink;
    ZeMatrix mInverse = ZeMatrix::identity();
    ZeVector3 mBlockerPos{0, 170, 0};
    ZeVector3 mBlockerScale{20, 20, 20};
  };

  class uSphere : public uBoundary {
    ZE_DTI_DECLARE(uSphere)
  public:
    void registerProperties(ZePropertyList* list) override;
    f32 getWeight(const ZeVector3& point) const override;
    f32 mStart = 100.0f;
    f32 mEnd = 3000.0f;
  };

  class uCuboid : public uBoundary {
    ZE_DTI_DECLARE(uCuboid)
  public:
    uCuboid() { mScale = ZeVector3(500, 500, 500); }
    void registerProperties(ZePropertyList* list) override;
    // Also caps each decay at 0.99 and derives its axis' fall-off factor.
    void update() override;
    f32 getWeight(const ZeVector3& point) const override;
    ZeVector3 mDecay{0.8f, 0.8f, 0.8f};
    ZeVector3 mFactor{5, 5, 5};
  };

  class uCapsule : public uBoundary {
    ZE_DTI_DECLARE(uCapsule)
  public:
    void registerProperties(ZePropertyList* list) override;
    f32 getWeight(const ZeVector3& point) const override;
    ZeVector3 mPosA{0, 0, 0};
    ZeVector3 mPosB{0, 0, 0};
    f32 mStart = 100.0f;
    f32 mEnd = 3000.0f;
  };

  // A rotated box whose horizontal quad, scaled by mDecay, is the full-weight
  // core; the weight falls linearly to the box's own quad.
  class uPolygon : public uBoundary {
    ZE_DTI_DECLARE(uPolygon)
  public:
    uPolygon();
    ~uPolygon() override;
    void registerProperties(ZePropertyList* list) override;
    f32 getWeight(const ZeVector3& point) const override;
    f32 mDecay = 0.8f;
    AreaHitShape* mBoxRotate = nullptr;
  };

  class uLinker : public uBoundary {
    ZE_DTI_DECLARE(uLinker)
  public:
    uLinker();
    ~uLinker() override;
    void registerProperties(ZePropertyList* list) override;
    // A linker places nothing through "WPos".
    void setWPos(const ZeVector3&) override {}
    // The nine factor vectors when an ambient texture is held.
    bool getAmbientData(ZeVector4 (&out)[9]) const;
    // Only an rTexture; its spherical-harmonic coefficients become the factors.
    void setAmbientTexture(cResource* texture);
    // A cube texture's 27 coefficients (nine a channel) as nine factor
    // vectors: each channel's nine in the first nine floats of its three.
    static void factorsOf(const f32 (&block)[27], ZeVector4 (&out)[9]);

    cResource* mprAmbientTexture = nullptr;
    ZeVector4 mAmbientColor{1, 1, 1, 1};
    f32 mAmbientIntensity = 1.0f;
    ZeVector4 mSHFactor[9] = {};
    f32 mFrame = 0.0f;
    s32 mPriority = 20;
    ViewFilter mViewFilter;
  };

  class uEffLinker : public uBoundary {
    ZE_DTI_DECLARE(uEffLinker)
  public:
    static constexpr u32 kColorNum = 4;
    void registerProperties(ZePropertyList* list) override;
    EffWind mEffWind;
    EffColor mEffColor[kColorNum];
  };

  class uVfxLinker : public uBoundary {
    ZE_DTI_DECLARE(uVfxLinker)
  public:
    ~uVfxLinker() override;
    void registerProperties(ZePropertyList* list) override;
    // Only an rScheduler.
    void setSdl(cResource* schedule);
    cResource* getSdl() const { return mprSdl; }

  private:
    cResource* mprSdl = nullptr;
  };

  // Plays a link's light animation; stands still while the game is halted.
  class uAnimLight : public uScheduler {
    ZE_DTI_DECLARE(uAnimLight)
  public:
    uAnimLight();
    void move() override;
    void draw(cTrans*) override {}
    void addFrame(f32 delta) { setFrameF(getFrameF() + delta); }
  };

  // ---- The link resource.

  class LightLink : public ZeObject {
    ZE_DTI_DECLARE(LightLink)
  public:
    static constexpr u32 kLightMax = 128, kShadowLightMax = 64, kBoundaryMax = 32;
    LightLink() = default;
    ~LightLink() override;
    void registerProperties(ZePropertyList* list) override;
    // Only an rScheduler; the name follows its path.
    void setSdl(cResource* schedule);
    cResource* getSdl() const { return mprSdl; }
    const char* getName() const { return mName.c_str(); }
    // The short name of a schedule path: after the last backslash, from the
    // last lower-case "a" on.
    static std::string nameOf(const char* path);
    // Rebuilds the unit lists from the schedule player's units.
    void collectUnits();
    f32 getMaxWeight(const ZeVector3& point) const;
    bool contains(const ZeVector3& point) const;
    // The heaviest link boundary of at least 0.0001 (ties: the later one).
    const uBoundary* findBlocker(const ZeVector3& point) const;
    bool holdsLight(const cUnit* light) const;
    bool holdsShadowLight(const cUnit* shadowLight) const;
    // The heaviest effect boundary (0 without any).
    f32 getEffectWeight(const ZeVector3& point) const;
    // `colour` tinted by the effect linker's set 1 to 4 (unchanged without one).
    u32 getEffectColor(const ZeVector3& point, u32 colour, u32 set) const;

    s32 mPriority = -1;
    std::string mName;
    uScheduler* mpPlayer = nullptr;  // owned, on no move line
    uLinker* mpLinker = nullptr;
    u32 mLightNum = 0;
    cUnit* mpLight[kLightMax] = {};
    u32 mShadowLightNum = 0;
    cUnit* mpShadowLight[kShadowLightMax] = {};
    u32 mBoundaryNum = 0;
    uBoundary* mpBoundary[kBoundaryMax] = {};
    uEffLinker* mpEffLinker = nullptr;
    u32 mEffBoundaryNum = 0;
    uBoundary* mpEffBoundary[kBoundaryMax] = {};
    uVfxLinker* mpVfxLinker = nullptr;
    uAnimLight* mpAnimLight = nullptr;
    u32 mVfxBoundaryNum = 0;
    uBoundary* mpVfxBoundary[kBoundaryMax] = {};

  private:
    s32 getPriority() const { return mPriority; }
    void setPriority(s32 p) { mPriority = p; }
    const char* getNameText() const { return mName.c_str(); }
    void setNameText(const char* name) { mName = name ? name : ""; }
    cResource* mprSdl = nullptr;
    cUnitRef<uLinker> mLastLinker;
  };

  class BakeInfo : public ZeObject {
    ZE_DTI_DECLARE(BakeInfo)
  public:
    ~BakeInfo() override;
    void registerProperties(ZePropertyList* list) override;
    // The smallest power of two from 64 to 8192 not below n; above 8192 as given.
    void setCubeMapSize(u32 n);
    u32 getCubeMapSize() const { return mCubeMapSize; }
    // Only an rTexture; the name becomes its path.
    void setCubeMap(cResource* texture);
    cResource* getCubeMap() const { return mprCubeMap; }

    std::string mName;
    ZeVector3 mCenterPos{0, 0, 0};
    f32 mNear = 1.0f;
    f32 mFar = 200000.0f;
    u32 mBkColor = 0xFF000000u;
    u32 mMSAA = 2;
    bool mHDR = true;
    f32 mGaussPow = 5.0f;
    f32 mWeight = 1.0f;

  protected:
    // A resource other than a texture clears the map (else it is ignored).
    bool mbForeignClears = false;

  private:
    const char* getNameText() const { return mName.c_str(); }
    void setNameText(const char* name) { mName = name ? name : ""; }
    u32 mCubeMapSize = 32;
    cResource* mprCubeMap = nullptr;
  };

  // A stage's light links ("lnk"): an object document of kind 14.
  class rLightLinker : public cResource {
    ZE_DTI_DECLARE(rLightLinker)
  public:
    static constexpr const char* kExtension = "lnk";
    static constexpr u16 kKind = 14;
    static constexpr u32 kAttr = 22;
    // More elements than a document can hold objects are never made.
    static constexpr u32 kElementMax = 65536;
    rLightLinker() { mAttr = kAttr; }
    ~rLightLinker() override;
    void registerProperties(ZePropertyList* list) override;
    const char* getExtension() override { return kExtension; }
    // Refuses (and empties) a document of another kind, a truncated one and
    // one whose elements are not of their expected classes.
    bool load(ZeStream* stream) override;
    bool save(ZeStream* stream) override;
    // The XML form, for the tools.
    bool loadXml(ZeStream* stream);
    bool saveXml(ZeStream* stream);

    u32 getLightLinkNum() const { return u32(mLightLink.size()); }
    LightLink* getLightLink(u32 n) const { return n < mLightLink.size() ? mLightLink[n] : nullptr; }
    u32 getBakeInfoNum() const { return u32(mBakeInfo.size()); }
    BakeInfo* getBakeInfo(u32 n) const { return n < mBakeInfo.size() ? mBakeInfo[n] : nullptr; }
    // Appends (taking ownership); the tools and tests build resources so.
    void addLightLink(LightLink* link) { if (link) mLightLink.push_back(link); }
    void addBakeInfo(BakeInfo* info) { if (info) mBakeInfo.push_back(info); }
    void clear();

    f32 mEffectIntensity = 1.0f;
    ZeVector4 mSkyColor{1, 1, 1, 1};
    ZeVector4 mScrColor{1, 1, 1, 1};
    ZeVector4 mOmColor{1, 1, 1, 1};
    f32 mCubeColor = 1.0f;

  private:
    virtual void registerGlobals(ZePropertyList* list);
    bool isWellFormed() const;
    LightLink* getLinkAt(u32 n) { return getLightLink(n); }
    void setLinkAt(LightLink* link, u32 n);
    u32 getLinkCount() { return getLightLinkNum(); }
    bool resizeLinks(u32 n);
    BakeInfo* getBakeAt(u32 n) { return getBakeInfo(n); }
    void setBakeAt(BakeInfo* info, u32 n);
    u32 getBakeCount() { return getBakeInfoNum(); }
    bool resizeBakes(u32 n);
    std::vector<LightLink*> mLightLink;
    std::vector<BakeInfo*> mBakeInfo;
  };

  // ---- Area effects: an entry of the stage's area-hit effect list with
  // one effect unit per effect list, shown in the viewports whose camera its
  // shape holds (the lowest priority there wins).
  class AHEffUnit : public ZeObject {
    ZE_DTI_DECLARE(AHEffUnit)
  public:
    static constexpr u32 kEffMax = 32;
    AHEffUnit() = default;
    // Deletes the shape and the effect units.
    ~AHEffUnit() override;
    AHEffUnit(const AHEffUnit&) = delete;
    AHEffUnit& operator=(const AHEffUnit&) = delete;
    void registerProperties(ZePropertyList* list) override;
    uNoxEffect* getEffect(u32 n) const;

    s32 mPriority = 20;
    bool mbActive = false;  // its effect data is an effect-list set
    u32 mEffNum = 0;
    cUnitRef<uNoxEffect> mpuEff[kEffMax];
    cResourceRef mprEfl[kEffMax];
    AreaHitShape* mpShape = nullptr;  // owned copy of the entry's shape
    u32 mViewBits = 0;                // bit n: the shape holds viewport n's camera

  private:
    ZeObject* getEffectObject(u32 n);
    u32 getEffectCount() { return kEffMax; }
  };

  // ---- The system.

  static constexpr u32 kViewNum = 2;
  static constexpr u32 kUnitLine = 4;
  static constexpr u32 kBoundaryLine = 22, kLightLine = 23, kShadowLightLine = 24;
  static constexpr f32 kTargetLift = 170.0f;
  static constexpr const char* kShadowModel = "etc\\filter\\shadow_block";
  static constexpr const char* kEnvCube[kViewNum] = {"system\\texture\\QdEnvCube", "system\\texture\\QdEnvCube2"};
  static constexpr const char* kEnvCubePS3[kViewNum] = {"system\\texture\\QdEnvCube_ps3",
                                                        "system\\texture\\QdEnvCube2_ps3"};
  static constexpr s32 kFilterModeChoice = 5;
  static constexpr u32 kAHEffMax = 256;
  static constexpr u32 kAHEffLine = 20;

  sLightLinker();
  ~sLightLinker() override;
  static sLightLinker* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;
  void cleanup() override { mRunState = 0; }
  void move() override;
  // The main system's shutdown of the game systems.
  void finalize();
  void shutdown() { finalize(); }

  // The stage's link resource: the old one's schedule players go with it.
  void setLinkResource(cResource* resource);
  cResource* getLinkResource() const { return mprLnk; }
  // A stage's "lnk": held when none is; a second one is refused with one
  // diagnostic.
  void addLinkResource(cResource* resource);
  rLightLinker* getLinker() const { return mprLnk; }
  LightLink* getLink(u32 n) const { return mprLnk ? mprLnk->getLightLink(n) : nullptr; }
  u32 getLinkNum() const { return mprLnk ? mprLnk->getLightLinkNum() : 0; }
  uAnimLight* getAnimLight(u32 n) const;
  // The stage's area-effect resource (one counted reference): every entry
  // becomes an area effect with its effect units on line 20 (at most 256);
  // null (or another class) deletes them all.
  void setAHEffResource(cResource* resource);
  cResource* getAHEffResource() const { return mprAHEff.get(); }
  u32 getAHEffNum() const { return mAHEffNum; }
  AHEffUnit* getAHEff(u32 n) const { return n < mAHEffNum ? mpAHEff[n] : nullptr; }
  // The frame's two steps after the views: the effect scene plays the
  // schedule of the first link whose scene boundaries hold player 0; the
  // area effects show in the viewports whose camera they hold.
  void updateEffectScene();
  void updateAreaEffects();
  s32 getEffectSceneState() const { return mEffectSceneState; }
  uScheduler* getEffectScenePlayer() const { return mpEffectScenePlayer.get(); }

  // Drops the resource, kills the view units and both shadows, forgets the
  // view state and releases the cube textures.
  void reset();
  // Stage start: linking and the filters follow whether an "lnk" is held;
  // the two environment cubes are loaded again.
  void loadEnvCubeTextures();

  // The render system's per-view shadow step (views 0 and 1).
  void applyShadows(u32 view);
  u32 mShadowSteps[kViewNum] = {};

  // The "ShadowQuality" setting: 0 low, 1 middle, 2 high.
  void setShadowQuality(u32 quality);
  u32 getShadowQuality() const { return u32(mShadowQuality); }
  // Shadows by the setting, and in event mode also by the event's row.
  bool isShadowEnabled() const;
  static constexpr u32 kShadowHigh = 2;
  static u32 mapSizeOf(s32 quality) { return quality == 0 ? 16 : quality == 2 ? 1024 : 512; }

  // Event playback: forces the graphics options high, turns the linker's own
  // filters and linked units off, shows the player's colour effect; leaving
  // restores it all. Entering twice or leaving unentered changes nothing.
  void setEventMode(bool on, s32 eventNumber);
  bool isEventMode() const { return mIsEventMode; }
  s32 getEventRow() const { return mEventNo; }
  void createEventColorFilter();
  void deleteEventColorFilter();
  void showEventColorFilters();
  uColorCorrectFilter* getEventColorFilter() const;
  // The colour effect: the linker's mode, or for 5 the player's choice (above
  // 3 as 0; no live user record: 0).
  s32 getFilterMode() const;
  static s32 playerFilterChoice();

  // Units at their init: light group 8 by stage and class.
  void applyStageLightGroup(cUnit* unit);
  static bool takesStageLightGroup(s32 stage, cUnit* unit);

  // The gate model code tests before asking for the region ambient light.
  bool isLinkEnabled() const { return mEnableCubeMap; }

  // ---- Point queries, with the same selection as the views. A light (or
  // shadow light) no link lists is not restricted: weight 1, on.

  // Whether a light acts on a unit and how strongly (0 to 1). The point is
  // the unit's position, a camera light's own, an actor light's on a
  // player's joint 4, or for a screen model of viewport 0 or 1 that
  // viewport's eye (no camera there: weight 0, on).
  bool getLightFactor(f32* weight, cUnit* unit, cUnit* light, u32 viewport) const;
  bool getLightFactorAt(f32* weight, const ZeVector3& point, const cUnit* light) const;
  // The light's colour times its weight; the colour stays when it is off.
  bool getLightColor(ZeVector3* colour, cUnit* unit, cUnit* light, u32 viewport) const;
  bool getLightColorAt(ZeVector3* colour, const ZeVector3& point, cUnit* light) const;
  // A linked shadow light leaves the weight as it is.
  bool isShadowLightOn(f32* weight, cUnit* unit, const cUnit* shadowLight) const;
  bool isShadowLightOnAt(f32* weight, const ZeVector3& point, const cUnit* shadowLight) const;
  // Rewrites the model's cube-map record with the region ambient of its
  // position (job threads may call it: it holds the system's lock).
  void computeModelAmbient(uNoxModel* model);
  // A colour word (a-r-g-b) tinted by effect colour set 1 to 4 of the last
  // link; each link tints the original colour.
  u32 getEffectColor(const ZeVector3& point, u32 colour, u32 set) const;
  // The wind of the last link with an effect linker.
  ZeVector3 getEffectWind(const ZeVector3& point) const;
  // The common humanoids' eye and pupil colours: the two links' blended by
  // the first's weight, else white.
  ZeVector4 getGhastEyeColor(const ZeVector3& point) const;
  ZeVector4 getGhastPupilColor(const ZeVector3& point) const;
  // The reference point of a unit: its world position (a unit without a
  // world matrix: its position query).
  static ZeVector3 positionOf(cUnit* unit);

  // Selection: the two links of a point (first on top) and how many held it.
  struct Selection {
    LightLink* mpFirst = nullptr;
    LightLink* mpSecond = nullptr;
    u32 mCount = 0;
    f32 mFirstWeight = 0.0f;  // the first link's heaviest boundary at the point
  };
  Selection selectLinks(const ZeVector3& point) const;
  bool findBlocker(const ZeVector3& point, ZeVector3* pos, ZeVector3* scale) const;
  // The viewport's reference point: the camera's eye, or a live target of a
  // game camera raised by 170.
  static ZeVector3 referencePoint(uCamera* camera);

  // The view units (null until built).
  uToneMapControl* getToneMapControl(u32 i) const;
  uBloomFilter* getBloom(u32 i) const;
  uEnvMap* getEnvMap(u32 i) const;
  uImagePlaneFilter* getImagePlane(u32 i) const;
  uColorCorrectFilter* getColorCorrect(u32 i) const;
  uTVNoiseFilter* getTVNoise(u32 i) const;
  uModel* getBlocker(u32 i) const;
  uNoxShadow* getShadow(u32 i) const;
  cUnit* getCamera(u32 i) const;
  s32 getBuildState() const { return mBuildState; }

  bool getPauseAnimLight() const { return mPauseAnimLight; }
  void setPauseAnimLight(bool on);
  f32 getAnimLightFrame();
  void setAnimLightFrame(f32 frame);
  s32 getOmakeFilterMode() const { return mOmakeFilterMode; }
  void setOmakeFilterMode(s32 mode) { mOmakeFilterMode = mode; }

  rLightLinker* mprLnk = nullptr;
  cResource* mprShadowModel = nullptr;
  bool mEnableLightLinker = false;
  bool mEnableFilter = false;
  bool mEnableCubeMap = false;
  bool mEnableEffect = false;
  bool mEnableEffectScene = false;
  bool mModePS3 = false;
  bool mEnableAHEff = true;
  // A copy of the main system's setting, which starts high too.
  s32 mShadowQuality = kShadowHigh;
  bool mPauseAnimLight = false;
  f32 mAnimLightFrame = 0.0f;
  ZeVector4 mLaserColor[kViewNum];
  ZeVector4 mGhastEyeColor[kViewNum] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  ZeVector4 mGhastPupilColor[kViewNum] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  ViewFilter mViewFilter[kViewNum];
  f32 mEffectIntensity = 1.0f;
  ZeVector4 mSkyColor{1, 1, 1, 1}, mScrColor{1, 1, 1, 1}, mOmColor{1, 1, 1, 1};
  f32 mCubeColor = 1.0f;
  s32 mOmakeFilterMode = kFilterModeChoice;

private:
  void updateLinks();
  void updateViews();
  void buildViews();
  void applyViews();
  void hideViewUnits(u32 i);
  void killViewUnits();
  void releaseEnvCubes();
  bool getEventModeProperty() const { return mIsEventMode; }
  void setEventModeProperty(bool on) { setEventMode(on, 0); }
  cResource* getLnkProperty() const { return mprLnk; }
  void setShadowModel(cResource* model);
  cResource* getShadowModel() const { return mprShadowModel; }
  void enterEventMode();
  void leaveEventMode();
  void setOptionTexts(const char* const (&texts)[5]);

  static sLightLinker* spInstance;
  s32 mBuildState = 0;
  s32 mRunState = 0;
  cUnitRef<cUnit> mpCameraUnit[kViewNum];
  cUnitRef<cUnit> mpLaserSight[kViewNum];
  cUnitRef<uToneMapControl> mpToneMap[kViewNum];
  cUnitRef<uBloomFilter> mpBloom[kViewNum];
  cUnitRef<uEnvMap> mpEnvMap[kViewNum];
  cResource* mpEnvCube[kViewNum] = {};
  cUnitRef<uImagePlaneFilter> mpImagePlane[kViewNum];
  cUnitRef<uColorCorrectFilter> mpColorCorrect[kViewNum];
  cUnitRef<uTVNoiseFilter> mpTVNoise[kViewNum];
  cUnitRef<uModel> mpBlocker[kViewNum];
  cUnitRef<uNoxShadow> mpShadow[kViewNum];
  cResourceRef mprAHEff;
  u32 mAHEffNum = 0;
  AHEffUnit* mpAHEff[kAHEffMax] = {};
  s32 mEffectSceneState = 0;
  cUnitRef<uScheduler> mpEffectScenePlayer;
  bool mIsEventMode = false;
  bool mSavedLightLinker = false;
  bool mSavedFilter = false;
  s32 mSavedShadowSize[4] = {};
  s32 mSavedPriority[kViewNum] = {-1, -1};
  std::string mSavedText[5];
  bool mbSavedText[5] = {};
  f32 mSavedConvergence = 0.0f;
  s32 mEventNo = 0;
  cUnitRef<uColorCorrectFilter> mpEventFilter;
};
