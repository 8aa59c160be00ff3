// The main system's quality presets over the settings items: reading a key's
// text, setting it from text, finding the preset the settings match and
// applying one.
#include <cstring>

#include "core/app/sApp.h"
#include "game/flow/system/cNoxMainState.h"

namespace {
// One row of the preset table. mpText is indexed by the preset number itself, so its three texts
// stand in the order of presets 0, 1 and 2.
struct NoxPresetKey {
  const char* mpKey;
  const char* mpText[3];
};
// The row order is shared state: row j answers to bit j of mPresetMask and to slot j of
// mpSavedConfigText, and kNoxLodKey points into it. Rows may repeat a text; "HDR" is the same in
// all three, so it never tells one preset from another.
constexpr NoxPresetKey kNoxPresetKeys[cNoxMainState::kPresetKeyNum] = {
    {"HDR", {"LOW", "LOW", "LOW"}},
    {"Lighting", {"LOW", "MEDIUM", "HIGH"}},
    {"FilterQuality", {"LOW", "LOW", "HIGH"}},
    {"TextureFilter", {"TRILINEAR", "ANISOTROPIC4X", "ANISOTROPIC16X"}},
    {"EffectVolume", {"LOW", "MEDIUM", "HIGH"}},
    {"EffectQuality", {"LOW", "LOW", "HIGH"}},
    {"Specular", {"OFF", "OFF", "ON"}},
    {"NormalMapping", {"OFF", "ON", "ON"}},
    {"NormalUpdate", {"OFF", "OFF", "ON"}},
    {"WaterQuality", {"LOW", "LOW", "HIGH"}},
    {"LOD", {"LOW", "MIDDLE", "HIGH"}},
    {"Joint", {"LOW", "LOW", "HIGH"}},
    {"Adhesion", {"LOW", "HIGH", "HIGH"}},
};
constexpr const char* kNoxOn = "ON";
constexpr const char* kNoxOff = "OFF";
// Row of "LOD" in kNoxPresetKeys, counted from 0; it has to follow that row if rows are added
// above it.
constexpr u32 kNoxLodKey = 10;

// Per "LOD" level: the enemy manager's LOD control and the render system's
// near and far LOD distances (0: no reduction).
struct NoxLodLevel {
  s32 mControl[4];
  f32 mDistance[2];
};
// Indexed like the "LOD" row's texts: LOW, MIDDLE, HIGH.
constexpr NoxLodLevel kNoxLodLevels[3] = {
    {{0, 0, 0, 0}, {4000.0f, 2000.0f}},
    {{1, 2, 5, 0}, {2000.0f, 1000.0f}},
    {{2, 5, 10, 0}, {0.0f, 0.0f}},
};

// Only the first text is looked at, so a switch row needs "ON" or "OFF" in its first column.
bool isNoxFlagKey(const NoxPresetKey& key) {
  return std::strcmp(key.mpText[0], kNoxOn) == 0 || std::strcmp(key.mpText[0], kNoxOff) == 0;
}

// Null both without an application and for a negative index, so callers need just one test.
sApp::Item* findNoxItem(const char* key) {
  sApp* app = sApp::get();
  const s32 index = app ? app->findItem(key, 0xFFFF) : -1;
  return index < 0 ? nullptr : app->getItem(u32(index));
}

const NoxPresetKey* findNoxPresetKey(const char* key) {
  for (const NoxPresetKey& k : kNoxPresetKeys)
    if (std::strcmp(k.mpKey, key) == 0) return &k;
  return nullptr;
}

// The text of a preset key's item: "ON"/"OFF" for flag keys, else the text of
// the current choice; null when the value matches no choice.
const char* noxItemText(const NoxPresetKey& key, const sApp::Item& item) {
  if (isNoxFlagKey(key)) return item.getBool() ? kNoxOn : kNoxOff;
  // The item holds a value, not a choice index, so the choice is found by comparing values.
  for (u32 i = 0; i < item.getChoiceNum(); ++i) {
    const sApp::Choice* choice = item.getChoice(i);
    if (s32(choice->mValue) == item.getValue()) return choice->mpText;
  }
  return nullptr;
}
}  // namespace

