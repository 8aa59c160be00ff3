// The generated characters' sound tables: the attribute table ("ase") whose
// record per floor kind names that floor's footstep in the kit's request
// set, and the motion table ("mse") whose records play a footstep at each
// foot's contact event, chosen by the floor under the ankle.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

class ZeDTI;

namespace characterSounds {

// Floor kinds 0 paving, 1 wood, 2 metal: the row of the attribute table a
// footstep reads is the lowest set bit of the ground attribute word under
// the foot.
constexpr u32 kFloorPaving = 0, kFloorWood = 1, kFloorMetal = 2, kFloorNum = 3;
constexpr u32 groundAttribute(u32 floorKind) { return 1u << floorKind; }
// The foot-contact events (left, right), the motion table's records that
// sound them (the walk motions' sound-number table names these) and the
// ankle joints they sound at.
constexpr s16 kLeftFootEvent = 0, kRightFootEvent = 1;
constexpr u16 kLeftFootRecord = 0, kRightFootRecord = 1;
constexpr s32 kLeftAnkle = 49, kRightAnkle = 53;
// The ground probe from the ankle: 30 above it to 30 below it, vertical.
constexpr f32 kProbeUp = 30.0f, kProbeDown = -30.0f;

std::vector<u8> attributeFile();
// The two foot records, sounding at the left and right joints given.
std::vector<u8> motionFile(s32 leftJoint = kLeftAnkle, s32 rightJoint = kRightAnkle);
// The file of a costume row of class `type`; empty for a class without one here.
std::vector<u8> fileOf(const ZeDTI* type);
// Whether a character (the class id's character byte) cries in the higher
// voice of its request set (demoSounds::playerSetFiles): characters 1 and 2.
constexpr bool hasHighVoice(u32 character) { return character == 1 || character == 2; }

// The enemies' tables, by the paths their resource tables name, loose
// under "nativePC": the humanoids' on the players' skeleton (the same ankles
// and foot events); the crawler's (enemy 0b) sound its body and head, the
// joints it drags over the floor, at the same two events.
struct EnemyTable {
  const char* mpPath;
  const char* mpExtension;
  s32 mJoint[2] = {kLeftAnkle, kRightAnkle};  // the motion table's
};
constexpr s32 kCrawlerBody = 1, kCrawlerHead = 2;
inline constexpr EnemyTable kEnemyTables[] = {
    {"sound\\se\\em\\se_em10", "mse"},
    {"sound\\se\\em\\se_em10_sandal", "ase"},
    {"sound\\se\\em\\se_em1d", "mse"},  // the crate carrier walks as enemy 10 does
    {"sound\\se\\em\\se_em23", "mse"},  // the armoured soldier walks on enemy 10's legs
    {"sound\\se\\em\\se_em23", "ase"},
    {"sound\\se\\em\\se_em22", "mse"},
    {"sound\\se\\em\\se_em22", "ase"},
    {"sound\\se\\em\\se_em0b", "mse", {kCrawlerBody, kCrawlerHead}},
    {"sound\\se\\em\\se_em0b", "ase"},
};
// The file of an enemy table: the motion table or the attribute table.
std::vector<u8> enemyFile(const EnemyTable& table);
// Writes every enemy table under `root`; false when one cannot be written.
bool writeEnemyFiles(const std::string& root);

}  // namespace characterSounds
