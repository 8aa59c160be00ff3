// Models ("mod", magic MOD, versions 153, 154 and 412): the joint hierarchy,
// parts, materials, draw primitives with their bound records and, for version
// 412, the normal-update block, kept as native tables; the vertex and index
// data go straight into device buffers. The whole file is checked before
// anything is made: a refused file leaves no table, texture reference or
// element behind.
#pragma once

#include <vector>

#include "core/math/ZeMatrix.h"
#include "render/trans/cTrans.h"
#include "resource/cResource.h"

class cFileImage;
class rTexture;
class uModel;

class rModel : public cResource {
  ZE_DTI_DECLARE(rModel)
public:
  static constexpr u32 kMagic = 0x00444F4D;  // "MOD\0"
  static constexpr u32 kHeaderSize = 144;
  static constexpr u32 kNormalBlockSize = 32;
  static constexpr u32 kNameSize = 64;
  static constexpr u32 kTextureSlotNum = 13;
  static constexpr u32 kJointMapSize = 256;
  // A material's render state that is none of the shader system's 16
  // default states (blend modes 6 and 7).
  static constexpr u32 kNoState = 0xFFFFFFFFu;
  static constexpr u8 kNoStateNo = 0xFF;

  // File-layout records, copied as they are.
  struct Joint {
    u8 mNo;        // joint number
    u8 mParent;    // parent index, 255 for a root
    u8 mSymmetry;  // mirror joint index
    u8 mReserved;
    u32 mWord4;
    f32 mLength;
    f32 mOffset[3];
  };
  struct Part {
    u32 mNo;
    u32 mReserved[3];
    f32 mCentre[3];
    u32 mReserved2;
  };
  struct Palette {
    u32 mNum;  // matrices of the palette
    u8 mJoint[32];
  };
  struct Bound {
    u32 mJoint;
    u32 mReserved[3];
    f32 mSphere[4];  // centre and radius
    f32 mMin[4];
    f32 mMax[4];
    f32 mBox[20];  // oriented box
  };

  // A draw call, in the file record's field order.
  struct Primitive {
    u16 mPartNo;
    u16 mMaterialNo;
    u8 mEnable;
    u8 mLodMask;
    u8 mOrderOffset;
    u8 mReserved7;
    u32 mFlags;  // bit 16: continues the previous primitive's vertex run
    u16 mReserved12;
    u16 mVertexMax;  // end mark
    u32 mReserved16;
    u32 mVertexOfs[2];
    u32 mIndexFirst;
    u32 mIndexNum;
    u32 mBaseVertex;
    // The pair of the shader system's 16 built-in vertex declarations that
    // the material's vertex type (its "blend mode" bits) selects: A for the
    // depth, shadow and velocity passes, B for the scene passes; kNoStateNo
    // for none.
    u8 mStateANo;
    u8 mStateBNo;
    u16 mVertexMin;  // start mark
    u8 mBoundNum;
    u8 mPaletteNo;
    u16 mNormalMapFirst;
    const Bound* mpBound;  // the primitive's first bound record
    // Its vertices do not fit those declarations (stride, streams, or a
    // vertex its indices reach outside the vertex data): never drawn.
    bool mbRefused = false;
  };

  // A material, in the file record's field order; texture numbers become
  // texture resources (one reference each) and the technique hash a
  // technique id.
  struct Material {
    u32 mFlags;  // bits 27-29: blend mode
    u32 mSwitches;
    u32 mTechnique;  // sShader::kInvalidId without a shader system or room in its table
    u32 mVariation;
    u32 mStateA;  // number of a default state of the shader system, or kNoState
    u32 mStateB;
    rTexture* mpBaseMap;
    rTexture* mpNormalMap;
    rTexture* mpMaskMap;
    rTexture* mpLightMap;
    rTexture* mpShadowMap;
    rTexture* mpAdditionalMap;
    rTexture* mpEnvMap;
    rTexture* mpDetailMap;
    rTexture* mpOcclusionMap;
    f32 mBaseMapFactorW;
    f32 mFresnelFactor;
    f32 mFresnelBias;
    f32 mSpecularPow;
    f32 mEnvMapPower;
    f32 mLightMapFactor[3];
    u32 mReserved92;
    f32 mDetailPower;
    f32 mDetailWrap;
    u32 mReserved104;
    f32 mAmbientOccBias;
    u32 mReserved112[2];
    rTexture* mpLightBlendMap;
    rTexture* mpShadowBlendMap;
    f32 mParallaxFactor[2];
    f32 mNormalMapFlip;
    f32 mHeightMapOcc;
    u32 mBlend;
    u8 mAlphaRef;
    u8 mReserved149[3];
    rTexture* mpHeightMap;
    rTexture* mpGlossMap;

