// Grid environment light: load checks, the point query and save.
#include "resource/rGridEnvLight.h"

#include <cmath>
#include <cstring>

#include "core/io/ZeStreamWriter.h"

ZE_DTI_DEFINE(rGridEnvLight, cResource, 0, 0)

namespace {

// Header fields.
constexpr u32 kLgeVolumeCount = 8;
constexpr u32 kLgeListCount = 12;
constexpr u32 kLgeGridSize = 16;
constexpr u32 kLgeBoundsMin = 28;
constexpr u32 kLgeBoundsMax = 40;
constexpr u32 kLgeVolumesOffset = 52;
constexpr u32 kLgeListOffset = 56;
constexpr u32 kLgeGridOffset = 60;
constexpr u32 kLgeHeaderValuesSize = 52;  // magic to bounds max
// Volume record fields.
constexpr u32 kLgeVolumeReach = 64;
constexpr u32 kLgeVolumeKept = 80;  // bytes written back as they are
constexpr u32 kLgeVolumeProbes = 80;
constexpr u32 kLgeVolumeN = 84;

constexpr u32 kLgeWriterBuffer = 4096;

f32 lgeClampf(f32 v, f32 lo, f32 hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// A native file; 0x02 is a bit every grid light carries.
rGridEnvLight::rGridEnvLight() { mAttr = 0x12; }

rGridEnvLight::~rGridEnvLight() { clear(); }

void rGridEnvLight::clear() {
  mImage.reset();
  mVolumes.clear();
  mpList = nullptr;
  mpGrid = nullptr;
  mListNum = 0;
  std::memset(mGridSize, 0, sizeof mGridSize);
}

bool rGridEnvLight::load(ZeStream* stream) {
  clear();
  if (!mImage.read(stream, getPath()) || !check()) {
    clear();
    return false;
  }
  return true;
}

bool rGridEnvLight::check() {
  cFileImage& im = mImage;
  u32 magic = 0, version = 0, volumeNum = 0, listNum = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU32(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.checkRange(0, 1, kHeaderSize, 1, "header")) return false;
  volumeNum = im.get<u32>(kLgeVolumeCount);
  listNum = im.get<u32>(kLgeListCount);
  for (u32 a = 0; a < 3; ++a) {
    mGridSize[a] = im.get<u32>(kLgeGridSize + 4 * a);
    mMin[a] = im.get<f32>(kLgeBoundsMin + 4 * a);
    mMax[a] = im.get<f32>(kLgeBoundsMax + 4 * a);
    if (mGridSize[a] == 0) return im.fail("grid size", 0);
    if (!std::isfinite(mMin[a]) || !std::isfinite(mMax[a]) || !(mMax[a] > mMin[a]) ||
        !std::isfinite(mMax[a] - mMin[a]))
      return im.fail("bounds");
    mCellsPerUnit[a] = f32(mGridSize[a]) / (mMax[a] - mMin[a]);
  }
  // Cell counts multiply without overflow: each factor is checked against
  // what the file could hold before the next one joins.
  u64 cells = u64(mGridSize[0]) * mGridSize[1];
  if (cells > im.getSize()) return im.fail("grid size", cells);
  cells *= mGridSize[2];

  const u32 volumesAt = im.get<u32>(kLgeVolumesOffset);
  mListOffset = im.get<u32>(kLgeListOffset);
  mGridOffset = im.get<u32>(kLgeGridOffset);
  if (!im.checkRange(volumesAt, volumeNum, kVolumeSize, 4, "volume records") ||
      !im.checkRange(mListOffset, listNum, 4, 4, "volume list") ||
      !im.checkRange(mGridOffset, cells, 4, 4, "grid"))
    return false;

  mVolumes.resize(volumeNum);  // 96 file bytes per volume were checked above
  for (u32 v = 0; v < volumeNum; ++v) {
    Volume& vol = mVolumes[v];
    const u32 rec = volumesAt + v * kVolumeSize;
    vol.mFileOffset = rec;
    std::memcpy(vol.mMatrix, im.getData() + rec, sizeof vol.mMatrix);
    for (u32 a = 0; a < 3; ++a) {
      vol.mReach[a] = im.get<f32>(rec + kLgeVolumeReach + 4 * a);
      vol.mN[a] = im.get<u32>(rec + kLgeVolumeN + 4 * a);
      // The fade divides by reach - 1.
      if (!(vol.mReach[a] > 1.0f) || !std::isfinite(vol.mReach[a])) return im.fail("volume reach", v);
      if (vol.mN[a] == 0) return im.fail("probe count", v);
    }
    const u64 probes = u64(vol.mN[0]) * vol.mN[1];
    if (probes > im.getSize()) return im.fail("probe count", v);
    const u32 block = im.get<u32>(rec + kLgeVolumeProbes);
    if (!im.checkRange(block, probes * vol.mN[2], kProbeSize, 4, "probe block")) return false;
    vol.mpProbes = im.at<f32>(block);
  }

  mpList = im.at<s32>(mListOffset);
  mListNum = listNum;
  // A run starting at or before the last -1 ends inside the list.
  u64 runEnd = 0;  // one past the last -1
  for (u32 i = 0; i < listNum; ++i) {
    const s32 e = mpList[i];
    if (e == -1)
      runEnd = i + 1;
    else if (e < 0 || u32(e) >= volumeNum)
      return im.fail("volume list entry", i);
  }
  mpGrid = im.at<s32>(mGridOffset);
  for (u64 c = 0; c < cells; ++c) {
    const s32 e = mpGrid[c];
    if (e == -1) continue;
    if (e < 0 || u32(e) >= listNum) return im.fail("grid cell", c);
    if (u64(e) >= runEnd) return im.fail("grid cell (run without end)", c);
  }
  return true;
}

bool rGridEnvLight::getLight(f32* out, const f32* p) const {
  if (mVolumes.empty() || !mpGrid || !mpList) return false;
  u32 cell[3];
  for (u32 a = 0; a < 3; ++a) {
    if (!std::isfinite(p[a]) || p[a] < mMin[a] || p[a] > mMax[a]) return false;
    // Clamped while still a float: the conversion is then always defined.
    const f32 g = std::trunc((p[a] - mMin[a]) * mCellsPerUnit[a]);
    cell[a] = u32(lgeClampf(g, 0.0f, f32(mGridSize[a] - 1)));
    if (cell[a] >= mGridSize[a]) cell[a] = mGridSize[a] - 1;  // f32 rounding of a large size
  }
  const s32 start = mpGrid[(u64(cell[0]) * mGridSize[1] + cell[1]) * mGridSize[2] + cell[2]];
  if (start < 0) return false;

  // Probe values accumulate in probe order (coefficient k / 3 of channel
  // k % 3) and are spread into the answer's channel blocks once at the end.
  f32 sum[kProbeFloats] = {};
  f32 total = 0.0f;
  for (const s32* run = mpList + start; *run >= 0; ++run) {
    const Volume& vol = mVolumes[u32(*run)];
    const f32* m = vol.mMatrix;
    f32 l[3];
    for (u32 a = 0; a < 3; ++a) l[a] = p[0] * m[a] + p[1] * m[4 + a] + p[2] * m[8 + a] + m[12 + a];
    if (!(std::fabs(l[0]) <= vol.mReach[0] && std::fabs(l[1]) <= vol.mReach[1] && std::fabs(l[2]) <= vol.mReach[2]))
      continue;
    f32 weight = 1.0f;
    u32 i0[3], i1[3];
    f32 f[3];
    for (u32 a = 0; a < 3; ++a) {
      weight *= lgeClampf(1.0f - (std::fabs(l[a]) - 1.0f) / (vol.mReach[a] - 1.0f), 0.0f, 1.0f);
      const f32 n = f32(vol.mN[a]);
      const f32 g = n / 2.0f * (l[a] + 1.0f);
      const f32 lo = std::floor(g);
      f[a] = g - lo;
      i0[a] = u32(lgeClampf(lo, 0.0f, n - 1.0f));
      i1[a] = u32(lgeClampf(lo + 1.0f, 0.0f, n - 1.0f));
    }
    total += weight;
    // The eight corner probes and their trilinear weights, the volume's
    // weight folded in.
    const u64 nx = vol.mN[0], ny = vol.mN[1];
    const f32* corner[8];
    f32 cw[8];
    for (u32 c = 0; c < 8; ++c) {
      const u32 ix = c & 1 ? i1[0] : i0[0], iy = c & 2 ? i1[1] : i0[1], iz = c & 4 ? i1[2] : i0[2];
      corner[c] = vol.mpProbes + ((iz * ny + iy) * nx + ix) * kProbeFloats;
      cw[c] = weight * (c & 1 ? f[0] : 1.0f - f[0]) * (c & 2 ? f[1] : 1.0f - f[1]) * (c & 4 ? f[2] : 1.0f - f[2]);
    }
    for (u32 k = 0; k < kProbeFloats; ++k)
      sum[k] += cw[0] * corner[0][k] + cw[1] * corner[1][k] + cw[2] * corner[2][k] + cw[3] * corner[3][k] +
                cw[4] * corner[4][k] + cw[5] * corner[5][k] + cw[6] * corner[6][k] + cw[7] * corner[7][k];
  }
  // Divided by the total weight when it exceeds 1 (a division by 1 changes nothing).
  if (total > 1.0f)
    for (f32& v : sum) v /= total;
  for (u32 c = 0; c < 3; ++c) {
    f32* block = out + 12 * c;
    for (u32 k = 0; k < 9; ++k) block[k] = sum[3 * k + c];
    block[9] = block[10] = block[11] = 0.0f;
  }
  return true;
}

bool rGridEnvLight::save(ZeStream* stream) {
  if (!stream || mVolumes.empty()) return false;
  const cFileImage& im = mImage;
  const u8* data = im.getData();
  const u32 cells = mGridSize[0] * mGridSize[1] * mGridSize[2];
  bool ok;
  {
    ZeStreamWriter w(stream, kLgeWriterBuffer, 2 * (getVolumeNum() + 4));
    w.writeBytes(data, kLgeHeaderValuesSize);
    w.writePointer(mVolumes.data());
    w.writePointer(mpList);
    w.writePointer(mpGrid);
    w.alignZero(16);
    w.definePointer(mVolumes.data());
    for (const Volume& vol : mVolumes) {
      w.writeBytes(data + vol.mFileOffset, kLgeVolumeKept);
      w.writePointer(vol.mpProbes);
      for (u32 a = 0; a < 3; ++a) w.writeU32(vol.mN[a]);
    }
    for (const Volume& vol : mVolumes) {
      w.definePointer(vol.mpProbes);
      w.writeBytes(vol.mpProbes, vol.mN[0] * vol.mN[1] * vol.mN[2] * kProbeSize);
    }
    w.definePointer(mpList);
    w.writeBytes(mpList, mListNum * 4);
    w.definePointer(mpGrid);
    w.writeBytes(mpGrid, cells * 4);
    ok = !w.hasFailed();
  }
  return ok;
}
