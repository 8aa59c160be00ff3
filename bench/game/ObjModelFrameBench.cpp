// The object base's frame and its navigation marking.
// - 300 objects stepped 1,000 frames through the object base's step (the stop
//   rules, the frame begin, the action step, the update, the contact sound,
//   the timer) beside a plain std::vector loop doing that whole frame by hand
//   over records of the same fields (goal: at least 0.5x); the same end state
//   first (timers, contact words, stop bytes, frame counts, action times, the
//   world matrices, the history and its angles), and no heap allocation in a
//   frame of the objects.
// - An oriented box marked into a 10,082-face navigation mesh by the path
//   finder (candidate faces by the mesh's cells, then the exact test) beside
//   a loop testing every face of the mesh (goal: at least 5x); the same faces
//   first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeMatrix.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uObjModel.h"
#include "geometry/ZeGeom.h"
#include "resource/sResource.h"
#include "tools/ai/NavWriter.h"

namespace {

// ---- 300 objects

class bFrameObject : public uObjModel {
  ZE_DTI_DECLARE(bFrameObject)
};
ZE_DTI_DEFINE(bFrameObject, uObjModel, 0, 0x06fffe00)

constexpr u32 kObjectNum = 300;
constexpr u32 kFrameNum = 1000;
constexpr f32 kStep = 1.0f / 30.0f;

// The reference: the object base's whole frame written out by hand over plain
// records: the stop rules; the frame begin (frame counters, the per-frame
// blocks, the network smoothing test); the action step's bookkeeping; the
// update (history, the kept angle, the motion-sound event bits of every
// layer, the motion step's positions, the local and world matrices, the
// push-out and hit frame starts, the per-player timers, the warp test); the
// contact sound and the timer.
struct RefMatrix {
  f32 m[4][4];
};
struct RefHistory {
  ZeVector3 mPos{0, 0, 0}, mWorldPos{0, 0, 0}, mAngle{0, 0, 0};
};
struct RefObject {
  u8 mExempt = 0;
  u8 mSuspend = 0;
  u8 mHidden = 0;
  bool mDrawn = true;
  u32 mHold = 0;
  f32 mTimer = 0.0f;
  u32 mContactSe = 0;
  u32 mPlayed = 0;
  // The frame begin.
  u32 mFrameCount = 0;
  s32 mFrameCountA = 0, mFrameCountAPrev = 0;
  u32 mBlockA[4] = {}, mBlockAPrev[4] = {}, mBlockB[4] = {}, mBlockBPrev[4] = {};
  bool mNoVelocity = false;
  u8 mNetFlags = 0;
  // The action step.
  s32 mActionNo = -1;
  s32 mRequestPriority = -1;
  f32 mActionTime = 0.0f;
  f32 mTimeScale = 1.0f;
  u32 mEventWord = 0;
  // The update.
  ZeVector3 mPos{0, 0, 0};
  ZeQuaternion mQuat{0, 0, 0, 1};
  ZeVector3 mScale{1, 1, 1};
  RefHistory mHistory[2];
  ZeQuaternion mKeptQuat{0, 0, 0, 1};
  ZeVector3 mKeptAngle{0, 0, 0};
  bool mAngleKept = false;
  f32 mMotionFrame = 0.0f;
  u32 mSeMoves = 0;
  u32 mSeBits[8] = {}, mSePrev[8] = {}, mSeEdges[8] = {};
  u32 mSequence[4] = {};
  ZeVector3 mPosBefore{0, 0, 0}, mPosAfter{0, 0, 0};
  f32 mDeltaTime = 1.0f;
  RefMatrix mLocal = {}, mWorld = {};
  ZeVector3 mAdjVec{0, 0, 0};
  u32 mAdjNum = 0;
  const void* mpAdjUnit = nullptr;
  const void* mpVictim = nullptr;
  const void* mpHitNode = nullptr;
  s32 mPlayerTimerState[4] = {};
  f32 mPlayerTimer[4] = {};
  f32 mWarpDistSq = 0.0f;
};

void referenceUpdate(RefObject& o, f32 timeSpeed, f32 frameStep) {
  o.mHistory[1] = o.mHistory[0];
  o.mHistory[0].mPos = o.mPos;
  o.mHistory[0].mWorldPos = ZeVector3(o.mWorld.m[3][0], o.mWorld.m[3][1], o.mWorld.m[3][2]);
  const ZeQuaternion& q = o.mQuat;
  if (!o.mAngleKept || std::memcmp(&o.mKeptQuat, &q, sizeof(q)) != 0) {
    // The angle is worked out once per turn, as ours keeps it.
    ZeMatrix rows = ZeMatrix::identity();
    const f32 x = q.x, y = q.y, z = q.z, w = q.w;
    rows.m[0] = ZeVector4{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0};
    rows.m[1] = ZeVector4{2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0};
    rows.m[2] = ZeVector4{2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0};
    o.mKeptAngle = ZeMatrix::toEulerXMiddle(rows);
    o.mKeptQuat = q;
    o.mAngleKept = true;
  }
  o.mHistory[0].mAngle = o.mKeptAngle;
  o.mMotionFrame = 0.0f;
  // The motion sound's frame: the event bits of every layer and their edges.
  ++o.mSeMoves;
  for (u32 i = 0; i < 4; ++i) {
    o.mSePrev[i] = o.mSeBits[i];
    o.mSeEdges[i] = o.mSequence[i] & ~o.mSePrev[i];
    o.mSeBits[i] = o.mSequence[i];
  }
  o.mPosBefore = o.mPos;
  const f32 delta = o.mTimeScale * timeSpeed * o.mDeltaTime;
  o.mDeltaTime = 2.0f * delta;
  o.mDeltaTime = delta;
  o.mPosAfter = o.mPos;
  // The local matrix from the turn and the place, the world one scaled.
  const f32 x = q.x, y = q.y, z = q.z, w = q.w;
  f32(&l)[4][4] = o.mLocal.m;
  l[0][0] = 1 - 2 * (y * y + z * z), l[0][1] = 2 * (x * y + w * z), l[0][2] = 2 * (x * z - w * y), l[0][3] = 0;
  l[1][0] = 2 * (x * y - w * z), l[1][1] = 1 - 2 * (x * x + z * z), l[1][2] = 2 * (y * z + w * x), l[1][3] = 0;
  l[2][0] = 2 * (x * z + w * y), l[2][1] = 2 * (y * z - w * x), l[2][2] = 1 - 2 * (x * x + y * y), l[2][3] = 0;
  l[3][0] = o.mPos.x, l[3][1] = o.mPos.y, l[3][2] = o.mPos.z, l[3][3] = 1;
  o.mWorld = o.mLocal;
  const f32 scale[3] = {o.mScale.x, o.mScale.y, o.mScale.z};
  for (u32 r = 0; r < 3; ++r)
    for (u32 c = 0; c < 4; ++c) o.mWorld.m[r][c] *= scale[r];
  o.mAdjVec = ZeVector3(0, 0, 0);
  o.mAdjNum = 0;
  o.mpAdjUnit = nullptr;
  for (u32 i = 0; i < 4; ++i) {
    if (o.mPlayerTimerState[i] != 1) continue;
    o.mPlayerTimer[i] += o.mTimeScale * frameStep;
    if (o.mPlayerTimer[i] >= 60.0f) o.mPlayerTimerState[i] = 0, o.mPlayerTimer[i] = 0.0f;
  }
  const ZeVector3 jump = o.mPos - o.mHistory[0].mWorldPos;
  if (o.mWarpDistSq > 0.0f && jump.x * jump.x + jump.y * jump.y + jump.z * jump.z > o.mWarpDistSq)
    o.mNoVelocity = true;
  o.mpVictim = nullptr;
  o.mpHitNode = nullptr;
}

void stepReference(std::vector<RefObject>& objects, u32 stop, f32 timeSpeed, f32 frameStep) {
  for (RefObject& o : objects) {
    if (!(o.mExempt & 2)) {
      if (stop & 0x40000) {
        if (o.mDrawn) o.mDrawn = false, o.mHidden = 1;
      } else if (o.mHidden) {
        o.mDrawn = true, o.mHidden = 0;
      }
    }
    if (!(o.mExempt & 1)) o.mSuspend = (stop & 0x20000000) ? 1 : 0;
    if ((o.mHold >> 8 & 0xff) || o.mSuspend) continue;
    if (o.mFrameCount != 0xffffffffu) ++o.mFrameCount;
    o.mFrameCountAPrev = o.mFrameCountA;
    o.mFrameCountA = 0;
    for (u32 i = 0; i < 4; ++i) {
      o.mBlockAPrev[i] = o.mBlockA[i];
      o.mBlockA[i] = 0;
      o.mBlockBPrev[i] = o.mBlockB[i];
      o.mBlockB[i] = 0;
    }
    o.mNoVelocity = false;
    if (o.mActionNo == s32(0x80000000)) o.mNetFlags = 0;
    o.mRequestPriority = -1;
    o.mActionTime += o.mTimeScale * frameStep;
    o.mEventWord = 0;
    referenceUpdate(o, timeSpeed, frameStep);
    const u32 pending = o.mContactSe & 0x7fffffff;
    if (pending == 1 || pending == 2) ++o.mPlayed;
    o.mContactSe &= 0x80000000u;
    o.mTimer = o.mTimer - kStep > 0.0f ? o.mTimer - kStep : 0.0f;
  }
}

// A resource root of the bench's own with the texture every model asks for.
struct ObjBenchRoot {
  ObjBenchRoot() {
    mPath = std::filesystem::temp_directory_path() / ("gw_objbench_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    const std::filesystem::path texture = mPath / "nativePC" / "system" / "texture" / "NullWhite.tex";
    std::filesystem::create_directories(texture.parent_path());
    std::ofstream(texture, std::ios::binary) << "placeholder";
  }
  ~ObjBenchRoot() {
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
  }
  std::filesystem::path mPath;
};

struct ObjectWorld {
  ObjectWorld() {
    sResource::get()->setRootDirectory(root.mPath.string().c_str());
    sFps::get()->mDeltaSec = kStep;
    sFps::get()->mDeltaFrame = 1.0f;
    sFps::get()->mTimeSpeed = 1.0f;
    std::mt19937 random(20261231);
    std::uniform_real_distribution<f32> spread(-5000.0f, 5000.0f), turn(-3.1f, 3.1f);
    for (u32 i = 0; i < kObjectNum; ++i) {
      const f32 x = spread(random);
      const f32 z = spread(random);
      const f32 yaw = turn(random);
      auto object = std::make_unique<bFrameObject>();
      object->mPos = ZeVector3(x, 0.0f, z);
      object->setAngleY(yaw);
      object->setState(cUnit::kStateActive);
      object->setDrawEnable(true);
      object->setVisible(true);
      object->mTimer = f32(i % 40) * 0.5f;
      object->mHoldWord = i % 10 == 0 ? 0x100u : 0u;
      object->mExemptFlags = u8(i % 3);
      object->mContactSe = i % 7 == 0 ? uObjModel::kContactMute : 0u;
      RefObject r;
      r.mTimer = f32(i % 40) * 0.5f;
      r.mHold = i % 10 == 0 ? 0x100u : 0u;
      r.mExempt = u8(i % 3);
      r.mContactSe = i % 7 == 0 ? 0x80000000u : 0u;
      r.mPos = object->mPos;
      r.mQuat = object->mQuat;
      r.mScale = object->mScale;
      r.mActionNo = object->mActionNo;
      r.mTimeScale = object->mTimeScale;
      r.mDeltaTime = object->mDeltaTime;
      std::memcpy(&r.mLocal, &object->mLocalMat, sizeof(r.mLocal));
      std::memcpy(&r.mWorld, &object->mWorldMat, sizeof(r.mWorld));
      objects.push_back(std::move(object));
      reference.push_back(r);
    }
  }
  // One frame: the stop word of frame f (suspended a while, hidden a while).
  static u32 stopOf(u32 f) { return (f % 100 < 10 ? 0x20000000u : 0u) | (f % 50 < 5 ? 0x40000u : 0u); }
  void frameOurs(u32 f) {
    // The frame makes the mixed word from the writable levels; a write to
    // the mixed word itself is ignored.
    main.setStopFlagWord(stopOf(f), sNoxMain::kStopSys);
    main.updateStopAndScriptFlags();
    for (const auto& o : objects) {
      if (f % 16 == 0) o->setHavokContactSelf(3);
      o->move();
    }
  }
  void frameReference(u32 f) {
    for (RefObject& r : reference)
      if (f % 16 == 0 && !(r.mContactSe & 0x7fffffff)) r.mContactSe |= 1;
    const sFps& fps = *sFps::get();
    stepReference(reference, stopOf(f), fps.mTimeSpeed, fps.mDeltaFrame);
  }
  bool sameState() const {
    for (u32 i = 0; i < kObjectNum; ++i) {
      const uObjModel& o = *objects[i];
      const RefObject& r = reference[i];
      if (o.mTimer != r.mTimer || o.mContactSe != r.mContactSe || o.mbSuspend != r.mSuspend ||
          o.mbHiddenByStop != r.mHidden || o.mFrameCount != r.mFrameCount || o.mActionTime != r.mActionTime ||
          o.mDeltaTime != r.mDeltaTime || std::memcmp(&o.mWorldMat, &r.mWorld, sizeof(r.mWorld)) != 0 ||
          !(o.mHistory[0].mWorldPos == r.mHistory[0].mWorldPos) || !(o.mHistory[1].mPos == r.mHistory[1].mPos) ||
          !(o.mHistory[0].mAngle == r.mHistory[0].mAngle))
        return false;
    }
    return true;
  }

