// Grid environment light ("lge", magic EGTL, version 6): baked ambient light
// of a stage as oriented light volumes, each a grid of probes of nine RGB
// coefficients, found through a coarse world grid of volume runs. The file
// stays as read; load checks it whole and builds a native table of volumes.
#pragma once

#include <vector>

#include "resource/cFileImage.h"
#include "resource/cResource.h"

class rGridEnvLight : public cResource {
  ZE_DTI_DECLARE(rGridEnvLight)
public:
  static constexpr u32 kMagic = 0x4C544745;  // "EGTL"
  static constexpr u32 kVersion = 6;
  static constexpr u32 kHeaderSize = 64;
  static constexpr u32 kVolumeSize = 96;
  static constexpr u32 kProbeFloats = 27;   // nine coefficients, each r, g, b
  static constexpr u32 kProbeSize = kProbeFloats * 4;
  static constexpr u32 kLightFloats = 36;   // per channel nine coefficients and three unused

  // A volume as getLight reads it; the probes stay in the image.
  struct Volume {
    f32 mMatrix[16];  // world to volume, row-major, points as row vectors
    f32 mReach[3];
    u32 mN[3];        // probes along local x, y, z
    u8 mKept[4];      // record bytes 76-79, carried unchanged
    const f32* mpProbes;
  };

  // The separate-block form: arrays that a builder hands over, each kept as a
  // block of its own instead of inside one file image.
  struct Blocks {
    struct VolumeBlock {
      f32 mMatrix[16] = {};
      f32 mReach[3] = {2, 2, 2};
      u8 mKept[4] = {};
      u32 mN[3] = {1, 1, 1};
      std::vector<f32> mProbes;  // mN[0]·mN[1]·mN[2] probes of 27 values
    };
    std::vector<VolumeBlock> mVolumes;
    std::vector<s32> mList;  // volume indices, -1 ending a run
    std::vector<s32> mGrid;  // run starts or -1; cell (ix·Gy + iy)·Gz + iz
    u32 mGridSize[3] = {1, 1, 1};
    f32 mMin[3] = {-1, -1, -1};
    f32 mMax[3] = {1, 1, 1};
  };

  rGridEnvLight();
  ~rGridEnvLight() override;

  const char* getExtension() override { return "lge"; }  // slot 6
  // Refuses (false, nothing kept, one diagnostic) a wrong magic or version
  // and any offset, count, probe block, list or grid entry the getLight walk
  // could not follow safely.
  bool load(ZeStream* stream) override;  // slot 8
  // Writes the file in the writer's layout; false without volumes.
  bool save(ZeStream* stream) override;  // slot 9
  void clear();
  // Takes the arrays over as separate blocks, replacing whatever was held.
  // The checks are those of a file; a failed one keeps nothing and reports
  // one diagnostic.
  bool setBlocks(Blocks&& blocks);
  bool isSeparate() const { return mbSeparate; }

  // The blended light at a point (36 floats: r, g, b blocks of twelve); false,
  // with out untouched, without data, outside the bounds, for a non-finite
  // point or in an empty cell.
  bool getLight(f32* out, const f32* position) const;

  u32 getVolumeNum() const { return u32(mVolumes.size()); }
  const Volume& getVolume(u32 i) const { return mVolumes[i]; }

private:
  bool check();
  void setBounds(const u32 size[3], const f32 min[3], const f32 max[3]);

  struct Failure {
    const char* mpField = nullptr;  // null: passed
    u64 mValue = 0;
  };
  static Failure checkBounds(const u32 size[3], const f32 min[3], const f32 max[3]);
  static Failure checkVolumeShape(const f32 reach[3], const u32 n[3], u32 volume);
  static Failure checkRuns(const s32* list, u32 listNum, u32 volumeNum, const s32* grid, u64 cells);

  cFileImage mImage;
  Blocks mBlocks;           // the arrays when they are separate blocks
  bool mbSeparate = false;
  std::vector<Volume> mVolumes;
  const s32* mpList = nullptr;  // L entries: a volume index, or -1 ending a run
  const s32* mpGrid = nullptr;  // Gx·Gy·Gz entries: a run's start in the list, or -1
  u32 mListNum = 0;
  u32 mListOffset = 0;
  u32 mGridOffset = 0;
  f32 mMin[3] = {};
  f32 mMax[3] = {};
  f32 mCellsPerUnit[3] = {};
  u32 mGridSize[3] = {};
};
