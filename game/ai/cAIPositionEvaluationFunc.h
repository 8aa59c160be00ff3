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
#include "game/ai/resource/rAIWayPoint.h"

class cAIPositionPickUpWork;
class cAITerrainAnalyzer;
class cUnit;
class ZeDTI;

// A candidate of a query as filters and evaluations see it: one way point's
// id, position and attribute words (the terrain analyzers' bits). Reads past
// its words give 0.
struct cAIPositionCandidate {
  cAIPositionCandidate() = default;
  // A bare position: id 0, no words.
  cAIPositionCandidate(const ZeVector3& position) : mPos(position) {}  // NOLINT: a position is a candidate
  explicit cAIPositionCandidate(const rAIWayPoint::Node& node)
      : mID(node.mID), mPos(node.mPos), mAttributeNum(node.getAttributeNum()),
        mpAttribute(node.mpAttribute.empty() ? nullptr : node.mpAttribute.data()) {}
  bool hasWord(u32 i) const { return i < mAttributeNum && mpAttribute; }
  u32 getWord(u32 i) const { return hasWord(i) ? mpAttribute[i] : 0; }

  u32 mID = 0;
  ZeVector3 mPos;
  u32 mAttributeNum = 0;
  const u32* mpAttribute = nullptr;
};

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
  virtual bool test(cAIPositionPickUpWork* work, const cAIPositionCandidate& candidate) { return true; }
  // The query's pass over every way point: those `test` keeps go, in order,
  // into the work's results; answers how many. The range, ring and sector
  // filters ask for their centre once per pass instead of once per way point.
  virtual u32 keepWayPoints(cAIPositionPickUpWork* work, const rAIWayPoint& points);
};

class cAIPositionEvaluationObject : public cAIPositionPickUpObject {
  ZE_DTI_DECLARE(cAIPositionEvaluationObject)
public:
  cAIPositionEvaluationObject() { mName = "cAIPositionEvaluationObject"; }
  void registerProperties(ZePropertyList* list) override;
  // The candidate's score; the base gives 0.
  virtual s32 evaluate(cAIPositionPickUpWork* work, const cAIPositionCandidate& candidate) { return 0; }
  // The query's pass over the first `kept` results: adds weight x score to
  // each total, wrapping as 32-bit sums do. The distance evaluations ask for
  // their centre once per pass.
  virtual void addScores(cAIPositionPickUpWork* work, u32 kept);

  s32 mWeight = 1;
};

// The centre a query measures from: the subject's position, when the subject
// is a model (or derives from one); the second form adds its Euler angles.
bool getSubjectPosition(ZeVector3& out, const cUnit* subject);
bool getSubjectPosition(ZeVector3& out, ZeVector3& angles, const cUnit* subject);

// Keeps candidates within (mInner) or outside a cylinder around the centre:
// horizontal radius mRangeXZ, half height mRangeY.
class cPositionFilterRangeAroundPos : public cAIPositionFilterObject {
  ZE_DTI_DECLARE(cPositionFilterRangeAroundPos)
public:
  cPositionFilterRangeAroundPos() { mName = "cPositionFilterRangeAroundPos"; }
  cPositionFilterRangeAroundPos(f32 rangeXZ, f32 rangeY, bool inner);
  void registerProperties(ZePropertyList* list) override;
  bool test(cAIPositionPickUpWork* work, const cAIPositionCandidate& candidate) override;
  u32 keepWayPoints(cAIPositionPickUpWork* work, const rAIWayPoint& points) override;
  virtual bool getCenterPos(ZeVector3& out, const cUnit* subject) { return getSubjectPosition(out, subject); }
  bool keeps(const ZeVector3& centre, const ZeVector3& candidate) const;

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
  bool test(cAIPositionPickUpWork* work, const cAIPositionCandidate& candidate) override;
  u32 keepWayPoints(cAIPositionPickUpWork* work, const rAIWayPoint& points) override;
  virtual bool getCenterPos(ZeVector3& out, const cUnit* subject) { return getSubjectPosition(out, subject); }
  bool keeps(const ZeVector3& centre, const ZeVector3& candidate) const;

