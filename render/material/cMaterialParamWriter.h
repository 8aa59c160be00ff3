// The draw context's store-if-different rule as the materials' apply runs it
// for every mesh draw: the same compares and writes as cTrans::setParam,
// setVectorIfChanged and setTexture, inline, with the frame, the copy index
// and the parameter table read once per apply. The shader record is marked
// stale once, when the writer ends, if any entry changed. Vectors that apply
// works out come in registers: built in a stack array and read back as one
// 16-byte load they would stall on the four single-float stores.
#pragma once

#include <xmmintrin.h>

#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransTexture.h"
#include "render/trans/cTransVectorCompare.h"

class cMaterialParamWriter {
public:
  explicit cMaterialParamWriter(cTrans* trans) : mpTrans(trans), mpTable(trans->mpParam) {
    const sRender* render = sRender::get();
    mFrame = render ? render->getFrame() : 0;
    mCopy = render ? render->getSLIFlag() : 0;
  }
  ~cMaterialParamWriter() {
    if (mbChanged) mpTrans->mSelect |= cTrans::kShaderStale;
  }
  cMaterialParamWriter(const cMaterialParamWriter&) = delete;
  cMaterialParamWriter& operator=(const cMaterialParamWriter&) = delete;

  void value(u32 id, cTrans::Param v) {
    if (id >= cTrans::kParamMax || !mpTable) return mpTrans->setParam(id, v);  // counted there
    if (mpTable[id] == v) return;
    mpTable[id] = v;
    mbChanged = true;
  }
  // Compared as floats: a NaN on either side differs.
  void vector(u32 id, const f32 v[4]) {
    if (id >= cTrans::kParamMax || !mpTable) {
      mpTrans->setVectorIfChanged(id, v);
      return;
    }
    if (transvector::sameVector(mpTable[id].asFloats(), v)) return;
    mpTrans->setVector(id, v);
  }
  void vector(u32 id, __m128 v) {
    if (id < cTrans::kParamMax && mpTable) {
      const f32* stored = mpTable[id].asFloats();
      if (stored && _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(stored), v)) == 0xF) return;
    }
    alignas(16) f32 copy[4];
    _mm_store_ps(copy, v);
    if (id >= cTrans::kParamMax || !mpTable) {
      mpTrans->setVectorIfChanged(id, copy);
      return;
    }
    mpTrans->setVector(id, copy);
  }
  // The view of the element's current copy; the element is stamped as used
  // this frame. Null binds no view.
  void texture(u32 id, cTrans::TextureBase* element) {
    const gpu::ShaderResourceView* view = nullptr;
    if (element) {
      if (element->getRefFrame() != s32(mFrame + 1)) element->stamp(mFrame);
      view = element->mpSRView[mCopy && element->isDoubled() ? mCopy : 0];
    }
    value(id, cTrans::Param::ofPointer(view));
  }
  void texture(u32 id, const rTexture* resource) { texture(id, resource ? resource->mpTexture : nullptr); }

private:
  cTrans* mpTrans;
  cTrans::Param* mpTable;
  u32 mFrame = 0;
  u32 mCopy = 0;
  bool mbChanged = false;
};
