// The game's render system: the engine renderer with a guard against
// overfilling the draw contexts, the culling and shader-function switches
// for tuning, the start display mode and refresh-rate list of the options,
// and the player's gamma setting. Drawing itself stays with the engine.
#pragma once

#include "render/device/sRender.h"

class cMaterial;

class sNoxRender : public sRender {
  ZE_DTI_DECLARE(sNoxRender)
public:
  explicit sNoxRender(u32 initFlags = kDefaultInitFlags, u32 arenaBudget = kDefaultArenaBudget,
                      u32 vertexBytes = kDefaultVertexBytes, u32 indexCount = kDefaultIndexCount);
  // The game's renderer, or null while the running renderer is a plain one.
  static sNoxRender* get();

  void registerProperties(ZePropertyList* list) override;  // slot 3
  void move() override;                                    // slot 6: gamma, then the engine's
  void prepareScene(u32 scene) override;                   // slot 9: the light linker's view step
  void beginScene(cTrans* scene) override;                 // slot 10

  // The bytes the eight draw contexts used this frame, with the low byte
  // replaced by the over-limit flag (callers test the low byte).
  u32 getOverBufferLimit();
  // The same for a total counted elsewhere.
  u32 noteBufferTotal(u32 total);
  bool isOverBufferLimit() const { return mbOverBufferLimit; }

  // The distinct refresh rates of every listed display mode, ascending;
  // at most `capacity` are written. Answers the count.
  u32 collectUsedIds(u8* out, u32 capacity) const;
  bool isDisplayModeListed(const char* sizeText, const char* rateText) const;
  void chooseDisplayMode();
  // The steps of both over any list of modes: the start size for a
  // desktop of that size, the mode's rate nearest to 60 (the first of
  // equals; 60 for none), the sorted distinct rates.
  static Size chooseStartSize(Size desktop);
  static s32 nearestRate(const ModeEntry& mode);
  static u32 collectRates(const ModeEntry* modes, u32 modeCount, u8* out, u32 capacity);
  // Whether the material's technique has the variation with digit `digit`
  // replaced by `value` (its shader numbers inside the technique's tables).
  static bool hasTechniqueVariation(const cMaterial* material, u32 digit, u32 value);

  void setOMSimpleCulling(bool on);
  bool getOMSimpleCulling() const { return mOMSimpleCulling; }
  void setFuncLighting(s32 v);
  void setFuncNormal(s32 v);
  void setFuncSpecular(s32 v);
  s32 getFuncLighting() const { return mFuncLighting; }
  s32 getFuncNormal() const { return mFuncNormal; }
  s32 getFuncSpecular() const { return mFuncSpecular; }

  static constexpr s32 kFuncLightingStart = 9, kFuncNormalStart = 4, kFuncSpecularStart = 5;
  static constexpr s32 kDefaultRate = 60;

  bool mEnableBufferLimit = true;
  bool mbOverBufferLimit = false;
  u32 mBufferLimit = 0x200000;
  u32 mBufferMaxUsed = 0;
  bool mVFCulling = true;
  bool mDispBoundary = false;
  bool mOMSimpleCulling = false;
  s32 mFuncLighting = kFuncLightingStart;
  s32 mFuncNormal = kFuncNormalStart;
  s32 mFuncSpecular = kFuncSpecularStart;
  s32 mLastGamma = -1;
  Size mDisplayModeSize = {1280, 720};
  s32 mDisplayModeRate = kDefaultRate;

private:
  void switchFunction(u32 digit, s32 value);
};
