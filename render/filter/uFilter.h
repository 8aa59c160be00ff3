// Base of the post-process filter units: their pass (or blend) selection and
// their order among the filters of a frame, and the steps every filter's
// draw is made of (sort key, markers, technique, screen pass).
#pragma once

#include "core/unit/cUnit.h"
#include "render/trans/cTrans.h"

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

  uFilter() = default;
  void registerProperties(ZePropertyList* list) override;

  // Copies the pass's scene colour into `texture` over `rectangle` (left,
  // top, right, bottom in the texture's pixels): the texture becomes the
  // target, the scene colour is bound to the filter samplers and a screen
  // quad covers the rectangle; the viewport and the pass's scene colour and
  // depth targets come back after. Nothing without a scene colour texture.
  static void copySceneTo(cTrans::TextureBase* texture, cTrans* context, const s32 rectangle[4]);

  // The render pass of `mPass` by the pass table; a value past the table
  // reads as the "FILTER" pass, so a bad setting never sorts a filter
  // before the scene it reads.
  static u32 renderPassOf(u32 pass);
  // The filter's place in the frame: the phase of the context's sort key
  // from `mPass` through the pass table, its order `mPriority` plus `extra`
  // (low 20 bits).
  void setDrawState(cTrans* context, u32 extra) const;
  // One screen quad over `dest` (pixels) reading `source` of a texture of
  // `sourceSize`, with the given raster and blend words; the technique, its
  // values, textures and target are the caller's.
  static void drawScreenPass(cTrans* context, const s32 dest[4], const s32 source[4], const s32 sourceSize[2],
                             u32 rasterWord, u32 blendWord, u32 colour);
  // A begin marker with the name, or the end marker.
  static void addMarker(cTrans* context, bool end, const char* name);
  // The blend word of a filter's own blend settings: the factor codes
  // (0-13, where 12 and 13 stand for 14 and 15) and the operation (0-5) of
  // the colour, the alpha kept at one / max / one. Codes past the tables
  // read as 0.
  static u32 blendWordOf(u32 srcBlend, u32 dstBlend, u32 blendOp);
  // Technique and pass of the next draw.
  static void selectTechnique(cTrans* context, u32 technique, u32 pass);

  u16 mPass = kDefaultPass;
  u32 mPriority = kDefaultPriority;
};
