// The stage start-position table: for every stage area (chapter group digit
// and two-digit area number) the list of start records read once from the
// area's start-position resource, or the default record when it has none.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class cResource;

class cStartPosTable : public ZeObject {
  ZE_DTI_DECLARE(cStartPosTable)
public:
  static constexpr s32 kGroupNum = 10;
  static constexpr const char* kHostArea = "aGame";

  // Position, facing (0, angle, 0), partner offset, partner angle (0, a, 0);
  // the fourth float of each is unused.
  struct Record {
    ZeVector4 mPos;
    ZeVector4 mAngle;
    ZeVector4 mOfsPos;
    ZeVector4 mOfsAngle;
    // Where the second player stands (the partner offset turned by the
    // facing, added to the position) and the way it faces.
    ZeVector3 partnerPos() const;
    f32 partnerYaw() const { return mAngle.y + mOfsAngle.y; }
  };

  cStartPosTable();
  ~cStartPosTable() override;
  static cStartPosTable* get() { return spInstance; }

  // Reads the start positions of every stage area that the in-game area hosts.
  void build();
  // The same from a list of stage area class names.
  void buildFromNames(const std::vector<std::string>& names);
  void clear();

  // Record n of (group, area); the default record when there is none.
  const Record* getRecord(s32 group, s32 area, s32 n) const;
  // Records of (group, area); 1 when it has none.
  u32 getCount(s32 group, s32 area) const;
  const Record& getDefault() const { return mDefault; }
  u32 getResourceCount() const { return u32(mResources.size()); }

  // The chapter group digit of a stage class name: its second character for
  // a name beginning with "S", its third otherwise; -1 when it is no digit.
  static s32 groupOfName(const char* name);
  // The two-digit area number after the group digit (-1 when they are not
  // digits); the name's form in `form` (1 begins with "S", 2 otherwise).
  static s32 areaOfName(const char* name, s32* form = nullptr);
  // Stage numbers that never have start positions.
  static bool isSkippedStage(s32 stage);

private:
  struct Group {
    std::vector<std::unique_ptr<std::vector<Record>>> mRecords;
    std::vector<u32> mCounts;
  };
  static std::vector<std::string> hostedStageNames();

  Record mDefault;
  Group mGroups[kGroupNum];
  std::vector<cResource*> mResources;

  static cStartPosTable* spInstance;
};
