// The shot effects of the firearms in stage 100's item lot: the decal sets
// ("adh") their weapon classes load, whose every set of group 0 (the group
// a shot's hit on the stage picks by the surface's flag word) is a dark
// bullet hole that appears over 0.1 s, stays 5 s and fades over 1 s, with
// the hole's 64 x 64 texture; their common effects ("cef"), whose set 8 (the
// muzzle at a shot) holds the flash and the smoke and set 4 (a shot's hit on
// the stage) the sparks and the dust; and the plain humanoid's common
// effects, whose entry 0 (a hit) holds the blood. The lists' 64 x 64
// sprites and their one-cell animation come with them.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

constexpr const char* kShotHoleTexture = "effect\\tex\\wp\\shot_hole";
constexpr f32 kShotHoleAppear = 0.1f, kShotHoleKeep = 5.0f, kShotHoleVanish = 1.0f;
// Alpha 200 in the colour's top byte: the hole at its full fade.
constexpr u32 kShotHoleColor = 0xC8181410u;
constexpr const char* kMuzzleFlashList = "effect\\efl\\wp\\wp02_flash";
constexpr const char* kMuzzleSmokeList = "effect\\efl\\wp\\wp02_smoke";
constexpr const char* kShotSparkList = "effect\\efl\\wp\\wp_spark";
constexpr const char* kShotDustList = "effect\\efl\\wp\\wp_dust";
// The hit's ricochet: two child effects thrown off the wall, each leaving a
// trail of small sparks (a unit generator, set 4 with the sparks and dust).
constexpr const char* kShotRicochetList = "effect\\efl\\wp\\wp_ricochet";
constexpr const char* kHumanoidBloodList = "effect\\efl\\em\\em10_blood";
constexpr const char* kHumanoidEffects = "effect\\cef\\em\\em10";
constexpr u32 kMuzzleSet = 8, kShotHitSet = 4, kHumanoidHitSet = 0;
constexpr f32 kShotHoleSize = 6.0f, kShotHoleSizeRange = 2.0f;

// 64 x 64 RGBA: a near-black pit, a ring of scorched grey round it, clear beyond.
std::vector<u8> shotHoleTexture();
// The decal sets of a firearm: group 0's 32 sets all the hole.
std::vector<u8> shotHoleAdhesionFile();
// The common effects of a firearm: the muzzle's and the stage hit's lists.
std::vector<u8> shotEffectFile();
// The plain humanoid's common effects: the blood in entry 0.
std::vector<u8> humanoidEffectFile();
// The common effects the enemy writers give a path: the humanoid's for its
// own, an empty document for any other.
std::vector<u8> enemyEffectFile(const char* path);
// Each demo list's file, by its path (empty for another path).
std::vector<u8> demoListFile(const std::string& path);
// A common effects document whose set `set` of each pair holds the list
// `path`, the lists of a set in the order given.
std::vector<u8> commonEffects(std::initializer_list<std::pair<u32, const char*>> placed);
// All of them under `root` for every firearm the lot places; false on a write failure.
bool writeWeaponEffectFiles(const std::string& root);

// The doors' and the padlock's effects: a breakable door's common effects
// (its hit set, which a weapon's hit on a panel spawns, the splinters) and
// the lists their effect keys name: the splinters of a breakable door's
// instant break (number 0), its break (3 by a kick or request, 4 by its
// panels) and a hit on its dead panels (5), and the padlock's sparks as it
// drops (the lock's number 0).
constexpr const char* kDoorSplinterList = "effect\\efl\\om\\om1000_splinter";
std::vector<u8> doorEffectFile();
bool writeDoorEffectFiles(const std::string& root);

// The window's effects (both kinds' groups, 3 and 4): a hit's cracks
// (number 0) throw a few shards, the break's burst (1, and 2 for a dive or
// a shattering hit) a shower of them, and the broken frame (8) drops the
// last few.
bool writeWindowEffectFiles(const std::string& root);
// The explosive barrel's common effects: its blast's fireball, smoke and
// sparks in the surface set the blast spawns at the drum.
constexpr const char* kBlastFireList = "effect\\efl\\om\\om0886_fire";
constexpr const char* kBlastSmokeList = "effect\\efl\\om\\om0886_smoke";
constexpr const char* kBlastSparkList = "effect\\efl\\om\\om0886_spark";
std::vector<u8> blastEffectFile();
// The barrel's common effects under its row's path and the three lists.
bool writeBlastEffectFiles(const std::string& root);

}  // namespace stagetool
