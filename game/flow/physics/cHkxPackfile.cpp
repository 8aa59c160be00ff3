// Collision packfiles: the checked reader, the writer and the shape builder.
#include "game/flow/physics/cHkxPackfile.h"

#include "core/ZeError.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Bytes per record, in section order. Each must equal what parse() reads and write() emits for one
// record, since both derive section offsets from it: a system is four u32, so 16; a vertex is
// three floats, so 12; a name record is a single byte. Changing a record's fields means changing
// its size and both methods together.
constexpr u32 kRecordSize[cHkxPackfile::kSectionCount] = {16, cHkxPackfile::kBodySize, cHkxPackfile::kConstraintSize,
                                                           cHkxPackfile::kShapeSize, cHkxPackfile::kChildSize, 12, 12, 1};
// Indexed like kRecordSize; a bad entry in the section table is reported by its section's name.
const char* const kSectionName[cHkxPackfile::kSectionCount] = {"systems", "bodies", "constraints", "shapes",
                                                               "children", "vertices", "triangles", "names"};

// Sends one line to the error output, if one is set, and answers false in every case, so that a
// check can report and leave parse() in one statement.
bool refuse(const char* fileName, const char* what) {
  char line[200];
  std::snprintf(line, sizeof line, "cHkxPackfile: %s: %s\n", fileName ? fileName : "(image)", what);
  const ZeMessageSink& sink = ZeMessageSink::global();
  if (sink.mOutput[ZeMessageSink::kOutputError])
    sink.mOutput[ZeMessageSink::kOutputError](line, sink.mpUser[ZeMessageSink::kOutputError]);
  return false;
}

// Little-endian reads from a range already checked against the image.
struct Cursor {
  // Moves forward with each read and has no end to test against, so callers must have proved the
  // range first. In parse() the header size test and the section table checks do that.
  const u8* mpAt;
  u32 u32v() {
    // Assembling the value byte by byte works at any alignment and on any host byte order: the
    // bytes 2C 01 00 00 give 300.
    u32 v = u32(mpAt[0]) | u32(mpAt[1]) << 8 | u32(mpAt[2]) << 16 | u32(mpAt[3]) << 24;
    mpAt += 4;
    return v;
  }
  f32 f32v() {
    u32 bits = u32v();
    f32 v;
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&v, &bits, 4);
    return v;
  }
  u8 u8v() { return *mpAt++; }
  u16 u16v() {
    u16 v = u16(mpAt[0] | mpAt[1] << 8);
    mpAt += 2;
    return v;
  }
  void floats(f32* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = f32v();
  }
};

// Appends to a vector it only refers to, as the mirror of Cursor: each method emits the bytes its
// counterpart there reads.
struct Out {
  std::vector<u8>& mBytes;
  void u32v(u32 v) {
    for (int i = 0; i < 4; ++i) mBytes.push_back(u8(v >> (8 * i)));
  }
  void f32v(f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, 4);
    u32v(bits);
  }
  void floats(const f32* in, int n) {
    for (int i = 0; i < n; ++i) f32v(in[i]);
  }
  void pad() {
    while (mBytes.size() % 4) mBytes.push_back(0);
  }
};

// Stricter than its name: a magnitude of 1e8 or more fails too, as do NaN and infinity. An empty
// range passes, so a file without vertices is accepted.
bool finite(const f32* values, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(values[i]) || std::fabs(values[i]) >= 1e8f) return false;
  return true;
}

// Start is inside [0, limit] and first + count does not pass limit.
bool inRange(u32 first, u32 count, size_t limit) { return first <= limit && count <= limit - first; }

}  // namespace

