// The game renderer: its properties, the draw-buffer guard, the scene-begin
// parameters, the gamma that follows the setting, the start display mode,
// the refresh-rate list and the culling and shader-function switches.
#include "game/view/render/sNoxRender.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/object/uObjModel.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/material/cMaterial.h"
#include "render/model/uModel.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"

ZE_DTI_DEFINE_WITH(sNoxRender, &sRender::DTI, 0, 0, return new sNoxRender;)

namespace {
// A setting of 20 gives 20 * 0.025 + 0.5 = 1.0; a setting of 0 gives 0.5.
constexpr f32 kGammaStep = 0.025f;
constexpr f32 kGammaBase = 0.5f;
constexpr s32 kStartWidth = 1280, kStartHeight = 720;
// Digits of the model techniques' variations that the function switches
// replace.
constexpr u32 kDigitLighting = 1, kDigitNormal = 2, kDigitSpecular = 3;
// Shader numbers of a variation's pipeline word.
constexpr u32 kShaderNumberMask = 0x7FF;
constexpr u32 kPixelShaderShift = 11;

constexpr const char* kShadowEnable = "QdKX7ShadowEnable";
constexpr const char* kEnableCubeMapInterp = "gQdEnableCubeMapInterp";
constexpr const char* kShadowDepthWeight = "QdShadowDepthWeightS";

// Null stands for no shader system, no material or a negative technique index, so callers need a
// single test.
const cTrans::Technique* techniqueOf(const cMaterial* material) {
  const sShader* shader = sShader::get();
  return shader && material && material->mTechnique >= 0 ? shader->getTechnique(u32(material->mTechnique)) : nullptr;
}

// The next pointer is read after `f` returns, so `f` must not unlink or delete the unit it is
// given. Units whose class does not cast to T are skipped.
template <class T, class F>
void forEachUnit(F&& f) {
  sUnit* units = sUnit::get();
  if (!units) return;
  for (u32 line = 0; line < units->getLineNum(); ++line)
    for (cUnit* unit = units->getLine(line)->getTop(); unit; unit = unit->mpNext)
      if (T* t = unit->castTo<T>()) f(*t);
}
}  // namespace

sNoxRender::sNoxRender(u32 initFlags, u32 arenaBudget, u32 vertexBytes, u32 indexCount)
    : sRender(initFlags, arenaBudget, vertexBytes, indexCount) {
  mShadowAlphaRef = 1.0f;
  // Runs in the body, after the member initialisers, which would otherwise put 1280x720 and the
  // default rate back over the chosen mode.
  chooseDisplayMode();
}

sNoxRender* sNoxRender::get() {
  sRender* render = sRender::get();
  return render ? render->castTo<sNoxRender>() : nullptr;
}

void sNoxRender::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMember(this, "mDispBoundary", P::kBool, &mDispBoundary);
  // The culling and function switches go through their setters, so that a change also reaches the
  // live units and materials; a plain member would change only the stored number.
  list->addAccessor<&sNoxRender::getOMSimpleCulling, &sNoxRender::setOMSimpleCulling>(this, "mOMSimpleCulling",
                                                                                    P::kBool);
  list->addAccessor<&sNoxRender::getFuncLighting, &sNoxRender::setFuncLighting>(this, "mFuncLighting", P::kS32);
  list->addAccessor<&sNoxRender::getFuncNormal, &sNoxRender::setFuncNormal>(this, "mFuncNormal", P::kS32);
  list->addAccessor<&sNoxRender::getFuncSpecular, &sNoxRender::setFuncSpecular>(this, "mFuncSpecular", P::kS32);
  list->addMember(this, "mEnableBufferLimit", P::kBool, &mEnableBufferLimit);
  list->addMember(this, "mBufferLimit", P::kU32, &mBufferLimit);
  list->addMember(this, "mBufferMaxUsed", P::kU32, &mBufferMaxUsed);
  list->addMember(this, "mVFCulling", P::kBool, &mVFCulling);
  sRender::registerProperties(list);
}

