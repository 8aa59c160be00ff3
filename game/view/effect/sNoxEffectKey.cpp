// Effect keys and the effect system's lookups: keys from class names, the
// effect-list path and move line of a key, the weapon records, the stage's
// area-effect entries in priority order and the resources held for the stage.
#include "game/view/effect/sNoxEffect.h"

#include <cstdio>

#include <cstring>
#include <iterator>
#include <vector>

#include "core/ZeString.h"
#include "core/object/ZeDTI.h"
#include "core/unit/cUnit.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHEffect.h"

namespace {

constexpr const char* kEffectFolder = "effect\\efl";

// The value of characters first..last of the name as hex (or decimal)
// digits; false when the name is shorter or a character is no such digit.
bool readDigits(const char* name, u32 length, u32 first, u32 last, bool hex, u32* out) {
  if (last >= length) return false;
  u32 value = 0;
  for (u32 i = first; i <= last; ++i) {
    const char c = name[i];
    u32 digit;
    if (c >= '0' && c <= '9') {
      digit = u32(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = u32(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = u32(c - 'A' + 10);
    } else {
      return false;
    }
    value = value * (hex ? 16 : 10) + digit;
  }
  *out = value;
  return true;
}

// The class of each area-effect data kind, in kind order.
const ZeDTI* dataClassOfKind(u32 kind) {
  switch (kind) {
    case 0: return &AHEffectWind::DTI;
    case 1: return &AHEffectColor::DTI;
    case 2: return &AHEffectRain::DTI;
    case 3: return &AHEffectEfl::DTI;
    default: return nullptr;
  }
}

}  // namespace

// ---- keys ----

void sNoxEffect::EffectKey::set(const cUnit* object, s32 number) {
  *this = object ? fromClass(object->getDTI(), u32(number)) : EffectKey();
}

sNoxEffect::EffectKey sNoxEffect::EffectKey::fromClass(const ZeDTI* record, u32 number) {
  EffectKey key;
  if (!record) return key;
  // Tested in this order: a stage area, an object, a player, an enemy, a weapon.
  static constexpr const char* kBases[] = {"aStageBase", "uObjModel", "uPlayer", "uEnemy", "uWeapon"};
  static constexpr u32 kKinds[] = {kKindStage, kKindObject, kKindPlayer, kKindEnemy, kKindWeapon};
  const ZeDTI* bases[std::size(kBases)];
  for (u32 i = 0; i < std::size(kBases); ++i) {
    bases[i] = ZeDTI::findByName(kBases[i], nullptr);
    if (!bases[i]) return key;
  }
  const char* name = record->getName();
  const u32 length = name ? u32(std::strlen(name)) : 0;
  for (u32 i = 0; i < std::size(kBases); ++i) {
    if (!record->isKindOf(bases[i])) continue;
    u32 high = 0, low = 0;
    bool read = false;
    switch (kKinds[i]) {
      case kKindStage: read = readDigits(name, length, 2, 4, false, &low); break;
      case kKindObject:
        read = readDigits(name, length, 3, 4, true, &high) && readDigits(name, length, 5, 6, true, &low);
        break;
      default: read = readDigits(name, length, 3, 4, true, &low); break;
    }
    if (!read) return key;
    key.mWord[kKind] = kKinds[i];
    key.mWord[kIdHigh] = high;
    key.mWord[kIdLow] = low;
    key.mWord[kNo] = number;
    return key;
  }
  return key;
}

namespace {

// The path written by hand: a formatted print of it cost more than the file
// look-up that follows, at every key spawn. No key's path nears the end.
class PathText {
public:
  explicit PathText(char* out) : mpAt(out) {}
  PathText& text(const char* t) {
    while (*t) *mpAt++ = *t++;
    *mpAt = 0;
    return *this;
  }
  // As "%02x": two digits at least.
  PathText& hex(u32 value) {
    char digits[8];
    u32 n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value & 15];
      value >>= 4;
    } while (value);
    if (n < 2) digits[n++] = '0';
    while (n) *mpAt++ = digits[--n];
    *mpAt = 0;
    return *this;
  }
  // As "%03d" (pad '0') or "%3d" (pad ' ') of a value that is not negative.
  PathText& decimal(u32 value, char pad) {
    char digits[10];
    u32 n = 0;
    do {
      digits[n++] = char('0' + value % 10);
      value /= 10;
    } while (value);
    for (u32 w = n; w < 3; ++w) *mpAt++ = pad;
    while (n) *mpAt++ = digits[--n];
    *mpAt = 0;
    return *this;
  }

private:
  char* mpAt;
};

}  // namespace

void sNoxEffect::makeEffectPath(char (&out)[kEffectPathMax], const EffectKey& key) {
  const u32 high = key.mWord[EffectKey::kIdHigh], low = key.mWord[EffectKey::kIdLow], no = key.mWord[EffectKey::kNo];
  // Two-letter folders of the kinds named by one id byte and by two.
  static constexpr const char* kOneByte[kKindNum] = {nullptr, nullptr, "pl", "em", nullptr, "wp", nullptr, "np", "ev"};
  static constexpr const char* kTwoBytes[kKindNum] = {nullptr, nullptr, nullptr, nullptr, "om",
                                                      nullptr, "it",    nullptr, nullptr, "id"};
  const u32 kind = key.mWord[EffectKey::kKind];
  out[0] = 0;
  PathText path(out);
  if (kind == kKindCore) {
    path.text(kEffectFolder).text("\\core\\cr").hex(low).hex(no);
  } else if (kind == kKindStage) {
    // The stage number is zero-padded in the folder and space-padded in the name.
    if (s32(low) < 0)
      std::snprintf(out, sizeof out, "%s\\stage\\s%03d\\s%3d%02x", kEffectFolder, s32(low), s32(low), no);
    else
      path.text(kEffectFolder).text("\\stage\\s").decimal(low, '0').text("\\s").decimal(low, ' ').hex(no);
  } else if (kind < kKindNum && kOneByte[kind]) {
    const char* f = kOneByte[kind];
    path.text(kEffectFolder).text("\\").text(f).text("\\").text(f).hex(low).text("\\").text(f).hex(low).hex(no);
  } else if (kind < kKindNum && kTwoBytes[kind]) {
    const char* f = kTwoBytes[kind];
    path.text(kEffectFolder).text("\\").text(f).text("\\").text(f).hex(high).hex(low).text("\\").text(f);
    path.hex(high).hex(low).hex(no);
  }
}