// Reads the image front to back through its header and section table, then the sections in the
// order their checks need: names before the bodies that point into them, children before the
// compound check that follows them. The first failed check ends the parse with false and can leave
// earlier sections filled, so the contents count only after true. write() and createShapes() rely
// on the ranges proved here and don't test them again.
bool cHkxPackfile::parse(const u8* image, u32 size, const char* fileName) {
  *this = cHkxPackfile();
  // Must come first, since the header and section table are read without further length tests.
  if (!image || size < kDataStart) return refuse(fileName, "shorter than its header");
  Cursor head{image};
  if (std::memcmp(image, kMagic, 4) != 0) return refuse(fileName, "not a GWPC file");
  head.mpAt += 4;
  if (head.u32v() != kHeaderSize) return refuse(fileName, "header size");
  // The stored size must match exactly, so both a truncated image and one with extra bytes are
  // refused.
  if (head.u32v() != size) return refuse(fileName, "file size");
  if (head.u32v() != kSectionCount) return refuse(fileName, "section count");
  for (u32 i = 16; i < 40; ++i)
    if (image[i] != 0) return refuse(fileName, "reserved header bytes");
  char version[16];
  // All 16 bytes are compared, the expected text being padded with zeros, so anything after the
  // text in the field is refused as well.
  std::memcpy(version, image + 40, 16);
  char expected[16] = {};
  std::memcpy(expected, kContentsVersion, std::strlen(kContentsVersion));
  if (std::memcmp(version, expected, 16) != 0) return refuse(fileName, "contents version");
  Cursor tail{image + 56};
  if (tail.u32v() != 0 || tail.u32v() != 0) return refuse(fileName, "flags");

  u32 offset[kSectionCount], count[kSectionCount];
  Cursor sections{image + kHeaderSize};
  // Where the next section has to begin. Sections must follow one another with no gap but
  // alignment, so each offset has exactly one accepted value.
  u32 expectedAt = kDataStart;
  for (u32 s = 0; s < kSectionCount; ++s) {
    offset[s] = sections.u32v();
    count[s] = sections.u32v();
    if (offset[s] != expectedAt) return refuse(fileName, kSectionName[s]);  // out of order, misaligned or overlapping
    // Dividing the space left avoids the overflow that count times size could cause: with 100
    // bytes left and 16 per record, at most 6 records pass. The subtraction can't wrap, because
    // the offset equals expectedAt, already known to lie within the image.
    if (count[s] > (size - offset[s]) / kRecordSize[s]) return refuse(fileName, kSectionName[s]);
    expectedAt = offset[s] + count[s] * kRecordSize[s];
    // Each section but the last is rounded up to four bytes, so an end at 130 puts the next start
    // at 132. The names come last and end the file unpadded.
    if (s + 1 < kSectionCount) expectedAt = (expectedAt + 3) & ~3u;
    if (expectedAt > size) return refuse(fileName, kSectionName[s]);
  }
  if (expectedAt != size) return refuse(fileName, "bytes after the names");
  // Alignment bytes between sections must be zero, so nothing can sit in them unnoticed.
  for (u32 s = 0; s + 1 < kSectionCount; ++s) {
    u32 end = offset[s] + count[s] * kRecordSize[s];
    for (u32 at = end; at < offset[s + 1]; ++at)
      if (image[at] != 0) return refuse(fileName, "padding");
  }

  mNames.assign(image + offset[kNames], image + offset[kNames] + count[kNames]);
  // One zero at the very end is enough to terminate a string starting at any offset in the
  // section. An empty section passes here, but then any body is refused for its name.
  if (!mNames.empty() && mNames.back() != 0) return refuse(fileName, "unterminated name");

  Cursor c{image + offset[kVertices]};
  // Stored flat, three floats per vertex: vertex 2 occupies elements 6 to 8.
  mVertices.resize(size_t(count[kVertices]) * 3);
  c.floats(mVertices.data(), int(mVertices.size()));
  if (!finite(mVertices.data(), int(mVertices.size()))) return refuse(fileName, "vertex value");
  c = Cursor{image + offset[kTriangles]};
  mTriangles.resize(size_t(count[kTriangles]) * 3);
  for (u32& index : mTriangles) {
    index = c.u32v();
    // Indices count vertices, not floats, so the limit is the record count and not
    // mVertices.size().
    if (index >= count[kVertices]) return refuse(fileName, "triangle index");
  }

  c = Cursor{image + offset[kShapes]};
  mShapes.resize(count[kShapes]);
  for (Shape& shape : mShapes) {
    shape.mKind = c.u32v();
    shape.mConvexRadius = c.f32v();
    c.floats(shape.mValues, 8);
    shape.mFirst = c.u32v();
    shape.mCount = c.u32v();
    // Runs before the size tests by kind, which then compare only finite numbers.
    if (!finite(&shape.mConvexRadius, 1) || !finite(shape.mValues, 8) || shape.mConvexRadius < 0)
      return refuse(fileName, "shape value");
    bool sizesOk = true;
    // What mValues, mFirst and mCount mean depends on the kind. A sphere has its radius in slot 0,
    // a capsule two end points in slots 0 to 5 and its radius in slot 6, a box three sizes in
    // slots 0 to 2. For the other kinds the range selects vertices, children or triangles.
    switch (shape.mKind) {
      case kSphere: sizesOk = shape.mValues[0] > 0; break;
      case kCapsule: sizesOk = shape.mValues[6] > 0; break;
      case kBox: sizesOk = shape.mValues[0] > 0 && shape.mValues[1] > 0 && shape.mValues[2] > 0; break;
      case kHull: sizesOk = shape.mCount >= 4 && inRange(shape.mFirst, shape.mCount, count[kVertices]); break;
      case kCompound: sizesOk = shape.mCount >= 1 && inRange(shape.mFirst, shape.mCount, count[kChildren]); break;
      case kMesh: sizesOk = shape.mCount >= 1 && inRange(shape.mFirst, shape.mCount, count[kTriangles]); break;
      default: return refuse(fileName, "shape kind");
    }
    if (!sizesOk) return refuse(fileName, "shape size or range");
  }
  // Building shapes copies each hull's vertices and each mesh's triangles, so
  // shapes may not between them use more records than the file holds: ranges
  // shared many times over would let a small file ask for memory without bound.
  u64 hullVertices = 0, compoundChildren = 0, meshTriangles = 0;
  // The sums are 64-bit so that adding many 32-bit counts can't wrap. With 100 vertices in the
  // file, two hulls of 60 are each in range but total 120 and are refused.
  for (const Shape& shape : mShapes) {
    if (shape.mKind == kHull) hullVertices += shape.mCount;
    if (shape.mKind == kCompound) compoundChildren += shape.mCount;
    if (shape.mKind == kMesh) meshTriangles += shape.mCount;
  }
  if (hullVertices > count[kVertices] || compoundChildren > count[kChildren] || meshTriangles > count[kTriangles])
    return refuse(fileName, "shapes sharing records");

  c = Cursor{image + offset[kChildren]};
  mChildren.resize(count[kChildren]);
  for (Child& child : mChildren) {
    child.mShape = c.u32v();
    c.floats(child.mTranslation, 3);
    c.floats(child.mRotation, 4);
    // Proves the index for the depth lookup below and for the shape lookup in createShapes().
    if (child.mShape >= count[kShapes]) return refuse(fileName, "child shape");
    if (!finite(child.mTranslation, 3) || !finite(child.mRotation, 4)) return refuse(fileName, "child value");
  }
  // A compound may hold only shapes listed before it, so no chain of
  // compounds can lead back to itself. Releasing a compound and querying it
  // walk its children recursively, so nesting is bounded too.
  std::vector<u8> depth(mShapes.size(), 0);
  // Depth is 0 for a simple shape and one more than the deepest child for a compound: one holding
  // a sphere and a compound of depth 1 gets 2. Going upwards works because a child's index must be
  // below its parent's, so its depth is already final.
  for (u32 s = 0; s < mShapes.size(); ++s) {
    if (mShapes[s].mKind != kCompound) continue;
    u32 deepest = 0;
    for (u32 i = 0; i < mShapes[s].mCount; ++i) {
      const u32 inner = mChildren[mShapes[s].mFirst + i].mShape;
      if (inner >= s) return refuse(fileName, "compound cycle");
      deepest = std::max<u32>(deepest, depth[inner]);
    }
    if (deepest >= kMaxCompoundDepth) return refuse(fileName, "compound nesting");
    depth[s] = u8(deepest + 1);
  }

  c = Cursor{image + offset[kBodies]};
  mBodies.resize(count[kBodies]);
  for (Body& body : mBodies) {
    // The file stores a name's position from the start of the image; mNameOffset is relative to
    // the names section. With names starting at 1000, a stored 1012 becomes 12, and write() adds
    // the new start back.
    u32 nameAt = c.u32v();
    body.mShape = c.u32v();
    c.floats(body.mPosition, 3);
    c.floats(body.mRotation, 4);
    c.floats(body.mCenterOfMass, 3);
    body.mMass = c.f32v();
    c.floats(body.mInertia, 9);
    body.mLinearDamping = c.f32v();
    body.mAngularDamping = c.f32v();
    body.mFriction = c.f32v();
    body.mRestitution = c.f32v();
    body.mMaxLinearVelocity = c.f32v();
    body.mMaxAngularVelocity = c.f32v();
    body.mMotion = c.u8v();
    body.mQuality = c.u8v();
    // Two filler bytes after motion and quality, which bring the record back to a multiple of
    // four; they must be zero.
    u16 zero = c.u16v();
    body.mFilterInfo = c.u32v();
    body.mPenetrationDepth = c.f32v();
    if (zero != 0) return refuse(fileName, "body padding");
    // The test against the section's start comes first, since the subtraction after it would wrap
    // for a smaller offset.
    if (nameAt < offset[kNames] || nameAt - offset[kNames] >= count[kNames]) return refuse(fileName, "body name");
    body.mNameOffset = nameAt - offset[kNames];
    // Points into mNames' own storage, so changing or reallocating that vector invalidates the
    // name of each body; mNameOffset stays usable.
    body.mName = &mNames[body.mNameOffset];  // terminated: the section ends in a zero
    if (body.mShape >= count[kShapes]) return refuse(fileName, "body shape");
    // Gathered only for the check below. The order differs from the record's, so it is no guide to
    // the layout.
    const f32 scalars[] = {body.mMass, body.mLinearDamping, body.mAngularDamping, body.mFriction,
                           body.mRestitution, body.mMaxLinearVelocity, body.mMaxAngularVelocity, body.mPenetrationDepth};
    if (!finite(body.mPosition, 3) || !finite(body.mRotation, 4) || !finite(body.mCenterOfMass, 3) ||
        !finite(body.mInertia, 9) || !finite(scalars, 8))
      return refuse(fileName, "body value");
    if (body.mMotion != phys::kMotionDynamic && body.mMotion != phys::kMotionKeyframed && body.mMotion != phys::kMotionFixed)
      return refuse(fileName, "body motion");
    // Only a dynamic body needs a positive mass; keyframed and fixed ones may have zero.
    if (body.mMotion == phys::kMotionDynamic && !(body.mMass > 0)) return refuse(fileName, "body mass");
  }

  c = Cursor{image + offset[kConstraints]};
  mConstraints.resize(count[kConstraints]);
  for (Constraint& constraint : mConstraints) {
    constraint.mKind = c.u32v();
    constraint.mBodyA = c.u32v();
    constraint.mBodyB = c.u32v();
    // A frame is a pivot of three floats followed by nine floats of axes, so the two frames take
    // 96 of the record's bytes.
    c.floats(constraint.mFrameA.mPivot, 3);
    c.floats(constraint.mFrameA.mAxes, 9);
    c.floats(constraint.mFrameB.mPivot, 3);
    c.floats(constraint.mFrameB.mAxes, 9);
    c.floats(&constraint.mAngularMin, 1);
    c.floats(&constraint.mAngularMax, 1);
    c.floats(&constraint.mCone, 1);
    c.floats(&constraint.mPlaneMin, 1);
    c.floats(&constraint.mPlaneMax, 1);
    c.floats(&constraint.mTwistMin, 1);
    c.floats(&constraint.mTwistMax, 1);
    c.floats(&constraint.mMaxFriction, 1);
    if (constraint.mKind < 1 || constraint.mKind > 6) return refuse(fileName, "constraint kind");
    // The second body may be kNone, for a constraint with one body; the first has no such
    // exception. A constraint from a body to itself is refused.
    if (constraint.mBodyA >= count[kBodies] || (constraint.mBodyB != kNone && constraint.mBodyB >= count[kBodies]) ||
        constraint.mBodyA == constraint.mBodyB)
      return refuse(fileName, "constraint body");
    const f32 limits[] = {constraint.mAngularMin, constraint.mAngularMax, constraint.mCone, constraint.mPlaneMin,
                          constraint.mPlaneMax,   constraint.mTwistMin,   constraint.mTwistMax, constraint.mMaxFriction};
    if (!finite(constraint.mFrameA.mPivot, 3) || !finite(constraint.mFrameA.mAxes, 9) ||
        !finite(constraint.mFrameB.mPivot, 3) || !finite(constraint.mFrameB.mAxes, 9) || !finite(limits, 8))
      return refuse(fileName, "constraint value");
  }

  c = Cursor{image + offset[kSystems]};
  mSystems.resize(count[kSystems]);
  // Ranges index the whole body and constraint sections. An empty range passes, even one starting
  // right at the section's end: first 5, count 0 is accepted with 5 bodies.
  for (System& system : mSystems) {
    system.mFirstBody = c.u32v();
    system.mBodyCount = c.u32v();
    system.mFirstConstraint = c.u32v();
    system.mConstraintCount = c.u32v();
    if (!inRange(system.mFirstBody, system.mBodyCount, count[kBodies]) ||
        !inRange(system.mFirstConstraint, system.mConstraintCount, count[kConstraints]))
      return refuse(fileName, "system range");
  }
  return true;
}

