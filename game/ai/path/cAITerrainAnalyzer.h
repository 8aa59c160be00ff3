// Terrain analyzers: each works out one fact about a way point's
// surroundings (height band, how far one sees in each direction, which walls
// end nearby) and packs it into a few bits of the way point's attribute words;
// the position evaluations read the bits back. `cAITerrainAnalyzerList` is the
// AI module that holds the stage's analyzers and finds them by name and class.
#pragma once

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/ai/toolkit/cAIModule.h"

struct ZeSegment;
struct cAIPositionCandidate;

class cAITerrainAnalyzer : public ZeObject {
  ZE_DTI_DECLARE(cAITerrainAnalyzer)
public:
  // In: the way point's position. Out: the word the bits go into, and the bits.
  struct Request {
    ZeVector3 mPos;
    u32 mWordIndex = 0;
    u32 mValue = 0;
  };
  // The stage collision's segment query as the analyzers use it: the result
  // flags, and the nearest hit point when there is one. Tests give their own.
  using SegmentQuery = u32 (*)(const ZeSegment& segment, u8 mode, u32 type, u32 filter, ZeVector3* hit);

  cAITerrainAnalyzer() : mName("cAITerrainAnalyzer") {}
  void registerProperties(ZePropertyList* list) override;
  // Recomputes the derived fields; run again after a property changed them.
  virtual void setup();
  virtual bool analyze(Request& request) { return false; }

  // The digits of n in base 2 (0 for 0): the width a field needs for 0..n.
  static s32 bitsNeeded(s32 n);
  static void setSegmentQuery(SegmentQuery query);
  // False once setup found the field past bit 31 or a step, direction,
  // corner or band count of 0: such an analyzer analyzes nothing and reads 0.
  bool isUsable() const { return mbUsable; }
  // The analyzer's field of the way point (word >> mStartBit, masked); 0
  // when the way point has no such word.
  u32 readField(const cAIPositionCandidate& view) const;

  ZeString mName;
  bool mEnableAnalyze = true;
  s32 mWordIndex = 0;
  s32 mStartBit = 0;
  s32 mUseBitNum = 1;

protected:
  // The field check every setup ends with; `usable` is the class's own verdict.
  void checkField(bool usable);
  static u32 querySegment(const ZeSegment& segment, u8 mode, u32 type, u32 filter, ZeVector3* hit);
  bool mbUsable = true;

private:
  static SegmentQuery sSegmentQuery;
};

class cAITerrainHeightAnalyzer : public cAITerrainAnalyzer {
  ZE_DTI_DECLARE(cAITerrainHeightAnalyzer)
public:
  cAITerrainHeightAnalyzer();
  cAITerrainHeightAnalyzer(s32 wordIndex, s32 startBit, f32 top, f32 bottom, s32 divisionNum, bool enable = true);
  cAITerrainHeightAnalyzer(const char* name, s32 wordIndex, s32 startBit, f32 top, f32 bottom, s32 divisionNum,
                           bool enable = true);
  void registerProperties(ZePropertyList* list) override;
  void setup() override;
  // The band, already shifted to mStartBit.
  bool analyze(Request& request) override;
  u32 getHeight(const cAIPositionCandidate& view) const { return readField(view); }
  s32 getStep() const { return mStep; }

  f32 mTop = 0.0f;
  f32 mBottom = 0.0f;
  s32 mDivisionNum = 1;

private:
  s32 mStep = 0;
};

class cAITerrainVisibilityAnalyzer : public cAITerrainAnalyzer {
  ZE_DTI_DECLARE(cAITerrainVisibilityAnalyzer)
public:
  static constexpr u32 kDefaultFilter = 0x3fffff00;
  static constexpr u32 kDefaultContactFlag = 63;

  cAITerrainVisibilityAnalyzer();
  cAITerrainVisibilityAnalyzer(s32 wordIndex, s32 startBit, f32 range, f32 offset, s32 levelStepNum,
                               s32 directionNum, u32 collisionType, u32 collisionFilter, u32 contactFlag,
                               bool enable = true);
  cAITerrainVisibilityAnalyzer(const char* name, s32 wordIndex, s32 startBit, f32 range, f32 offset,
                               s32 levelStepNum, s32 directionNum, u32 collisionType, u32 collisionFilter,
                               u32 contactFlag, bool enable = true);
  void registerProperties(ZePropertyList* list) override;
  void setup() override;
  // One level per direction, direction i at bit i × bits per direction (not
  // shifted to mStartBit).
  bool analyze(Request& request) override;
  // The level stored for a direction angle in radians (0 <= angle < 2pi).
  u32 getLevel(const cAIPositionCandidate& view, f32 angle) const;
  u32 getLevelAt(const cAIPositionCandidate& view, s32 direction) const;
  s32 getLevelStep() const { return mLevelStep; }
  s32 getBitsPerDirection() const { return mBitsPerDirection; }

