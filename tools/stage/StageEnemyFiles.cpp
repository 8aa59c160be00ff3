// The common humanoid's loose resource files, and its crate-carrying
// variant's: every row of their resource tables the load asks for. The body
// stands on the players' skeleton in the enemies' numbers (the item hands 8
// and 13, the head 5), so the players' walks, runs and turns serve it with
// the head's tracks renumbered (its stand is its own, longer than theirs),
// and their joint extensions and adhesion sets as they are. Its models, hit and push-out trees and footstep tables come from
// their own writers (figurebuild, the stage's shape trees, soundwrite); a
// row whose file is missing ends the stage's load.
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWeaponEffects.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <system_error>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/enemy/em10/cEm10Action.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Motions.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/object/uOmBolt.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmCartridge.h"
#include "game/object/uOmCoin.h"
#include "game/object/uOmCoopDoor.h"
#include "game/object/uOmCoopGate.h"
#include "game/object/uOmCoopJumpBroad.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOmCoopTreasure.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmDoorEvents.h"
#include "game/object/uOmLock.h"
#include "game/object/uOmTreasureBox.h"
#include "game/pawn/adjust/rNeck.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "render/resource/rShape.h"
#include "render/resource/rShapeWeight.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/MontageWriter.h"
#include "tools/formats/ShapeWeightWriter.h"
#include "tools/formats/ShapeWriter.h"
#include "tools/gameformats/GameFormatWriters.h"
#include "tools/model/CharacterTables.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/HeldModels.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/MotionBuilder.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/physics/PhysDocuments.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/sound/DemoSounds.h"