const char* cNoxMainState::getConfigValueText(const char* key) const {
  // A key outside the preset table stops here, even if the application has an item of that name.
  const NoxPresetKey* presetKey = key ? findNoxPresetKey(key) : nullptr;
  const sApp::Item* item = presetKey ? findNoxItem(key) : nullptr;
  return item ? noxItemText(*presetKey, *item) : nullptr;
}

// Unlike the getter, this takes any item's key. True says that the item exists, not that the text
// suited it; a null text changes nothing and just asks for the item.
bool cNoxMainState::setConfigValue(const char* key, const char* text) {
  sApp::Item* item = key ? findNoxItem(key) : nullptr;
  if (!item) return false;
  if (text) item->setText(text);
  return true;
}

// Presets are tried from 0 up and the first full match wins. With "Lighting" at MEDIUM and its
// mask bit clear, preset 0 fails on row 1 and the search goes on with preset 1.
u32 cNoxMainState::detectPreset() const {
  for (u32 preset = 0; preset < 3; ++preset) {
    bool match = true;
    for (u32 j = 0; j < kPresetKeyNum && match; ++j) {
      // A set bit leaves its row out of the comparison: a mask of 0x400 ignores "LOD", row 10.
      if (mPresetMask >> j & 1) continue;
      const sApp::Item* item = findNoxItem(kNoxPresetKeys[j].mpKey);
      const char* text = item ? noxItemText(kNoxPresetKeys[j], *item) : nullptr;
      // A missing item or a value without a text counts as a match, so it can't rule a preset out.
      match = !text || std::strcmp(text, kNoxPresetKeys[j].mpText[preset]) == 0;
    }
    if (match) return preset;
  }
  return kPresetNone;
}

void cNoxMainState::applyPreset(u32 preset) {
  // This also turns away kPresetNone, which would index past the three texts.
  if (preset > 2) return;
  for (const NoxPresetKey& key : kNoxPresetKeys)
    if (sApp::Item* item = findNoxItem(key.mpKey)) item->setText(key.mpText[preset]);
  // The level is read back from the item, so the LOD values follow what the item really holds.
  // Preset 1 that took MIDDLE gives control {1, 2, 5, 0} and distances 2000 and 1000; with no text
  // the earlier values stay.
  const char* lod = getConfigValueText(kNoxPresetKeys[kNoxLodKey].mpKey);
  for (u32 level = 0; lod && level < 3; ++level) {
    if (std::strcmp(lod, kNoxPresetKeys[kNoxLodKey].mpText[level]) != 0) continue;
    std::memcpy(mEnemyLodControl, kNoxLodLevels[level].mControl, sizeof(mEnemyLodControl));
    std::memcpy(mRenderLodDistance, kNoxLodLevels[level].mDistance, sizeof(mRenderLodDistance));
  }
  if (const sApp::Item* joint = findNoxItem("Joint")) mJointQuality = joint->getValue();
  if (const sApp::Item* adhesion = findNoxItem("Adhesion")) mAdhesionQuality = adhesion->getValue();
}

// Only pointers are kept, so the choice texts must stay in place until restoreConfigTexts has run.
// A key without a text is stored as null, and the restore leaves it alone.
void cNoxMainState::saveConfigTexts() {
  for (u32 j = 0; j < kPresetKeyNum; ++j) mpSavedConfigText[j] = getConfigValueText(kNoxPresetKeys[j].mpKey);
}

void cNoxMainState::restoreConfigTexts() {
  for (u32 j = 0; j < kPresetKeyNum; ++j)
    if (mpSavedConfigText[j]) setConfigValue(kNoxPresetKeys[j].mpKey, mpSavedConfigText[j]);
}