// Emits the one layout parse() accepts, field for field in the same order. It checks nothing
// itself: indices, ranges and values go out as they stand, so an edited set must still keep
// parse()'s rules to be readable again.
std::vector<u8> cHkxPackfile::write() const {
  std::vector<u8> bytes;
  Out out{bytes};
  bytes.assign(kMagic, kMagic + 4);
  out.u32v(kHeaderSize);
  out.u32v(0);  // file size, filled in at the end
  out.u32v(kSectionCount);
  // The four fields so far fill 16 bytes; growing to 40 zeroes the reserved bytes that parse()
  // insists on.
  bytes.resize(40, 0);
  char version[16] = {};
  std::memcpy(version, kContentsVersion, std::strlen(kContentsVersion));
  bytes.insert(bytes.end(), version, version + 16);
  out.u32v(0);
  out.u32v(0);
  // In records, not vector elements: vertices and triangles are stored as three elements each, so
  // 36 floats count as 12 vertices.
  const u32 counts[kSectionCount] = {u32(mSystems.size()),  u32(mBodies.size()),        u32(mConstraints.size()),
                                     u32(mShapes.size()),   u32(mChildren.size()),      u32(mVertices.size() / 3),
                                     u32(mTriangles.size() / 3), u32(mNames.size())};
  u32 offsets[kSectionCount];
  u32 at = kDataStart;
  // All offsets are worked out before any data is written, because the table precedes the sections
  // and body records need the start of the names. The rounding must match parse() exactly.
  for (u32 s = 0; s < kSectionCount; ++s) {
    offsets[s] = at;
    at += counts[s] * kRecordSize[s];
    if (s + 1 < kSectionCount) at = (at + 3) & ~3u;
  }
  for (u32 s = 0; s < kSectionCount; ++s) {
    out.u32v(offsets[s]);
    out.u32v(counts[s]);
  }
  for (const System& system : mSystems) {
    out.u32v(system.mFirstBody);
    out.u32v(system.mBodyCount);
    out.u32v(system.mFirstConstraint);
    out.u32v(system.mConstraintCount);
  }
  for (const Body& body : mBodies) {
    // Taken from mNameOffset, not from the mName pointer, so a body built by hand needs its offset
    // set.
    out.u32v(offsets[kNames] + body.mNameOffset);
    out.u32v(body.mShape);
    out.floats(body.mPosition, 3);
    out.floats(body.mRotation, 4);
    out.floats(body.mCenterOfMass, 3);
    out.f32v(body.mMass);
    out.floats(body.mInertia, 9);
    const f32 scalars[] = {body.mLinearDamping, body.mAngularDamping, body.mFriction,
                           body.mRestitution,   body.mMaxLinearVelocity, body.mMaxAngularVelocity};
    out.floats(scalars, 6);
    bytes.push_back(body.mMotion);
    bytes.push_back(body.mQuality);
    // The filler bytes parse() requires to be zero.
    bytes.push_back(0);
    bytes.push_back(0);
    out.u32v(body.mFilterInfo);
    out.f32v(body.mPenetrationDepth);
  }
  for (const Constraint& constraint : mConstraints) {
    out.u32v(constraint.mKind);
    out.u32v(constraint.mBodyA);
    out.u32v(constraint.mBodyB);
    out.floats(constraint.mFrameA.mPivot, 3);
    out.floats(constraint.mFrameA.mAxes, 9);
    out.floats(constraint.mFrameB.mPivot, 3);
    out.floats(constraint.mFrameB.mAxes, 9);
    const f32 limits[] = {constraint.mAngularMin, constraint.mAngularMax, constraint.mCone, constraint.mPlaneMin,
                          constraint.mPlaneMax,   constraint.mTwistMin,   constraint.mTwistMax, constraint.mMaxFriction};
    out.floats(limits, 8);
  }
  for (const Shape& shape : mShapes) {
    out.u32v(shape.mKind);
    out.f32v(shape.mConvexRadius);
    out.floats(shape.mValues, 8);
    out.u32v(shape.mFirst);
    out.u32v(shape.mCount);
  }
  for (const Child& child : mChildren) {
    out.u32v(child.mShape);
    out.floats(child.mTranslation, 3);
    out.floats(child.mRotation, 4);
  }
  out.floats(mVertices.data(), int(mVertices.size()));
  for (u32 index : mTriangles) out.u32v(index);
  // Keeps the names at the rounded offset already in the table. Earlier sections need no such
  // call, since their records are whole multiples of four bytes.
  out.pad();
  bytes.insert(bytes.end(), mNames.begin(), mNames.end());
  u32 size = u32(bytes.size());
  // Fills in the size left as zero in the header, at bytes 8 to 11, now that the length is known.
  for (int i = 0; i < 4; ++i) bytes[8 + i] = u8(size >> (8 * i));
  return bytes;
}

