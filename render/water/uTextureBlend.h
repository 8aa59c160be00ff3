// The texture blend: every frame it renders a blend of two source textures
// into every mip level (and, for a cube, every face) of a destination, by a
// factor that properties or scripts move over time; whatever samples the
// destination (a water's environment cube, a material) sees the blend. It
// has no geometry in the world.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "render/trans/cTrans.h"

class rTexture;

class uTextureBlend : public cUnit {
  ZE_DTI_DECLARE(uTextureBlend)
public:
  static constexpr const char* kPassName = "TextureBlend";
  // Depth test and writes off (ALWAYS), no culling, all four channels,
  // scissor on.
  static constexpr u32 kRasterWord = 0x07C80440u;
  // The technique's passes of cube blends follow those of plain ones.
  static constexpr u32 kCubePassOffset = 3;
  static constexpr u32 kPlaneVertexBytes = 24, kCubeVertexBytes = 20;
  enum Param : u32 { kFactor, kSampler0, kSampler1, kCubeSampler0, kCubeSampler1, kParamNum };

  uTextureBlend();
  ~uTextureBlend() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  // The direction a corner (x, y) of face `face` (+X, -X, +Y, -Y, +Z, -Z)
  // of the cube carries.
  static ZeVector3 faceDirection(u32 face, f32 x, f32 y);
  // Whether the destination can be drawn at every level and face.
  static bool hasTargetViews(const rTexture* dest, u32 faces);
  u32 getParamId(Param p) const { return mParamId[p]; }
  u32 getTechniqueId() const { return mTechnique; }

  cTrans::VertexDecl* mpCubeDecl = nullptr;
  rTexture* mpDestTex = nullptr;
  rTexture* mpSrcTex0 = nullptr;
  rTexture* mpSrcTex1 = nullptr;
  u32 mBlendMode = 0;
  f32 mBlendFactor = 0.5f;

private:
  u32 mTechnique = 0;
  u32 mParamId[kParamNum] = {};
};
