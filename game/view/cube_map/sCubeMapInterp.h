// The cube-map interpolation: a stage's environment cube maps were baked at
// a few places; intensity volumes say which map lights where. Each game
// model asks for its two best volumes every frame (unless the light linker
// answers), and gets their maps, blend weights, power and scale and, in
// mode 4, blended spherical-harmonic ambient.
#pragma once

#include <string>
#include <vector>

#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/light/cLightVolume.h"
#include "resource/cResource.h"
#include "resource/cResourceRef.h"

class uNoxModel;
class uScheduler;

class sCubeMapInterp : public cSystem {
  ZE_DTI_DECLARE(sCubeMapInterp)
public:
  // Where and how one cube map was baked: the light linker's record, except
  // that a resource other than a texture clears the map.
  class BakeInfo : public sLightLinker::BakeInfo {
    ZE_DTI_DECLARE(BakeInfo)
  public:
    BakeInfo() { mbForeignClears = true; }
  };

  // An intensity volume: one cube map, how strongly and where.
  class Intensity : public ZeObject {
    ZE_DTI_DECLARE(Intensity)
  public:
    enum Kind : u32 { kKindNone = 0, kKindGlobal = 1, kKindSphere = 2, kKindCapsule = 4, kKindCuboid = 5 };
    ~Intensity() override;
    void registerProperties(ZePropertyList* list) override;
    // (centre, radius in w); false without a place.
    virtual bool getBoundingSphere(ZeVector3* sphere) const { return false; }
    // The weight at a world point (the last updateWorld's placement).
    virtual f32 evaluate(const ZeVector3& point) const { return 0.0f; }
    virtual void updateWorld() {}
    virtual bool overlapsBox(const ZeAABB& box) const { return false; }
    virtual bool overlapsSphere(const ZeSphere& sphere) const { return false; }
    // The nine factor vectors (red 0-2, green 3-5, blue 6-8) when a map is held.
    bool getSHFactors(u32, ZeVector4 (&out)[9]) const;

    // Only a texture: its coefficients become the factors, its path the name.
    void setCubeMap(cResource* texture);
    cResource* getCubeMap() const { return mprCubeMap; }
    // Only scheduler data.
    void setSdl(cResource* schedule);
    cResource* getSdl() const { return mprSdl; }
    u32 getType() const { return mType; }

    // Made by "CreateSDLUnit" and owned by the intensity: a second run of the
    // event or the intensity's end kills the one it holds.
    cUnitRef<uScheduler> mpuSdl;
    std::string mName;
    u32 mPriority = 20;  // smaller wins
    f32 mIntensity = 1.0f;
    f32 mLightPower = 1.0f;
    ZeVector4 mEnvScale{1, 1, 1, 1};
    u32 mDispColor = 0x14FF0000u;
    ZeObject* mpParent = nullptr;  // stored only
    s32 mParentNo = -1;
    ZeVector4 mFactor[9] = {};
    ZeVector4 mEnvPower{1, 0, 0, 0};
    f32 mWeight = 0.0f;  // written by updateModel

  protected:
    explicit Intensity(u32 kind) : mType(kind) {}
    Intensity() = default;

  private:
    void setType(u32) {}
    const char* getNameText() const { return mName.c_str(); }
    void setNameText(const char* name) { mName = name ? name : ""; }
    ZeObject* getSdlUnit() const;
    void setSdlUnit(ZeObject*) {}
    u32 mType = kKindNone;
    cResource* mprCubeMap = nullptr;
    cResource* mprSdl = nullptr;
  };

  // Everywhere at its own intensity; chosen only as the resource's first.
  class GlobalIntensity : public Intensity {
    ZE_DTI_DECLARE(GlobalIntensity)
  public:
    GlobalIntensity() : Intensity(kKindGlobal) {}
    bool getBoundingSphere(ZeVector3*) const override { return true; }
    f32 evaluate(const ZeVector3&) const override { return mIntensity; }
    bool overlapsBox(const ZeAABB&) const override { return true; }
    bool overlapsSphere(const ZeSphere&) const override { return true; }
  };

  class SphereIntensity : public Intensity {
    ZE_DTI_DECLARE(SphereIntensity)
  public:
    SphereIntensity() : Intensity(kKindSphere) {}
    void registerProperties(ZePropertyList* list) override;
    bool getBoundingSphere(ZeVector3* sphere) const override;
    f32 evaluate(const ZeVector3& point) const override;
    void updateWorld() override { mWorldPos = mPos; }
    bool overlapsBox(const ZeAABB& box) const override;
    bool overlapsSphere(const ZeSphere& sphere) const override;
    ZeVector3 mPos{0, 0, 0};
    f32 mStart = 100.0f;
    f32 mEnd = 3000.0f;
    ZeVector3 mWorldPos{0, 0, 0};
  };

  class CapsuleIntensity : public Intensity {
    ZE_DTI_DECLARE(CapsuleIntensity)
  public:
    CapsuleIntensity() : Intensity(kKindCapsule) {}
    void registerProperties(ZePropertyList* list) override;
    bool getBoundingSphere(ZeVector3* sphere) const override;
    f32 evaluate(const ZeVector3& point) const override;
    void updateWorld() override;
    bool overlapsBox(const ZeAABB& box) const override;
    bool overlapsSphere(const ZeSphere& sphere) const override;
    ZeVector3 mPosA{0, 0, 0};
    ZeVector3 mPosB{0, 0, 0};
    f32 mStart = 100.0f;
    f32 mEnd = 3000.0f;
    ZeVector3 mWorldA{0, 0, 0};
    ZeVector3 mWorldB{0, 0, 0};
  };

