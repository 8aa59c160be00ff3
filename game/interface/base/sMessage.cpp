// The message system: construction, binding tables to message resources and
// fonts, the lookup of messages by key, and the language switch.
#include "game/interface/base/sMessage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/ZeError.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/rMessage.h"
#include "game/flow/system/sLoadMan.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"

// Binds message resources and fonts to table slots, finds messages in them by key and moves the
// tables to another language over several frames. openTable stores a resource's unit range in the
// table, and lookups return pointers into that range, which hold only until the table is closed. A
// key goes through getListMessage, which may add a list base, to getMessage, which checks the
// index. move drives the language switch before it updates boxes and windows, so they see the
// tables as the switch left them in that frame.
ZE_DTI_DEFINE(sMessage, cSystem, 0, 0)

sMessage* sMessage::spInstance = nullptr;

namespace {

struct LanguageTableRow {
  u32 mTable;
  const char* mPath;
};
// A switch closes tables 0-14 but reopens only the slots listed here. An unlisted one, such as 2
// or 7, stays closed until someone calls openTable for it.
constexpr LanguageTableRow kLanguageTables[] = {
    {0, "etc\\message\\mes_system"}, {1, "etc\\message\\mes_item"},   {5, "etc\\message\\mes_file"},
    {6, "etc\\message\\mes_event"},  {8, "etc\\message\\mes_stage1"}, {9, "etc\\message\\mes_stage2"},
    {10, "etc\\message\\mes_stage3"}, {12, "etc\\message\\mes_stage5"},
};

// Each row is x, y, width, height and centre. Here the centre is the middle of the area: the last
// row gives 640 + 640 / 2 = 960.
constexpr sMessage::Preset kConstructedPresets[sMessage::kPresetNum] = {
    {0, 0, 1280, 720, 640}, {0, 0, 1280, 360, 640}, {0, 360, 1280, 360, 640},
    {0, 0, 640, 720, 320},  {640, 0, 640, 720, 960},
};
// The last two centres lie 32 to either side of the middle, 320. The centres match the x values of
// kPresetAnchors row by row, so the two tables have to change together.
constexpr sMessage::Preset kStartUpPresets[sMessage::kPresetNum] = {
    {0, 0, 1280, 720, 640}, {0, 0, 800, 360, 400}, {0, 0, 800, 360, 400},
    {0, 0, 640, 720, 352},  {0, 0, 640, 720, 288},
};
constexpr f32 kPresetAnchors[sMessage::kPresetNum][2] = {{640, 577}, {400, 280}, {400, 280}, {352, 577}, {288, 577}};

// Returns null when memory runs out. The destructor frees the block with the matching aligned
// delete and runs no element destructors, so Command must stay trivially destructible.
sMessage::Command* allocateCommands() {
  return new (std::align_val_t(16), std::nothrow) sMessage::Command[sMessage::kCommandMax];
}

}  // namespace

sMessage::sMessage() {
  spInstance = this;
  for (u32 k = 0; k < kPresetNum; ++k) mPresets[k] = kConstructedPresets[k];
  for (Command*& list : mpCommands) list = allocateCommands();
  mReady = 1;
}

sMessage::~sMessage() {
  for (Command*& list : mpCommands) {
    ::operator delete[](list, std::align_val_t(16));
    list = nullptr;
  }
  // Needs the layout system only if it still exists. If that went first, its own cleanup has
  // already emptied the icon slot.
  releaseIconResources();
  mVoice.set(nullptr);
  if (spInstance == this) spInstance = nullptr;
}

// ---- Tables ------------------------------------------------------------------

sMessage::Table* sMessage::getTable(u32 t) { return t < kTableNum ? &mTables[t] : nullptr; }

sMessage::Table* sMessage::getOpenTable(u32 t) { return t < kTableNum && mTables[t].isOpen() ? &mTables[t] : nullptr; }

const sMessage::Table* sMessage::getOpenTable(u32 t) const {
  return t < kTableNum && mTables[t].isOpen() ? &mTables[t] : nullptr;
}

rMessage* sMessage::getTableResource(u32 t) const { return t < kTableNum ? mTables[t].mpMessage : nullptr; }

