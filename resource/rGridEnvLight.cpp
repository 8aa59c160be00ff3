// Grid environment light: load checks, the point query and save.
#include "resource/rGridEnvLight.h"

#include <cmath>
#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeStreamWriter.h"

// Blends baked ambient light at a world point from the light volumes listed for the grid cell
// around it. Data arrives through load as one file image or through setBlocks as separate arrays;
// both clear the old state, apply the same static checks and fill the same table of volumes and
// pointers. getLight and save work from that table and do not ask which form is behind it. The
// pointers reach into mImage or mBlocks, so those must stay unchanged while the table is in use.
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
// Volume record fields.
constexpr u32 kLgeVolumeReach = 64;
constexpr u32 kLgeVolumeKept = 76;  // four bytes carried unchanged
constexpr u32 kLgeVolumeProbes = 80;
// Three u32 from byte 84 end the record at 96, which is kVolumeSize.
constexpr u32 kLgeVolumeN = 84;

constexpr u32 kLgeWriterBuffer = 4096;

// A NaN goes to lo, so that a clamped value always converts to an index.
f32 lgeClampf(f32 v, f32 lo, f32 hi) { return !(v >= lo) ? lo : v > hi ? hi : v; }

}  // namespace

// A native file; 0x02 is a bit every grid light carries.
rGridEnvLight::rGridEnvLight() { mAttr = 0x12; }

rGridEnvLight::~rGridEnvLight() { clear(); }

// Drops both forms together, since the table points into one of them. The bounds and mCellsPerUnit
// keep their old values, but getLight and save return before using them while mVolumes is empty.
void rGridEnvLight::clear() {
  mImage.reset();
  mBlocks = Blocks();
  mbSeparate = false;
  mVolumes.clear();
  mpList = nullptr;
  mpGrid = nullptr;
  mListNum = 0;
  std::memset(mGridSize, 0, sizeof mGridSize);
}

