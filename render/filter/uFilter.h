// Base of the post-process filter units: their pass (or blend) selection and
// their order among the filters of a frame, and the steps every filter's
// draw is made of (sort key, markers, technique, screen pass).
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransTexture.h"
#include "resource/cResourceRef.h"

class rTexture;

class uFilter : public cUnit {
  ZE_DTI_DECLARE(uFilter)
public:
  // A screen pass's raster word: no depth test or write, colour writes on.
  static constexpr u32 kScreenRasterWord = 0x07C842A0u;
  static constexpr u32 kOpaqueBlendWord = cTrans::kDefaultBlendWord;
  // Source alpha, inverse source alpha, add (colour and alpha).
  static constexpr u32 kAlphaBlendWord = 0x06250625u;
  static constexpr u32 kWhite = 0xFFFFFFFFu;
  static constexpr u32 kMarkerColour = 0xFFFFFFFFu;

  // The render passes a filter can sort into, by `mPass`: "BEGIN",
  // "SOLID", "OVERLAP", "TRANSPARENT", "EFFECT", "FILTER", "SCREEN", "END".
  static constexpr u32 kPassTable[8] = {0, 4, 7, 8, 9, 12, 13, 14};
  static constexpr u16 kDefaultPass = 5;  // "FILTER"
  static constexpr u32 kDefaultPriority = 1;

  // The 32-byte screen-pass vertex: position, colour, first and second
  // texture coordinates (the shader system's declaration 4).
  struct ScreenVertex {
    f32 mX, mY, mZ;
    u32 mColour;
    f32 mU0, mV0;
    f32 mU1, mV1;
  };
  static_assert(sizeof(ScreenVertex) == 32);
  static constexpr u32 kScreenVertexDecl = 4;

  // Draw mode 1, the move, draw and visible bits, views 0 to 3.
  uFilter();
  void registerProperties(ZePropertyList* list) override;

  // Draws the context's scene colour T over `rect` (T's pixels) into the
  // render texture of `target` through "tQdFilterStandard", then gives the
  // context back its viewport and its colour and depth targets. Nothing is
  // recorded without T, without a resource or without its render texture.
  static void copyTargetToTexture(rTexture* target, cTrans* context, const s32 rect[4]);

  // The render pass of `mPass` by the pass table; a value past the table
  // reads as the "FILTER" pass, so a bad setting never sorts a filter
  // before the scene it reads.
  static u32 renderPassOf(u32 pass);
  // The filter's place in the frame: the phase of the context's sort key
  // from `mPass` through the pass table, its order `mPriority` plus `extra`
  // (low 20 bits).
  void setDrawState(cTrans* context, u32 extra) const;
  // One screen quad over `dest` (pixels) reading `source` of a texture of
  // `sourceSize`, with the given raster and blend words and the second
  // texture coordinates from (u1Left, v1Top) to (u1Right, v1Bottom); the
  // technique, its values, textures and target are the caller's. When the
  // context's vertex window cannot take the four vertices no draw is
  // recorded (the viewport and the markers around it stay).
  static void drawScreenPass(cTrans* context, const s32 dest[4], const s32 source[4], const s32 sourceSize[2],
                             u32 rasterWord, u32 blendWord, u32 colour, f32 u1Left = 0.0f, f32 v1Top = 0.0f,
                             f32 u1Right = 1.0f, f32 v1Bottom = 1.0f);
  // As drawScreenPass, the corners' first coordinates carried through
  // `uvMatrix` (row vectors) and the second ones the unit square.
  static void drawScreenPassTransformed(cTrans* context, const s32 dest[4], const ZeMatrix& uvMatrix,
                                        const s32 source[4], const s32 sourceSize[2], u32 colour, u32 rasterWord,
                                        u32 blendWord);
  // One quad of four given vertices (strip order) over `dest`.
  static void drawScreenVertices(cTrans* context, const s32 dest[4], const ScreenVertex (&v)[4], u32 rasterWord,
                                 u32 blendWord);
  // `count` screen vertices drawn as `topology` (a device topology) in the
  // current viewport, with the given raster and blend words.
  static void drawVertices(cTrans* context, const ScreenVertex* v, u32 count, u32 topology, u32 rasterWord,
                           u32 blendWord);

  // Options of the in-place pass: T bound to "PointSampler0" only, and the
  // source size the pass's scene size rather than T's.
  static constexpr u32 kInPlacePointOnly = 1;
  static constexpr u32 kInPlaceSceneSize = 2;

  // The in-place pass: the scene colour T filtered into the frame's own
  // colour buffer and copied back into T over the viewport, between markers
  // named `label`. `writeParams` writes the technique's values between the
  // technique and the texture bindings; the filter's own textures are bound
  // by `bindTextures` after T. `options` are the kInPlace bits. Nothing at
  // all without T.
  template <class Params, class Textures>
  void drawInPlace(cTrans* context, const char* label, u32 technique, u32 variation, Params&& writeParams,
                   Textures&& bindTextures, u32 options = 0) const {
    cTrans::PassState* s = context ? context->getState() : nullptr;
    if (!s || !s->mpRefTexture) return;
    cTrans::TextureBase* scene = s->mpRefTexture;
    setDrawState(context, 0);
    addMarker(context, false, label);
    context->setRenderTarget(scene, nullptr, kOwnColourBuffer, 0, 0, -1, -1);
    selectVariation(context, technique, variation);
    writeParams(context);
    bindScene(context, scene, (options & kInPlacePointOnly) != 0);
    bindTextures(context);
    const s32* v = s->mViewportRect;
    const s32 rect[4] = {v[0], v[1], v[2], v[3]};
    const bool sceneSize = options & kInPlaceSceneSize;
    const s32 size[2] = {s32(sceneSize ? s->mRefWidth : scene->getWidth()),
                         s32(sceneSize ? s->mRefHeight : scene->getHeight())};
    drawScreenPass(context, rect, rect, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);
    copyBack(context, rect);
    addMarker(context, true, nullptr);
  }