// A table is refused when its glyph cells cannot be addressed: a cell width of
// 0 or a texture narrower than one cell would divide by zero (D13).
bool sMessage::openTable(u32 t, u32 language, rMessage* resource, rTexture* font) {
  if (t >= kTableNum || !resource) return false;
  // The slot is closed before the new resource is checked, so a refused resource leaves it closed
  // and does not bring the previous table back.
  closeTable(t, language);
  if (resource->getCellWidth() == 0 || resource->getTextureWidth() < resource->getCellWidth()) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "sMessage::openTable: %s has no usable glyph cells",
                          resource->getPath());
    return false;
  }
  bindResource(mTables[t], resource);
  // loadLanguageTables passes no font, so setDefaultFont has to come before it. Without any font
  // the table keeps its resource but is not open: getTableResource returns it, getOpenTable does
  // not.
  rTexture* bound = font ? font : mpDefaultFont;
  if (!bound) return false;
  mTables[t].mFonts[0].set(bound);
  mTables[t].mOpen = 1;
  return true;
}

void sMessage::bindResource(Table& table, rMessage* resource) {
  table.mResource.set(resource);
  table.mpMessage = resource;
  // Sealing may terminate the last message and raise the message count, so it has to precede the
  // reads of the unit end and the count below.
  resource->sealLastMessage();
  table.mpFirst = resource->getUnits();
  table.mpEnd = resource->getUnitsEnd();
  // Index of the first of the last 32 messages: with 500 messages it is 468. A table with fewer
  // than 32 gets a negative base, and getMessage refuses negative indices.
  table.mDigitBase = s32(resource->getMessageCount()) - s32(kNumberMessages);
}

void sMessage::closeTable(u32 t, u32) {
  if (t >= kTableNum) return;
  Table& table = mTables[t];
  // mpMessage, mpFirst and mpEnd are plain pointers that depend on this reference, so they are
  // cleared together with it.
  table.mResource.set(nullptr);
  table.mpMessage = nullptr;
  table.mpFirst = table.mpEnd = nullptr;
  for (cResourceRef& font : table.mFonts) font.set(nullptr);
  for (const Unit*& slot : table.mReturn) slot = nullptr;
  // The list bases stay: a language switch closes the tables and opens the
  // new language's, which the boot's bases still address.
  table.mOpen = 0;
}

void sMessage::closeLanguageTables(bool all) {
  // False stops after table 14 and so leaves the tag table, 15, open; true closes all 19.
  const u32 last = all ? kTableNum : kLanguageTableNum;
  for (u32 t = 0; t < last; ++t) closeTable(t, 0);
}

// A language without a table of its own (missing, or not loaded) reads the
// English one. The result holds one reference.
rMessage* sMessage::findLanguageTable(const char* path) {
  sResource* resources = sResource::get();
  sInfoMan* info = sInfoMan::get();
  if (!resources || !info) return nullptr;
  // Takes only resources that are already present and starts no load. A resource of the wrong type
  // or not yet ready gives its reference back here; a usable one passes it on to the caller.
  auto ready = [resources](const char* name) -> rMessage* {
    cResource* found = name ? resources->getPresentResource(&rMessage::DTI, name) : nullptr;
    if (!found) return nullptr;
    if (rMessage* message = found->castTo<rMessage>(); message && message->isReady()) return message;
    found->release();
    return nullptr;
  };
  // Copied: the information manager's suffix buffer is shared.
  char own[sResource::kFilePathMax] = "";
  // The suffix comes from the information manager and not from mCurrentLanguage. With no suffixed
  // path the buffer stays empty and only the English name is tried.
  if (const char* suffixed = info->addLanguageSuffix(path)) std::snprintf(own, sizeof own, "%s", suffixed);
  if (rMessage* message = ready(own[0] ? own : nullptr)) return message;
  char english[sResource::kFilePathMax];
  const int n = std::snprintf(english, sizeof english, "%s%s", path,
                              sInfoMan::languageSuffix(sInfoMan::kLanguageEnglish));
  // Equal names mean that the English table has just been tried, so a second lookup could not
  // help. A path that does not fit is given up rather than looked up cut short.
  if (n < 0 || size_t(n) >= sizeof english || std::strcmp(own, english) == 0) return nullptr;
  return ready(english);
}

// A table that neither its language nor English has (in an archive or a
// file) stays as it was.
void sMessage::loadLanguageTables() {
  for (const LanguageTableRow& row : kLanguageTables) {
    rMessage* message = findLanguageTable(row.mPath);
    if (!message) continue;
    openTable(row.mTable, u32(mCurrentLanguage), message, nullptr);
    // The table took its own reference in openTable, so the one from findLanguageTable is dropped
    // whether or not the table opened.
    message->release();
  }
}

