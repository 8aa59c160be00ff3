// Stage 301's collapse escape: the course's line and pieces, the director's
// and poles' rows, and their files (motion lists, zones, records, the pole
// model, the poles' dust and the stage's starts).
#include "tools/stage/StageCollapse.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rStartPos.h"
#include "game/object/collapse/uOmCollapsePole.h"
#include "game/object/collapse/uOma004_Collapse.h"
#include "resource/rMotionList.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/MotionWriter.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tools/model/BeltModels.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/MotionBuilder.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/stage/StageBeltLine.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageObjectEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

constexpr f32 kHalfPi = 1.5707964f;
// The three stretches of the line: leg 1 and leg 2's straight (+z from
// kLeg1Z to kCurveZ), the quarter turn round the curve's centre, the
// straight +x to the end pad.
constexpr f32 kStraight1 = kCurveZ - kLeg1Z, kArc = kHalfPi * kCurveRadius;
constexpr f32 kCurveCentre[2] = {kCourseX + kCurveRadius, kCurveZ};
constexpr f32 kEndPadX1 = kCourseEndX + 800.0f;
constexpr f32 kStraight3 = kEndPadX1 - (kCurveCentre[0]);
// The poles stand this far either side of the line, inside the walkway's edge.
constexpr f32 kPoleSide = 170.0f;
constexpr f32 kPoleMargin = 150.0f;
constexpr f32 kZoneHeight = 600.0f;

ZeVector3 v3(const f32 (&p)[3]) { return ZeVector3(p[0], p[1], p[2]); }

}  // namespace

f32 courseLength() { return kStraight1 + kArc + kStraight3; }

void courseAt(f32 s, f32 out[3], f32* yaw) {
  out[1] = kCourseTop;
  if (s <= kStraight1) {
    out[0] = kCourseX, out[2] = kLeg1Z + s, *yaw = 0.0f;
  } else if (s <= kStraight1 + kArc) {
    // Round the centre on the line's +x side: from due west of it to due north.
    const f32 a = (s - kStraight1) / kCurveRadius;
    out[0] = kCurveCentre[0] - kCurveRadius * std::cos(a);
    out[2] = kCurveCentre[1] + kCurveRadius * std::sin(a);
    *yaw = a;
  } else {
    out[0] = kCurveCentre[0] + (s - kStraight1 - kArc), out[2] = kCurveZ + kCurveRadius, *yaw = kHalfPi;
  }
}

void collapsePoleAt(s32 no, f32 out[3], f32* yaw) {
  const bool left = no <= kCollapseLeftPoles[1];
  const s32 first = left ? kCollapseLeftPoles[0] : kCollapseRightPoles[0];
  const s32 count = left ? kCollapseLeftPoles[1] - kCollapseLeftPoles[0] + 1
                         : kCollapseRightPoles[1] - kCollapseRightPoles[0] + 1;
  const f32 span = courseLength() - 2.0f * kPoleMargin;
  const f32 s = kPoleMargin + span * (f32(no - first) + 0.5f) / f32(count);
  courseAt(s, out, yaw);
  // Left of a runner heading along yaw is (cos yaw, -sin yaw)'s opposite.
  const f32 side = left ? -kPoleSide : kPoleSide;
  out[0] += side * std::cos(*yaw);
  out[2] -= side * std::sin(*yaw);
  // Odd numbers fall toward the pole's +z, even ones toward its -z: each
  // turned so that it falls ahead along its row, away from the runners
  // coming, and lies at the walkway's edge as they pass.
  if (no % 2 == 0) *yaw += 3.1415927f;
}

std::vector<SetPieceRow> collapseDirectorRows() {
  return {{kCollapseDirectorSetNo, "collapse00", {"uOma004_Collapse", {0.0f, 0.0f, 0.0f}, 0.0f}}};
}

std::vector<SetPieceRow> collapsePoleRows() {
  static char names[kCollapseRightPoles[1] + 1][16];
  std::vector<SetPieceRow> rows;
  for (s32 no = 0; no <= kCollapseRightPoles[1]; ++no) {
    std::snprintf(names[no], sizeof names[no], "pole%02d", no);
    SetPieceRow row{s16(no), names[no], {no <= kCollapseLeftPoles[1] ? "uOm08e6" : "uOm08e7", {0, 0, 0}, 0.0f}};
    collapsePoleAt(no, row.mRow.mPos, &row.mRow.mYaw);
    rows.push_back(row);
  }
  return rows;
}