  // Texel-offset tables in "gQdSampleOffsets": a 4 x 4 block around the
  // texel (-2..1), a 2 x 2 block (0..1) and the eight points of a disc,
  // each divided by the target's width and height.
  static void setSampleOffsets4x4(cTrans* context, s32 width, s32 height);
  static void setSampleOffsets2x2(cTrans* context, s32 width, s32 height);
  static void setPoissonOffsets8(cTrans* context, s32 width, s32 height);
  // Gaussian taps (offset x, y, 0, weight) in "gQdSampleWeights": the 13 of
  // a diamond of radius 2 spaced `step` texels, weights adding up to 1, or
  // the 15 of sigma 3 along one axis, left unnormalised (about 1.976).
  static void setGaussianWeights13(cTrans* context, s32 baseWidth, s32 baseHeight, s32 width, s32 height,
                                   f32 step);
  static void setGaussianWeights15(cTrans* context, const s32 size[2], bool vertical);
  // The disc of setPoissonOffsets8, in texels.
  static constexpr f32 kPoissonDisc[8][2] = {{0.0f, 0.0f},           {0.527837f, -0.085868f},
                                             {-0.040088f, 0.536087f}, {-0.670445f, -0.179949f},
                                             {-0.419418f, -0.616039f}, {0.440453f, -0.639399f},
                                             {-0.757088f, 0.349334f}, {0.574619f, 0.685879f}};
  // Target flag of the in-place pass: the frame's own colour buffer in T's size.
  static constexpr u32 kOwnColourBuffer = 0x80;

  // A begin marker with the name, or the end marker.
  static void addMarker(cTrans* context, bool end, const char* name);
  // The blend word of a filter's own blend settings: the factor codes
  // (0-13, where 12 and 13 stand for 14 and 15) and the operation (0-5) of
  // the colour, the alpha kept at one / max / one. Codes past the tables
  // read as 0.
  static u32 blendWordOf(u32 srcBlend, u32 dstBlend, u32 blendOp);
  // What the blend settings' setters take: factor codes 1-13 (0 names no
  // factor) and operations 0-5; the setters refuse anything else and keep
  // the old value.
  static constexpr u32 kBlendFactorCodeMax = 13, kBlendOpCodeMax = 5;
  static bool isBlendFactorCode(u32 v) { return v >= 1 && v <= kBlendFactorCodeMax; }
  static bool isBlendOpCode(u32 v) { return v <= kBlendOpCodeMax; }
  // The two inner control values of an ease curve (core/math/ZeEase).
  struct EaseCurve {
    f32 c1 = 0.0f;
    f32 c2 = 0.0f;
  };
  // The drifting noise filters' move: the offset dragged by the eye's step
  // between the last two draws (x 0.00078125 x `moveScale`) and by the
  // drift, both times the delta-time factor `f`; then each component past 1
  // becomes -1 and after that each one past -1 becomes 1 (exactly +-1
  // stays). The previous eye becomes the eye.
  static void driftNoise(ZeVector3& offset, ZeVector3& prevEye, const ZeVector3& eye, const ZeVector4& direction,
                         f32 speed, f32 moveScale, f32 f);
  static constexpr f32 kNoiseEyeDrag = 0.00078125f;
  // A texture resource property's setter: `ref` holds a texture resource or
  // nothing; a resource of another class is refused, the old one kept.
  static void holdTextureResource(cResourceRef& ref, cResource* resource);
  // 1 / d, or 0 for an empty range (the fog and haze ramps).
  static f32 reciprocalOrZero(f32 d) { return d != 0.0f ? 1.0f / d : 0.0f; }
  // Technique and pass of the next draw.
  static void selectTechnique(cTrans* context, u32 technique, u32 pass);
  // Technique and variation of the next draw (pass 0).
  static void selectVariation(cTrans* context, u32 technique, u32 variation);
  // T on "PointSampler0" and, unless `pointOnly`, "LinearSampler0".
  static void bindScene(cTrans* context, cTrans::TextureBase* scene, bool pointOnly = false);
  // The region `rect` of the bound colour buffer copied back into the
  // context's scene colour at the rectangle's own corner.
  static void copyBack(cTrans* context, const s32 rect[4]);

  // A float parameter written directly (no change test).
  static void setFloat(cTrans* context, u32 id, f32 v) { context->setParam(id, cTrans::Param::ofF32(v)); }
  // Draws a filter skipped because the render system's pool gave it no
  // target of its own (it records nothing then).
  static void countMissingTarget();
  static u32 getMissingTargetCount();

  u16 mPass = kDefaultPass;
  u32 mPriority = kDefaultPriority;
};
