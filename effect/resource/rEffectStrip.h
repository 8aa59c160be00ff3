// Effect strips ("efs"): parts of points (a position, a direction and up to
// four joint influences each) and triangles over them, which effects use as
// emission shapes, in their own space or following a model's joints. The
// load checks every part offset, every part's point and triangle records
// and every triangle index, so the evaluation walks a loaded block without
// reading past it; its own part, point and triangle numbers are checked per
// call (rEffectStripEval.cpp).
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "effect/resource/EffectDataBlock.h"
#include "resource/cResource.h"

class cFileImage;
class uModel;
class ZePropertyList;

class rEffectStrip : public cResource {
  ZE_DTI_DECLARE(rEffectStrip)
public:
  static constexpr const char* kExtension = "efs";
  static constexpr u32 kMagic = 0x00534645u;  // "EFS" and a zero byte
  static constexpr u32 kVersion = 0x20060725u;
  static constexpr u32 kHeaderSize = 32;
  static constexpr u32 kPartHeaderSize = 8;  // point count, triangle count
  // Below this length a direction is left as it is.
  static constexpr f32 kNormalizeEpsilon = 1.1920929e-7f;

  struct Point {
    f32 mPos[3];
    u8 mJointNo[4];  // influences 1-4
    f32 mDir[3];
    u8 mWeight[4];  // 255 is 1.0; a 0 ends the influences after the first
  };
  struct Triangle {
    u16 mIndex[3];  // point indices within the part
    u16 mPad;
  };
  static_assert(sizeof(Point) == 32 && sizeof(Triangle) == 8);

  rEffectStrip() = default;
  ~rEffectStrip() override = default;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // False with one diagnostic line for an empty or short file, a wrong magic
  // or version, a block size of 0 or past the file's end, a part offset
  // table, part or triangle record outside the block, a part offset off
  // 4-byte alignment, or a triangle index at or past its part's point count;
  // a refused file leaves no block.
  bool load(ZeStream* stream) override;
  // The header (a zero word at 12, the four counts) and the block; false
  // without a block.
  bool save(ZeStream* stream) override;
  void unload() override;

  // A new zero-filled block of `size` bytes; with a header (the file's first
  // 32 bytes) the four counts are taken from it. False for a size of 0 or a
  // failed allocation.
  bool allocData(u32 size, const u8* header);

  const u8* getData() const { return mData.data(); }
  // Null, or 0, for a part number outside the strip.
  u32 getPointNum(u32 part) const;
  u32 getTriangleNum(u32 part) const;
  const Point* getPoints(u32 part) const;
  const Triangle* getTriangles(u32 part) const;

  // --- evaluation (rEffectStripEval.cpp) ---
  // Every operation but the local ones picks the point mode per call:
  // skinned (a model with at least mJointNum joints, mJointNum not 0),
  // jointed (a model, not skinned: the matrix of joint `jointNo`, the
  // model's own for a number its map does not hold) or without a model. It
  // answers true for a world result (the first two) and false without a
  // model. A part, point or triangle number outside the strip answers "no
  // point": zero outputs and false.
  bool getPoint(u32 part, u32 point, const ZeVector3& scale, const ZeVector3& offset, uModel* model,
                s32 jointNo, ZeVector3* pos, ZeVector3* dir) const;
  bool getPointPos(u32 part, u32 point, const ZeVector3& scale, uModel* model, s32 jointNo,
                   ZeVector3* pos) const;
  bool lerp(u32 part, const u32 points[2], f32 t, const ZeVector3& scale, const ZeVector3& offset,
            uModel* model, s32 jointNo, ZeVector3* pos, ZeVector3* dir) const;
  bool lerpPos(u32 part, const u32 points[2], f32 t, const ZeVector3& scale, uModel* model, s32 jointNo,
               ZeVector3* pos) const;
  bool hermite(u32 part, const u32 points[3], f32 t, const ZeVector3& scale, const ZeVector3& offset,
               uModel* model, s32 jointNo, ZeVector3* pos, ZeVector3* dir) const;
  bool hermitePos(u32 part, const u32 points[3], f32 t, const ZeVector3& scale, uModel* model, s32 jointNo,
                  ZeVector3* pos) const;
  // Segment 0, 1 or 2 of the cubic through the four points, t in [0, 1].
  bool cubic(u32 part, const u32 points[4], u32 segment, f32 t, const ZeVector3& scale,
             const ZeVector3& offset, uModel* model, s32 jointNo, ZeVector3* pos, ZeVector3* dir) const;
  bool cubicPos(u32 part, const u32 points[4], u32 segment, f32 t, const ZeVector3& scale, uModel* model,
                s32 jointNo, ZeVector3* pos) const;
  bool triangle(u32 part, u32 tri, const f32 weights[3], const ZeVector3& scale, const ZeVector3& offset,
                uModel* model, s32 jointNo, ZeVector3* pos, ZeVector3* dir) const;
  // In the strip's own space, scaled, without offset or model; zero outputs
  // for numbers outside the strip.
  void lerpLocal(u32 part, const u32 points[2], f32 t, const ZeVector3& scale, ZeVector3* pos,
                 ZeVector3* dir) const;
  void hermiteLocal(u32 part, const u32 points[3], f32 t, const ZeVector3& scale, ZeVector3* pos,
                    ZeVector3* dir) const;
  void cubicLocal(u32 part, const u32 points[4], u32 segment, f32 t, const ZeVector3& scale, ZeVector3* pos,
                  ZeVector3* dir) const;
  void triangleLocal(u32 part, u32 tri, const f32 weights[3], const ZeVector3& scale, ZeVector3* pos,
                     ZeVector3* dir) const;
  // Every point's position of the part, in order, into `out` (room for
  // `capacity`); false too when the part has more points than that.
  bool getPartPositions(u32 part, const ZeVector3& scale, uModel* model, s32 jointNo, ZeVector3* out,
                        u32 capacity) const;

  // Shared steps: n points of a part by the mode into positions and
  // directions (with the offset), positions only, or scaled local
  // positions and unchanged directions. False (outputs zero) for a number
  // outside the part; `world` receives the mode's world flag.
  bool gatherPoints(u32 part, const u32* points, u32 n, const ZeVector3& scale, const ZeVector3& offset,
                    uModel* model, s32 jointNo, ZeVector3* pos, ZeVector3* dir, bool* world) const;
  bool gatherPointPos(u32 part, const u32* points, u32 n, const ZeVector3& scale, uModel* model, s32 jointNo,
                      ZeVector3* pos, bool* world) const;
  bool gatherLocalPoints(u32 part, const u32* points, u32 n, const ZeVector3& scale, ZeVector3* pos,
                         ZeVector3* dir) const;
  // The skin matrix of one point: the weighted sum of its influences'
  // (inverse bind x joint world) products.
  static void skinMatrix(const Point& point, uModel* model, ZeMatrix* out);
  static ZeVector3 normalize(const ZeVector3& v);

  u32 mParamBuffSize = 0;
  u32 mPartsNum = 0;
  u32 mJointNum = 0;  // 0: never skinned
  u32 mTotalVertexNum = 0;
  u32 mTotalIndexNum = 0;

private:
  void clear();
  bool checkParts(cFileImage& image) const;
  bool isSkinned(const uModel* model) const;
  const Point* findPoint(u32 part, u32 point) const;

  EffectDataBlock mData;
  // The parts a load checked: a block made by allocData alone holds none.
  u32 mCheckedParts = 0;
};
