// Settings items of the application: registration, text forms of the values,
// and reading and writing the settings file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ZeError.h"
#include "core/memory/ZeAllocator.h"
#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "platform/os/Profile.h"

// Ties named settings to fields of their owners and moves their values between memory and the
// settings file as text. Registration fills mpItems in order; readConfig and writeConfig then walk
// the sections and pass each matching item through setText or getText. The setters test
// permission, and for numbers and choices also the permitted values, before they store anything,
// so edits from the file, the tool page and the benchmark driver meet the same rules. The getters
// cast the bound field to the type that the item's kind implies, so kind and field type must agree
// at registration.
ZE_DTI_DEFINE(sApp::Item, ZeObject, 0, 0)

const sApp::Section sApp::kSections[sApp::kSectionNum] = {
    {"GAME", kGroupGame},   {"GRAPHICS", kGroupGraphics}, {"DISPLAY", kGroupDisplay}, {"ETC", kGroupEtc},
    {"DEVELOP", kGroupDevelop}, {"SOUNDS", kGroupSounds}, {"CPU", kGroupCpu},         {"JOYPAD", kGroupJoypad},
};

namespace {
constexpr const char kItemUnknownText[] = "Unknown";
constexpr const char kItemOnText[] = "ON";
constexpr const char kItemOffText[] = "OFF";
// Accepted on reading only: getText gives ON or OFF, so a line holding TRUE comes back as ON at
// the next write.
constexpr const char kItemTrueText[] = "TRUE";
constexpr const char kItemFalseText[] = "FALSE";

// A switch's own words, or a whole decimal number; other texts still give a
// value (by their leading number) but are told.
bool itemIsSwitchWord(const char* text) {
  if (platform::os::equalNoCase(text, kItemOnText) || platform::os::equalNoCase(text, kItemOffText) ||
      platform::os::equalNoCase(text, kItemTrueText) || platform::os::equalNoCase(text, kItemFalseText))
    return true;
  // Steps over one sign at most, since the two tests add 0 or 1. "-5" passes; "+" alone fails for
  // want of a digit, and "12a" fails because the scan stops before the end.
  const char* p = text + (text[0] == '+' || text[0] == '-');
  if (*p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') ++p;
  return *p == 0;
}
}  // namespace

// Giving null instead of throwing is what lets addItem test its new item: with a noexcept operator
// new, a null result skips the constructor and becomes the value of the new expression. Sizes
// beyond 32 bits give null too.
void* sApp::Item::operator new(size_t size) noexcept {
  return size > 0xFFFFFFFFu ? nullptr : ZeAllocator::getDefault()->alloc(u32(size), 16);
}

void sApp::Item::operator delete(void* p) noexcept { ZeAllocator::getDefault()->free(p); }

// Returns null when the table is full or the allocation fails, and the two helpers below pass that
// null on. The slot is taken last, so a failure leaves the table as it was.
sApp::Item* sApp::addItem(const Binding& binding, u16 group, u8 kind, PermissionFunc changePermission) {
  if (mItemNum >= kItemMax) return nullptr;
  Item* item = new Item(binding, group, kind);
  if (!item) return nullptr;
  item->mpChangePermission = changePermission;
  mpItems[mItemNum++] = item;
  return item;
}

sApp::Item* sApp::addChoiceItem(const Binding& binding, u16 group, const Choice* choices, AllowedMaskFunc allowed,
                                PermissionFunc changePermission) {
  Item* item = addItem(binding, group, kItemChoice, changePermission);
  if (item) {
    item->mpChoices = choices;
    item->mpAllowedMask = allowed;
  }
  return item;
}

sApp::Item* sApp::addRangeItem(const Binding& binding, u16 group, u8 kind, f32 minimum, f32 maximum) {
  Item* item = addItem(binding, group, kind);
  if (item) {
    item->mMinimum = minimum;
    item->mMaximum = maximum;
  }
  return item;
}

// Yields the index of the first item in a masked group whose key matches without regard to case,
// or -1. A mask of 0 matches nothing.
s32 sApp::findItem(const char* key, u16 groupMask) const {
  for (u32 i = 0; i < mItemNum; ++i)
    if ((mpItems[i]->mGroup & groupMask) && platform::os::equalNoCase(mpItems[i]->getKey(), key)) return s32(i);
  return -1;
}

void sApp::destroyItems() {
  for (u32 i = 0; i < mItemNum; ++i) delete mpItems[i];
  // The old pointers stay in the table; the zero count is what keeps later loops off them.
  mItemNum = 0;
}

// An item refuses a text from the file when its value is not allowed; the
// value it keeps is then what the write-back stores, and the user is told.
// A choice whose value has no text is not written: the file keeps the line
// the user wrote (or has none) instead of "Unknown".
void sApp::readConfig() {
  const ZeRegistry& registry = ZeRegistry::get();
  for (const Section& section : kSections) {
    for (u32 i = 0; i < mItemNum; ++i) {
      Item* item = mpItems[i];
      if (!(item->mGroup & section.mMask)) continue;
      const std::string current = item->getText();
      const ZeString text = registry.readString(item->getKey(), section.mpName, "");
      if (text.isEmpty()) {
        // A missing line still applies the current value, so a permitted choice or whole number
        // reaches its binding's setter even when the file says nothing.
        item->setText(current.c_str());
        continue;
      }
      const char* given = text.getText();
      if (item->setText(given)) {
        // The value is already stored at this point; only the wording is questioned. "2" passes as
        // a number and means ON, while "yes" has no leading number, reads as 0 and is reported as
        // taken as OFF.
        if (item->getKind() == kItemSwitch && !itemIsSwitchWord(given) &&
            tellOnce(section.mpName, item->getKey(), given))
          ZeMessageSink::report(ZeMessageSink::kOutputWarning, "sApp: %s=%s in [%s] is not ON or OFF; taken as %s\n",
                                item->getKey(), given, section.mpName, item->getText().c_str());
        continue;
      }
      // A refused text that already names the current value makes no difference to the user, so it
      // is not reported.
      if (platform::os::equalNoCase(given, item->getText().c_str()) ||
          !tellOnce(section.mpName, item->getKey(), given))
        continue;
      if (item->hasText())
        ZeMessageSink::report(ZeMessageSink::kOutputWarning, "sApp: %s=%s in [%s] is not allowed; keeping %s\n",
                              item->getKey(), given, section.mpName, item->getText().c_str());
      else
        ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                              "sApp: %s=%s in [%s] is not allowed; the line is left as it is\n", item->getKey(), given,
                              section.mpName);
    }
  }
}