void sNoxRender::move() {
  if (sInfoMan* info = sInfoMan::get()) {
    const s32 gamma = info->getLiveSystemInfo().getGammaSetting();
    // mLastGamma starts at -1, so the first frame applies any setting of 0 or more; afterwards
    // setGamma runs only when the setting changes.
    if (gamma != mLastGamma) {
      setGamma(f32(gamma) * kGammaStep + kGammaBase);
      mLastGamma = gamma;
    }
  }
  sRender::move();
}

void sNoxRender::prepareScene(u32 scene) {
  if (sLightLinker* linker = sLightLinker::get()) linker->applyShadows(scene);
}

void sNoxRender::beginScene(cTrans* scene) {
  // noteBufferTotal leaves the flag as it is for a total within the limit, so once raised it holds
  // until this reset.
  mbOverBufferLimit = false;
  sShader* shader = sShader::get();
  // Without a context or a shader system the three start values are skipped, but the engine's
  // beginScene still runs.
  if (scene && shader) {
    scene->setParam(shader->getParameterIdByName(kShadowEnable, sShader::kTypeBool, 1), cTrans::Param::ofU32(0));
    scene->setParam(shader->getParameterIdByName(kEnableCubeMapInterp, sShader::kTypeF32, 1),
                    cTrans::Param::ofF32(0.0f));
    scene->setParam(shader->getParameterIdByName(kShadowDepthWeight, sShader::kTypeF32, 1),
                    cTrans::Param::ofF32(-1.0f));
  }
  sRender::beginScene(scene);
}

// ---- Draw-buffer guard

u32 sNoxRender::getOverBufferLimit() {
  u32 total = 0;
  for (u32 i = 0; i < kContextMax; ++i)
    if (const cTrans* context = getTrans(i)) total += context->getUsed();
  return noteBufferTotal(total);
}

// The low byte of the total is given up for the flag. With the limit at 0x200000 and the guard
// enabled, 0x200345 comes back as 0x200301, while 0x1234 comes back as 0x1200 if the flag is not
// already up. A total equal to the limit is not over it.
u32 sNoxRender::noteBufferTotal(u32 total) {
  // The peak keeps the exact total, before the low byte is masked, and is recorded with the guard
  // disabled too.
  if (total > mBufferMaxUsed) mBufferMaxUsed = total;
  if (total > mBufferLimit) mbOverBufferLimit = mEnableBufferLimit;
  return (total & ~0xFFu) | (mbOverBufferLimit ? 1u : 0u);
}

// ---- Display modes

sRender::Size sNoxRender::chooseStartSize(Size desktop) {
  // A desktop no wider than the start size, or no taller, starts at its own size.
  if (desktop.mWidth < kStartWidth + 1 || desktop.mHeight <= kStartHeight) return desktop;
  // So 1920x1080 starts at 1280x720, while 1366x720 keeps its own size because its height is not
  // above 720.
  return Size{kStartWidth, kStartHeight};
}

s32 sNoxRender::nearestRate(const ModeEntry& mode) {
  s32 best = kDefaultRate, bestDistance = -1;
  for (u32 i = 0; i < mode.mRateCount && i < kRefreshMax; ++i) {
    const s32 d = s32(mode.mRates[i]) - kDefaultRate;
    const s32 distance = d < 0 ? -d : d;
    // A negative bestDistance means no rate was seen yet. Rates 50, 75 and 59 lie 10, 15 and 1
    // away, so 59 wins; of 50 and 70, both 10 away, the strict comparison keeps the earlier.
    if (bestDistance < 0 || distance < bestDistance) {
      best = mode.mRates[i];
      bestDistance = distance;
    }
  }
  return best;
}

// The wished size is only a search key: a found mode replaces it with its own size, so size and
// rate come from the same entry. When the search answers a negative index, the wished size stays
// and the rate is 60.
void sNoxRender::chooseDisplayMode() {
  mDisplayModeSize = chooseStartSize(mBaseDisplaySize);
  const s32 n = findNearestDisplayMode(mDisplayModeSize);
  if (n < 0) {
    mDisplayModeRate = kDefaultRate;
    return;
  }
  mDisplayModeSize = getMode(u32(n)).mScreen;
  mDisplayModeRate = nearestRate(getMode(u32(n)));
}

u32 sNoxRender::collectUsedIds(u8* out, u32 capacity) const {
  // The count is tested first so that entry 0 is not asked for in an empty mode list.
  return getModeCount() ? collectRates(&getMode(0), getModeCount(), out, capacity) : 0;
}