std::vector<courtyard::Piece> collapseCoursePieces() {
  using courtyard::Piece;
  const f32 w = kCourseHalfWidth, t = kCourseTop, b = kCourseTop - 60.0f;
  return {
      {"collapse_start", courtyard::kBox, art::kConcrete, {kCourseX - 400, b, 22500}, {kCourseX + 400, t, kLeg1Z}},
      {"collapse_leg1", courtyard::kBox, art::kConcrete, {kCourseX - w, b, kLeg1Z}, {kCourseX + w, t, kCurveZ}},
      // The curve's landing: the quarter's square, its inner corner too.
      {"collapse_curve", courtyard::kBox, art::kConcrete, {kCourseX - w, b, kCurveZ},
       {kCurveCentre[0], t, kCurveZ + kCurveRadius + w}},
      {"collapse_leg3", courtyard::kBox, art::kConcrete, {kCurveCentre[0], b, kCurveZ + kCurveRadius - w},
       {kCourseEndX, t, kCurveZ + kCurveRadius + w}},
      {"collapse_end", courtyard::kBox, art::kConcrete, {kCourseEndX, b, kCurveZ + kCurveRadius - 500},
       {kEndPadX1, t, kCurveZ + kCurveRadius + 500}},
  };
}

namespace {

// The director's zones in its frame (the origin: the stage's places): 0 the
// start, 1-3 the legs' ends, 4 the end pad, 5 the curve's quarter, 6 the
// pole zone about the director as it runs (a following zone: its offset in
// the director's frame, ahead of the runners, where the poles topple off
// the walkway before them).
std::vector<u8> collapseZoneFile() {
  const f32 x = kCourseX, cz = kCurveZ + kCurveRadius, h = kZoneHeight;
  return zoneBoxFile({{"start", x - 400, x + 400, 23300, 23700, h},
                      {"leg1End", x - 400, x + 400, kLeg2Z - 200, kLeg2Z, h},
                      {"leg2End", kLeg3X - 200, kLeg3X, cz - 400, cz + 400, h},
                      {"leg3End", kCourseEndX - 200, kCourseEndX, cz - 400, cz + 400, h},
                      {"endPad", kCourseEndX + 300, kEndPadX1, cz - 400, cz + 400, h},
                      {"curve", x - 400, kCurveCentre[0], kCurveZ, cz + 400, h},
                      {"poles", -400, 400, 0, 600, h}});
}

// The director's records: 32-34 the legs' starts, 64 the curve's centre,
// the players' cut places (male n, female n + 1) at the course's spots.
std::vector<u8> collapseRecordFile() {
  const f32 cz = kCurveZ + kCurveRadius;
  const ZeVector3 north(0, 0, 0), east(0, kHalfPi, 0);
  std::vector<gameformats::PosRecord> records(65, {ZeVector3(kCourseX, kCourseTop, 23500), north});
  const auto pair = [&](s32 n, f32 x, f32 z, const ZeVector3& angle, bool alongX) {
    const f32 d = 40.0f;
    records[size_t(n)] = {alongX ? ZeVector3(x, kCourseTop, z - d) : ZeVector3(x + d, kCourseTop, z), angle};
    records[size_t(n + 1)] = {alongX ? ZeVector3(x, kCourseTop, z + d) : ZeVector3(x - d, kCourseTop, z), angle};
  };
  for (s32 n : {0, 2}) pair(n, kCourseX, 23500, north, false);
  for (s32 n : {4, 6}) pair(n, kCourseX, kLeg2Z - 100, north, false);
  for (s32 n : {8, 10}) pair(n, kLeg3X - 100, cz, east, true);
  for (s32 n : {12, 14}) pair(n, kCourseEndX - 100, cz, east, true);
  for (s32 n = 16; n <= 24; n += 2) pair(n, kCourseEndX + 300, cz, east, true);
  // The failures' places: leg 1's end.
  for (s32 n = 48; n <= 56; n += 2) pair(n, kCourseX, kLeg2Z - 300, north, false);
  records[32] = {ZeVector3(kCourseX, kCourseTop, kLeg1Z), north};
  records[33] = {ZeVector3(kCourseX, kCourseTop, kLeg2Z), north};
  records[34] = {ZeVector3(kLeg3X, kCourseTop, cz), east};
  records[64] = {ZeVector3(kCurveCentre[0], kCourseTop, kCurveCentre[1]), north};
  return gameformats::positions(records);
}

// Stage 301's starts: 0 the yard's middle, where the stage's other pieces
// are walked to (a start on the escape's pad put the partner's way to the
// stairs pit through the start zone); 1 the goal's, on the end pad facing on.
std::vector<u8> collapseStartFile() {
  rStartPos positions;
  if (!positions.resizeInfo(2)) return {};
  rStartPos::Info* start = positions.getInfoAt(0);
  start->mPos = v3(kStartPos);
  start->mAng = 0.0f;
  start->mOfsPos[0] = ZeVector3(0.0f, 0.0f, -kPartnerBehind);
  rStartPos::Info* goal = positions.getInfoAt(1);
  goal->mPos = v3(kCollapseGoal);
  goal->mAng = kHalfPi;
  goal->mOfsPos[0] = ZeVector3(120.0f, 0.0f, 0.0f);
  ZeMemoryStream stream;
  if (!positions.save(&stream)) return {};
  return writtenBytes(stream);
}

motionWriter::Motion once(motionBuild::Clip clip) {
  clip.loop = false;
  for (f32& t : clip.travel) t = 0.0f;
  return motionBuild::build(clip);
}

// A pole's joint tipped from `from` to `to` about z over `frames`.
motionWriter::Motion tip(u32 frames, f32 from, f32 to) {
  motionBuild::Clip c;
  c.frames = frames;
  c.loop = false;
  c.hipsJoint = 255;
  c.poses = {{0.0f, {{beltModels::kPoleJoint, from, 0, 0}}}, {f32(frames - 1), {{beltModels::kPoleJoint, to, 0, 0}}}};
  return motionBuild::build(c);
}

// The pole's fall: slow at first, then down, with a small bounce.
motionWriter::Motion fall(f32 side) {
  motionBuild::Clip c;
  c.frames = kCollapsePoleFallFrames;
  c.loop = false;
  c.hipsJoint = 255;
  const u8 j = beltModels::kPoleJoint;
  c.poses = {{0.0f, {{j, 0, 0, 0}}},
             {12.0f, {{j, side * 0.35f, 0, 0}}},
             {22.0f, {{j, side * kHalfPi, 0, 0}}},
             {25.0f, {{j, side * (kHalfPi - 0.08f), 0, 0}}},
             {29.0f, {{j, side * kHalfPi, 0, 0}}}};
  return motionBuild::build(c);
}

motionWriter::Motion sway() {
  motionBuild::Clip c;
  c.frames = 40;
  c.loop = false;
  c.hipsJoint = 255;
  const u8 j = beltModels::kPoleJoint;
  c.poses = {{0.0f, {{j, 0, 0, 0}}}, {10.0f, {{j, 0.12f, 0, 0}}}, {22.0f, {{j, -0.08f, 0, 0}}}, {39.0f, {{j, 0, 0, 0}}}};
  return motionBuild::build(c);
}

std::vector<u8> sceneryMotionList() {
  // Still poses of the root for the scenery motions it asks for (0-17).
  motionBuild::Clip still;
  still.frames = 2;
  still.loop = false;
  still.hipsJoint = 255;
  still.poses = {{0.0f, {{0, 0, 0, 0}}}};
  const motionWriter::Motion m = motionBuild::build(still);
  return motionWriter::buildLmt(std::vector<std::optional<motionWriter::Motion>>(18, m));
}

std::vector<u8> poleDustList() {
  // A small puff at the foot: the pole breaking off its base.
  effectkit::BurstList s;
  s.texture = "effect\\tex\\wp\\smoke";
  s.count = 4, s.steps = 6;
  s.at[1] = 20.0f;
  s.shape = 8, s.radius = 30.0f;
  s.directionMode = 1;
  s.speed = 0.5f, s.speedRange = 0.3f;
  s.gravity = -0.003f;
  s.size = 0.45f, s.sizeRange = 0.15f, s.growth = 0.01f;
  s.colour = 0x90B8AC98u;
  s.fadeIn = 3, s.hold = 10, s.holdRange = 6, s.fadeOut = 16;
  return effectkit::burstList(s);
}

}  // namespace

