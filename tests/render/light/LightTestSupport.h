// Fixtures of the light and shadow tests: the renderer on the null device,
// the shader system and a light registry over it, one draw context with its
// own arena, and a decoder of what that context recorded: parameter values
// (scalars, float4 vectors, arrays, matrices), the recorded items in order
// (pass markers, targets, clears, viewports and draws with their sort-key
// fields), and the nested passes they fall in.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/unit/sUnit.h"
#include "render/light/sLight.h"
#include "render/shader/sShader.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/RenderTestSupport.h"

// ---- Decoder of a draw context's recordings

namespace lighttest {

// One recorded item: the record's command code, its sort-key fields and the record.
struct Item {
  u32 mCode = 0;
  u32 mScene = 0, mSubScene = 0, mGroup = 0, mOrder = 0;
  const void* mpRecord = nullptr;
  template <class T>
  const T& as() const {
    return *static_cast<const T*>(mpRecord);
  }
};

// A nested pass: its begin marker's sub-scene, name and colour, and the items
// between its markers (nested passes' items included).
struct Pass {
  u32 mSubScene = 0;
  std::string mName;
  u32 mColour = 0;
  std::vector<Item> mItems;
  u32 count(u32 code) const {
    u32 n = 0;
    for (const Item& i : mItems) n += i.mCode == code;
    return n;
  }
  const Item* first(u32 code) const {
    for (const Item& i : mItems)
      if (i.mCode == code) return &i;
    return nullptr;
  }
};

inline std::vector<Item> items(const cTrans& context) {
  std::vector<Item> out;
  for (u32 n = 0; n < context.getTagNum(); ++n) {
    const cTrans::Tag& tag = context.getTags()[n];
    Item i;
    i.mpRecord = tag.mpRecord;
    i.mCode = *static_cast<const u32*>(tag.mpRecord);
    i.mScene = tag.mKey >> cTrans::kKeySceneShift;
    i.mSubScene = (tag.mKey >> cTrans::kKeySubSceneShift) & 31;
    i.mGroup = (tag.mKey >> cTrans::kKeyPhaseShift) & 15;
    i.mOrder = tag.mKey & cTrans::kKeyOrderMask;
    out.push_back(i);
  }
  return out;
}

// The passes in the order their begin markers were recorded.
inline std::vector<Pass> passes(const cTrans& context) {
  std::vector<Pass> out;
  std::vector<size_t> open;
  for (const Item& i : items(context)) {
    for (size_t k : open) out[k].mItems.push_back(i);
    if (i.mCode != CMD_PASS) continue;
    const cTransPass& marker = i.as<cTransPass>();
    if (marker.mEnd) {
      if (!open.empty()) open.pop_back();
      continue;
    }
    Pass p;
    p.mSubScene = marker.mSubScene;
    p.mName = marker.mpName ? marker.mpName : "";
    p.mColour = marker.mColour;
    p.mItems.push_back(i);
    out.push_back(p);
    open.push_back(out.size() - 1);
  }
  return out;
}

inline std::vector<Pass> passesNamed(const cTrans& context, const std::string& name) {
  std::vector<Pass> out;
  for (const Pass& p : passes(context))
    if (p.mName == name) out.push_back(p);
  return out;
}

// Parameter values as the context holds them.
inline u32 scalar(const cTrans& context, u32 id) { return context.getParam(id).asU32(); }
inline f32 scalarF32(const cTrans& context, u32 id) { return context.getParam(id).asF32(); }
inline ZeVector4 vector(const cTrans& context, u32 id) {
  const f32* v = context.getParam(id).asFloats();
  return v ? ZeVector4(v[0], v[1], v[2], v[3]) : ZeVector4(NAN, NAN, NAN, NAN);
}
// The rows of a matrix parameter as written (transposed), turned back.
inline ZeMatrix matrix(const cTrans& context, u32 id) {
  ZeMatrix m;
  const f32* v = context.getParam(id).asFloats();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = v ? v[c * 4 + r] : NAN;
  return m;
}
// An array parameter's registers; empty when none was written.
inline std::vector<ZeVector4> array(const cTrans::Param& value) {
  const auto* a = static_cast<const cTrans::ArrayValue*>(value.asPointer());
  if (!a || !a->mpData) return {};
  return std::vector<ZeVector4>(a->mpData, a->mpData + (a->mCount & 0x7FFFFFFFu));
}
inline std::vector<ZeVector4> array(const cTrans& context, u32 id) { return array(context.getParam(id)); }
// A parameter of the nested pass block at `depth` as the last pass at that
// depth left it (the blocks stay in place after their pass ends).
inline cTrans::Param nestedParam(const cTrans& context, u32 id, u32 depth = 1) {
  return id < cTrans::kParamMax && depth < cTrans::kPassStateMax ? context.mState[depth].mParam[id] : cTrans::Param{};
}

inline bool near(const ZeVector4& a, const ZeVector4& b, f32 eps) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
         std::fabs(a.w - b.w) <= eps;
}

}  // namespace lighttest

inline std::ostream& operator<<(std::ostream& out, const ZeVector4& v) {
  return out << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}

// ---- Fixture

class LightFixture : public RenderFixture {
protected:
  static constexpr u32 kArenaBytes = 4u << 20;

  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    mpShader = new sShader;
    mpUnits = new sUnit;
    mpLights = makeRegistry();
    mArena.assign(kArenaBytes + 16, 0);
    mVertices.assign(1u << 16, 0);
    mIndices.assign(1u << 12, 0);
    mpArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    restart(0);
  }
  void TearDown() override {
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    delete mpLights;
    mpLights = nullptr;
    delete mpUnits;
    mpUnits = nullptr;
    delete mpShader;
    mpShader = nullptr;
    RenderFixture::TearDown();
  }
  virtual sLight* makeRegistry() { return new sLight; }
  // A fresh recording on the context: viewport n's scene.
  void restart(u32 viewportNo) {
    mCtx.beginFrame(mpArenaStart, kArenaBytes, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
    mCtx.beginScene(0, viewportNo);
  }
  // A unit the fixture deletes (in reverse order of making is not needed:
  // lights remove themselves).
  template <class T>
  T* make() {
    T* unit = new T;
    unit->setState(cUnit::kStateActive);
    mOwned.push_back(unit);
    return unit;
  }
  void destroy(cUnit* unit) {
    std::erase(mOwned, unit);
    delete unit;
  }

  sShader* mpShader = nullptr;
  sUnit* mpUnits = nullptr;
  sLight* mpLights = nullptr;
  std::vector<cUnit*> mOwned;
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  u8* mpArenaStart = nullptr;
  cTrans mCtx;
};
