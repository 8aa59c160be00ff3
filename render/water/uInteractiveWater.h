// The interactive water: a square patch whose waves are simulated on the
// graphics processor in 512 x 512 float targets (height and velocity),
// stepped once per drawn frame by a chain of full-target passes from a force
// map of rain drops and edge waves, and drawn as a fixed 129 x 129 grid that
// the surface shader lifts with the normal map and mixes with a reflection
// and a refraction map of the scene. The drawing and the map passes are in
// uInteractiveWaterDraw.cpp.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransTexture.h"
#include "render/water/uWater.h"

class rShader;
class rTexture;

class uInteractiveWater : public uWater {
  ZE_DTI_DECLARE(uInteractiveWater)
public:
  static constexpr const char* kShaderPath = "system\\qdshader10\\QdInteractiveWater";
  static constexpr const char* kMaskPath = "system\\texture\\NullBlack";
  static constexpr const char* kForcePath = "system\\texture\\InteractiveWaterDefaultForce";
  static constexpr const char* kPoolName = "uInteractiveWater";
  static constexpr const char* kHeightTempName = "IW Height Temp";
  static constexpr const char* kVelocityTempName = "IW Velocity Temp";
  static constexpr const char* kInitPassName = "IWaterInit";
  static constexpr const char* kUpdatePassName = "IWaterUpdate";
  static constexpr const char* kRefractionPassName = "IWaterReflaction";
  static constexpr const char* kReflectionPassName = "IWaterReflection";
  static constexpr u32 kMapSize = 512;
  static constexpr u32 kMeshSide = 129;
  static constexpr u32 kMeshVertexBytes = 24;
  static constexpr u32 kQuadVertexBytes = 20;
  static constexpr u32 kMeshIndexNum = 128 * 260;
  static constexpr u32 kDisturbanceMax = 512;
  static constexpr u32 kPassVertexBytes = 122880;
  static constexpr u32 kPassVertexMax = kPassVertexBytes / kQuadVertexBytes;
  static constexpr f32 kMeshHalf = 1000.0f;
  // Passes of the simulation: no depth test or write, no culling, all
  // colour channels. The surface: depth test (less or equal) and writes,
  // no culling, all channels, alpha-to-coverage asked for.
  static constexpr u32 kPassRasterWord = 0x07C842A0u;
  static constexpr u32 kSurfaceRasterWord = 0x07C842A7u;
  // Colour SRC_ALPHA / INV_SRC_ALPHA / ADD, alpha ONE / ONE / MAX.
  static constexpr u32 kSplatBlendWord = 0x02A20625u;
  static constexpr u32 kPassOrder = 0x08000;
  static constexpr u32 kSurfacePhase = 7;

  enum Technique : u32 {
    kUpdateHMap, kUpdateVMap, kUpdateNormalMap, kModifyHVMap, kModifyEFMap, kMaskEFMap, kClearMap, kGeometory,
    kTechniqueNum
  };
  enum Param : u32 {
    kSamplerHMap, kSamplerHMapFilter, kSamplerVMap, kSamplerNormalMap, kSamplerNormalMapFilter, kSamplerModifyMap,
    kSamplerMaskMap, kSamplerReflectionMap, kSamplerRefractionMap, kSamplerDepthMap,
    kSpringConstant, kDamping, kMaxAmplitude, kMaxVelocity, kMeshMapSize, kReflectScale, kRefractScale, kNear, kFar,
    kFogFar, kBias, kMeshSize, kColor, kParamNum
  };
  static constexpr u32 kSamplerNum = kSpringConstant;
  struct ParamInfo {
    const char* mpName;
    u8 mType, mCount;
  };
  static const char* const kTechniqueNames[kTechniqueNum];
  static const ParamInfo kParams[kParamNum];
  // Indices in the shader system, class-wide (every unit registers the same).
  static u32 sTechnique[kTechniqueNum];
  static u32 sParam[kParamNum];

  struct Disturbance {
    f32 x, y, radius, strength;
  };
  struct QuadVertex {
    f32 x, y, z, u, v;
  };
  // A run of quad vertices in the pass block and its primitive count.
  struct List {
    u32 mStart = 0, mCount = 0;
  };
  enum ListName : u32 { kListA, kListB, kListC, kListD, kListE, kListF, kListG, kListH, kListNum };

  uInteractiveWater();
  ~uInteractiveWater() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void draw(cTrans* context) override;

  ZeVector3* getAngle(ZeVector3* out) const;
  void setAngle(const ZeVector3& angle);

