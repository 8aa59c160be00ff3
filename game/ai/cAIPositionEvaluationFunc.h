// Named position queries of the AI system: an evaluation function is one
// filter that keeps or drops each candidate way point and a list of
// evaluations that score the kept ones (total = sum of weight × score); the
// functions are grouped in named lists that the position pick-up runs by
// name. Every class here has a class record, so lists can also be read from
// data ("pef").
#pragma once

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "game/ai/cAIOwnedList.h"

class cAIPositionPickUpWork;
class cUnit;

// A candidate of a query: one way point.
using cAIPositionCandidate = ZeObject;

// Base of filters and evaluations. They live in the "Resource" heap,
// 16-byte aligned.
class cAIPositionPickUpObject : public ZeObject {
  ZE_DTI_DECLARE(cAIPositionPickUpObject)
public:
  cAIPositionPickUpObject() : mName("cAIPositionPickUpObject") {}
  void registerProperties(ZePropertyList* list) override;
  // Once per query, before the candidates.
  virtual void prepare(cAIPositionPickUpWork* work) {}

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  ZeString mName;
};

class cAIPositionFilterObject : public cAIPositionPickUpObject {
  ZE_DTI_DECLARE(cAIPositionFilterObject)
public:
  cAIPositionFilterObject() { mName = "cAIPositionFilterObject"; }
  void registerProperties(ZePropertyList* list) override;
  // Whether the candidate is kept; the base keeps every one.
  virtual bool test(cAIPositionPickUpWork* work, const ZeVector3& candidate) { return true; }
};

class cAIPositionEvaluationObject : public cAIPositionPickUpObject {
  ZE_DTI_DECLARE(cAIPositionEvaluationObject)
public:
  cAIPositionEvaluationObject() { mName = "cAIPositionEvaluationObject"; }
  void registerProperties(ZePropertyList* list) override;
  // The candidate's score; the base gives 0.
  virtual s32 evaluate(cAIPositionPickUpWork* work, const ZeVector3& candidate) { return 0; }

  s32 mWeight = 1;
};

// The centre a query measures from: the subject's position, when the subject
// is a model (or derives from one).
bool getSubjectPosition(ZeVector3& out, const cUnit* subject);

// Keeps candidates within (mInner) or outside a cylinder around the centre:
// horizontal radius mRangeXZ, half height mRangeY.
class cPositionFilterRangeAroundPos : public cAIPositionFilterObject {
  ZE_DTI_DECLARE(cPositionFilterRangeAroundPos)
public:
  cPositionFilterRangeAroundPos() { mName = "cPositionFilterRangeAroundPos"; }
  cPositionFilterRangeAroundPos(f32 rangeXZ, f32 rangeY, bool inner);
  void registerProperties(ZePropertyList* list) override;
  bool test(cAIPositionPickUpWork* work, const ZeVector3& candidate) override;
  virtual bool getCenterPos(ZeVector3& out, const cUnit* subject) { return getSubjectPosition(out, subject); }

  f32 mRangeXZ = 0.0f;
  f32 mRangeY = 0.0f;
  bool mInner = true;
};

// Keeps candidates within (mInner) or outside a ring around the centre:
// horizontal radii mRangeNearXZ to mRangeFarXZ, half height mRangeY.
class cPositionFilterDoughnutAroundPos : public cAIPositionFilterObject {
  ZE_DTI_DECLARE(cPositionFilterDoughnutAroundPos)
public:
  cPositionFilterDoughnutAroundPos() { mName = "cPositionFilterDoughnutAroundPos"; }
  cPositionFilterDoughnutAroundPos(f32 nearXZ, f32 farXZ, f32 rangeY, bool inner);
  void registerProperties(ZePropertyList* list) override;
  bool test(cAIPositionPickUpWork* work, const ZeVector3& candidate) override;
  virtual bool getCenterPos(ZeVector3& out, const cUnit* subject) { return getSubjectPosition(out, subject); }

  f32 mRangeNearXZ = 0.0f;
  f32 mRangeFarXZ = 0.0f;
  f32 mRangeY = 0.0f;
  bool mInner = true;
};

class cPositionFilterSectorFromPos : public cAIPositionFilterObject {
  ZE_DTI_DECLARE(cPositionFilterSectorFromPos)
public:
  cPositionFilterSectorFromPos() { mName = "cPositionFilterSectorFromPos"; }
};