u32 sNoxRender::collectRates(const ModeEntry* modes, u32 modeCount, u8* out, u32 capacity) {
  u32 count = 0;
  for (u32 m = 0; m < modeCount; ++m) {
    const ModeEntry& mode = modes[m];
    for (u32 r = 0; r < mode.mRateCount && r < kRefreshMax; ++r) {
      const u8 rate = mode.mRates[r];
      // Capacity is tested before the search, so `out` is not touched when it is 0. Once full,
      // later rates are dropped before the sort: 75, 60, 50 with capacity 2 gives 60, 75, not the
      // two lowest.
      if (count >= capacity || std::memchr(out, rate, count)) continue;
      out[count++] = rate;
    }
  }
  for (u32 i = 0; i < count; ++i)
    for (u32 j = i + 1; j < count; ++j)
      if (out[j] < out[i]) std::swap(out[i], out[j]);
  return count;
}

// The match is on exact text, such as "1280x720" with "60"; extra blanks or a unit make it fail.
bool sNoxRender::isDisplayModeListed(const char* sizeText, const char* rateText) const {
  if (!sizeText || !rateText) return false;
  char text[32];
  for (u32 m = 0; m < getModeCount(); ++m) {
    const ModeEntry& mode = getMode(m);
    std::snprintf(text, sizeof(text), "%dx%d", mode.mScreen.mWidth, mode.mScreen.mHeight);
    if (std::strcmp(text, sizeText) != 0) continue;
    // A miss here goes on to the next mode, since the same size may be listed again with other
    // rates. The size text in the buffer is no longer needed and is overwritten.
    for (u32 r = 0; r < mode.mRateCount && r < kRefreshMax; ++r) {
      std::snprintf(text, sizeof(text), "%d", mode.mRates[r]);
      if (std::strcmp(text, rateText) == 0) return true;
    }
  }
  return false;
}

// ---- Culling and shader functions

void sNoxRender::setOMSimpleCulling(bool on) {
  mOMSimpleCulling = on;
  // Only units in the lists now are reached; one added later is not touched by this call.
  forEachUnit<uObjModel>([on](uObjModel& object) { object.mbSimpleCulling = on; });
}

bool sNoxRender::hasTechniqueVariation(const cMaterial* material, u32 digit, u32 value) {
  const cTrans::Technique* technique = techniqueOf(material);
  if (!technique) return false;
  const u32 variation = technique->replaceVariationDigit(material->mPipeline, digit, value);
  u32 word = 0;
  if (!technique->getPipeline(0, variation, &word)) return false;
  // The low 11 bits are the vertex shader number, the next 11 the pixel shader number: word 0x1805
  // means vertex shader 5 and pixel shader 3. Both must lie inside the technique's tables.
  return (word & kShaderNumberMask) < technique->mVertexShader.size() &&
         ((word >> kPixelShaderShift) & kShaderNumberMask) < technique->mPixelShader.size();
}

void sNoxRender::switchFunction(u32 digit, s32 value) {
  forEachUnit<uModel>([digit, value](uModel& model) {
    for (u32 i = 0; i < model.mMaterialNum; ++i) {
      cMaterial* material = model.mpMaterial ? model.mpMaterial[i] : nullptr;
      // Materials lacking the variation keep their present one. This test also rejects null
      // materials and missing techniques, which is why the next line can use techniqueOf without a
      // check.
      if (!hasTechniqueVariation(material, digit, u32(value))) continue;
      material->setVariation(techniqueOf(material)->replaceVariationDigit(material->mPipeline, digit, u32(value)));
    }
  });
}

void sNoxRender::setFuncLighting(s32 v) {
  mFuncLighting = v;
  // The start value is only stored: materials keep the digit they have. Any other value is written
  // to the materials at once.
  if (v != kFuncLightingStart) switchFunction(kDigitLighting, v);
}

void sNoxRender::setFuncNormal(s32 v) {
  mFuncNormal = v;
  if (v != kFuncNormalStart) switchFunction(kDigitNormal, v);
}

void sNoxRender::setFuncSpecular(s32 v) {
  mFuncSpecular = v;
  if (v != kFuncSpecularStart) switchFunction(kDigitSpecular, v);
}