  ObjBenchRoot root;
  sNoxMain main;
  std::vector<std::unique_ptr<bFrameObject>> objects;
  std::vector<RefObject> reference;
};

ObjectWorld* gObjects = nullptr;

void BM_ObjectFrames(benchmark::State& state) {
  u32 f = 0;
  runFramesCountingAllocations(state, [&] {
    for (u32 i = 0; i < kFrameNum; ++i) gObjects->frameOurs(f++);
  }, "allocs/frame", kFrameNum);
}
BENCHMARK(BM_ObjectFrames)->Unit(benchmark::kMillisecond);

void BM_ObjectFramesVector(benchmark::State& state) {
  u32 f = 0;
  for (auto _ : state) {
    for (u32 i = 0; i < kFrameNum; ++i) gObjects->frameReference(f++);
    benchmark::DoNotOptimize(gObjects->reference.data());
  }
}
BENCHMARK(BM_ObjectFramesVector)->Unit(benchmark::kMillisecond);

// ---- Navigation marking

constexpr u32 kSide = 71;  // 71 x 71 cells, two faces a cell: 10,082 faces
constexpr f32 kCell = 100.0f;
constexpr u32 kFaceNum = kSide * kSide * 2;
constexpr u32 kMarkBit = 0x100;

// The project's navigation grid, written and loaded as a stage's mesh is.
rNavigationMesh* makeBenchMesh() {
  const std::vector<u8> bytes = NavWriter::write(NavWriter::grid(kSide, kCell, 0));
  auto* mesh = new rNavigationMesh;
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  if (!mesh->load(&stream) || !mesh->buildCellTree()) {
    mesh->release();
    return nullptr;
  }
  return mesh;
}

// A box turned 30 degrees about y, 300 x 100 x 200, over the middle of the mesh.
ZeOBB benchBox() {
  ZeMatrix m = ZeMatrix::identity();
  const f32 c = 0.8660254f, s = 0.5f;
  m.m[0] = ZeVector4{c, 0, -s, 0};
  m.m[2] = ZeVector4{s, 0, c, 0};
  m.m[3] = ZeVector4{5000, 20, 2500, 1};
  return ZeOBB(ZeVector3(150, 50, 100), m);
}

struct MarkWorld {
  MarkWorld() : finder("PATH_FINDING") {
    if (rNavigationMesh* mesh = makeBenchMesh()) {
      finder.setNavigationMesh(mesh);
      mesh->release();
    }
  }
  u32 faceNum() const { return kFaceNum; }
  u32& word(u32 face) {
    return static_cast<cAIPathFinding::Node*>(finder.getGraphNode(face)->mpObject)->mpAttribute[0];
  }
  void clear() {
    for (u32 f = 0; f < faceNum(); ++f) word(f) = 0;
  }
  std::vector<u32> marked() {
    std::vector<u32> out;
    for (u32 f = 0; f < faceNum(); ++f)
      if (word(f) & kMarkBit) out.push_back(f);
    return out;
  }
  void markOurs(bool set) { finder.setAttrInObb(box, 0, kMarkBit, set, nullptr); }
  // Every face tested against the box.
  void markEveryFace(bool set) {
    for (u32 f = 0; f < faceNum(); ++f) {
      ZeVector3 corner[3];
      if (!finder.getGraphNodeTriangle(finder.getGraphNode(f), corner)) continue;
      if (ZeGeom::testTriangleOBB(ZeTriangle(corner[0], corner[1], corner[2]), box))
        word(f) = set ? word(f) | kMarkBit : word(f) & ~kMarkBit;
    }
  }