bool rGridEnvLight::load(ZeStream* stream) {
  clear();
  if (!mImage.read(stream, getPath()) || !check()) {
    // check writes members step by step, so a refusal can leave a half-filled table that has to be
    // dropped with the image.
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
  u32 size[3];
  f32 min[3], max[3];
  for (u32 a = 0; a < 3; ++a) {
    size[a] = im.get<u32>(kLgeGridSize + 4 * a);
    min[a] = im.get<f32>(kLgeBoundsMin + 4 * a);
    max[a] = im.get<f32>(kLgeBoundsMax + 4 * a);
  }
  // Must pass before setBounds, which divides by max - min.
  if (const Failure f = checkBounds(size, min, max); f.mpField) return im.fail(f.mpField, f.mValue);
  setBounds(size, min, max);
  // Cell counts multiply without overflow: each factor is checked against
  // what the file could hold before the next one joins.
  u64 cells = u64(mGridSize[0]) * mGridSize[1];
  if (cells > im.getSize()) return im.fail("grid size", cells);
  cells *= mGridSize[2];

  const u32 volumesAt = im.get<u32>(kLgeVolumesOffset);
  mListOffset = im.get<u32>(kLgeListOffset);
  mGridOffset = im.get<u32>(kLgeGridOffset);
  // All three ranges are checked before the first record is read and before mVolumes grows, so a
  // bad count in the header cannot cause a large allocation.
  if (!im.checkRange(volumesAt, volumeNum, kVolumeSize, 4, "volume records") ||
      !im.checkRange(mListOffset, listNum, 4, 4, "volume list") ||
      !im.checkRange(mGridOffset, cells, 4, 4, "grid"))
    return false;

  mVolumes.resize(volumeNum);  // 96 file bytes per volume were checked above
  for (u32 v = 0; v < volumeNum; ++v) {
    Volume& vol = mVolumes[v];
    const u32 rec = volumesAt + v * kVolumeSize;
    std::memcpy(vol.mMatrix, im.getData() + rec, sizeof vol.mMatrix);
    std::memcpy(vol.mKept, im.getData() + rec + kLgeVolumeKept, sizeof vol.mKept);
    for (u32 a = 0; a < 3; ++a) {
      vol.mReach[a] = im.get<f32>(rec + kLgeVolumeReach + 4 * a);
      vol.mN[a] = im.get<u32>(rec + kLgeVolumeN + 4 * a);
    }
    // Comes before the probe product, so zero counts are already refused there.
    if (const Failure f = checkVolumeShape(vol.mReach, vol.mN, v); f.mpField) return im.fail(f.mpField, f.mValue);
    const u64 probes = u64(vol.mN[0]) * vol.mN[1];
    if (probes > im.getSize()) return im.fail("probe count", v);
    const u32 block = im.get<u32>(rec + kLgeVolumeProbes);
    if (!im.checkRange(block, probes * vol.mN[2], kProbeSize, 4, "probe block")) return false;
    // The probes are not copied; this pointer lasts as long as the image does.
    vol.mpProbes = im.at<f32>(block);
  }

  mpList = im.at<s32>(mListOffset);
  mListNum = listNum;
  mpGrid = im.at<s32>(mGridOffset);
  // Runs last because it needs the volume count, the list and the grid together, each already
  // known to lie inside the file.
  if (const Failure f = checkRuns(mpList, listNum, volumeNum, mpGrid, cells); f.mpField)
    return im.fail(f.mpField, f.mValue);
  return true;
}

// Expects values that checkBounds has passed. Four cells over -1 to 1 give 4 / 2 = 2 cells per
// unit.
void rGridEnvLight::setBounds(const u32 size[3], const f32 min[3], const f32 max[3]) {
  for (u32 a = 0; a < 3; ++a) {
    mGridSize[a] = size[a];
    mMin[a] = min[a];
    mMax[a] = max[a];
    mCellsPerUnit[a] = f32(size[a]) / (max[a] - min[a]);
  }
}

rGridEnvLight::Failure rGridEnvLight::checkBounds(const u32 size[3], const f32 min[3], const f32 max[3]) {
  for (u32 a = 0; a < 3; ++a) {
    if (size[a] == 0) return {"grid size", 0};
    // The negated comparison refuses an empty or reversed range. The difference is tested as well
    // because two finite bounds, such as -3e38 and 3e38, can be further apart than an f32 can
    // hold.
    if (!std::isfinite(min[a]) || !std::isfinite(max[a]) || !(max[a] > min[a]) || !std::isfinite(max[a] - min[a]))
      return {"bounds", a};
    // A range so small that the cells per unit overflow would make a point
    // on bounds min land in cell 0 × ∞.
    if (!std::isfinite(f32(size[a]) / (max[a] - min[a]))) return {"bounds range", a};
  }
  return {};
}

rGridEnvLight::Failure rGridEnvLight::checkVolumeShape(const f32 reach[3], const u32 n[3], u32 volume) {
  for (u32 a = 0; a < 3; ++a) {
    // The fade divides by reach - 1.
    if (!(reach[a] > 1.0f) || !std::isfinite(reach[a])) return {"volume reach", volume};
    if (n[a] == 0) return {"probe count", volume};
  }
  return {};
}

// Proves that getLight can follow any cell's run without an end test. In the list 0, 2, -1, 1 the
// last -1 is at index 2, so runEnd is 3: cells may start at 0, 1 or 2, while 3 is refused because
// no -1 follows it. A start on a -1 is accepted and means an empty run.
rGridEnvLight::Failure rGridEnvLight::checkRuns(const s32* list, u32 listNum, u32 volumeNum, const s32* grid,
                                                u64 cells) {
  // A run starting at or before the last -1 ends inside the list.
  u64 runEnd = 0;  // one past the last -1
  for (u32 i = 0; i < listNum; ++i) {
    const s32 e = list[i];
    if (e == -1)
      runEnd = i + 1;
    else if (e < 0 || u32(e) >= volumeNum)
      return {"volume list entry", i};
  }
  for (u64 c = 0; c < cells; ++c) {
    const s32 e = grid[c];
    if (e == -1) continue;
    if (e < 0 || u32(e) >= listNum) return {"grid cell", c};
    if (u64(e) >= runEnd) return {"grid cell (run without end)", c};
  }
  return {};
}

// The old contents go first, even when the new arrays are then refused. A refused argument is left
// as the caller had it, since the move happens after the last check.
bool rGridEnvLight::setBlocks(Blocks&& blocks) {
  clear();
  const u32 volumeNum = u32(blocks.mVolumes.size());
  Failure f = checkBounds(blocks.mGridSize, blocks.mMin, blocks.mMax);
  u64 cells = 0;
  if (!f.mpField) {
    // Multiplied only while each product stays within what the grid holds.
    const u64 held = blocks.mGrid.size();
    cells = u64(blocks.mGridSize[0]) * blocks.mGridSize[1];
    // The first test short-circuits, so the third factor joins only when the first two already fit
    // the grid.
    if (cells > held || cells * blocks.mGridSize[2] != held) f = {"grid size", held};
    cells *= blocks.mGridSize[2];
  }
  if (blocks.mVolumes.size() > 0xFFFFFFFFu || blocks.mList.size() > 0xFFFFFFFFu) f = {"volume count", 0};
  for (u32 v = 0; v < volumeNum && !f.mpField; ++v) {
    const Blocks::VolumeBlock& vol = blocks.mVolumes[v];
    f = checkVolumeShape(vol.mReach, vol.mN, v);
    if (f.mpField) break;
    // Counts whole probes; a remainder is refused below. Counts of 2, 3 and 4 need 24 probes,
    // which is 648 floats.
    const u64 held = vol.mProbes.size() / kProbeFloats;
    const u64 plane = u64(vol.mN[0]) * vol.mN[1];
    if (vol.mProbes.size() % kProbeFloats != 0 || plane > held || plane * vol.mN[2] != held) f = {"probe block", v};
  }
  // checkRuns reads as many grid entries as it is told, so it must wait until the cell count is
  // known to equal the grid's length.
  if (!f.mpField) f = checkRuns(blocks.mList.data(), u32(blocks.mList.size()), volumeNum, blocks.mGrid.data(), cells);
  if (f.mpField) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: bad %s (%llu)", getPath()[0] ? getPath() : "grid light",
                          f.mpField, static_cast<unsigned long long>(f.mValue));
    return false;
  }

  // Moved before any pointer is taken, so that the table below refers to the arrays this object
  // owns.
  mBlocks = std::move(blocks);
  mbSeparate = true;
  setBounds(mBlocks.mGridSize, mBlocks.mMin, mBlocks.mMax);
  mVolumes.resize(volumeNum);
  for (u32 v = 0; v < volumeNum; ++v) {
    const Blocks::VolumeBlock& from = mBlocks.mVolumes[v];
    Volume& vol = mVolumes[v];
    std::memcpy(vol.mMatrix, from.mMatrix, sizeof vol.mMatrix);
    std::memcpy(vol.mReach, from.mReach, sizeof vol.mReach);
    std::memcpy(vol.mKept, from.mKept, sizeof vol.mKept);
    std::memcpy(vol.mN, from.mN, sizeof vol.mN);
    vol.mpProbes = from.mProbes.data();
  }
  mpList = mBlocks.mList.data();
  mListNum = u32(mBlocks.mList.size());
  mpGrid = mBlocks.mGrid.data();
  return true;
}