  void buildMesh();
  void addRain();
  void addEdgeWaves();
  // Appends while fewer than 512 records are listed; false when dropped.
  bool addDisturbance(const Disturbance& d);
  u32 getDisturbanceNum() const { return u32(mpDisturbanceEnd - mpDisturbances); }
  const Disturbance* getDisturbances() const { return mpDisturbances; }
  static void makeDisturbanceQuad(const Disturbance& d, QuadVertex out[6]);
  // The edge weight of the surface's vertex colour at |offset from centre|.
  static f32 edgeWeight(f32 t);

  // The two simulation passes, in sub-scene `subScene`.
  void drawInit(cTrans* context, u32 subScene);
  void drawUpdate(cTrans* context, u32 subScene);
  // The two map passes and the surface (uInteractiveWaterDraw.cpp).
  void drawRefraction(cTrans* context, u32 subScene);
  void drawReflection(cTrans* context, u32 subScene);
  void drawSurface(cTrans* context);
  // The six culling planes of a map pass (right, left, top, bottom, far,
  // near): the box over the screen rectangle the patch covers, from its
  // nearest corner to mFar beyond its centre; `farView` places the centre.
  void footprintPlanes(const ZeMatrix& view, const ZeMatrix& proj, const ZeMatrix& farView, f32 cameraNear,
                       f32 cameraFar, ZeVector4 out[6]) const;

  const List& getList(ListName n) const { return mLists[n]; }
  const QuadVertex* getPassVertices() const { return mpPassVertices; }
  bool isInitPending() const { return mInitPending; }
  bool hasDisturbances() const { return mHasDisturbances; }

  ZeVector3 mPos{0, 0, 0};
  ZeQuaternion mQuat;
  ZeVector3 mScale{1, 1, 1};
  ZeMatrix mWorld = ZeMatrix::identity();
  f32 mSpringK = 0.02f;
  f32 mDamping = 0.99f;
  ZeVector4 mFresnel{0, 0, 0, 0};
  ZeVector4 mFlow{0, 0, 0, 0};
  rShader* mpShader = nullptr;
  cTrans::Texture* mpHeightMap = nullptr;
  cTrans::Texture* mpVelocityMap = nullptr;
  cTrans::Texture* mpHeightTemp = nullptr;
  cTrans::Texture* mpVelocityTemp = nullptr;
  cTrans::Texture* mpForceMap = nullptr;
  cTrans::Texture* mpNormalMap = nullptr;
  cTrans::Texture* mpReflectionMap = nullptr;
  cTrans::Texture* mpRefractionMap = nullptr;
  cTrans::Texture* mpDepthMap = nullptr;
  rTexture* mpMaskTexture = nullptr;
  rTexture* mpExternalForceTexture = nullptr;
  QuadVertex* mpPassVertices = nullptr;
  cTrans::VertexBuffer* mpMeshVertexBuffer = nullptr;
  cTrans::IndexBuffer* mpMeshIndexBuffer = nullptr;
  cTrans::VertexDecl* mpQuadDecl = nullptr;
  cTrans::VertexDecl* mpMeshDecl = nullptr;
  f32 mReflectScale = 20.0f;
  f32 mRefractScale = 20.0f;
  ZeVector4 mWaterColor{0, 0, 0, 1};
  f32 mWaterFogFar = 1000.0f;
  f32 mWaterMapScale = 5.0f / 6.0f;
  u32 mDestinyOfRain = 0;
  f32 mWaveHeight = 0.0f;
  u32 mFrameCount = 0;
  ZeVector3 mBoundsMin{0, 0, 0}, mBoundsMax{0, 0, 0};
  f32 mUpdateLimitDistance = 1000000.0f;
  f32 mFar = 1000000.0f;

private:
  // Writes a full-target quad (shifted by dx, dy) as list n; false when the
  // block is full.
  void buildQuad(ListName n, f32 dx, f32 dy);
  void drawList(cTrans* context, ListName n, bool triangleList);
  void beginSimulationPass(cTrans* context, u32 subScene, const char* name);
  void setTarget(cTrans* context, cTrans::Texture* target);
  void select(cTrans* context, Technique t);
  struct MapPass;
  void drawMap(cTrans* context, u32 subScene, const MapPass& p);

  Disturbance* mpDisturbances = nullptr;
  Disturbance* mpDisturbanceEnd = nullptr;
  List mLists[kListNum];
  u32 mPassVertexNum = 0;  // quad vertices written this frame
  bool mInitPending = false;
  bool mHasDisturbances = false;
};