  // A box by six face distances from its centre along its own axes.
  class CuboidIntensity : public Intensity, public cLightVolume::Box {
    ZE_DTI_DECLARE(CuboidIntensity)
  public:
    CuboidIntensity() : Intensity(kKindCuboid) {}
    void registerProperties(ZePropertyList* list) override;
    bool getBoundingSphere(ZeVector3* sphere) const override;
    f32 evaluate(const ZeVector3& point) const override { return mIntensity * boxStrength(point); }
    // Fade starts of 1 or more are taken as 0.99.
    void updateWorld() override;
    bool overlapsBox(const ZeAABB& box) const override;
    bool overlapsSphere(const ZeSphere& sphere) const override;
    void adjustCenter() { adjustBoxCenter(); }
    const ZeVector3* getAngle(ZeVector3* buffer) {
      *buffer = getBoxAngle();
      return buffer;
    }
    void setAngle(const ZeVector3& angles) { setBoxAngle(angles); }

  private:
    // What the placement was made from: every model's update places every
    // volume, so an unchanged box keeps its matrices.
    static constexpr u32 kPlacedNum = 16;
    void placedInputs(f32 (&out)[kPlacedNum]) const;
    f32 mPlaced[kPlacedNum] = {};
    bool mbPlaced = false;
  };

  // The stage's interpolation data ("cmi"): an object document of kind 3.
  class rCubeMapInterp : public cResource {
    ZE_DTI_DECLARE(rCubeMapInterp)
  public:
    static constexpr const char* kExtension = "cmi";
    static constexpr u16 kKind = 3;
    static constexpr u32 kAttr = 0x16;
    static constexpr u32 kElementMax = 65536;
    rCubeMapInterp() { mAttr = kAttr; }
    ~rCubeMapInterp() override;
    void registerProperties(ZePropertyList* list) override;
    const char* getExtension() override { return kExtension; }
    // Refuses (and empties) a document of another kind, a truncated one and
    // one whose elements are not of their arrays' classes.
    bool load(ZeStream* stream) override;
    bool save(ZeStream* stream) override;

    u32 getCubeMapInfoNum() const { return u32(mCubeMapInfo.size()); }
    BakeInfo* getCubeMapInfo(u32 n) const { return n < mCubeMapInfo.size() ? mCubeMapInfo[n] : nullptr; }
    u32 getIntensityNum() const { return u32(mIntensityInfo.size()); }
    Intensity* getIntensity(u32 n) const { return n < mIntensityInfo.size() ? mIntensityInfo[n] : nullptr; }
    // Appends, taking ownership (tools and tests build resources so).
    void addCubeMapInfo(BakeInfo* info);
    void addIntensity(Intensity* intensity);
    void clear();
    // Swaps both arrays (and takes the mode) with another resource.
    void takeArrays(rCubeMapInterp& from);

    u32 mMode = 4;

  protected:
    bool finishLoad(bool read);

  private:
    ZeObject* getInfoAt(u32 n) { return getCubeMapInfo(n); }
    void setInfoAt(ZeObject* object, u32 n);
    u32 getInfoCount() { return getCubeMapInfoNum(); }
    bool resizeInfos(u32 n);
    ZeObject* getIntensityAt(u32 n) { return getIntensity(n); }
    void setIntensityAt(ZeObject* object, u32 n);
    u32 getIntensityCount() { return getIntensityNum(); }
    bool resizeIntensities(u32 n);
    bool isWellFormed() const;
    void refreshFactors();
    std::vector<BakeInfo*> mCubeMapInfo;
    std::vector<Intensity*> mIntensityInfo;
  };

  // The same data as an XML document ("cmi.xml", root "CubeMap").
  class rCubeMapInterpXml : public rCubeMapInterp {
    ZE_DTI_DECLARE(rCubeMapInterpXml)
  public:
    static constexpr const char* kExtension = "cmi.xml";
    static constexpr const char* kRootName = "CubeMap";
    static constexpr u32 kAttr = 0x0F;
    rCubeMapInterpXml() { mAttr = kAttr; }
    const char* getExtension() override { return kExtension; }
    bool load(ZeStream* stream) override;
    // Textures not of their final form are swapped for it first.
    bool save(ZeStream* stream) override;
    // Writes the binary form of the same data.
    bool convertToBinary(ZeStream* stream);
  };

  sCubeMapInterp();
  ~sCubeMapInterp() override;
  static sCubeMapInterp* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;
  void cleanup() override { mbStarted = false; }
  void move() override { mbStarted = true; }
  void shutdown() { reset(); }
  void reset();

  // The stage's interpolation resource, held by one reference; null drops it.
  void setResource(cResource* resource) { mResource.set(resource); }
  cResource* getResource() const { return mResource.get(); }
  rCubeMapInterp* getInterp() const;

  u32 getCubeMapInfoCount() const;
  u32 getIntensityCount() const;
  Intensity* getIntensity(u32 n) const;
  // Models may blend two maps: the resource holds bake descriptions.
  bool isInterpActive() const { return getCubeMapInfoCount() > 0; }
  // Refills a game model's cube-map record for where it stands (job threads
  // may call it: it holds the system's lock).
  void updateModel(uNoxModel* model);

  f32 getIntensityScale() const { return mIntensity; }
  void setIntensityScale(f32 v) { mIntensity = v; }

  // "CreateSDLUnit": a new scheduler unit for every intensity of the held
  // resource, bound to the intensity's schedule. "SetSdlData": the existing
  // units bound to their intensities' schedules again. Both do nothing
  // without a resource.
  void createSdlUnits();
  void setSdlData();

private:
  static sCubeMapInterp* spInstance;
  cResourceRef mResource;
  f32 mIntensity = 1.0f;
  bool mbStarted = false;
};