// Makes one physics shape per record at the same index, so a body's mShape can look up its shape
// in the result. It is all or nothing: on true the caller holds the shapes, on false the vector is
// empty.
bool cHkxPackfile::createShapes(std::vector<phys::Shape*>& shapes) const {
  shapes.assign(mShapes.size(), nullptr);
  auto vertex = [this](u32 i) { return phys::Vec3{mVertices[i * 3], mVertices[i * 3 + 1], mVertices[i * 3 + 2]}; };
  // Ascending order matters: a compound takes its children from the entries already made, and
  // parse() admits only children with lower indices.
  for (u32 s = 0; s < mShapes.size(); ++s) {
    const Shape& shape = mShapes[s];
    phys::Shape* made = nullptr;
    switch (shape.mKind) {
      case kSphere: made = phys::createSphere(shape.mValues[0]); break;
      case kCapsule:
        made = phys::createCapsule({shape.mValues[0], shape.mValues[1], shape.mValues[2]},
                                   {shape.mValues[3], shape.mValues[4], shape.mValues[5]}, shape.mValues[6]);
        break;
      case kBox: made = phys::createBox({shape.mValues[0], shape.mValues[1], shape.mValues[2]}, shape.mConvexRadius); break;
      case kHull: {
        std::vector<phys::Vec3> points;
        // A hull uses consecutive vertex records directly, without an index list.
        for (u32 i = 0; i < shape.mCount; ++i) points.push_back(vertex(shape.mFirst + i));
        made = phys::createHull(points.data(), shape.mCount, shape.mConvexRadius);
        break;
      }
      case kCompound: {
        std::vector<phys::CompoundChild> children;
        for (u32 i = 0; i < shape.mCount; ++i) {
          const Child& child = mChildren[shape.mFirst + i];
          children.push_back({shapes[child.mShape], {child.mTranslation[0], child.mTranslation[1], child.mTranslation[2]},
                              {child.mRotation[0], child.mRotation[1], child.mRotation[2], child.mRotation[3]}});
        }
        made = phys::createCompound(children.data(), shape.mCount);
        break;
      }
      case kMesh: {
        // Only the vertices this mesh's triangles use, renumbered: a mesh never
        // holds a copy of the whole vertex section.
        const u32* first = mTriangles.data() + size_t(shape.mFirst) * 3;
        // Sorting and dropping duplicates leaves each vertex once, in ascending order. Triangles
        // (10, 40, 12) and (40, 12, 99) give 10, 12, 40, 99, so four points are copied.
        std::vector<u32> used(first, first + size_t(shape.mCount) * 3);
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        std::vector<phys::Vec3> points;
        points.reserve(used.size());
        for (u32 index : used) points.push_back(vertex(index));
        std::vector<u32> indices(first, first + size_t(shape.mCount) * 3);
        // An index's place in the sorted list is its new number, and the search always finds it
        // because the list was built from these same indices. The example becomes (0, 2, 1) and
        // (2, 1, 3), with corner order, and so the winding, kept.
        for (u32& index : indices) index = u32(std::lower_bound(used.begin(), used.end(), index) - used.begin());
        made = phys::createMesh(points.data(), u32(points.size()), indices.data(), shape.mCount);
        break;
      }
      default: break;
    }
    // Reached when the physics library returns no shape or the kind matched no case. The shapes
    // made so far are given back before the vector is cleared, as nothing else in this method
    // holds them.
    if (!made) {
      for (phys::Shape* done : shapes) phys::release(done);
      shapes.clear();
      return false;
    }
    shapes[s] = made;
  }
  return true;
}