  f32 mRangeNearXZ = 0.0f;
  f32 mRangeFarXZ = 0.0f;
  f32 mRangeY = 0.0f;
  bool mInner = true;
};

// Keeps candidates within (mInner) or outside a sector in front of the
// centre: radius mRangeXZ, half height mRangeY, mAngle degrees on each side
// of the unit's facing.
class cPositionFilterSectorFromPos : public cAIPositionFilterObject {
  ZE_DTI_DECLARE(cPositionFilterSectorFromPos)
public:
  cPositionFilterSectorFromPos() { mName = "cPositionFilterSectorFromPos"; }
  void registerProperties(ZePropertyList* list) override;
  void prepare(cAIPositionPickUpWork* work) override;
  bool test(cAIPositionPickUpWork* work, const cAIPositionCandidate& candidate) override;
  u32 keepWayPoints(cAIPositionPickUpWork* work, const rAIWayPoint& points) override;
  virtual bool getCenterPos(ZeVector3& out, ZeVector3& angles, const cUnit* subject) {
    return getSubjectPosition(out, angles, subject);
  }
  bool keeps(const ZeVector3& centre, const ZeVector3& angles, const ZeVector3& candidate) const;

  f32 mRangeXZ = 0.0f;
  f32 mRangeY = 0.0f;
  f32 mAngle = 0.0f;
  f32 mHalfWidth = 0.0f;  // mAngle in radians, from prepare
  bool mInner = true;
};

// Scores how far one sees from the candidate towards the centre: the level
// the visibility analyzer named mAnalyzerName stored at the candidate.
class cPositionEvaluationVisibilityToPos : public cAIPositionEvaluationObject {
  ZE_DTI_DECLARE(cPositionEvaluationVisibilityToPos)
public:
  cPositionEvaluationVisibilityToPos() : mAnalyzerName("cAITerrainVisibilityAnalyzer") {
    mName = "cPositionEvaluationVisibilityToPos";
  }
  void registerProperties(ZePropertyList* list) override;
  s32 evaluate(cAIPositionPickUpWork* work, const cAIPositionCandidate& candidate) override;
  virtual bool getCenterPos(ZeVector3& out, const cUnit* subject) { return getSubjectPosition(out, subject); }

  ZeString mAnalyzerName;
};

// Scores mMaxPoint within mAngle degrees of the unit's facing; past that
// edge the score starts again from mMinPoint and climbs linearly back to
// mMaxPoint straight behind the unit.
class cPositionEvaluationSectorFromPos : public cAIPositionEvaluationObject {
  ZE_DTI_DECLARE(cPositionEvaluationSectorFromPos)
public:
  cPositionEvaluationSectorFromPos() { mName = "cPositionEvaluationSectorFromPos"; }
  void registerProperties(ZePropertyList* list) override;
  void prepare(cAIPositionPickUpWork* work) override;
  s32 evaluate(cAIPositionPickUpWork* work, const cAIPositionCandidate& candidate) override;
  virtual bool getCenterPos(ZeVector3& out, ZeVector3& angles, const cUnit* subject) {
    return getSubjectPosition(out, angles, subject);
  }

  s32 mMaxPoint = 100;
  s32 mMinPoint = 0;
  f32 mAngle = 0.0f;
  // Derived by prepare.
  f32 mHalfWidth = 0.0f;
  f32 mFalloffWidth = 0.0f;  // pi minus the half width
  f32 mPointRange = 0.0f;    // mMaxPoint - mMinPoint
};

// 1 when the near-corner analyzer marked the candidate: corner mDivNo with
// mDetail, any corner without; else 0.
class cPositionEvaluationNearCorner : public cAIPositionEvaluationObject {
  ZE_DTI_DECLARE(cPositionEvaluationNearCorner)
public:
  cPositionEvaluationNearCorner() : mAnalyzerName("cAITerrainNearCornerAnalyzer") {
    mName = "cPositionEvaluationNearCorner";
  }
  void registerProperties(ZePropertyList* list) override;
  s32 evaluate(cAIPositionPickUpWork* work, const cAIPositionCandidate& candidate) override;
  virtual bool getCenterPos(ZeVector3& out, ZeVector3& angles, const cUnit* subject) {
    return getSubjectPosition(out, angles, subject);
  }