// Answers true the first time a section, key and text come together and false from then on, so
// reading the file again does not repeat a warning. Letters are raised first, which makes "abc"
// and "ABC" one text.
bool sApp::tellOnce(const char* section, const char* key, const char* text) {
  std::string line = std::string(section) + "/" + key + "=" + text;
  for (char& c : line) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (const std::string& told : mToldLines)
    if (told == line) return false;
  mToldLines.push_back(std::move(line));
  return true;
}

// Gathers the lines section by section and hands them over in one call, whose success is the
// result. An item whose group bits fall in two sections yields a line under both.
bool sApp::writeConfig() {
  std::vector<ZeRegistry::Value> values;
  for (const Section& section : kSections)
    for (u32 i = 0; i < mItemNum; ++i)
      if ((mpItems[i]->mGroup & section.mMask) && mpItems[i]->hasText())
        values.push_back(ZeRegistry::Value{section.mpName, mpItems[i]->getKey(), mpItems[i]->getText()});
  return ZeRegistry::get().write(values);
}

// A choice table ends at the entry whose mpText is null; without that entry the count would run
// past the array. No table counts as 0.
u32 sApp::Item::getChoiceNum() const {
  u32 n = 0;
  if (mpChoices)
    while (mpChoices[n].mpText) ++n;
  return n;
}

const sApp::Choice* sApp::Item::getChoice(u32 index) const {
  return index < getChoiceNum() ? &mpChoices[index] : nullptr;
}

s32 sApp::Item::getValue() const { return mBinding.mpField ? *static_cast<const s32*>(mBinding.mpField) : 0; }
bool sApp::Item::getBool() const { return mBinding.mpField && *static_cast<const bool*>(mBinding.mpField); }
f32 sApp::Item::getFloat() const { return mBinding.mpField ? *static_cast<const f32*>(mBinding.mpField) : 0.0f; }

// Compares values, not positions, and the first match wins. Null means that the table lacks the
// value, which hasText uses to keep the item out of the file.
const char* sApp::Item::findChoiceText() const {
  const s32 value = getValue();
  for (u32 i = 0; mpChoices && mpChoices[i].mpText; ++i)
    if (s32(mpChoices[i].mValue) == value) return mpChoices[i].mpText;
  return nullptr;
}

