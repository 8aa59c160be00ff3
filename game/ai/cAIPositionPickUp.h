// Position pick-up of the AI system: over the stage's way points (those the
// way-point module holds) it picks the best position for a request by running
// an evaluation function: a filter that keeps candidate positions around a
// point, then weighted evaluations that score them. This form carries the
// functions and their construction values; the picking itself is not here yet.
#pragma once

#include "game/ai/toolkit/cAIWayPoint.h"

class rAIPositionEvaluationFuncList;

// The position objects (functions, filters, evaluations) live in the
// "Resource" heap, 16-byte aligned.
class cAIPositionObject : public ZeObject {
  ZE_DTI_DECLARE(cAIPositionObject)
public:
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;
};

// Keeps the candidates within a shape around a point: a doughnut (three
// values) or a range (two values); the flag is the filter's switch.
class cPositionFilter : public cAIPositionObject {
  ZE_DTI_DECLARE(cPositionFilter)
public:
  cPositionFilter() = default;
  cPositionFilter(u32 valueNum, f32 a, f32 b, f32 c, bool flag);
  u32 getValueNum() const { return mValueNum; }
  f32 getValue(u32 i) const { return i < mValueNum ? mValue[i] : 0.0f; }
  bool getFlag() const { return mbFlag; }

private:
  f32 mValue[3] = {};
  u32 mValueNum = 0;
  bool mbFlag = false;
};

#define GW_AI_DOUGHNUT_FILTER(Name)                                                    \
  class Name : public cPositionFilter {                                                \
    ZE_DTI_DECLARE(Name)                                                               \
  public:                                                                              \
    Name() = default;                                                                  \
    Name(f32 a, f32 b, f32 c, bool flag) : cPositionFilter(3, a, b, c, flag) {}        \
  };
#define GW_AI_RANGE_FILTER(Name)                                                       \
  class Name : public cPositionFilter {                                                \
    ZE_DTI_DECLARE(Name)                                                               \
  public:                                                                              \
    Name() = default;                                                                  \
    Name(f32 a, f32 b, bool flag) : cPositionFilter(2, a, b, 0.0f, flag) {}            \
  };
GW_AI_DOUGHNUT_FILTER(cPositionFilterDoughnutAroundPlayerPos)
GW_AI_DOUGHNUT_FILTER(cPositionFilterDoughnutAroundAwayPos)
GW_AI_DOUGHNUT_FILTER(cPositionFilterDoughnutAroundNearPos)
GW_AI_RANGE_FILTER(cPositionFilterRangeAroundPlayerPos)
GW_AI_RANGE_FILTER(cPositionFilterRangeAroundKeepPos)
#undef GW_AI_DOUGHNUT_FILTER
#undef GW_AI_RANGE_FILTER

// One weighted score of a candidate position.
class cPositionEvaluation : public cAIPositionObject {
  ZE_DTI_DECLARE(cPositionEvaluation)
public:
  explicit cPositionEvaluation(f32 weight = 0.0f) : mWeight(weight) {}
  f32 getWeight() const { return mWeight; }

private:
  f32 mWeight;
};

// Scores how well the player sees the position, by the result bits of the
// named terrain visibility analyzer.
class cPositionEvaluationPlayerVisibility : public cPositionEvaluation {
  ZE_DTI_DECLARE(cPositionEvaluationPlayerVisibility)
public:
  cPositionEvaluationPlayerVisibility() = default;
  cPositionEvaluationPlayerVisibility(f32 weight, const char* analyzer);
  const char* getAnalyzerName() const { return mAnalyzer; }

private:
  char mAnalyzer[cAIModule::kNameBytes] = {};
};

#define GW_AI_EVALUATION(Name)                                          \
  class Name : public cPositionEvaluation {                             \
    ZE_DTI_DECLARE(Name)                                                \
  public:                                                               \
    explicit Name(f32 weight = 0.0f) : cPositionEvaluation(weight) {}   \
  };
GW_AI_EVALUATION(cPositionEvaluationPlayerRange)
GW_AI_EVALUATION(cPositionEvaluationDistToPos)
GW_AI_EVALUATION(cPositionEvaluationNearRange)
#undef GW_AI_EVALUATION

// A named evaluation function: one filter and its evaluations, owned. Parts
// past the function's room are deleted and refused.
class cAIPositionEvaluationFunc : public cAIPositionObject {
  ZE_DTI_DECLARE(cAIPositionEvaluationFunc)
public:
  static constexpr u32 kEvaluationMax = 4;
  explicit cAIPositionEvaluationFunc(const char* name = nullptr);
  ~cAIPositionEvaluationFunc() override;
  const char* getName() const { return mName; }
  void setFilter(cPositionFilter* filter);
  cPositionFilter* getFilter() const { return mpFilter; }
  bool addEvaluation(cPositionEvaluation* evaluation);
  u32 getEvaluationNum() const { return mEvaluationNum; }
  cPositionEvaluation* getEvaluation(u32 i) const { return i < mEvaluationNum ? mpEvaluation[i] : nullptr; }

private:
  char mName[cAIModule::kNameBytes] = {};
  cPositionFilter* mpFilter = nullptr;
  cPositionEvaluation* mpEvaluation[kEvaluationMax] = {};
  u32 mEvaluationNum = 0;
};

class cAIPositionEvaluationFuncList : public cAIPositionObject {
  ZE_DTI_DECLARE(cAIPositionEvaluationFuncList)
public:
  static constexpr u32 kFuncMax = 8;
  explicit cAIPositionEvaluationFuncList(const char* name = nullptr, bool enable = false);
  ~cAIPositionEvaluationFuncList() override;
  const char* getName() const { return mName; }
  bool isEnable() const { return mbEnable; }
  bool addFunc(cAIPositionEvaluationFunc* func);
  u32 getFuncNum() const { return mFuncNum; }
  cAIPositionEvaluationFunc* getFunc(u32 i) const { return i < mFuncNum ? mpFunc[i] : nullptr; }

private:
  char mName[cAIModule::kNameBytes] = {};
  bool mbEnable;
  cAIPositionEvaluationFunc* mpFunc[kFuncMax] = {};
  u32 mFuncNum = 0;
};

class cAIPositionPickUp : public cAIModule {
  ZE_DTI_DECLARE(cAIPositionPickUp)
public:
  cAIPositionPickUp() = default;
  // The candidates come from `source`'s way points; the module owns `list`
  // and deletes it with itself, whatever list it uses by then.
  cAIPositionPickUp(const char* name, cAIWayPoint* source, cAIPositionEvaluationFuncList* list);
  ~cAIPositionPickUp() override;
  cAIWayPoint* getSource() const { return mpSource; }
  // The list in use: the held resource's, else the one set last.
  cAIPositionEvaluationFuncList* getEvaluationFuncList() const { return mpFuncList; }
  // Holds a function-list resource ("pef") and uses its list (none for null);
  // the resource held before is released.
  void setResource(rAIPositionEvaluationFuncList* resource);
  rAIPositionEvaluationFuncList* getResource() const;
  // Releases the held resource and uses `list`, which stays its giver's.
  void setFuncList(cAIPositionEvaluationFuncList* list);

private:
  cAIWayPoint* mpSource = nullptr;
  cAIPositionEvaluationFuncList* mpOwnList = nullptr;
  cAIPositionEvaluationFuncList* mpFuncList = nullptr;
  cResourceRef mFuncListResource;
};
