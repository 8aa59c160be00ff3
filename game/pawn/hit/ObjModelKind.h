// The compiled-in table of placed-object kinds: for each object model name
// the kind id word of its class and the draw settings a new object of that
// kind takes. The placed-object system finds rows by class, the placement
// records by model name.
#pragma once

#include "core/ZeTypes.h"

class ZeDTI;

struct ObjModelKind {
  static constexpr u32 kRowNum = 467;

  const char* mpName;
  u32 mKind;
  u32 mId;
  u32 mVariant;
  u32 mModelFlags;
  u32 mLightGroup;
  u32 mRenderByte;
  u32 mShadowCastGroup;
  u32 mShadowRecvGroup;
  u32 mLastWord;

  // The kind id word of the row: kind in bits 24-31, id in 8-23, variant in 0-7.
  u32 getClassId() const { return mKind << 24 | mId << 8 | mVariant; }

  // The rows in order, then the end row with a null name.
  static const ObjModelKind* getTable();
  // The first row with the class's kind id word; null when none.
  static const ObjModelKind* findByClassId(const ZeDTI* dti);
  static const ObjModelKind* findByClassId(u32 classId);
  // The row whose name is the longest case-insensitive prefix of the name
  // (the earlier row on equal lengths); null when none is.
  static const ObjModelKind* findByName(const char* name);
  // The row name's length when it begins the given name ignoring case, else 0.
  static u32 matchPrefix(const char* name, const char* rowName);
};