const char* sMessage::getLanguageTablePath(u32 t) {
  for (const LanguageTableRow& row : kLanguageTables)
    if (row.mTable == t) return row.mPath;
  return nullptr;
}

// The arrays are the caller's and outlive the table's binding.
void sMessage::setListBases(u32 t, const u16* bases, u32 count) {
  Table* table = getOpenTable(t);
  if (!table) return;
  table->mpListBases = bases;
  // A null array forces the count to 0, so the pair always agrees. Without bases getListMessage
  // ignores the list part of a key.
  table->mListBaseNum = bases ? count : 0;
}

u32 sMessage::getMessageLength(u32 t, u32 key) const {
  const Table* table = getOpenTable(t);
  const Unit* unit = table ? table->getListMessage(key) : nullptr;
  if (!unit) return 0;
  const Unit* limit = table->limitOf(unit);
  u32 n = 0;
  // Counts units up to control code 0 or 1 or the end of the run. Other control codes count too:
  // two glyphs, code 5, a glyph and code 0 give 4.
  for (; unit + n < limit; ++n)
    if (rMessage::isControl(unit[n]) && rMessage::unitCode(unit[n]) <= 1) break;
  return n;
}

bool sMessage::hasText(u32 t, u32 key) const {
  const Table* table = getOpenTable(t);
  const Unit* unit = table ? table->getListMessage(key) : nullptr;
  if (!unit) return false;
  // Only the first unit is examined. A leading control code counts as text, so of the messages
  // found only one starting with glyph 282 is empty.
  return rMessage::isControl(*unit) || rMessage::unitValue(*unit) != kGlyphEmpty;
}

void sMessage::getAnchorPosition(u32 layout, f32* x, f32* y) {
  // The anchors are constants, so setPreset does not move them. A layout past the last row reads
  // row 0.
  const u32 k = layout < kPresetNum ? layout : 0;
  if (x) *x = kPresetAnchors[k][0];
  if (y) *y = kPresetAnchors[k][1];
}

void sMessage::setPreset(u32 k, const Preset& preset) {
  if (k < kPresetNum) mPresets[k] = preset;
}

void sMessage::setStartUpPresets() {
  for (u32 k = 0; k < kPresetNum; ++k) mPresets[k] = kStartUpPresets[k];
}

// The icon layout shows nothing by itself: icons are drawn one by one.
void sMessage::setIconResources(rLayoutSpr* layout, rTexture* texture) {
  mIconLayout.set(layout);
  mIconTexture.set(texture);
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!layout || !layouts) return;
  layouts->bindSlot(layout, s32(kIconSlot), this);
  // Looked up again because bindSlot can succeed without a unit, and then there is no layout to
  // hide.
  cLayoutSprite* bound = layouts->getSlotLayout(s32(kIconSlot));
  if (bound) bound->hideAll();
}

void sMessage::releaseIconResources() {
  // The held layout shows that the slot was bound from here, so it is tested before the reference
  // is dropped. With no layout held, slot 1 is left alone.
  if (mIconLayout.get())
    if (sLayoutSpr* layouts = sLayoutSpr::get()) layouts->releaseSlot(s32(kIconSlot));
  mIconLayout.set(nullptr);
  mIconTexture.set(nullptr);
}

// ---- Language switch ---------------------------------------------------------

// The language switch first, then the boxes of the open tables, the windows
// last.
void sMessage::move() {
  // Runs first so that tables closed by a switch are skipped by the box loop in the same frame.
  // The windows are updated even while the boxes are frozen.
  updateLanguageSwitch();
  if (!isBoxFrozen())
    for (u32 t = 0; t < kTableNum; ++t)
      if (mTables[t].isOpen()) updateBox(t);
  updateWindows();
}

