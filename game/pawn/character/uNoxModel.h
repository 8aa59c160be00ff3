// The game model unit as the work-list managers see it: where it was placed
// (set group and number, placement name), its network work id and key, and
// how many further consecutive work ids it needs. The pawn classes build on it.
#pragma once

#include "core/ZeString.h"
#include "render/model/uModel.h"

class uNoxModel : public uModel {
  ZE_DTI_DECLARE(uNoxModel)
public:
  static constexpr u8 kNoSetGroup = 0xff;

  uNoxModel() = default;

  // Called by a manager just before it kills the unit.
  virtual void preDelete() {}

  // The class record's kind id word: kind byte, 16-bit id in bits 8-23, variant in bits 0-7.
  u32 getKindWord() const { return getDTI()->getId(); }
  // Compares the kind id word with a code whose id 0xffff and variant 0xff
  // are wildcards; a code whose kind byte is 0xff never matches.
  static bool isUnitKind(const uNoxModel* unit, u32 code);

  // The name its placement gives it (empty when none); a new text replaces
  // the old one.
  void setName(const char* name) { mModelName = name; }

  u8 mSetGroup = kNoSetGroup;
  u16 mSetNo = 0;
  ZeString mModelName;
  u32 mWorkId = 0;   // 0: none
  u32 mWorkKey = 0;  // written by the co-op layer
  s32 mExtraIdNum = 0;
  // The light group was given once (by the placement or its kind) and stays.
  bool mbLightGroupFixed = false;

  // Bookkeeping of the work-list manager that holds the unit: which manager's
  // live list it is in and whether it is queued for removal there, so that
  // neither test needs a scan of the list.
  const void* mpWorkOwner = nullptr;
  bool mbWorkRemoveQueued = false;
};
