// The placed-object kind table and its two lookups.
#include "game/pawn/hit/ObjModelKind.h"

#include <cctype>

#include "core/object/ZeDTI.h"

namespace {

// Builds the row array by including the table text between this macro's definition and its #undef,
// then searches it from the front until the end row, whose null name stops each scan. The class
// lookup returns at the first equal id word; the name lookup has to visit every row, since a
// longer match may come later.
#define GW_OBJ_KIND(name, kind, id, variant, flags, light, render, cast, recv, last) \
  {name, kind, id, variant, flags, light, render, cast, recv, last},
const ObjModelKind kObjModelKinds[] = {
#include "game/pawn/hit/ObjModelKindTable.inc"
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
#undef GW_OBJ_KIND

// The extra one is the end row. Adding or removing a table row needs kRowNum changed with it, or
// the build stops here.
static_assert(sizeof(kObjModelKinds) / sizeof(kObjModelKinds[0]) == ObjModelKind::kRowNum + 1);

}  // namespace

const ObjModelKind* ObjModelKind::getTable() { return kObjModelKinds; }

const ObjModelKind* ObjModelKind::findByClassId(const ZeDTI* dti) {
  return dti ? findByClassId(dti->getId()) : nullptr;
}

const ObjModelKind* ObjModelKind::findByClassId(u32 classId) {
  for (const ObjModelKind* row = kObjModelKinds; row->mpName; ++row)
    if (row->getClassId() == classId) return row;
  return nullptr;
}

const ObjModelKind* ObjModelKind::findByName(const char* name) {
  const ObjModelKind* best = nullptr;
  u32 bestLength = 0;
  for (const ObjModelKind* row = kObjModelKinds; row->mpName; ++row) {
    const u32 length = matchPrefix(name, row->mpName);
    // Strictly greater keeps the earlier of two equal lengths, and a length of 0 can't win.
    if (length > bestLength) {
      best = row;
      bestLength = length;
    }
  }
  return best;
}

u32 ObjModelKind::matchPrefix(const char* name, const char* rowName) {
  if (!name || !rowName) return 0;
  u32 n = 0;
  for (; rowName[n]; ++n) {
    const unsigned char a = static_cast<unsigned char>(name[n]), b = static_cast<unsigned char>(rowName[n]);
    // The test for a zero byte ends the loop before it reads past a short name: row name "abc"
    // gives 3 for "ABCd" and 0 for "ab".
    if (!a || std::tolower(a) != std::tolower(b)) return 0;
  }
  return n;
}
