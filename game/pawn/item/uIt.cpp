// The per-id item classes' records and resource tables, from uItTable.inc,
// and uIt0211's glow.
#include "game/pawn/item/uIt.h"

#include <cstdio>

#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "render/resource/rModel.h"

namespace it_table {

namespace {
// The shared shapes the rows name.
constexpr const char kSoftIt0000[] = "pawn\\it\\it0000\\soft\\it0000";
constexpr const char kSoftIt0201[] = "pawn\\it\\it0201\\soft\\it0201";
constexpr const char kSoftIt041b[] = "pawn\\it\\it041b\\soft\\it041b";
constexpr const char kSoftIt041f[] = "pawn\\it\\it041f\\soft\\it041f";
// The item's own model: its folder and its name, in lower-case hex.
constexpr const char kOwnModelFormat[] = "pawn\\it\\it%04x\\model\\it%04x";
}  // namespace

// Row 0 may point into this object's own mOwnModel, so a Table must stay where it was built: a
// copied row would still point at the first object's text. The function-local static in each
// getResourceTable keeps it in place.
Table::Table(const Spec& spec) {
  const char* model = spec.mpModel;
  if (!model) {
    // Id 0x0211 gives pawn\it\it0211\model\it0211, 27 characters plus the terminator, within
    // kPathMax of 40.
    std::snprintf(mOwnModel, sizeof mOwnModel, kOwnModelFormat, unsigned(spec.mId), unsigned(spec.mId));
    model = mOwnModel;
  }
  mRow[kRowModel] = {model, &rModel::DTI};
  mRow[kRowObjAdj] = {spec.mpObjAdj, &rObjAdj::DTI};
  mRow[kRowHit] = {spec.mpHit, &rHit::DTI};
}

}  // namespace it_table

// ---- Records and resource tables, from the table.

#define OWN nullptr
#define NONE nullptr
// The arguments are stringized as written, so FAMILY(0200, 1) yields the path ending in it0200_1.
#define FAMILY(family, n) "pawn\\it\\it" #family "\\model\\it" #family "_" #n
#define SOFT_IT0000 it_table::kSoftIt0000
#define SOFT_IT0201 it_table::kSoftIt0201
#define SOFT_IT041B it_table::kSoftIt041b
#define SOFT_IT041F it_table::kSoftIt041f
// With lo as 0211 the spec id becomes 0x0211, while the header's expansion of the same row makes
// the kind word 0x07021100. Body is taken but not used here, since only the class declaration
// needs it.
#define GW_IT(digits, lo, Body, model, objadj, hit)                               \
  ZE_DTI_DEFINE(uIt##digits, uItem, 0, uIt##digits::kKindId)                      \
  namespace it_table {                                                            \
  constexpr Spec kSpec##digits{0x##lo, model, objadj, hit};                       \
  }                                                                               \
  const uWork::ResourceRow* uIt##digits::getResourceTable() {                     \
    static const it_table::Table table(it_table::kSpec##digits);                  \
    return table.mRow;                                                            \
  }
#include "game/pawn/item/uItTable.inc"
#undef GW_IT

namespace it_table {

namespace {
// Reading the table a second time for addresses keeps order and count in step with its rows.
#define GW_IT(digits, ...) &kSpec##digits,
const Spec* const kSpecs[] = {
#include "game/pawn/item/uItTable.inc"
};
#undef GW_IT
}  // namespace

u32 getSpecNum() { return u32(sizeof kSpecs / sizeof kSpecs[0]); }
// An n equal to the count already gives null, so a caller may walk up from 0 until null.
const Spec* getSpec(u32 n) { return n < getSpecNum() ? kSpecs[n] : nullptr; }

}  // namespace it_table

#undef OWN
#undef NONE
#undef FAMILY
#undef SOFT_IT0000
#undef SOFT_IT0201
#undef SOFT_IT041B
#undef SOFT_IT041F

// ---- uIt0211

void uIt0211::onGet() {
  // The override replaces uItem::onGet, so it must do the base's clearing itself.
  clearThrowRequest();
  const sParameter::ITEM_INFO_STRUCT* row = getItemInfo();
  if (row && row->mExSlotFlag == kGlowSlotFlag) mDropItem.setEffect(false, this, false);
}

void uIt0211::onPut() {
  clearThrowRequest();
  const sParameter::ITEM_INFO_STRUCT* row = getItemInfo();
  // An item with no row, or another slot flag, leaves with its throw request cleared but its
  // effect settings untouched.
  if (!row || row->mExSlotFlag != kGlowSlotFlag) return;
  mDropItem.mItemSetInfo.EffType = kGlowEffType;
  mDropItem.setEffect(true, this, false);
}