namespace stagetool {

namespace {

// Written by another tool.
bool isWrittenElsewhere(const ZeDTI* type) {
  return type == &rModel::DTI || type == &rHit::DTI || type == &rObjAdj::DTI || type == &rSoundMotionSe::DTI ||
         type == &rSoundAttributeSe::DTI;
}

// What the kit plays at a number of the humanoid's lists.
enum class EnemyClip {
  kStand, kWalk, kRun, kBack, kTurn, kHurt, kDown, kDie, kRise, kMelee, kThrow, kAim, kFire, kJump, kClimb, kCatch,
  kDashCatch, kNeckLift, kNeckHold, kNeckBlow, kHeldByNeck, kCarry
};

// The hold by the neck plays numbers of the keys' list on both bodies:
// the holder's lift, choke (its second layer) and blow, and the held
// player's lift, choke and blow (the player's with his other grab motions
// 60 on); his blow knocks him down.
constexpr u32 kAltGrab = 60;
EnemyClip clipOfHold(u32 no) {
  switch (no) {
    case 13: case 13 + kAltGrab: return EnemyClip::kNeckLift;
    case 150: return EnemyClip::kNeckHold;
    case 14: case 14 + kAltGrab: return EnemyClip::kNeckBlow;
    case 100: case 100 + kAltGrab: case 113: case 113 + kAltGrab: return EnemyClip::kHeldByNeck;
    case 114: case 114 + kAltGrab: return EnemyClip::kDown;
    default: return EnemyClip::kStand;
  }
}

// The clip of a key of the motion variation table (every other key stands).
EnemyClip clipOfKey(u32 key) {
  using namespace em10_motion;
  switch (s32(key)) {
    case kWalk: return EnemyClip::kWalk;
    case kRun: return EnemyClip::kRun;
    case kBack: return EnemyClip::kBack;
    case kTurn: return EnemyClip::kTurn;
    case kJumpDown: return EnemyClip::kJump;
    case kClimb: return EnemyClip::kClimb;
    case kThrow: return EnemyClip::kThrow;
    case kCatch: return EnemyClip::kCatch;
    case kDashCatch: return EnemyClip::kDashCatch;
    case kRiseFaceUp:
    case kRiseFaceDown: return EnemyClip::kRise;
    case kDeadNormal:
    case kDeadFaceDown:
    case kDeadFaceUp: return EnemyClip::kDie;
    case kAim: return EnemyClip::kAim;
    case kShot: return EnemyClip::kFire;
    default: return clipOfHold(key);
  }
}

// The numbers the actions play themselves: list 5 holds the damage
// reactions (the deaths, knock-downs and lying poses among them), list 0
// the bare-handed strikes; list 8's walk and run are the parasite form's
// (and the scripted humanoid's walk).
EnemyClip clipOfNumber(u32 list, u32 no) {
  // The neck kinds play their keys from list 7 (g07, the plain humanoid's
  // too, whose actions play none of its key numbers there themselves).
  // The neck kinds carry the stage's crates: their search wait, what they
  // play while they stand, keeps the carry stance the stage gave them.
  if (list == u32(em10_motion::kNeckKindList) && no == u32(em10_motion::kWaitSearch)) return EnemyClip::kCarry;
  if (list == u32(em10_motion::kBaseList) || list == u32(em10_motion::kNeckKindList)) return clipOfKey(no);
  if (list == kEnemyWalkList && no == kEnemyWalkMotion) return EnemyClip::kWalk;
  if (list == kEnemyWalkList && no == kEnemyRunMotion) return EnemyClip::kRun;
  using namespace em10_motion;
  if (list == u32(kDamageList)) {
    for (const s32 death : kDamageDeaths)
      if (no == u32(death)) return EnemyClip::kDie;
    for (const s32 fall : kDamageFalls)
      if (no == u32(fall)) return EnemyClip::kDown;
    return EnemyClip::kHurt;
  }
  if (list == u32(kStrikeList))
    for (const s32 strike : kStrikes)
      if (no == u32(strike)) return EnemyClip::kMelee;
  return EnemyClip::kStand;
}

static_assert(u32(*std::max_element(std::begin(em10_motion::kStrikes), std::end(em10_motion::kStrikes))) <
                  kEnemyMotionNum,
              "every bare strike has a number in the lists");

// The one-off actions' lengths: a death lies on past the death actions'
// settle frame (110), a rise stands at 119.
constexpr u32 kEnemyHurtFrames = 30, kEnemyDieFrames = 130, kEnemyRiseFrames = 125, kEnemyStrikeFrames = 40;
// The hold's lift and choke end within the steps that wait for them (the
// holder's lift by frame 120, the held one's choke by 90 and lift by 120).
constexpr u32 kEnemyLiftFrames = 100, kEnemyHeldFrames = 100;
// The stand's loop: the wait ends with it, and its intel weighs an attack
// only once the wait has lasted over 20 thirtieths of a second, so a loop as
// short as the players' half second would end every wait before that.
constexpr u32 kEnemyStandFrames = 120;
// A strike or a catch steps in by its lunge over the motion, its attack
// nodes armed while the action key (event bit 24) is raised, from its
// moment to the end of its reach.
constexpr f32 kEnemyLunge = 90.0f;
constexpr f32 kAttackWindowEnd = 0.8f;
// The intel starts a bare-handed catch on a target up to 240 away and a
// dash catch on one up to 540 away. A catch's lunge carries its hands to
// such a target (they touch from about 80 away) by the end of the armed
// run: a shorter one closes on air, and its enemy, backing off once
// within 120, never lays a hand on a player who stands his ground.
constexpr f32 kCatchFarthest = 240.0f, kDashCatchFarthest = 540.0f, kCatchContact = 80.0f;
constexpr f32 catchLunge(f32 farthest) { return (farthest - kCatchContact) / kAttackWindowEnd; }

motionBuild::Clip striking(humanoidMotions::Action a, u32 frames, f32 lunge = kEnemyLunge) {
  using namespace humanoidMotions;
  motionBuild::Clip clip = action(a, frames);
  const u32 from = u32(actionFrame(a, frames));
  const u32 to = std::max(from + 1, u32(kAttackWindowEnd * f32(frames)));
  clip.events = {{0, from}, {kActionFrame | cEm10Action::kEventActionKey, 1},
                 {cEm10Action::kEventActionKey, to - from - 1}, {0, frames - to}};
  clip.travel[2] = lunge;
  return clip;
}

// Motion list `list`: the players' motions on foot where it walks, runs,
// backs and turns, the humanoid key poses' actions where it is hurt, falls,
// dies, rises, strikes, catches, throws, aims and fires, its own stand
// everywhere else.
// The numbers of one clip share the track tables of the first.
std::vector<u8> motionListFile(u32 list) {
  using namespace humanoidMotions;
  const std::vector<std::optional<motionWriter::Motion>> foot = playerBuild::footMotionsOnly();
  constexpr u32 kFootWalk = 1, kFootRun = 4, kFootBack = 7, kFootTurn = 9;
  const auto clipMotion = [&](EnemyClip clip) -> motionWriter::Motion {
    switch (clip) {
      case EnemyClip::kStand: return motionBuild::build(idle(kEnemyStandFrames));
      case EnemyClip::kWalk: return *foot[kFootWalk];
      case EnemyClip::kRun: return *foot[kFootRun];
      case EnemyClip::kBack: return *foot[kFootBack];
      case EnemyClip::kTurn: return *foot[kFootTurn];
      case EnemyClip::kHurt: return motionBuild::build(action(kHurtFront, kEnemyHurtFrames));
      case EnemyClip::kDown: return motionBuild::build(action(kDown, kEnemyDieFrames));
      case EnemyClip::kDie: return motionBuild::build(action(kDie, kEnemyDieFrames));
      case EnemyClip::kRise: return motionBuild::build(action(kGetUp, kEnemyRiseFrames));
      case EnemyClip::kMelee: return motionBuild::build(striking(kMelee, kEnemyStrikeFrames));
      case EnemyClip::kCatch: return motionBuild::build(striking(kCatch, kEnemyStrikeFrames, catchLunge(kCatchFarthest)));
      case EnemyClip::kDashCatch:
        return motionBuild::build(striking(kCatch, kEnemyStrikeFrames, catchLunge(kDashCatchFarthest)));
      case EnemyClip::kNeckLift: return motionBuild::build(action(kNeckLift, kEnemyLiftFrames));
      case EnemyClip::kNeckHold: return motionBuild::build(action(kNeckHold, kEnemyLiftFrames));
      case EnemyClip::kNeckBlow: return motionBuild::build(action(kNeckBlow, kEnemyStrikeFrames));
      case EnemyClip::kHeldByNeck: return motionBuild::build(action(kHeldByNeck, kEnemyHeldFrames));
      case EnemyClip::kThrow: return motionBuild::build(action(kThrow, kEnemyStrikeFrames));
      case EnemyClip::kAim: return motionBuild::build(action(kAim, playerBuild::kMotionFrames));
      case EnemyClip::kFire: return motionBuild::build(action(kFire, playerBuild::kMotionFrames));
      case EnemyClip::kJump: return motionBuild::build(action(kJump, kEnemyStrikeFrames));
      case EnemyClip::kClimb: return motionBuild::build(action(kClimb, playerBuild::kMotionFrames));
      // As long as the stand's loop, for the same reason.
      case EnemyClip::kCarry: return motionBuild::build(carry(kEnemyStandFrames));
    }
    return motionBuild::build(idle(kEnemyStandFrames));
  };
  const auto enemyMotion = [&](EnemyClip clip) {
    return motionBuild::renumbered(clipMotion(clip), figureBuild::kHeadNumber, figureBuild::kEnemyHeadNumber);
  };
  std::vector<std::optional<motionWriter::Motion>> motions(kEnemyMotionNum);
  std::vector<s32> firstOf(size_t(EnemyClip::kCarry) + 1, -1);
  // The stand first, at number 0, so every list's other numbers share it.
  const auto place = [&](u32 no) {
    const EnemyClip clip = no == 0 ? EnemyClip::kStand : clipOfNumber(list, no);
    s32& first = firstOf[size_t(clip)];
    if (first < 0) {
      motions[no] = enemyMotion(clip);
      first = s32(no);
    } else {
      motions[no] = motions[u32(first)];
      motions[no]->sharedTableOf = first;
    }
  };
  for (u32 no = 0; no < kEnemyMotionNum; ++no) place(no);
  return motionWriter::buildLmt(motions);
}

// Every montage number the humanoid draws shows the whole body at its own
// size; the parts of keys 1 and 14 are shown by choice 0 of every record.
std::vector<u8> montageFile() {
  montageWriter::Montage montage;
  montage.entries = {{kEnemyKeyPart1, 1, 1u}, {kEnemyKeyPart14, 14, 1u}};
  montage.records.resize(kEnemyMontageNum);
  return montageWriter::build(montage);
}

// The humanoid's cries as the kit's low voice: every hurt number its damage
// actions play a hurt cry, its death and kill number the death cry, in each
// of its four voice sets (the number plus 50 per set). Its idle chatter and
// shouts have no sound in the kit and stay silent.
std::vector<u8> voiceTableFile() {
  std::vector<demoSounds::KitRoute> routes;
  for (u16 set = 0; set < kEnemyVoiceSetNum; ++set)
    for (const u16 no : kEnemyHurtVoices)
      routes.push_back({u16(no + set * kEnemyVoiceSetStep), no == kEnemyDeathVoice ? demoSounds::kDeathLow : demoSounds::kHurtLow});
  return demoSounds::writeKitRouteSet(routes);
}

template <class Resource>
std::vector<u8> savedEmpty() {
  Resource resource;
  ZeMemoryStream stream;
  if (!resource.save(&stream)) return {};
  return writtenBytes(stream);
}

}  // namespace

std::vector<u8> enemyResourceFile(const ZeDTI* type, u32 motionListNo) {
  if (type == &rMotionList::DTI) return motionListFile(motionListNo);
  if (type == &rModelMontage::DTI) return montageFile();
  if (type == &rShape::DTI) return shapeWriter::build({});
  if (type == &rShapeWeight::DTI) return shapeWeightWriter::build({0, 0, 0, {-1}, {}});
  if (type == &rSoundRequest::DTI) return voiceTableFile();
  if (type == &rCommonEffect::DTI) return savedEmpty<rCommonEffect>();
  if (type == &rNeck::DTI) return savedEmpty<rNeck>();
  return characterTables::fileOf(type);
}

std::vector<std::optional<motionWriter::Motion>> stageMotions() {
  // Motion 0 is the carry stance; 1 stays empty and 2 shares 0's tracks, so
  // the list keeps the numbers it has always had.
  motionWriter::Motion carry = motionBuild::renumbered(
      motionBuild::build(humanoidMotions::carry(playerBuild::kMotionFrames)), figureBuild::kHeadNumber,
      figureBuild::kEnemyHeadNumber);
  motionWriter::Motion shared = carry;
  shared.sharedTableOf = 0;
  return {carry, std::nullopt, shared};
}

std::vector<u8> stageMotionListFile() { return motionWriter::buildLmt(stageMotions()); }

bool writeEnemyResourceFiles(const std::string& root) {
  // The plain humanoid's rows, then the crate carrier's (its own body,
  // cries, montage and shape, list 7 and the look-at tuning), then the
  // armoured soldier's (its cries, two lists, joint extensions, adhesion,
  // effects and neck); a file two name is written once.
  uEm10 plain;
  uEm1d carrier;
  uEm23 soldier;
  uEm10* const units[] = {&plain, &carrier, &soldier};
  std::vector<std::string> written;
  for (uEm10* unit : units) {
    const uWork::ResourceRow* rows = unit->getResourceTable();
    u32 motionListNo = 0;  // motion-list rows load into lists 0, 1, ... in table order, pathless ones too
    for (u32 n = 0; n < unit->getResourceCount(); ++n) {
      const uWork::ResourceRow& row = rows[n];
      const u32 listNo = motionListNo;
      if (row.mpClass == &rMotionList::DTI) ++motionListNo;
      if (!row.mpPath || isWrittenElsewhere(row.mpClass)) continue;
      const std::string file = resourceFile(root, *row.mpClass, row.mpPath);
      if (std::find(written.begin(), written.end(), file) != written.end()) continue;
      const std::vector<u8> bytes =
          row.mpClass == &rCommonEffect::DTI ? enemyEffectFile(row.mpPath) : enemyResourceFile(row.mpClass, listNo);
      if (file.empty() || bytes.empty()) return false;
      std::error_code error;
      std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
      if (error || !ArcWriter::writeFile(file, bytes)) return false;
      written.push_back(file);
    }
  }
  return true;
}

namespace {

// The lid's own motions: 0 shut, 1 the hatch swinging up 110 degrees about
// its hinge over a second and staying open.
std::vector<u8> lidMotionList() {
  motionBuild::Clip shut;
  shut.frames = 2;
  shut.loop = false;
  shut.poses = {{0.0f, {{1, 0.0f}}}, {1.0f, {{1, 0.0f}}}};
  motionBuild::Clip open;
  open.frames = 30;
  open.loop = false;
  open.poses = {{0.0f, {{1, 0.0f}}}, {29.0f, {{1, -1.92f}}}};
  return motionWriter::buildLmt({motionBuild::build(shut), motionBuild::build(open)});
}

// The player's two motions at the lid (0xf00 the reach, 0xf01 the pull):
// his stand, so his body stays whole while the lid moves.
std::vector<u8> lidPlayerMotionList() {
  const motionWriter::Motion stand = playerBuild::footStand();
  return motionWriter::buildLmt({stand, stand});
}

// The co-op door's motions: 0 the swing, the leaf falling flat behind its
// hinge over 50 frames (its effects come at 30 and 45), 1 lying open.
std::vector<u8> coopDoorMotionList() {
  constexpr f32 kFlat = -1.5707964f;
  motionBuild::Clip swing;
  swing.frames = 50;
  swing.loop = false;
  swing.poses = {{0.0f, {{1, 0.0f}}}, {20.0f, {{1, -0.25f}}}, {49.0f, {{1, kFlat}}}};
  motionBuild::Clip open;
  open.frames = 2;
  open.loop = false;
  open.poses = {{0.0f, {{1, kFlat}}}, {1.0f, {{1, kFlat}}}};
  return motionWriter::buildLmt({motionBuild::build(swing), motionBuild::build(open)});
}

// The players' door motions (0xf00 on): 0 the wait, 1 the kick, 2 the ready
// stance and 10 the step up, whose event at frame 15 plays the shoulder's
// thud; the same again 20 on for the second build. All stand.
std::vector<u8> coopDoorPlayerMotionList() {
  const std::vector<std::optional<motionWriter::Motion>> foot = playerBuild::footMotionList();
  motionBuild::Clip stepUp;
  stepUp.frames = 30;
  stepUp.loop = false;
  stepUp.poses = {{0.0f, {}}, {29.0f, {}}};
  stepUp.events = {{0, 15}, {1, 1}};
  const motionWriter::Motion in = motionBuild::build(stepUp);
  std::vector<std::optional<motionWriter::Motion>> list(31);
  for (u32 base : {0u, 20u}) {
    list[base] = foot[0];
    list[base + 1] = foot[0];
    list[base + 2] = foot[0];
    list[base + 10] = in;
  }
  return motionWriter::buildLmt(list);
}

// The hinged doors' list (shared by every kind): by pairs, the even motion
// for an actor in front (the leaf swings to the back, away from him: a
// positive turn about y carries the latch edge to -z), the odd one for an
// actor behind;
// 0-1 closed, 2-3 open, 4-5 pushed open by hand (the swing from frame 20 to
// 60), 6-7 forced open (a kick's from frame 27, the leaf knocked open in 8
// frames, a small bounce back), 8-9 rattled (a judder in the first 16
// frames), 10-11 closing (shut at frame 56, its knock's event bit there).
// Each 96 frames, the kick prompt's 90 within them.
std::vector<u8> doorMotionList() {
  constexpr u32 kFrames = 96;
  constexpr f32 kOpen = 1.5707964f;
  std::vector<motionWriter::Motion> list;
  for (u32 motion = 0; motion < 12; ++motion) {
    const f32 side = (motion & 1) ? -1.0f : 1.0f;
    const f32 open = side * kOpen;
    motionBuild::Clip clip;
    clip.frames = kFrames;
    clip.loop = false;
    clip.hipsJoint = 255;
    const auto at = [&](f32 frame, f32 angle) {
      clip.poses.push_back({frame, {{heldModels::kDoorLeafJoint, 0.0f, angle, 0.0f}}});
    };
    switch (motion / 2) {
      case 0: at(0, 0), at(kFrames - 1, 0); break;
      case 1: at(0, open), at(kFrames - 1, open); break;
      case 2: at(0, 0), at(20, 0), at(60, open * 0.95f), at(72, open), at(kFrames - 1, open); break;
      case 3: at(0, 0), at(27, 0), at(35, open * 1.05f), at(42, open * 0.92f), at(50, open), at(kFrames - 1, open); break;
      case 4: at(0, 0), at(4, side * 0.05f), at(8, -side * 0.03f), at(12, side * 0.02f), at(16, 0), at(kFrames - 1, 0); break;
      default:
        at(0, open), at(20, open * 0.8f), at(56, 0), at(kFrames - 1, 0);
        clip.events = {{0, 56}, {1, 1}};
        break;
    }
    list.push_back(motionBuild::build(clip));
  }
  return motionWriter::buildLmt(std::vector<std::optional<motionWriter::Motion>>(list.begin(), list.end()));
}

// The padlock's list: 0 the shake after a blow (a swing on its shackle over
// 16 frames), 1 the landing (laid flat over 8 frames).
std::vector<u8> padlockMotionList() {
  motionBuild::Clip shake;
  shake.frames = 16;
  shake.loop = false;
  shake.hipsJoint = 255;
  const u8 j = heldModels::kPadlockJoint;
  shake.poses = {{0, {{j, 0, 0, 0}}}, {4, {{j, 0, 0, 0.35f}}}, {8, {{j, 0, 0, -0.25f}}}, {15, {{j, 0, 0, 0}}}};
  motionBuild::Clip land;
  land.frames = 8;
  land.loop = false;
  land.hipsJoint = 255;
  land.poses = {{0, {{j, 0, 0, 0}}}, {7, {{j, 1.5707964f, 0, 0}}}};
  return motionWriter::buildLmt({motionBuild::build(shake), motionBuild::build(land)});
}

// The door's actor lists: list 1 the players' (0 the push, 1 the kick, 2
// the rattle; the same again 20 on for the second build), list 2 the
// humanoids' (0 the push, its impact at the door event's frame 40; 1 the
// fist raised, 2 and 3 its blows). The rattle's shove and each blow raise
// the door events' attack-frame bit at their moment, for two frames.
std::vector<u8> doorActorMotionList(u32 listNo) {
  using namespace humanoidMotions;
  const auto motion = [](DoorUse use, u32 frames, f32 moment, bool blow) {
    motionBuild::Clip clip = doorAction(use, frames, moment);
    if (blow) clip.events = {{0, u32(moment)}, {omdoorevent::kAttackFrameBit, 2}, {0, frames - u32(moment) - 2}};
    return motionBuild::build(clip);
  };
  if (listNo == 1) {
    const f32 kick = cOmDoorEventPL_ActOpenKick::kImpactFrame;
    std::vector<std::optional<motionWriter::Motion>> list(cOmDoorEventPL::kMotionBaseAlt + 3);
    for (u32 base : {0u, cOmDoorEventPL::kMotionBaseAlt}) {
      list[base + cOmDoorEventPL::kMotionHand] = motion(kDoorPush, 60, 30, false);
      list[base + cOmDoorEventPL::kMotionKick] = motion(kDoorKick, 50, kick, false);
      list[base + cOmDoorEventPL::kMotionRattle] = motion(kDoorRattle, 40, 14, true);
    }
    return motionWriter::buildLmt(list);
  }
  const auto enemy = [](motionWriter::Motion m) {
    return motionBuild::renumbered(std::move(m), figureBuild::kHeadNumber, figureBuild::kEnemyHeadNumber);
  };
  return motionWriter::buildLmt({enemy(motion(kDoorPush, 60, cOmDoorEventEM_ActOpen::kImpactFrame, false)),
                                 enemy(motion(kDoorRaise, 20, 0, false)), enemy(motion(kDoorBlow, 18, 7, true)),
                                 enemy(motion(kDoorLastBlow, 24, 7, true))});
}

// The hinged doors' zones in the door's frame (the hinge's foot at the
// origin, the leaf along +x, its front +z): 0 the prompt zone before and
// behind the leaf, 1 the doorway (the leaf's swing either way), 2 the
// centre zone of a double door at its leaves' meeting edges.
std::vector<u8> doorZoneFile() {
  rAreaHitShape set;
  const auto box = [&](const char* name, f32 x0, f32 x1, f32 z0, f32 z1, f32 height) {
    auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
    zone->Name = name;
    zone->setCorner(ZeVector3(x0, 0, z1), 0);
    zone->setCorner(ZeVector3(x1, 0, z1), 1);
    zone->setCorner(ZeVector3(x1, 0, z0), 2);
    zone->setCorner(ZeVector3(x0, 0, z0), 3);
    zone->mHeight = height;
    set.addShape(zone);
  };
  const f32 w = heldModels::kDoorWidth;
  box("press", 0, w, -120, 120, 200);
  box("doorway", -10, w + 10, -w - 10, w + 10, heldModels::kDoorHeight);
  box("centre", w - 30, w + 30, -100, 100, 200);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

bool writeDoorZones(const std::string& root) {
  return writeResourceFile(root, rAreaHitShape::DTI, "pawn\\om\\om1000\\soft\\om1000", doorZoneFile());
}

// The two-lever switch's list, which its levers share: 0-3 the left lever
// (rest, hold, let go, pull), 4-7 the right, the arm on joint 1 leaning
// toward the player until the pull swings it back over a second; 8 and 9
// the switch's signal arm rising upright over 40 frames. The arm lies back
// (-z) from its joint, so a positive turn about x raises it; a negative one
// would sink it into the cabinet.
std::vector<u8> coopSwitchMotionList() {
  constexpr f32 kForward = 0.55f, kBack = -0.55f, kUp = 1.5707964f;
  auto still = [](f32 angle) {
    motionBuild::Clip c;
    c.frames = 2;
    c.loop = false;
    c.poses = {{0.0f, {{1, angle}}}, {1.0f, {{1, angle}}}};
    return motionBuild::build(c);
  };
  motionBuild::Clip pull;
  pull.frames = 30;
  pull.loop = false;
  pull.poses = {{0.0f, {{1, kForward}}}, {29.0f, {{1, kBack}}}};
  motionBuild::Clip raise;
  raise.frames = 40;
  raise.loop = false;
  raise.poses = {{0.0f, {{1, 0.0f}}}, {39.0f, {{1, kUp}}}};
  const motionWriter::Motion lever[4] = {still(kForward), still(kForward), still(kForward), motionBuild::build(pull)};
  std::vector<std::optional<motionWriter::Motion>> list;
  for (u32 side = 0; side < 2; ++side)
    for (const motionWriter::Motion& m : lever) list.push_back(m);
  list.push_back(motionBuild::build(raise));
  list.push_back(motionBuild::build(raise));
  return motionWriter::buildLmt(list);
}

// The players' lever motions (0xf00 take, 0xf01 hold, 0xf02 pull, 0xf03
// let go), for both builds: his stand.
std::vector<u8> coopSwitchPlayerMotionList() {
  const motionWriter::Motion stand = playerBuild::footStand();
  return motionWriter::buildLmt({stand, stand, stand, stand});
}

// A player motion of `frames` frames that runs out once, standing.
motionWriter::Motion standingRun(u32 frames) {
  motionBuild::Clip c;
  c.frames = frames;
  c.loop = false;
  c.poses = {{0.0f, {}}, {f32(frames - 1), {}}};
  return motionBuild::build(c);
}

// The co-op gate's motions: 0 shut; 1 and 2 (by the bracing player's
// build) the leaves giving a hand's breadth under the first push; 3 and 5
// the opening from side 1 and side 0, both leaves swinging away from the
// pushers over 90 frames; 4 and 6 lying open that way.
std::vector<u8> coopGateMotionList() {
  constexpr f32 kOpen = 1.4f, kGive = 0.05f;
  auto pose = [](f32 frame, f32 left) {
    return motionBuild::KeyPose{frame, {{heldModels::kCoopGateLeftJoint, 0, left, 0},
                                        {heldModels::kCoopGateRightJoint, 0, -left, 0}}};
  };
  auto clip = [&](u32 frames, f32 from, f32 to) {
    motionBuild::Clip c;
    c.frames = frames;
    c.loop = false;
    c.poses = {pose(0.0f, from), pose(f32(frames - 1), to)};
    return motionBuild::build(c);
  };
  // Side 0 pushes from +z: the left leaf's free end goes to -z as it turns
  // by a positive angle about y.
  const motionWriter::Motion shut = clip(2, 0.0f, 0.0f), give = clip(40, 0.0f, kGive);
  return motionWriter::buildLmt({shut, give, give, clip(90, 0.0f, -kOpen), clip(2, -kOpen, -kOpen),
                                 clip(90, 0.0f, kOpen), clip(2, kOpen, kOpen)});
}

// The players' gate motions (0xf00 the walk-up, 0xf01 the braced stance,
// 0xf02 the push through), the same 20 on for the second build: the walk-up
// and the push run out, the stance holds; all stand.
std::vector<u8> coopGatePlayerMotionList() {
  const motionWriter::Motion stand = playerBuild::footStand();
  std::vector<std::optional<motionWriter::Motion>> list(23);
  for (u32 base : {0u, 20u}) {
    list[base] = standingRun(20);
    list[base + 1] = stand;
    list[base + 2] = standingRun(90);
  }
  return motionWriter::buildLmt(list);
}

// The jump point's player motions for either build (0xf00 the step to the
// spot, 0xf01 the braced wait, 0xf02 the boost or the jump, held at its
// start until both are in it): the step and the wait stand; the jump
// crouches, springs up with the arms flung high, tucks and lands, on the
// spot (the object carries the jumper, so the root stays put).
std::vector<u8> coopJumpPlayerMotionList() {
  motionBuild::Clip spring = humanoidMotions::action(humanoidMotions::kJump, 60);
  spring.travel[2] = 0.0f;
  return motionWriter::buildLmt({standingRun(20), playerBuild::footStand(), motionBuild::build(spring)});
}

// A chest lid swinging up and back over 40 frames about its hinge (joint 1).
motionBuild::Clip chestLidOpening() {
  constexpr f32 kOpen = 1.9f;
  motionBuild::Clip open;
  open.frames = 40;
  open.loop = false;
  open.poses = {{0.0f, {{1, 0.0f}}}, {10.0f, {{1, 0.2f}}}, {39.0f, {{1, kOpen}}}};
  return open;
}

// The co-op chest's list: 0 shut, 1 the lid opening.
std::vector<u8> coopChestMotionList() {
  motionBuild::Clip shut;
  shut.frames = 2;
  shut.loop = false;
  shut.poses = {{0.0f, {{1, 0.0f}}}, {1.0f, {{1, 0.0f}}}};
  return motionWriter::buildLmt({motionBuild::build(shut), motionBuild::build(chestLidOpening())});
}

// The treasure box's list: 0 the lid opening.
std::vector<u8> treasureBoxMotionList() { return motionWriter::buildLmt({motionBuild::build(chestLidOpening())}); }

// The players' chest motions (0xf00 brace, 0xf01 hold, 0xf02 lift; 0xf14-
// 0xf16 the second build's): his stand.
std::vector<u8> coopChestPlayerMotionList() {
  const motionWriter::Motion stand = playerBuild::footStand();
  std::vector<std::optional<motionWriter::Motion>> list(0x17);
  for (u32 n : {0u, 1u, 2u, 0x14u, 0x15u, 0x16u}) list[n] = stand;
  return motionWriter::buildLmt(list);
}

// The cartridge case's montage: a record per variation.
std::vector<u8> cartridgeMontageFile() {
  montageWriter::Montage montage;
  montage.records.resize(3);
  return montageWriter::build(montage);
}

}  // namespace

const char* unitRowPath(uWork& unit, const ZeDTI& type, u32 n) {
  const uWork::ResourceRow* rows = unit.getResourceTable();
  for (u32 i = 0; rows && i < unit.getResourceCount(); ++i)
    if (rows[i].mpClass == &type && rows[i].mpPath && n-- == 0) return rows[i].mpPath;
  return nullptr;
}

std::vector<std::pair<u32, u32>> motionSoundAtEnd(u32 frames) { return {{0, frames - 3}, {1u << kMotionSoundBit, 3}}; }
std::vector<std::pair<u32, u32>> motionSoundAtStart() { return {{1u << kMotionSoundBit, 2}}; }

motionWriter::Motion withMotionSound(motionWriter::Motion motion, u32 record, u32 bit) {
  motion.sequence[1].params[bit / 2] |= record << (bit % 2 ? 16 : 0);
  return motion;
}

std::vector<u8> unitMotionSeFile(uWork& unit, u32 count, s32 joint) {
  const char* set = unitRowPath(unit, rSoundRequest::DTI);
  std::vector<gameformats::MotionSe> records;
  for (u32 n = 0; n < count; ++n) records.push_back({s16(n), n, joint, set});
  return gameformats::motionSe(records);
}

bool writeRowFiles(const std::string& root, uWork& unit, const UnitFileBuilders& builders) {
  const uWork::ResourceRow* rows = unit.getResourceTable();
  u32 motionListNo = 0;
  for (u32 n = 0; n < unit.getResourceCount(); ++n) {
    const uWork::ResourceRow& row = rows[n];
    if (row.mpPath && !row.mpPath[0]) break;  // an empty path ends the table, as in the loader
    const u32 listNo = motionListNo;
    if (row.mpClass == &rMotionList::DTI) ++motionListNo;
    // Models, shape trees, zones and request sets have writers of their own.
    if (!row.mpPath || (isWrittenElsewhere(row.mpClass) && row.mpClass != &rSoundMotionSe::DTI) ||
        row.mpClass == &rAreaHitShape::DTI || row.mpClass == &rSoundRequest::DTI)
      continue;
    std::vector<u8> bytes;
    if (row.mpClass == &rHkCollision::DTI) {
      if (builders.mCollision) bytes = builders.mCollision();
    } else if (row.mpClass == &rMotionList::DTI) {
      if (builders.mMotionList) bytes = builders.mMotionList(listNo);
    } else if (row.mpClass == &rHkRBInfoList::DTI && !physdocuments::write("rbinfo", &bytes))
      bytes.clear();
    else if (row.mpClass == &rModelMontage::DTI)
      bytes = cartridgeMontageFile();
    else if (row.mpClass == &rCommonEffect::DTI)
      bytes = enemyEffectFile(row.mpPath);
    else if (row.mpClass == &rSoundMotionSe::DTI)
      // Without a table of its own, the lid's motions' first events: its entries 0 and 1.
      bytes = builders.mMotionSe ? builders.mMotionSe() : unitMotionSeFile(unit, 2);
    if (!writeResourceFile(root, *row.mpClass, row.mpPath, bytes)) return false;
  }
  return true;
}

bool writePlacedModelResourceFiles(const std::string& root) {
  uOm08fa coin;
  uOm089F lid;
  uOmCartridge cartridge;
  uOm1010 door;
  uOm0823 crate;
  const UnitFileBuilders lidFiles{[](u32 listNo) { return listNo == 0 ? lidMotionList() : lidPlayerMotionList(); }, {}};
  const UnitFileBuilders doorFiles{
      [](u32 listNo) { return listNo == 0 ? coopDoorMotionList() : coopDoorPlayerMotionList(); },
      [] { return physfixtures::coopDoorLeaf().write(); }};
  const UnitFileBuilders crateFiles{{}, [] { return physfixtures::breakable().write(); }};
  uOm1003 hingedDoor;
  uOm100b panelledDoor;
  const auto doorLists = [](u32 listNo) { return listNo == 0 ? doorMotionList() : doorActorMotionList(listNo); };
  const UnitFileBuilders hingedDoorFiles{doorLists, [] { return physfixtures::hingedDoorLeaf().write(); }};
  const UnitFileBuilders panelledDoorFiles{doorLists, [] { return physfixtures::doorPanels().write(); }};
  uOm0014SF padlock;
  const UnitFileBuilders padlockFiles{[](u32) { return padlockMotionList(); }, {}};
  uOm0939 coopSwitch;
  const UnitFileBuilders switchFiles{
      [](u32 listNo) { return listNo == 0 ? coopSwitchMotionList() : coopSwitchPlayerMotionList(); }, {}};
  uOm0893 gate;
  const UnitFileBuilders gateFiles{
      [](u32 listNo) { return listNo == 0 ? coopGateMotionList() : coopGatePlayerMotionList(); },
      [] { return physfixtures::coopGateLeaves().write(); }};
  uOmf111 jump;
  const UnitFileBuilders jumpFiles{[](u32) { return coopJumpPlayerMotionList(); }, {}};
  uOm08e2 coopChest;
  const UnitFileBuilders chestFiles{
      [](u32 listNo) { return listNo == 0 ? coopChestMotionList() : coopChestPlayerMotionList(); }, {}};
  uOm088a treasure;
  const UnitFileBuilders treasureFiles{[](u32) { return treasureBoxMotionList(); },
                                       [] { return physfixtures::treasureBox().write(); }};
  return writeRowFiles(root, treasure, treasureFiles) && writeRowFiles(root, coin) &&
         writeRowFiles(root, lid, lidFiles) && writeRowFiles(root, cartridge) &&
         writeRowFiles(root, door, doorFiles) && writeRowFiles(root, crate, crateFiles) &&
         writeRowFiles(root, coopSwitch, switchFiles) && writeRowFiles(root, gate, gateFiles) &&
         writeRowFiles(root, jump, jumpFiles) && writeRowFiles(root, coopChest, chestFiles) &&
         writeRowFiles(root, hingedDoor, hingedDoorFiles) && writeRowFiles(root, panelledDoor, panelledDoorFiles) &&
         writeRowFiles(root, padlock, padlockFiles) && writeDoorZones(root) && writeDoorEffectFiles(root);
}

}  // namespace stagetool