void sMessage::updateLanguageSwitch() {
  // State 0 is idle and 1 waits for the loader. With language 0 current and 3 requested, one call
  // closes the tables and asks for the load, later calls return while it runs, and the first call
  // after it opens the new tables.
  if (mSwitchState == 0) {
    if (mRequestedLanguage < 0) return;
    // A request for the current language or for one above 8 is dropped, so the tables are not
    // closed for nothing. 8 itself is accepted.
    if (mRequestedLanguage == mCurrentLanguage || mRequestedLanguage > s32(kLanguageMax)) {
      mRequestedLanguage = -1;
      return;
    }
    // closeTable leaves a table's box fields as they are, so the boxes are reset before their
    // tables close.
    resetBox(255);
    closeLanguageTables(false);
    if (sLoadMan* loader = sLoadMan::get()) loader->requestCore();
    mSwitchState = 1;
    return;
  }
  if (sLoadMan* loader = sLoadMan::get(); loader && loader->isLoading()) return;
  // mCurrentLanguage still holds the old value here. That does not matter to openTable, which only
  // passes it to closeTable, where it is ignored.
  loadLanguageTables();
  mCurrentLanguage = mRequestedLanguage;
  mRequestedLanguage = -1;
  mSwitchState = 0;
}

// ---- Table record ------------------------------------------------------------

void sMessage::Table::initDrawState(DrawState* state, u32 flags, u32 colour, u32 shadow, u32 gradient,
                                    f32 charSpacing, f32 lineSpacing) const {
  *state = DrawState{};
  // The top byte alone decides: 0x00FF0000 takes the table's colour, 0x80FF0000 is kept. A fully
  // transparent colour therefore cannot be requested through this call.
  state->colour = (colour >> 24) ? colour : mDefaultColour;
  state->baseColour = state->colour;
  state->shadowColour = (shadow >> 24) ? shadow : mDefaultShadow;
  state->gradientColour = (gradient >> 24) ? gradient : mDefaultGradient;
  // Flags of 0 are a real value and are kept; only all bits set selects the table's flags.
  state->flags = flags == 0xFFFFFFFFu ? mDefaultFlags : flags;
  state->charSpacing = charSpacing < 0.0f ? mDefaultCharSpacing : charSpacing;
  state->lineSpacing = lineSpacing < 0.0f ? mDefaultLineSpacing : lineSpacing;
  state->typingStep = mDefaultTypingStep;
  state->layer = mDefaultLayer;
  state->penX = state->penY = 0.0f;
  state->glyphW = 1280.0f;
  state->glyphH = 720.0f;
  state->area = Rect{};
}

u16 sMessage::Table::getMessageCount() const { return mpMessage ? mpMessage->getMessageCount() : 0; }

u8 sMessage::Table::getEndCode() const { return mpMessage ? mpMessage->getTerminator() : 0; }

bool sMessage::Table::isEndCode(Unit unit) const {
  // Codes 0 and 1 end a message in every table, and the resource's own terminator does so as well.
  // An unbound table reports terminator 0, which adds nothing.
  return rMessage::isControl(unit) && (rMessage::unitCode(unit) <= 1 || rMessage::unitCode(unit) == getEndCode());
}

rTexture* sMessage::Table::getFont() const { return mFonts[0].getAs<rTexture>(); }

// The message binding counts one message more than the index holds when it
// terminates an unterminated last message: that message is reached through
// the index only when the index has room for it (D11).
const sMessage::Unit* sMessage::Table::getMessage(s32 n) const {
  if (!mpMessage || n < 0 || n >= s32(getMessageCount())) return nullptr;
  const u32 start = mpMessage->getMessageStart(u32(n));
  return start == rMessage::kNone ? nullptr : mpFirst + start;
}

const sMessage::Unit* sMessage::Table::getListMessage(u32 key) const {
  // The high half is the list and the low half the place in it: with mpListBases[2] = 100, key
  // 0x20005 is message 105. Keys up to 0xFFFF are message numbers as they stand, so the base of
  // list 0 is never added.
  if (key > 0xFFFFu && mpListBases) {
    const u32 list = key >> 16;
    if (list >= mListBaseNum) return nullptr;
    // The sum wraps to 16 bits and is read as signed, so 0x8000 and above turns negative and
    // getMessage returns null.
    return getMessage(s16(u16(mpListBases[list] + (key & 0xFFFFu))));
  }
  return getMessage(s16(u16(key)));
}

const sMessage::Unit* sMessage::Table::limitOf(const Unit* unit) const {
  // The end itself is not inside the run, so passing mpEnd gives null here. The second run is the
  // table's number buffer of 17 units, which lies outside the resource.
  if (unit >= mpFirst && unit < mpEnd) return mpEnd;
  const Unit* numbers = mNumberUnits;
  if (unit >= numbers && unit < numbers + kNumberDigitsMax + 1) return numbers + kNumberDigitsMax + 1;
  return nullptr;
}