std::vector<u8> collapsePlayerMotionList() {
  using namespace humanoidMotions;
  const motionWriter::Motion stand = once(idle(40)), brace = once(idle(30));
  motionBuild::Clip running = run(playerBuild::kMotionFrames, playerBuild::kRunStride);
  for (f32& t : running.travel) t = 0.0f;  // the director carries the runner
  const motionWriter::Motion leap = once(action(kJump, 40)), die = once(action(kDie, 60)),
                             hurt = once(action(kHurtFront, playerBuild::kHurtFrames));
  std::vector<std::optional<motionWriter::Motion>> list(19);
  list[0] = list[1] = stand;                                   // the opening cut
  list[2] = motionBuild::build(running);                       // the run
  list[3] = list[5] = list[7] = list[11] = list[15] = leap;    // the prompts' leaps
  list[4] = list[6] = list[8] = list[12] = list[13] = brace;   // the successes
  list[14] = stand;
  list[9] = list[10] = list[16] = die;                         // the failing player's fall
  list[17] = list[18] = hurt;                                  // the other's
  return motionWriter::buildLmt(list);
}

std::vector<u8> collapsePoleMotionList() {
  std::vector<std::optional<motionWriter::Motion>> list(106);
  list[0] = tip(2, 0.0f, 0.0f);
  list[1] = fall(1.0f);
  list[2] = tip(2, kHalfPi, kHalfPi);
  list[3] = fall(-1.0f);
  list[4] = tip(2, -kHalfPi, -kHalfPi);
  list[5] = sway();
  for (u32 m = 6; m < list.size(); ++m)
    if (m <= 64 || m >= 100) list[m] = fall(m % 2 ? 1.0f : -1.0f);
  return motionWriter::buildLmt(list);
}

