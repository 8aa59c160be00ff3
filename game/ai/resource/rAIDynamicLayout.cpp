// Dynamic layout resources: the entry table, the "dpth" file and its XML form.
#include "game/ai/resource/rAIDynamicLayout.h"

#include <cstring>
#include <algorithm>

#include "core/ZeError.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/resource/cAIFileCursor.h"

// Keeps the entries in a vector and their number in mNumberOfPath; the two must change together,
// because name lookups loop on the number while index checks use the vector's size. Loading parses
// into a separate table and swaps it in after the last entry has passed, so a refused file leaves
// the old table alone. Saving checks the names before it builds any bytes.
ZE_DTI_DEFINE(rAIDynamicLayout, cResource, 0, 0)
ZE_DTI_DEFINE(rAIDynamicLayout::ObjPath, ZeObject, 0, 0)

namespace {
// An entry's smallest record: the box, the name length and the name's zero.
constexpr u32 kLayoutBoxBytes = 80;
// 80 + 4 + 1 = 85 bytes, so a count of 10 is refused unless at least 850 bytes are left, before
// any table is allocated.
constexpr u32 kLayoutEntryMinBytes = kLayoutBoxBytes + 4 + 1;

// The same length, then the same bytes with ASCII letters folded.
bool isLayoutNamed(const ZeString& own, const char* name) {
  // A null name is compared as an empty one, so it finds the first entry that has no name.
  const u32 length = name ? u32(std::strlen(name)) : 0;
  if (own.getLength() != length) return false;
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (u32 i = 0; i < length; ++i)
    if (fold(own.getText()[i]) != fold(name[i])) return false;
  return true;
}
}  // namespace

ZeOBB rAIDynamicLayout::getDefaultOBB() { return ZeOBB(ZeVector3(1, 1, 1), ZeMatrix::identity()); }

rAIDynamicLayout::ObjPath::ObjPath() : mOBB(getDefaultOBB()) {}

void rAIDynamicLayout::ObjPath::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addMember(this, "mOBB", ZeProperty::kObb, &mOBB);
}

void rAIDynamicLayout::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addAccessor<&rAIDynamicLayout::getPathCount>(this, "mNumberOfPath", ZeProperty::kU32);
  if (ZeProperty* p = list->addArrayAccessor<&rAIDynamicLayout::getPathAt, &rAIDynamicLayout::setPathAt,
                                             &rAIDynamicLayout::getPathCount, &rAIDynamicLayout::resizePath>(
          this, "mpObjPath", ZeProperty::kClass))
    p->mpClass = &ObjPath::DTI;
}

void rAIDynamicLayout::resizePath(u32 n) {
  // The swap throws the old entries away, so the new ones start as defaults; a plain resize would
  // keep old names and boxes. Past kMaxPath the table stays empty and the count becomes 0.
  std::vector<ObjPath>().swap(mpObjPath);
  if (n <= kMaxPath) mpObjPath.resize(n);
  mNumberOfPath = u32(mpObjPath.size());
}

void rAIDynamicLayout::setPathAt(ZeObject* object, u32 n) {
  // Entries live in the vector by value, so the object's name and box are copied and the object
  // itself is not taken over.
  if (!object || n >= mpObjPath.size() || !object->isKindOf(&ObjPath::DTI) || object == &mpObjPath[n]) return;
  const ObjPath& from = *static_cast<ObjPath*>(object);
  mpObjPath[n].mName = from.mName;
  mpObjPath[n].mOBB = from.mOBB;
}

bool rAIDynamicLayout::findPath(const char* name, u32* outIndex) const {
  for (u32 i = 0; i < mNumberOfPath; ++i) {
    if (!isLayoutNamed(mpObjPath[i].mName, name)) continue;
    if (outIndex) *outIndex = i;
    return true;
  }
  return false;
}

ZeOBB rAIDynamicLayout::getOBB(u32 index) const {
  return index < mpObjPath.size() ? mpObjPath[index].mOBB : getDefaultOBB();
}