// Scores how far the terrain analyzer named mAnalyzerName sees through from
// the centre to the candidate.
class cPositionEvaluationVisibilityThroughToPos : public cAIPositionEvaluationObject {
  ZE_DTI_DECLARE(cPositionEvaluationVisibilityThroughToPos)
public:
  cPositionEvaluationVisibilityThroughToPos()
      : mAnalyzerName("cAITerrainVisibilityAnalyzer") {
    mName = "cPositionEvaluationVisibilityThroughToPos";
  }
  void registerProperties(ZePropertyList* list) override;
  virtual bool getCenterPos(ZeVector3& out, const cUnit* subject) { return getSubjectPosition(out, subject); }

  ZeString mAnalyzerName;
};

// Scores the distance from the centre to the candidate times mRatio.
class cPositionEvaluationDistToPos : public cAIPositionEvaluationObject {
  ZE_DTI_DECLARE(cPositionEvaluationDistToPos)
public:
  cPositionEvaluationDistToPos() { mName = "cPositionEvaluationDistToPos"; }
  cPositionEvaluationDistToPos(s32 weight, f32 ratio) : cPositionEvaluationDistToPos() {
    mWeight = weight;
    mRatio = ratio;
  }
  void registerProperties(ZePropertyList* list) override;
  s32 evaluate(cAIPositionPickUpWork* work, const ZeVector3& candidate) override;
  virtual bool getCenterPos(ZeVector3& out, const cUnit* subject) { return getSubjectPosition(out, subject); }

  f32 mRatio = 1.0f;
};

