// Stage 109's jeep: its model, its path model and the route motions.
#include "tools/stage/StageJeep.h"

#include <cmath>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/script/scenario/cScenarioParam.h"
#include "game/object/uOmJeep.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {
// The yard's loop: a rectangle round the open middle, corners in order.
constexpr f32 kLoop[4][2] = {{-600.0f, -1200.0f}, {1100.0f, -1200.0f}, {1100.0f, -200.0f}, {-600.0f, -200.0f}};
f32 legLength(u32 n) {
  const f32* a = kLoop[n];
  const f32* b = kLoop[(n + 1) % 4];
  return std::fabs(b[0] - a[0]) + std::fabs(b[1] - a[1]);
}
}  // namespace

void jeepLoopPoint(f32 frame, f32* x, f32* z) {
  f32 perimeter = 0.0f;
  for (u32 n = 0; n < 4; ++n) perimeter += legLength(n);
  f32 d = std::fmod(frame * kJeepRouteSpeed, perimeter);
  for (u32 n = 0; n < 4; ++n) {
    const f32 leg = legLength(n);
    if (d <= leg) {
      const f32* a = kLoop[n];
      const f32* b = kLoop[(n + 1) % 4];
      const f32 t = leg > 0.0f ? d / leg : 0.0f;
      *x = a[0] + (b[0] - a[0]) * t;
      *z = a[1] + (b[1] - a[1]) * t;
      return;
    }
    d -= leg;
  }
  *x = kLoop[0][0];
  *z = kLoop[0][1];
}

std::vector<u8> jeepRouteMotionList() {
  std::vector<std::optional<motionWriter::Motion>> motions;
  for (s32 k = 0; k < 5; ++k) {
    const JeepRouteRow* route = jeepRouteRow(k);
    motionWriter::Motion m;
    m.frameNum = kJeepRouteFrames;
    // One key a corner's worth of frames apart: linear between them.
    std::vector<ZeVector3> keys;
    std::vector<u32> lengths;
    constexpr u32 kStep = 50;
    for (u32 f = 0; f <= kJeepRouteFrames; f += kStep) {
      f32 x = 0.0f, z = 0.0f;
      jeepLoopPoint(f32(f), &x, &z);
      keys.push_back({x - route->mPos.x, 0.0f, z - route->mPos.z});
      lengths.push_back(f + kStep <= kJeepRouteFrames ? kStep : 0);
    }
    motionWriter::Track t;
    t.format = 9;
    t.kind = 1;
    t.jointNo = 2;
    t.keys = motionWriter::encodeLinear(keys, lengths);
    t.reference[0] = keys.front().x, t.reference[1] = keys.front().y, t.reference[2] = keys.front().z;
    m.tracks.push_back(std::move(t));
    motions.push_back(std::move(m));
  }
  return motionWriter::buildLmt(motions);
}

std::vector<u8> jeepScenarioList() {
  rScenario list;
  for (u32 n = 0; n < 3; ++n) {
    auto* box = new AHShapeBoxRotate;
    const f32 h = kJeepZoneHalf;
    const ZeVector3 corners[4] = {{-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}};
    for (u32 i = 0; i < 4; ++i) box->setCorner(corners[i], i);
    box->mCtr = ZeVector3(kJeepZones[n][0], 0.0f, kJeepZones[n][1]);
    box->mHeight = 300.0f;
    box->setAngle(ZeVector3(0, 0, 0));
    box->Name = "jeepButton";
    auto* flag = new cScenarioArg_Flag;
    flag->mFlagNo = kJeepZoneFlag + n;
    auto* record = new cScenarioData;
    record->mpParam = new cScenarioParam;
    record->mpParam->mTaskType = 4;
    record->mpParam->mBootType = 3;
    record->mpShape = box;
    record->mpArg = flag;
    list.addRecord(record);
  }
  ZeMemoryStream stream;
  if (!list.save(&stream)) return {};
  return writtenBytes(stream);
}

bool writeJeepFiles(const std::string& root) {
  // Every class the jeep makes loads its archive first.
  for (const char* name : {"uOm1304", "uOm001f", "uOm131b", "uOm131c", "uOm131d", "uOmJeepDriver"})
    if (!writeEmptyArchive(root, name)) return false;
  const modelWriter::Model jeep = heldModels::jeep();
  const modelWriter::Model rail = heldModels::jeepRail();
  if (!writeUnitFiles(root, &uOm1304::DTI, &jeep) || !writeUnitFiles(root, &uOm001f::DTI, &rail)) return false;
  uOm001f railUnit;
  const UnitFileBuilders railFiles{[](u32) { return jeepRouteMotionList(); }, {}};
  return writeRowFiles(root, railUnit, railFiles);
}

}  // namespace stagetool
