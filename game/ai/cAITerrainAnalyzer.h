// Terrain analysis of the AI system: a named list of analyzers, and the
// visibility analyzer that marks, per position, from which directions and
// heights it can be seen. This form carries the analyzers' set-up values;
// the analysis itself is not here yet.
#pragma once

#include "game/ai/toolkit/cAIModule.h"

class cAITerrainVisibilityAnalyzer : public cAIModule {
  ZE_DTI_DECLARE(cAITerrainVisibilityAnalyzer)
public:
  struct Setup {
    u32 mStartBit = 0;  // first bit of the position's result word this analyzer writes
    f32 mRange = 0.0f;
    f32 mOffset = 0.0f;
    u32 mLevelStepNum = 0;
    u32 mDirectionNum = 0;
    u32 mCollisionType = 0;
    u32 mCollisionFilter = 0;
    u32 mCollisionContactFlag = 0;
    bool mbEnable = false;
  };
  cAITerrainVisibilityAnalyzer() = default;
  cAITerrainVisibilityAnalyzer(const char* name, const Setup& setup) : cAIModule(name), mSetup(setup) {}
  const Setup& getSetup() const { return mSetup; }

private:
  Setup mSetup;
};

class cAITerrainAnalyzerList : public cAIModule {
  ZE_DTI_DECLARE(cAITerrainAnalyzerList)
public:
  static constexpr u32 kAnalyzerMax = 4;
  using cAIModule::cAIModule;
  ~cAITerrainAnalyzerList() override;
  // The list owns what it is given; one past its room is deleted, and false
  // returned.
  bool addAnalyzer(cAIModule* analyzer);
  u32 getAnalyzerNum() const { return mAnalyzerNum; }
  cAIModule* getAnalyzer(u32 i) const { return i < mAnalyzerNum ? mpAnalyzer[i] : nullptr; }

private:
  cAIModule* mpAnalyzer[kAnalyzerMax] = {};
  u32 mAnalyzerNum = 0;
};