// The classes that only choose another centre. Where the centre comes from
// (the kept position, the partner's player, the partner-AI think data) is
// the pick-up module's; until it is built they have none.
#define GW_AI_RANGE_FILTER(Name)                                                 \
  class Name : public cPositionFilterRangeAroundPos {                            \
    ZE_DTI_DECLARE(Name)                                                         \
  public:                                                                        \
    Name() { mName = #Name; }                                                    \
    Name(f32 rangeXZ, f32 rangeY, bool inner) : Name() {                         \
      mRangeXZ = rangeXZ, mRangeY = rangeY, mInner = inner;                      \
    }                                                                            \
    bool getCenterPos(ZeVector3&, const cUnit*) override { return false; }       \
  };
#define GW_AI_DOUGHNUT_FILTER(Name)                                              \
  class Name : public cPositionFilterDoughnutAroundPos {                         \
    ZE_DTI_DECLARE(Name)                                                         \
  public:                                                                        \
    Name() { mName = #Name; }                                                    \
    Name(f32 nearXZ, f32 farXZ, f32 rangeY, bool inner) : Name() {               \
      mRangeNearXZ = nearXZ, mRangeFarXZ = farXZ, mRangeY = rangeY;             \
      mInner = inner;                                                            \
    }                                                                            \
    bool getCenterPos(ZeVector3&, const cUnit*) override { return false; }       \
  };
GW_AI_RANGE_FILTER(cPositionFilterRangeAroundKeepPos)
GW_AI_RANGE_FILTER(cPositionFilterRangeAroundPlayerPos)
GW_AI_RANGE_FILTER(cPositionFilterRangeAroundAwayPos)
GW_AI_DOUGHNUT_FILTER(cPositionFilterDoughnutAroundAwayPos)
GW_AI_DOUGHNUT_FILTER(cPositionFilterDoughnutAroundNearPos)
GW_AI_DOUGHNUT_FILTER(cPositionFilterDoughnutAroundKeepPos)
GW_AI_DOUGHNUT_FILTER(cPositionFilterDoughnutAroundPlayerPos)
#undef GW_AI_RANGE_FILTER
#undef GW_AI_DOUGHNUT_FILTER

// The partner's player seen from the candidates; its label stays the base's.
class cPositionEvaluationPlayerVisibility : public cPositionEvaluationVisibilityThroughToPos {
  ZE_DTI_DECLARE(cPositionEvaluationPlayerVisibility)
public:
  cPositionEvaluationPlayerVisibility() = default;
  cPositionEvaluationPlayerVisibility(s32 weight, const char* analyzerName) {
    mWeight = weight;
    mAnalyzerName = analyzerName ? analyzerName : "";
  }
  bool getCenterPos(ZeVector3&, const cUnit*) override { return false; }
};

// Distances from another centre; their label stays the base's.
#define GW_AI_DISTANCE(Name)                                                     \
  class Name : public cPositionEvaluationDistToPos {                             \
    ZE_DTI_DECLARE(Name)                                                         \
  public:                                                                        \
    Name() = default;                                                            \
    Name(s32 weight, f32 ratio) : cPositionEvaluationDistToPos(weight, ratio) {} \
    bool getCenterPos(ZeVector3&, const cUnit*) override { return false; }       \
  };
GW_AI_DISTANCE(cPositionEvaluationPlayerRange)
GW_AI_DISTANCE(cPositionEvaluationNearRange)
#undef GW_AI_DISTANCE

#define GW_AI_EVALUATION(Name)                                                   \
  class Name : public cAIPositionEvaluationObject {                              \
    ZE_DTI_DECLARE(Name)                                                         \
  public:                                                                        \
    Name() { mName = #Name; }                                                    \
  };
GW_AI_EVALUATION(cPositionEvaluationVisibilityToPos)
GW_AI_EVALUATION(cPositionEvaluationSectorFromPos)
GW_AI_EVALUATION(cPositionEvaluationNearCorner)
#undef GW_AI_EVALUATION

// One named query: its filter (none keeps every candidate) and its
// evaluations, all owned.
class cAIPositionEvaluationFunc : public ZeObject {
  ZE_DTI_DECLARE(cAIPositionEvaluationFunc)
public:
  explicit cAIPositionEvaluationFunc(const char* name = nullptr);
  ~cAIPositionEvaluationFunc() override;
  cAIPositionEvaluationFunc(const cAIPositionEvaluationFunc&) = delete;
  cAIPositionEvaluationFunc& operator=(const cAIPositionEvaluationFunc&) = delete;
  void registerProperties(ZePropertyList* list) override;

  const char* getName() const { return mName.getText(); }
  // Owned from then on; the filter held before is deleted.
  void setFilter(cAIPositionFilterObject* filter);
  cAIPositionFilterObject* getFilter() const { return mpFilter; }
  // Appends (owned); false for null.
  bool addEvaluation(cAIPositionEvaluationObject* evaluation);
  u32 getEvaluationNum() const { return mEvaluationList.count(); }
  u32 getEvaluationCapacity() const { return mEvaluationList.capacity(); }
  cAIPositionEvaluationObject* getEvaluation(u32 i) const;

  ZeString mName;
  cAIPositionFilterObject* mpFilter = nullptr;
  cAIOwnedList mEvaluationList;

private:
  ZeObject* getFilterObject() { return mpFilter; }
  void setFilterObject(ZeObject* object);
  ZeObject* getEvaluationAt(u32 n) { return mEvaluationList.get(n); }
  void setEvaluationAt(ZeObject* object, u32 n);
  u32 getEvaluationCount() { return mEvaluationList.count(); }
  void resizeEvaluations(u32 n) { mEvaluationList.resize(n); }
};

// A named group of queries; it deletes its functions whatever mAutoDelete says.
class cAIPositionEvaluationFuncList : public ZeObject {
  ZE_DTI_DECLARE(cAIPositionEvaluationFuncList)
public:
  explicit cAIPositionEvaluationFuncList(const char* name = nullptr, bool autoDelete = false);
  void registerProperties(ZePropertyList* list) override;

  const char* getName() const { return mName.getText(); }
  // Appends (owned); false for null.
  bool addFunc(cAIPositionEvaluationFunc* func);
  u32 getFuncNum() const { return mFuncList.count(); }
  u32 getFuncCapacity() const { return mFuncList.capacity(); }
  cAIPositionEvaluationFunc* getFunc(u32 i) const;
  // The first function named exactly `name` (byte for byte); an unnamed
  // function answers only the empty name.
  cAIPositionEvaluationFunc* findFunc(const char* name) const;

  ZeString mName;
  cAIOwnedList mFuncList;
  bool mAutoDelete;

private:
  ZeObject* getFuncAt(u32 n) { return mFuncList.get(n); }
  void setFuncAt(ZeObject* object, u32 n);
  u32 getFuncCount() { return mFuncList.count(); }
  void resizeFuncs(u32 n) { mFuncList.resize(n); }
};