void sNoxEffect::makeEffectPath(ZeString& out, const EffectKey& key) {
  char path[kEffectPathMax];
  makeEffectPath(path, key);
  out = path;
}

u32 sNoxEffect::lineOfKind(u32 kind) {
  switch (kind) {
    case kKindCore: return 18;     // "FxCore"
    case kKindStage: return 20;    // "FxStEnv"
    case kKindScreen: return 26;   // "ID1"
    default: return kind < kKindNum ? 19 : 11;  // "FxPawn"; 11 is unused
  }
}

// ---- weapon records ----

namespace {
sNoxEffect::EffectParam sEffectParams[sNoxEffect::kEffectParamNum];
}

sNoxEffect::EffectParam* sNoxEffect::getEffectParam(u32 id) {
  return ((id >> 8) & 0xFF) == 1 ? &sEffectParams[id & 0xFF] : nullptr;
}

// ---- the stage's area effects ----

void sNoxEffect::setStageEffectList(cResource* resource) {
  if (resource == mStageEffectList.get()) return;
  mStageEffectList.set(resource);
  rAHEffect* list = resource ? resource->castTo<rAHEffect>() : nullptr;
  if (!list) return;
  // Array order first, then for each place every later entry of a smaller
  // Priority is exchanged into it (equal ones never are): the order callers
  // know, which is not a stable sort.
  std::vector<EffectArrayElement*> order;
  for (u32 n = 0; n < list->getEffectNum(); ++n)
    if (EffectArrayElement* entry = list->getEffect(n)) order.push_back(entry);
  for (size_t at = 0; at < order.size(); ++at)
    for (size_t later = at + 1; later < order.size(); ++later)
      if (order[later]->Priority < order[at]->Priority) std::swap(order[at], order[later]);
  list->mpPriorityTop = order.empty() ? nullptr : order.front();
  for (size_t n = 0; n < order.size(); ++n) order[n]->mpNextPriority = n + 1 < order.size() ? order[n + 1] : nullptr;
}

EffectArrayElement* sNoxEffect::findParamEntry(const ZeVector3& point, u32 kind, u32 id) const {
  const rAHEffect* list = mStageEffectList.getAs<rAHEffect>();
  const ZeDTI* dataClass = dataClassOfKind(kind);
  if (!list || !dataClass) return nullptr;
  for (EffectArrayElement* entry = list->mpPriorityTop; entry; entry = entry->mpNextPriority) {
    const AHEffectData* found = nullptr;
    for (u32 n = 0; n < entry->mEffectDatas.mLength && !found; ++n) {
      const AHEffectData* data = entry->getEffectData(n);
      if (data && data->getDTI()->isKindOf(dataClass)) found = data;
    }
    if (!found) continue;
    if (kind == 1 && id != 0) {
      const s32 type = static_cast<const AHEffectColor*>(found)->ColorCorrectType;
      if (type != 0 && u32(type) != id) continue;
    }
    const AreaHitShape* shape = entry->getShape();
    if (shape && shape->isInsideDirect(point)) return entry;
  }
  return nullptr;
}

bool sNoxEffect::findAreaHitColor(const ZeVector3& position, s32 channel, AHEffectColor* out) {
  const EffectArrayElement* entry = findParamEntry(position, 1, u32(channel));
  if (!entry) return false;
  for (u32 n = 0; n < entry->mEffectDatas.mLength; ++n) {
    AHEffectData* data = entry->getEffectData(n);
    const AHEffectColor* color = data ? data->castTo<AHEffectColor>() : nullptr;
    if (!color) continue;
    if (out) *out = *color;
    return true;
  }
  return false;
}

// ---- resources held for the stage ----

void sNoxEffect::addResource(cResource* resource) {
  if (!resource) return;
  Lock guard = lock();
  for (u32 n = 0; n < mResourceNum; ++n)
    if (mpResourceList[n] == resource) return;
  growWhenFull(mpResourceList, mResourceNum, mResourceCapacity);
  resource->addRef();
  mpResourceList[mResourceNum++] = resource;
}

void sNoxEffect::releaseAll() {
  for (u32 n = 0; n < mAdhParamNum; ++n) {
    if (ADHParam* record = mpAdhParams[n])
      for (u32 i = 0; i < record->mAdhNum && i < ADHParam::kAdhMax; ++i) releaseDecal(record->mAdhNo[i]);
    setAdhParam(nullptr, n);
  }
  mAdhParamNum = 0;
  Lock guard = lock();
  for (u32 n = 0; n < mResourceNum; ++n) mpResourceList[n]->release();
  mResourceNum = 0;
  mMissingListNum = mMissingListNext = 0;
  killAdhesion();
}