// Finds the cell, walks its run of volumes, and sums each volume's trilinear probe blend times its
// fade weight. out is written at the very end, which keeps it untouched on every false return. A
// run whose volumes all miss the point still returns true, with zero light.
bool rGridEnvLight::getLight(f32* out, const f32* p) const {
  if (mVolumes.empty() || !mpGrid || !mpList) return false;
  u32 cell[3];
  for (u32 a = 0; a < 3; ++a) {
    // Both bounds are inclusive. A point exactly on the maximum computes one cell too many, such
    // as 4 of 4, and the clamp below brings it back to 3.
    if (!std::isfinite(p[a]) || p[a] < mMin[a] || p[a] > mMax[a]) return false;
    // Clamped while still a float: the conversion is then always defined.
    const f32 g = std::trunc((p[a] - mMin[a]) * mCellsPerUnit[a]);
    cell[a] = u32(lgeClampf(g, 0.0f, f32(mGridSize[a] - 1)));
    if (cell[a] >= mGridSize[a]) cell[a] = mGridSize[a] - 1;  // f32 rounding of a large size
  }
  // The last axis runs fastest here, unlike the probes, where x does. In a 2 by 3 by 4 grid, cell
  // (1, 2, 3) is (1 * 3 + 2) * 4 + 3 = 23, the last one.
  const s32 start = mpGrid[(u64(cell[0]) * mGridSize[1] + cell[1]) * mGridSize[2] + cell[2]];
  if (start < 0) return false;

  // Probe values accumulate in probe order (coefficient k / 3 of channel
  // k % 3) and are spread into the answer's channel blocks once at the end.
  f32 sum[kProbeFloats] = {};
  f32 total = 0.0f;
  // There is no length test: checkRuns has made sure that a -1 follows every start a cell can
  // hold.
  for (const s32* run = mpList + start; *run >= 0; ++run) {
    const Volume& vol = mVolumes[u32(*run)];
    const f32* m = vol.mMatrix;
    f32 l[3];
    for (u32 a = 0; a < 3; ++a) l[a] = p[0] * m[a] + p[1] * m[4 + a] + p[2] * m[8 + a] + m[12 + a];
    // Written as a negated "inside" test so that a NaN coordinate skips the volume instead of
    // spoiling the sum.
    if (!(std::fabs(l[0]) <= vol.mReach[0] && std::fabs(l[1]) <= vol.mReach[1] && std::fabs(l[2]) <= vol.mReach[2]))
      continue;
    f32 weight = 1.0f;
    u32 i0[3], i1[3];
    f32 f[3];
    for (u32 a = 0; a < 3; ++a) {
      // Full weight inside the local box from -1 to 1, then a linear fade to 0 at the reach. With
      // reach 2, a coordinate of 1.5 gives 1 - 0.5 / 1 = 0.5. The three axes multiply.
      weight *= lgeClampf(1.0f - (std::fabs(l[a]) - 1.0f) / (vol.mReach[a] - 1.0f), 0.0f, 1.0f);
      const f32 n = f32(vol.mN[a]);
      // Maps -1 to 1 onto 0 to n. With four probes, 0.25 gives 2.5: probes 2 and 3, half each.
      const f32 g = n / 2.0f * (l[a] + 1.0f);
      const f32 lo = std::floor(g);
      f[a] = g - lo;
      // In the fade zone outside the box both indices clamp to the same edge probe, so the
      // fraction no longer matters there. With four probes, -1.5 gives -1, and both become 0.
      i0[a] = u32(lgeClampf(lo, 0.0f, n - 1.0f));
      i1[a] = u32(lgeClampf(lo + 1.0f, 0.0f, n - 1.0f));
    }
    // Summed over the run for the division below. Weights of 1 and 0.5 total 1.5 and are
    // normalised, while a lone 0.5 stays as it is, so light fades out at a volume's edge.
    total += weight;
    // The eight corner probes and their trilinear weights, the volume's
    // weight folded in.
    const u64 nx = vol.mN[0], ny = vol.mN[1];
    const f32* corner[8];
    f32 cw[8];
    for (u32 c = 0; c < 8; ++c) {
      const u32 ix = c & 1 ? i1[0] : i0[0], iy = c & 2 ? i1[1] : i0[1], iz = c & 4 ? i1[2] : i0[2];
      corner[c] = vol.mpProbes + ((iz * ny + iy) * nx + ix) * kProbeFloats;
      // The eight factors add up to the volume's weight.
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
    // Turns coefficient-first order into channel blocks: green's coefficient 2 moves from sum[7]
    // to out[14].
    for (u32 k = 0; k < 9; ++k) block[k] = sum[3 * k + c];
    block[9] = block[10] = block[11] = 0.0f;
  }
  return true;
}

bool rGridEnvLight::save(ZeStream* stream) {
  if (!stream || mVolumes.empty()) return false;
  const u64 cells = u64(mGridSize[0]) * mGridSize[1] * mGridSize[2];
  bool ok;
  {
    // Written from the native tables, so both forms save the same bytes.
    ZeStreamWriter w(stream, kLgeWriterBuffer, 2 * (getVolumeNum() + 4));
    // The header is rebuilt field by field because separate blocks have no file image to copy
    // from. The order must match the kLge offsets that check reads.
    w.writeU32(kMagic);
    w.writeU32(kVersion);
    w.writeU32(getVolumeNum());
    w.writeU32(mListNum);
    for (u32 a = 0; a < 3; ++a) w.writeU32(mGridSize[a]);
    w.writeBytes(mMin, sizeof mMin);
    w.writeBytes(mMax, sizeof mMax);
    // The native addresses serve as keys here: each writePointer is matched by a definePointer
    // with the same address where that data is written.
    w.writePointer(mVolumes.data());
    w.writePointer(mpList);
    w.writePointer(mpGrid);
    w.alignZero(16);
    w.definePointer(mVolumes.data());
    for (const Volume& vol : mVolumes) {
      w.writeBytes(vol.mMatrix, sizeof vol.mMatrix);
      w.writeBytes(vol.mReach, sizeof vol.mReach);
      w.writeBytes(vol.mKept, sizeof vol.mKept);
      // Stands at record byte 80, after 64 bytes of matrix, 12 of reach and 4 kept bytes.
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
    w.writeBytes(mpGrid, u32(cells * 4));
    ok = !w.hasFailed();
  }
  return ok;
}