const char* sApp::Item::getChoiceText() const {
  const char* text = findChoiceText();
  return text ? text : kItemUnknownText;
}

bool sApp::Item::hasText() const { return mKind != kItemChoice || findChoiceText() != nullptr; }

std::string sApp::Item::getText() const {
  char buffer[64];
  switch (mKind) {
    case kItemChoice: return getChoiceText();
    // The buffer holds even the extreme: the largest float has 39 digits before the point, so
    // sign, point, six decimals and end mark bring it to 48 of the 64 bytes.
    case kItemFloat: std::snprintf(buffer, sizeof(buffer), "%f", double(getFloat())); return buffer;
    case kItemInt: std::snprintf(buffer, sizeof(buffer), "%d", getValue()); return buffer;
    case kItemSwitch: return getBool() ? kItemOnText : kItemOffText;
    default: return std::string();
  }
}

bool sApp::Item::setText(const char* text) {
  switch (mKind) {
    case kItemChoice:
      for (u32 i = 0; mpChoices && mpChoices[i].mpText; ++i)
        if (platform::os::equalNoCase(mpChoices[i].mpText, text)) {
          const s32 value = s32(mpChoices[i].mValue);
          // Asked before setInt, because setInt drops a barred value silently and the caller has
          // to learn of the refusal.
          if (!isAllowed(value)) return false;
          setInt(value);
          return true;
        }
      return false;
    case kItemFloat: {
      const f32 value = f32(std::atof(text));
      if (!isFloatAllowed(value)) return false;
      setFloat(value);
      return true;
    }
    case kItemInt: {
      const s32 value = std::atoi(text);
      if (!isAllowed(value)) return false;
      setInt(value);
      return true;
    }
    case kItemSwitch: {
      // setBool returns nothing, so a missing permission has to be caught here for the refusal to
      // reach readConfig.
      if (mpChangePermission && !mpChangePermission(mBinding.mpOwner)) return false;
      bool on;
      if (platform::os::equalNoCase(text, kItemOnText) || platform::os::equalNoCase(text, kItemTrueText)) on = true;
      else if (platform::os::equalNoCase(text, kItemOffText) || platform::os::equalNoCase(text, kItemFalseText))
        on = false;
      else on = std::atoi(text) != 0;
      setBool(on);
      return true;
    }
    default: return false;
  }
}

bool sApp::Item::isAllowed(s32 value) const {
  if (mpChangePermission && !mpChangePermission(mBinding.mpOwner)) return false;
  switch (mKind) {
    case kItemChoice: {
      bool inTable = false;
      for (u32 i = 0; mpChoices && mpChoices[i].mpText; ++i) inTable |= s32(mpChoices[i].mValue) == value;
      if (!inTable) return false;
      // Bit n of the mask permits value n: a mask of binary 1010 allows 1 and 3 and bars 2. The &
      // 31 keeps the shift below 32.
      return !mpAllowedMask || ((mpAllowedMask(mBinding.mpOwner) >> (u32(value) & 31u)) & 1u);
    }
    case kItemInt: return f32(value) >= mMinimum && f32(value) <= mMaximum;
    default: return true;
  }
}

void sApp::Item::setInt(s32 value) {
  // Checked again here because property edits call this directly, without passing through setText.
  if (!isAllowed(value)) return;
  if (mBinding.mpSetInt) mBinding.mpSetInt(mBinding.mpOwner, value);
  else if (mBinding.mpField) *static_cast<s32*>(mBinding.mpField) = value;
}

void sApp::Item::setBool(bool value) {
  if (mpChangePermission && !mpChangePermission(mBinding.mpOwner)) return;
  if (mBinding.mpField) *static_cast<bool*>(mBinding.mpField) = value;
}

bool sApp::Item::isFloatAllowed(f32 value) const {
  if (mKind != kItemFloat || (mpChangePermission && !mpChangePermission(mBinding.mpOwner))) return false;
  // A NaN fails both comparisons and is refused.
  return value >= mMinimum && value <= mMaximum;
}

void sApp::Item::setFloat(f32 value) {
  if (isFloatAllowed(value) && mBinding.mpField) *static_cast<f32*>(mBinding.mpField) = value;
}