  ZeString mAnalyzerName;  // not a property
  bool mDetail = false;
  s32 mDivNo = 0;
};

// Scores how far one sees through from the centre to the candidate.
// The through form adds how far the way point nearest the centre sees
// towards the candidate; that way point is kept in the work record and
// refreshed by each query whose centre finds one.
class cPositionEvaluationVisibilityThroughToPos : public cAIPositionEvaluationObject {
  ZE_DTI_DECLARE(cPositionEvaluationVisibilityThroughToPos)
public:
  class Work;
  cPositionEvaluationVisibilityThroughToPos()
      : mAnalyzerName("cAITerrainVisibilityAnalyzer") {
    mName = "cPositionEvaluationVisibilityThroughToPos";
  }
  void registerProperties(ZePropertyList* list) override;
  void prepare(cAIPositionPickUpWork* work) override;
  s32 evaluate(cAIPositionPickUpWork* work, const cAIPositionCandidate& candidate) override;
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
  s32 evaluate(cAIPositionPickUpWork* work, const cAIPositionCandidate& candidate) override;
  void addScores(cAIPositionPickUpWork* work, u32 kept) override;
  virtual bool getCenterPos(ZeVector3& out, const cUnit* subject) { return getSubjectPosition(out, subject); }
  s32 scoreFrom(const ZeVector3& centre, const ZeVector3& candidate) const;

  f32 mRatio = 1.0f;
};

// The classes that only choose another centre. An enemy subject gives its
// keep position or its intel's target pawn; a player subject gives the
// point its partner think last asked about (mQueryRef, the shifted point,
// for the filters; mQueryOrigin for the near range). A subject of another
// kind, or one missing the intel, target or think, gives no centre.
#define GW_AI_RANGE_FILTER(Name)                                                 \
  class Name : public cPositionFilterRangeAroundPos {                            \
    ZE_DTI_DECLARE(Name)                                                         \
  public:                                                                        \
    Name() { mName = #Name; }                                                    \
    Name(f32 rangeXZ, f32 rangeY, bool inner) : Name() {                         \
      mRangeXZ = rangeXZ, mRangeY = rangeY, mInner = inner;                      \
    }                                                                            \
    bool getCenterPos(ZeVector3& out, const cUnit* subject) override;            \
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
    bool getCenterPos(ZeVector3& out, const cUnit* subject) override;            \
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

// The enemy's target pawn seen from the candidates; its label stays the base's.
class cPositionEvaluationPlayerVisibility : public cPositionEvaluationVisibilityThroughToPos {
  ZE_DTI_DECLARE(cPositionEvaluationPlayerVisibility)
public:
  cPositionEvaluationPlayerVisibility() = default;
  cPositionEvaluationPlayerVisibility(s32 weight, const char* analyzerName) {
    mWeight = weight;
    mAnalyzerName = analyzerName ? analyzerName : "";
  }
  bool getCenterPos(ZeVector3& out, const cUnit* subject) override;
};

// Distances from another centre; their label stays the base's.
#define GW_AI_DISTANCE(Name)                                                     \
  class Name : public cPositionEvaluationDistToPos {                             \
    ZE_DTI_DECLARE(Name)                                                         \
  public:                                                                        \
    Name() = default;                                                            \
    Name(s32 weight, f32 ratio) : cPositionEvaluationDistToPos(weight, ratio) {} \
    bool getCenterPos(ZeVector3& out, const cUnit* subject) override;            \
  };
GW_AI_DISTANCE(cPositionEvaluationPlayerRange)
GW_AI_DISTANCE(cPositionEvaluationNearRange)
#undef GW_AI_DISTANCE

// Truncates a score towards zero; one no s32 holds saturates, NaN gives 0.
s32 truncateScore(f32 score);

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
