// Bounds-checked reader of the GL backend's shader blob: every count, slot,
// name terminator and the source's end are checked against the bytes given.
#include "platform/gpu/GlShaderBlob.h"

#include <cctype>
#include <cstring>

namespace gpu::gl {

namespace {

// Parses a binary shader blob into a ShaderBlob in one forward pass: fixed header, block, sampler,
// input and varying tables, then the source text. readShaderBlob drives a BlobReader whose
// position moves on only after the bytes it will pass have been checked. Each table is checked
// whole against the remaining size, so the reads inside a record carry no check of their own. The
// first failed check ends the parse through fail, leaving the output partly filled.
constexpr const char* kSemantics[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL",   "PSIZE",
                                      "TEXCOORD", "TANGENT",     "BINORMAL",     "POSITIONT", "COLOR",
                                      "FOG",      "DEPTH",       "SAMPLE",       "TESSFACTOR"};

// Borrows the bytes and never copies them, so they must outlive the reader. Only has() looks at
// mPos; the read methods take absolute offsets, which is why callers add pos() themselves.
class BlobReader {
public:
  BlobReader(const u8* data, size_t size) : mpData(data), mSize(size) {}
  // Subtracting on this side avoids the overflow that mPos + bytes could have. It relies on mPos
  // never passing mSize, so call it before each skip().
  bool has(size_t bytes) const { return bytes <= mSize - mPos; }
  u8 u8At(size_t at) const { return mpData[at]; }
  u32 u32At(size_t at) const {
    // Copied bytewise because the offset need not be aligned; the value is taken in the machine's
    // own byte order.
    u32 v;
    std::memcpy(&v, mpData + at, 4);
    return v;
  }
  u16 u16At(size_t at) const {
    u16 v;
    std::memcpy(&v, mpData + at, 2);
    return v;
  }
  // A zero-terminated, non-empty name filling at most `field` bytes.
  bool name(size_t at, size_t field, std::string* out) const {
    // The search stops at the field's end, so the terminator must lie inside it: a 16-byte field
    // holds at most 15 characters.
    const void* end = std::memchr(mpData + at, 0, field);
    if (!end || end == mpData + at) return false;
    out->assign(reinterpret_cast<const char*>(mpData + at), static_cast<const u8*>(end) - (mpData + at));
    return true;
  }
  size_t pos() const { return mPos; }
  void skip(size_t bytes) { mPos += bytes; }
  const u8* at(size_t offset) const { return mpData + offset; }

private:
  const u8* mpData;
  size_t mSize;
  size_t mPos = 0;
};

// Returns false so that a check can report and leave in one statement; a null error just drops the
// text.
bool fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

}  // namespace

// Ignores case in the argument only, so the table must stay upper case. The whole name must match:
// "texcoord" passes, "TEXCOORD0" does not, since the index is a separate byte in the blob.
bool isKnownSemantic(std::string_view semantic) {
  for (const char* known : kSemantics) {
    if (semantic.size() != std::strlen(known)) continue;
    bool same = true;
    for (size_t i = 0; same && i < semantic.size(); ++i)
      same = std::toupper(static_cast<unsigned char>(semantic[i])) == known[i];
    if (same) return true;
  }
  return false;
}

// The output is reset first and is complete only when this returns true. After a failure it may
// still hold the technique name for the caller's message.
bool readShaderBlob(const void* data, size_t size, ShaderBlob* out, std::string* error) {
  *out = ShaderBlob{};
  if (!data) return fail(error, "no data");
  BlobReader r(static_cast<const u8*>(data), size);
  if (!r.has(kBlobHeaderSize)) return fail(error, "header cut short");
  // The name first, so that even a bad magic is reported with it.
  const bool named = r.name(16, kBlobNameSize, &out->mTechnique);
  if (r.u32At(0) != kBlobMagic) return fail(error, "bad magic");
  if (!named) return fail(error, "technique name");
  if (r.u16At(4) != kBlobVersion) return fail(error, "version");
  out->mStage = r.u8At(6);
  const u32 blocks = r.u8At(7), samplers = r.u8At(8), inputs = r.u8At(9), varyings = r.u8At(10);
  const u32 sourceSize = r.u32At(12);
  if (out->mStage > 2) return fail(error, "stage");
  if (blocks > kMaxBlocks) return fail(error, "block count");
  if (samplers > kMaxSamplers) return fail(error, "sampler count");
  // Only stage 0 may list inputs, and stage 1 may list no varyings; a zero count passes for each
  // stage.
  if (inputs > kMaxInputs || (inputs && out->mStage != 0)) return fail(error, "input count");
  if (varyings > kMaxVaryings || (varyings && out->mStage == 1)) return fail(error, "varying count");
  r.skip(kBlobHeaderSize);

  if (!r.has(size_t(blocks) * kBlobBlockSize)) return fail(error, "block table cut short");
  for (u32 i = 0; i < blocks; ++i, r.skip(kBlobBlockSize)) {
    BlobBlock b;
    const std::string field = "block " + std::to_string(i);
    if (!r.name(r.pos(), kBlobNameSize, &b.mName)) return fail(error, field + " name");
    b.mSlot = r.u8At(r.pos() + 32);
    b.mSize = r.u32At(r.pos() + 36);
    if (b.mSlot >= kMaxBlocks) return fail(error, field + " slot");
    // Sizes run from 16 to 65536 in steps of 16: 48 passes, 20 leaves a remainder of 4 and fails.
    if (b.mSize == 0 || b.mSize % 16 || b.mSize > 65536) return fail(error, field + " size");
    // Runs before the push, so a block is compared only with earlier ones.
    for (const BlobBlock& o : out->mBlocks)
      if (o.mSlot == b.mSlot || o.mName == b.mName) return fail(error, field + " repeats a slot or name");
    out->mBlocks.push_back(std::move(b));
  }
  if (!r.has(size_t(samplers) * kBlobSamplerSize)) return fail(error, "sampler table cut short");
  for (u32 i = 0; i < samplers; ++i, r.skip(kBlobSamplerSize)) {
    BlobSampler s;
    const std::string field = "sampler " + std::to_string(i);
    if (!r.name(r.pos(), kBlobNameSize, &s.mName)) return fail(error, field + " name");
    s.mTextureSlot = r.u8At(r.pos() + 32);
    s.mSamplerSlot = r.u8At(r.pos() + 33);
    if (s.mTextureSlot >= 16 || s.mSamplerSlot >= 16) return fail(error, field + " slot");
    out->mSamplers.push_back(std::move(s));
  }
  if (!r.has(size_t(inputs) * kBlobInputSize)) return fail(error, "input table cut short");
  for (u32 i = 0; i < inputs; ++i, r.skip(kBlobInputSize)) {
    BlobInput in;
    const std::string field = "input " + std::to_string(i);
    if (!r.name(r.pos(), kBlobSemanticSize, &in.mSemantic)) return fail(error, field + " semantic");
    if (!isKnownSemantic(in.mSemantic)) return fail(error, field + " unknown semantic " + in.mSemantic);
    // Must come before the duplicate scan, which compares exactly: "Color" and "COLOR" with the
    // same index then collide.
    for (char& c : in.mSemantic) c = char(std::toupper(static_cast<unsigned char>(c)));
    in.mIndex = r.u8At(r.pos() + 16);
    in.mLocation = r.u8At(r.pos() + 17);
    if (in.mLocation >= kMaxInputs) return fail(error, field + " location");
    for (const BlobInput& o : out->mInputs)
      if (o.mLocation == in.mLocation || (o.mSemantic == in.mSemantic && o.mIndex == in.mIndex))
        return fail(error, field + " repeats a location or semantic");
    out->mInputs.push_back(std::move(in));
  }
  if (!r.has(size_t(varyings) * kBlobVaryingSize)) return fail(error, "varying table cut short");
  for (u32 i = 0; i < varyings; ++i, r.skip(kBlobVaryingSize)) {
    std::string name;
    if (!r.name(r.pos(), kBlobNameSize, &name)) return fail(error, "varying " + std::to_string(i) + " name");
    out->mVaryings.push_back(std::move(name));
  }
  // The source ends the blob exactly: one terminating zero, none before it.
  if (sourceSize < 2 || !r.has(sourceSize) || r.pos() + sourceSize != size) return fail(error, "source size");
  const u8* source = r.at(r.pos());
  // The size check above guarantees at least two bytes, so the last index is valid and the search
  // covers at least one character.
  if (source[sourceSize - 1] != 0 || std::memchr(source, 0, sourceSize - 1))
    return fail(error, "source not terminated");
  // The terminator is left out: a source size of 5 gives 4 characters.
  out->mSource.assign(reinterpret_cast<const char*>(source), sourceSize - 1);
  return true;
}

}  // namespace gpu::gl