  cAIPathFinding finder;
  ZeOBB box = benchBox();
};

MarkWorld* gMark = nullptr;

void BM_ObbMarking(benchmark::State& state) {
  bool set = true;
  for (auto _ : state) {
    gMark->markOurs(set);
    set = !set;
  }
}
BENCHMARK(BM_ObbMarking)->Unit(benchmark::kMicrosecond);

void BM_ObbMarkingEveryFace(benchmark::State& state) {
  bool set = true;
  for (auto _ : state) {
    gMark->markEveryFace(set);
    set = !set;
  }
}
BENCHMARK(BM_ObbMarkingEveryFace)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ObjectWorld objects;
  gObjects = &objects;
  for (u32 f = 0; f < 300; ++f) {
    objects.frameOurs(f);
    objects.frameReference(f);
  }
  if (!objects.sameState()) {
    std::fprintf(stderr, "the object step and the plain loop end in different states\n");
    return 1;
  }
  MarkWorld mark;
  gMark = &mark;
  if (!mark.finder.getMesh()) {
    std::fprintf(stderr, "the bench mesh did not build\n");
    return 1;
  }
  mark.markOurs(true);
  const std::vector<u32> ours = mark.marked();
  mark.clear();
  mark.markEveryFace(true);
  if (ours.empty() || ours != mark.marked()) {
    std::fprintf(stderr, "the marking and the every-face loop mark different faces (%zu)\n", ours.size());
    return 1;
  }
  mark.clear();
  return runBenchmarksWithRatios(
      {{"BM_ObjectFrames", "BM_ObjectFramesVector", 0.5, "300 objects x 1000 frames beside a std::vector loop"},
       {"BM_ObbMarking", "BM_ObbMarkingEveryFace", 5.0, "oriented box into a 10,082-face mesh beside every face"}},
      {{"BM_ObjectFrames", "allocs/frame", 0.0, "object frames allocate nothing"}});
}