    // The 13 texture slots in file order.
    rTexture*& texture(u32 slot);
    rTexture* texture(u32 slot) const { return const_cast<Material*>(this)->texture(slot); }
  };

  struct PrimitiveRange {
    u32 mIndex;  // first primitive of the part, 0 when none
    u32 mNum;    // the model's primitive count
  };

  rModel();
  ~rModel() override;
  void registerProperties(ZePropertyList* list) override;

  const char* getExtension() override { return "mod"; }  // slot 6
  // False, with one diagnostic and nothing kept, for a wrong magic or
  // version, a section outside the file or starting before the end of the
  // one read before it, an unterminated texture name, a material number or
  // bound-record run beyond its table, an index run beyond the index data,
  // or palettes without joints; false as well, with nothing kept, when the
  // device has no memory left for the buffers. Primitives whose vertices do
  // not fit their declarations are kept but refused (one diagnostic for the
  // model), and only primitives that share their stream set-up and follow
  // on in the index data keep the run-on bit.
  bool load(ZeStream* stream) override;  // slot 8
  // Releases the texture references and the device buffers and frees every
  // table.
  void unload() override;  // slot 11

  static PrimitiveRange findPrimitive(const rModel* model, u32 partNo);
  // Joint `joint` of the unit's model; the unit matrix without a model or
  // for a joint outside it.
  static ZeMatrix getJointLocalMatrix(const uModel* unit, u32 joint);
  static ZeMatrix getJointBaseMatrix(const uModel* unit, u32 joint);
  // The texture resource of a path with a new reference, or null: a cached
  // rTexture, r2Texture or rRenderTargetTexture first, then each loaded now.
  static rTexture* findTexture(const char* path);
  // The shader system's default states of a blend mode, kNoState for none.
  static void blendStates(u32 flags, u32 switches, u32* stateA, u32* stateB);
  // Mixed-radix technique variation of a switch word.
  static u32 techniqueVariation(u32 switches);
  // Bytes of a vertex that built-in declaration `slot` reads from stream
  // `stream` (the end of its last element there), 0 for a stream it does
  // not read or a slot outside the 16.
  static u32 declVertexBytes(u32 slot, u32 stream);

  std::vector<Joint> mJoint;
  u32 mJointNum = 0;
  std::vector<ZeMatrix> mJointLocal;
  std::vector<ZeMatrix> mJointBase;
  std::vector<Primitive> mPrimitive;
  u32 mPrimitiveNum = 0;
  std::vector<Material> mMaterial;
  std::vector<Bound> mBound;
  std::vector<Palette> mPalette;
  u32 mPaletteNum = 0;
  u32 mMaterialNum = 0;
  u32 mPolygonNum = 0;
  u32 mVertexNum = 0;
  u32 mIndexNum = 0;
  u32 mPartNum = 0;
  std::vector<Part> mPart;
  u32 mVertexDataSize = 0;
  u32 mVertexDataSize2 = 0;
  cTrans::IndexBuffer* mpIndexBuffer = nullptr;
  cTrans::VertexBuffer* mpVertexBuffer = nullptr;
  cTrans::VertexBuffer* mpVertexBuffer2 = nullptr;
  ZeVector4 mBoundSphere = {0, 0, 0, 0};
  ZeVector4 mBoxMin = {0, 0, 0, 0};
  ZeVector4 mBoxMax = {0, 0, 0, 0};
  u8 mHeaderExtra[16] = {};
  ZeVector4 mBoxExtent = {0, 0, 0, 0};
  ZeVector4 mBoxOrigin = {0, 0, 0, 0};
  u8 mJointMap[kJointMapSize];
  // Normal-update block (version 412).
  std::vector<u64> mNormalTriangle;
  std::vector<u8> mNormalVertex;  // 16-byte records
  std::vector<u32> mNormalMap;
  u32 mNormalTriangleNum = 0;
  u32 mNormalVertexNum = 0;
  u32 mNormalMapNum = 0;
  u32 mNormalPartMask = 0;
  u32 mNormalWord = 0;

  u16 mVersion = 0;

private:
  struct Header;
  struct Layout;
  bool check(cFileImage& im, Header* h, Layout* at);
  void readTables(const cFileImage& im, const Header& h, const Layout& at);
  void bindMaterials(const cFileImage& im, const Header& h, const Layout& at);
  void linkPrimitives();
  bool unfit(const cFileImage& im, const Header& h, const Primitive& p, char* why, u32 size) const;
  void refuseUnfitPrimitives(const cFileImage& im, const Header& h);
  void breakUnsafeRuns();
  bool uploadBuffers(const cFileImage& im, const Header& h);
};
