// Fuzz target: effect strips ("efs"); an accepted file answers every
// evaluation over its parts, points and triangles, in all three point modes
// (no model, a jointed and a skinned model of 8 joints), within its block,
// and saves back to the header and block it read; numbers past the strip
// answer "no point".
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "effect/resource/rEffectStrip.h"
#include "fuzz/FuzzResource.h"
#include "render/model/uModel.h"

namespace {

constexpr u32 kModelJoints = 8;

void evaluate(const rEffectStrip& strip, uModel* model) {
  const ZeVector3 scale(1, 2, 3), offset(0.5f, 0, 0);
  ZeVector3 pos, dir;
  std::vector<ZeVector3> all;
  for (u32 part = 0; part <= strip.mPartsNum && part < 64; ++part) {
    const u32 n = strip.getPointNum(part);
    all.resize(n + 1);
    strip.getPartPositions(part, scale, model, 3, all.data(), u32(all.size()));
    for (u32 i = 0; i <= n && i < 64; ++i) {
      const u32 two[2] = {i, i + 1}, three[3] = {i, i + 1, i + 2}, four[4] = {i, i + 1, i + 2, i + 3};
      strip.getPoint(part, i, scale, offset, model, 2, &pos, &dir);
      strip.lerp(part, two, 0.25f, scale, offset, model, 2, &pos, &dir);
      strip.hermite(part, three, 0.5f, scale, offset, model, -1, &pos, &dir);
      strip.cubic(part, four, i % 3, 0.75f, scale, offset, model, 255, &pos, &dir);
      strip.cubicLocal(part, four, 1, 0.5f, scale, &pos, &dir);
    }
    const f32 w[3] = {0.5f, 0.25f, 0.25f};
    for (u32 t = 0; t <= strip.getTriangleNum(part) && t < 64; ++t) {
      strip.triangle(part, t, w, scale, offset, model, 1, &pos, &dir);
      strip.triangleLocal(part, t, w, scale, &pos, &dir);
    }
  }
  const u32 past[2] = {~0u, 0};
  if (strip.lerp(strip.mPartsNum, past, 0.5f, scale, offset, model, 0, &pos, &dir)) __builtin_trap();
}

void runModels(const rEffectStrip& strip) {
  static u8 map[256];
  std::vector<uModel::Joint> joints(kModelJoints);
  for (u8& e : map) e = 255;
  for (u32 i = 0; i < kModelJoints; ++i) {
    joints[i].mWorldMat[3] = ZeVector4(f32(i), 1, 0, 1);
    map[i] = u8(i);
  }
  uModel model;
  model.mJoint = joints.data();
  model.mJointNum = kModelJoints;
  model.mpJointNoMap = map;
  evaluate(strip, nullptr);
  evaluate(strip, &model);
  model.mJoint = nullptr;
  model.mJointNum = 0;
  model.mpJointNoMap = uModel::sNoJointMap;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rEffectStrip strip;
  if (!fuzz::loadInput(strip, data, size)) {
    if (strip.getData() || strip.getPoints(0)) __builtin_trap();
    return 0;
  }
  runModels(strip);
  ZeMemoryStream written;
  if (!strip.save(&written)) __builtin_trap();
  const std::vector<u8> bytes = writtenBytes(written);
  if (bytes.size() != rEffectStrip::kHeaderSize + strip.mParamBuffSize) __builtin_trap();
  for (size_t i = 0; i < bytes.size(); ++i)
    if ((i < 12 || i >= 16) && bytes[i] != data[i]) __builtin_trap();
  return 0;
}