bool writeCollapseFiles(const std::string& root) {
  // Its lists one by one: its stream row is the jeep's stream set, which
  // the jeep's files write.
  uOma004_Collapse director;
  const std::vector<u8> players = collapsePlayerMotionList();
  if (!writeEmptyArchive(root, director.getDTI()->getName()) ||
      !writeResourceFile(root, rMotionList::DTI, unitRowPath(director, rMotionList::DTI, 0), sceneryMotionList()) ||
      !writeResourceFile(root, rMotionList::DTI, unitRowPath(director, rMotionList::DTI, 1), players) ||
      !writeResourceFile(root, rMotionList::DTI, unitRowPath(director, rMotionList::DTI, 2), players) ||
      !writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(director, rAreaHitShape::DTI), collapseZoneFile()) ||
      !writeResourceFile(root, rPos::DTI, unitRowPath(director, rPos::DTI), collapseRecordFile()))
    return false;
  const modelWriter::Model pole = beltModels::collapsePole(kBeltLinePicture);
  uOm08e6 pole6;
  const UnitFileBuilders poleFiles{[](u32) { return collapsePoleMotionList(); }, {}};
  if (!writeEmptyArchive(root, uOm08e6::DTI.getName()) || !writeEmptyArchive(root, uOm08e7::DTI.getName()) ||
      !writeUnitFiles(root, &uOm08e6::DTI, &pole) || !writeUnitFiles(root, &uOm08e7::DTI, &pole) ||
      !writeRowFiles(root, pole6, poleFiles) || !writeBeltLinePicture(root))
    return false;
  // The poles' falls raise dust (stage 301's lists 2 and 3).
  const std::vector<u8> dust = poleDustList();
  for (u32 n : {2u, 3u})
    if (!writeResourceFile(root, rEffectList::DTI, stage301ListPath(n), dust)) return false;
  return writeResourceFile(root, rStartPos::DTI, stageDataPath(kCollapseStage), collapseStartFile());
}

}  // namespace stagetool
