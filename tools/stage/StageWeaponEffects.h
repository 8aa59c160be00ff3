// The shot effects of the firearms in stage 100's item lot: the decal sets
// ("adh") their weapon classes load, whose every set of group 0 (the group
// a shot's hit on the stage picks by the surface's flag word) is a dark
// bullet hole that appears over 0.1 s, stays 5 s and fades over 1 s, with
// the hole's 64 x 64 texture; and their common effects ("cef"), whose sets
// 0, 1, 2, 4 and 5 (contact, hit, surface, shot hit, view) each hold the
// one spark burst list.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

constexpr const char* kShotHoleTexture = "effect\\tex\\wp\\shot_hole";
constexpr f32 kShotHoleAppear = 0.1f, kShotHoleKeep = 5.0f, kShotHoleVanish = 1.0f;
// Alpha 200 in the colour's top byte: the hole at its full fade.
constexpr u32 kShotHoleColor = 0xC8181410u;
constexpr const char* kShotSparkList = "effect\\efl\\wp\\wp_spark";
constexpr u32 kShotEffectSets[] = {0, 1, 2, 4, 5};
constexpr f32 kShotHoleSize = 6.0f, kShotHoleSizeRange = 2.0f;

// 64 x 64 RGBA: a near-black pit, a ring of scorched grey round it, clear beyond.
std::vector<u8> shotHoleTexture();
// The decal sets of a firearm: group 0's 32 sets all the hole.
std::vector<u8> shotHoleAdhesionFile();
// The common effects of a firearm: the spark list in each of its sets.
std::vector<u8> shotEffectFile();
// The spark burst's effect list: its bytes as the effect units keep them.
std::vector<u8> shotSparkList();
// All of them under `root` for every firearm the lot places; false on a write failure.
bool writeWeaponEffectFiles(const std::string& root);

}  // namespace stagetool