  f32 mRange = 0.0f;
  f32 mOffset = 0.0f;
  s32 mLevelStepNum = 1;
  s32 mDirectionNum = 1;
  u32 mCollisionType = 1;
  u32 mCollisionFilter = kDefaultFilter;
  u32 mCollisionContactFlag = kDefaultContactFlag;

protected:
  // How far one sees along origin + mRange × direction.
  virtual f32 castView(const ZeVector3& origin, const ZeVector3& end) const;
  f32 castStage(const ZeVector3& origin, const ZeVector3& end) const;

private:
  s32 mLevelStep = 0;
  s32 mBitsPerDirection = 0;
};

// The same analysis through the physics world's rays, when there is a world.
class cAITerrainHavokVisibilityAnalyzer : public cAITerrainVisibilityAnalyzer {
  ZE_DTI_DECLARE(cAITerrainHavokVisibilityAnalyzer)
public:
  using cAITerrainVisibilityAnalyzer::cAITerrainVisibilityAnalyzer;

protected:
  f32 castView(const ZeVector3& origin, const ZeVector3& end) const override;
};

class cAITerrainNearCornerAnalyzer : public cAITerrainAnalyzer {
  ZE_DTI_DECLARE(cAITerrainNearCornerAnalyzer)
public:
  cAITerrainNearCornerAnalyzer();
  cAITerrainNearCornerAnalyzer(s32 wordIndex, s32 startBit, f32 length, f32 offset, f32 slideSize, f32 startAngle,
                               s32 divNum, u32 collisionType, u32 collisionFilter, u32 contactFlag,
                               bool enable = true);
  cAITerrainNearCornerAnalyzer(const char* name, s32 wordIndex, s32 startBit, f32 length, f32 offset,
                               f32 slideSize, f32 startAngle, s32 divNum, u32 collisionType, u32 collisionFilter,
                               u32 contactFlag, bool enable = true);
  void registerProperties(ZePropertyList* list) override;
  void setup() override;
  // One bit per direction whose wall ends on either side (not shifted).
  bool analyze(Request& request) override;
  bool isNearAnyCorner(const cAIPositionCandidate& view) const { return readField(view) != 0; }
  bool isNearCorner(const cAIPositionCandidate& view, s32 n) const;

  f32 mLength = 0.0f;
  f32 mOffset = 0.0f;
  f32 mSlideSize = 0.0f;
  f32 mStartAngle = 0.0f;
  s32 mDivNum = 4;
  u32 mCollisionType = 1;
  u32 mCollisionFilter = cAITerrainVisibilityAnalyzer::kDefaultFilter;
  u32 mCollisionContactFlag = cAITerrainVisibilityAnalyzer::kDefaultContactFlag;

private:
  bool isBlocked(const ZeVector3& from, const ZeVector3& to, u8 mode) const;
};

class cAITerrainAnalyzerList : public cAIModule {
  ZE_DTI_DECLARE(cAITerrainAnalyzerList)
public:
  explicit cAITerrainAnalyzerList(const char* name = "cAITerrainAnalyzerList") : cAIModule(name) {}
  ~cAITerrainAnalyzerList() override { clear(); }
  // Appends; the list owns it from then on. False for null.
  bool addAnalyzer(cAITerrainAnalyzer* analyzer);
  u32 getAnalyzerNum() const { return mAnalyzers.mLength; }
  cAITerrainAnalyzer* getAnalyzer(u32 n) const { return static_cast<cAITerrainAnalyzer*>(mAnalyzers.at(n)); }
  // Deletes every analyzer.
  void clear() { mAnalyzers.deleteAll(); }
  // The first analyzer named exactly `name` whose class is `record` or
  // derives from it; null when none.
  cAITerrainAnalyzer* findAnalyzer(const char* name, const ZeDTI* record) const;

private:
  ZeArray mAnalyzers;
};