ZeOBB rAIDynamicLayout::getOBBByName(const char* name) const {
  u32 index = 0;
  return findPath(name, &index) ? getOBB(index) : getDefaultOBB();
}

void rAIDynamicLayout::setPath(u32 index, const char* name, const ZeOBB& box) {
  if (index >= mpObjPath.size()) return;
  mpObjPath[index].mName.assign(name ? name : "");
  mpObjPath[index].mOBB = box;
}

bool rAIDynamicLayout::load(ZeStream* stream) { return loadBinary(stream); }

bool rAIDynamicLayout::save(ZeStream* stream) { return saveBinary(stream); }

bool rAIDynamicLayout::loadBinary(ZeStream* stream) {
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  cAIFileCursor in(image);
  u32 magic = 0, version = 0, count = 0;
  if (!in.readU32(magic, "magic") || !in.readU32(version, "version")) return false;
  if (magic != kMagic) return in.fail("magic", magic);
  if (version != kVersion) return in.fail("version", version);
  if (!in.readCount(count, kLayoutEntryMinBytes, "entry count")) return false;
  std::vector<ObjPath> table(count);
  for (ObjPath& entry : table) {
    // Nineteen floats make 76 bytes: sixteen for the four matrix rows, then three half extents.
    // The 4 bytes of padding skipped below complete the 80.
    f32 word[19];
    for (f32& w : word)
      if (!in.readF32(w, "box")) return false;
    for (u32 r = 0; r < 4; ++r)
      entry.mOBB.m.m[r] = ZeVector4(word[4 * r], word[4 * r + 1], word[4 * r + 2], word[4 * r + 3]);
    entry.mOBB.h = ZeVector3(word[16], word[17], word[18]);
    u32 length = 0;
    if (!in.skip(4, "box padding") || !in.readU32(length, "name length")) return false;
    if (length > kNameMax) return in.fail("name length", length);
    // The name runs to its zero byte, which must come within the longest name.
    const u32 window = std::min(in.getLeft(), kNameMax + 1);
    const void* zero = std::memchr(in.here(), 0, window);
    if (!zero) return in.fail("name (no end within 255 characters)");
    const u32 text = u32(static_cast<const u8*>(zero) - in.here());
    char name[kNameMax + 1];
    // The shorter of the stored length and the text wins: with "crate" in the file, length 3 keeps
    // "cra" and length 9 keeps all five letters. The cursor moves past the text and its zero
    // either way, here 6 bytes.
    const u32 kept = std::min(text, length);
    std::memcpy(name, in.here(), kept);
    name[kept] = '\0';
    entry.mName.assign(name);
    in.skip(text + 1, "name");
  }
  mpObjPath.swap(table);
  mNumberOfPath = count;
  return true;
}

bool rAIDynamicLayout::saveBinary(ZeStream* stream) {
  // The loader ends a name at its first zero byte, so a name with one inside would come back cut
  // short and the next entry would be read from the wrong place.
  for (u32 i = 0; i < mNumberOfPath; ++i)
    if (const ZeString& name = mpObjPath[i].mName;
        name.getLength() > kNameMax || std::strlen(name.getText()) != name.getLength()) {
      ZeMessageSink::report(ZeMessageSink::kOutputError,
                            "%s: entry %u's name is longer than %u or holds a zero byte; not written\n", getPath(), i,
                            kNameMax);
      return false;
    }
  cAIFileBytes out;
  out.u32v(kMagic), out.u32v(kVersion), out.u32v(mNumberOfPath);
  for (const ObjPath& entry : mpObjPath) {
    for (const ZeVector4& row : entry.mOBB.m.m) out.f32v(row.x), out.f32v(row.y), out.f32v(row.z), out.f32v(row.w);
    out.vector3(entry.mOBB.h);
    out.u32v(0);  // new files carry zeros in the padding
    out.u32v(entry.mName.getLength());
    out.bytes(entry.mName.getText(), entry.mName.getLength() + 1);
  }
  return out.writeTo(stream, getPath());
}

