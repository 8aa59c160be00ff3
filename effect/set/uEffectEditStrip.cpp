// The strip spawn sources: an element with a strip spawns on its joints,
// along its segments, on curves through them or inside its triangles. Each
// source chooses where on the strip a particle belongs at its spawn and
// keeps that choice in the particle, so that a Fixed particle asks again
// every step and follows the strip as the model posing it moves.
#include <cstring>

#include "effect/resource/rEffectStrip.h"
#include "effect/set/uEffectEdit.h"
#include "render/model/uModel.h"

using effectset::ElementWork;

namespace stripsources {

// Source flags.
enum : u8 {
  // The flags sit in mSourceBytes[2], next to the part in byte 0 and the source kind in byte 1.
  // With neither kInOrder nor kReverse an index is drawn at random.
  kInOrder = 0x1,
  kReverse = 0x2,
  kNoDirection = 0x4,
  // Joins the last joint to the first, so that n joints give n segments instead of n - 1.
  kClosed = 0x8,
  // Takes the middle of a segment (0.5) or of a triangle (three weights of a third) instead of a
  // random place.
  kCentred = 0x10,
  kRandomPart = 0x20,
  kPosed = 0x40,
};

uEffectEdit::StripChoice readChoice(const u8* record) {
  uEffectEdit::StripChoice c;
  std::memcpy(&c, record + uEffectEdit::kStripChoiceAt, sizeof c);
  return c;
}
void writeChoice(u8* record, const uEffectEdit::StripChoice& c) {
  std::memcpy(record + uEffectEdit::kStripChoiceAt, &c, sizeof c);
}

// What every strip operation is handed.
struct StripCall {
  const rEffectStrip* strip;
  uModel* model;  // with flag 0x40 only
  s32 joint;
  ZeVector3 scale{1, 1, 1};
  ZeVector3 offset{0, 0, 0};
};

}  // namespace stripsources

// The result tells whether the point is already in world space, as the strip operation reports it.
// An unknown source kind leaves the point untouched and returns false.
bool uEffectEdit::spawnPosition(ElementWork* element, u8* spawnRecord, u32 ordinal, ZeVector3* point,
                                ZeVector3* direction, bool first) {
  bool world = false;
  switch (element->mSourceBytes[1]) {
    case 0:
      world = sourceStripJoint(element, spawnRecord, ordinal, point, direction, first);
      break;
    case 1:
      world = sourceStripLine(element, spawnRecord, ordinal, point, direction, first);
      break;
    case 2:
      world = sourceStripCurve(element, spawnRecord, ordinal, point, direction, first);
      break;
    case 3:
      world = sourceStripSpline(element, spawnRecord, ordinal, point, direction, first);
      break;
    case 4:
      world = sourceStripTriangle(element, spawnRecord, ordinal, point, direction, first);
      break;
    default:
      break;
  }
  if ((element->mSourceBytes[2] & stripsources::kNoDirection) ||
      (element->mMode & ElementWork::kModeModelFrame))
    *direction = ZeVector3(0, 0, 0);
  return world;
}

namespace stripsources {

StripCall stripCall(uEffectEdit& unit, const ElementWork& e) {
  StripCall c;
  c.strip = e.mpLinks ? e.mpLinks->mpStrip : nullptr;
  c.model = (e.mSourceBytes[2] & kPosed) ? dynamic_cast<uModel*>(unit.getModel()) : nullptr;
  c.joint = unit.mJntNo;
  return c;
}

// The part of the joint and triangle sources: random with flag 0x20, else
// the source part.
u32 pickPart(uEffectEdit& unit, const ElementWork& e, const rEffectStrip& strip) {
  if ((e.mSourceBytes[2] & kRandomPart) && strip.mPartsNum) return unit.randomWord() % strip.mPartsNum;
  return e.mSourceBytes[0];
}

// ordinal mod n in order, n - 1 - that in reverse, else a draw mod n.
u32 pickIndex(uEffectEdit& unit, u8 flags, u32 ordinal, u32 n) {
  // n must not be 0, which the callers check first. With n = 4, ordinal 5 gives 1 in order and 2
  // in reverse; kInOrder wins when both flags are set.
  if (flags & kInOrder) return ordinal % n;
  if (flags & kReverse) return n - 1 - ordinal % n;
  return unit.randomWord() % n;
}

}  // namespace stripsources

bool uEffectEdit::sourceStripJoint(ElementWork* e, u8* record, u32 ordinal, ZeVector3* point,
                                   ZeVector3* direction, bool first) {
  const stripsources::StripCall call = stripsources::stripCall(*this, *e);
  *point = *direction = ZeVector3(0, 0, 0);
  if (!call.strip) return false;
  StripChoice c = stripsources::readChoice(record);
  // The part and the joint are chosen at the spawn and stored. Later calls reuse them and draw
  // nothing, so the particle keeps its joint while the pose changes.
  if (first) {
    c.mPart = stripsources::pickPart(*this, *e, *call.strip);
    const u32 n = call.strip->getPointNum(c.mPart);
    // A part without joints gives no point.
    if (n == 0) return false;
    c.mIndex = stripsources::pickIndex(*this, e->mSourceBytes[2], ordinal, n);
    c.mFraction = c.mWeight = 0;
    stripsources::writeChoice(record, c);
  }
  return call.strip->getPoint(c.mPart, c.mIndex, call.scale, call.offset, call.model, call.joint, point,
                              direction);
}

void uEffectEdit::pickStripSegment(const ElementWork& e, u32 ordinal, StripChoice* out) {
  const rEffectStrip* strip = e.mpLinks ? e.mpLinks->mpStrip : nullptr;
  const u8 flags = e.mSourceBytes[2];
  const bool open = !(flags & stripsources::kClosed);
  *out = StripChoice{e.mSourceBytes[0], 0, 0.0f, 0.0f};
  if (!strip) return;
  // A spacing of 0 picks a segment by ordinal or by draw, then a place inside it. Any other value
  // lays that many evenly spaced items over the strip, and the ordinal or a draw picks one of
  // them.
  const u32 spacing = e.mEmitWord;
  if (spacing == 0) {
    if ((flags & (stripsources::kInOrder | stripsources::kReverse | stripsources::kNoDirection |
                  stripsources::kClosed | stripsources::kCentred)) &&
        strip->mPartsNum)
      out->mPart = randomWord() % strip->mPartsNum;
    const u32 n = strip->getPointNum(out->mPart);
    // Testing n first keeps n - 1 from wrapping round to a huge unsigned count for an empty part.
    const u32 segments = open ? (n ? n - 1 : 0) : n;
    if (segments == 0) return;
    out->mIndex = stripsources::pickIndex(*this, flags, ordinal, segments);
    out->mFraction = (flags & stripsources::kCentred) ? 0.5f : randomUnit();
    return;
  }
  const u32 n = strip->getPointNum(e.mSourceBytes[0]);
  const u32 k = stripsources::pickIndex(*this, flags, ordinal, spacing);
  auto split = [out](f32 m) {
    out->mIndex = u32(m);
    out->mFraction = m - f32(out->mIndex);
  };
  if (flags & stripsources::kRandomPart) {
    // The whole part of m picks the strip part and the remainder the place along it: with 2 parts,
    // a spacing of 4 and k = 3, m is 1.5, which gives part 1 and a remainder of 0.5.
    const f32 m = f32(k) * f32(strip->mPartsNum) / f32(spacing);
    out->mPart = u32(m);
    split((m - f32(out->mPart)) * f32(open ? (n ? n - 1 : 0) : n));
  } else if (open) {
    // Also catches a spacing of 1, for which the other branch would divide by spacing - 1 = 0.
    if (k + 1 >= spacing) {
      // The last item sits on the last joint.
      out->mIndex = n ? n - 1 : 0;
      out->mFraction = 0;
    } else {
      // Dividing by spacing - 1 puts items on both ends: 5 joints and a spacing of 9 give item 3
      // the place 3 * 4 / 8 = 1.5, halfway along segment 1.
      split(f32(k) * f32(n ? n - 1 : 0) / f32(spacing - 1));
    }
  } else {
    // On a loop the item after the last would fall on the first, so the division is by spacing
    // itself: 4 joints and 8 items put item 7 at 3.5, halfway between joints 3 and 0.
    split(f32(k) * f32(n) / f32(spacing));
  }
}

namespace stripsources {

// The line, curve and spline sources' choice: made at the first call,
// read back at the later ones.
void segmentChoice(uEffectEdit& unit, ElementWork* e, u8* record, u32 ordinal, bool first,
                   uEffectEdit::StripChoice* c) {
  if (first) {
    unit.pickStripSegment(*e, ordinal, c);
    writeChoice(record, *c);
  } else {
    *c = readChoice(record);
  }
}

// A part with no segment gives no point: no joints, or an open part of
// fewer than two.
bool hasSegment(const ElementWork& e, u32 n) { return n >= ((e.mSourceBytes[2] & kClosed) ? 1u : 2u); }

}  // namespace stripsources

bool uEffectEdit::sourceStripLine(ElementWork* e, u8* record, u32 ordinal, ZeVector3* point,
                                  ZeVector3* direction, bool first) {
  const stripsources::StripCall call = stripsources::stripCall(*this, *e);
  *point = *direction = ZeVector3(0, 0, 0);
  if (!call.strip) return false;
  StripChoice c;
  stripsources::segmentChoice(*this, e, record, ordinal, first, &c);
  const u32 n = call.strip->getPointNum(c.mPart);
  if (!stripsources::hasSegment(*e, n)) return false;
  // The modulo wraps the closing segment of a loop: with 4 joints, index 3 joins joints 3 and 0.
  const u32 joints[2] = {c.mIndex % n, (c.mIndex + 1) % n};
  return call.strip->lerp(c.mPart, joints, c.mFraction, call.scale, call.offset, call.model, call.joint,
                          point, direction);
}

bool uEffectEdit::sourceStripCurve(ElementWork* e, u8* record, u32 ordinal, ZeVector3* point,
                                   ZeVector3* direction, bool first) {
  const stripsources::StripCall call = stripsources::stripCall(*this, *e);
  *point = *direction = ZeVector3(0, 0, 0);
  if (!call.strip) return false;
  StripChoice c;
  stripsources::segmentChoice(*this, e, record, ordinal, first, &c);
  const u32 n = call.strip->getPointNum(c.mPart);
  if (!stripsources::hasSegment(*e, n)) return false;
  const bool closed = e->mSourceBytes[2] & stripsources::kClosed;
  const u32 i = c.mIndex % n;
  // A curve segment also needs the joint after its end. An open part of 5 joints has curves for
  // segments 0 to 2 only, while a closed one wraps, so its segment 4 uses joints 4, 0 and 1.
  if (closed || i + 2 < n) {
    const u32 joints[3] = {i, (i + 1) % n, (i + 2) % n};
    return call.strip->hermite(c.mPart, joints, c.mFraction, call.scale, call.offset, call.model, call.joint,
                               point, direction);
  }
  // The last segment of an open strip is a straight line.
  const u32 joints[2] = {i, (i + 1) % n};
  return call.strip->lerp(c.mPart, joints, c.mFraction, call.scale, call.offset, call.model, call.joint,
                          point, direction);
}

// Finds the four joints round segment s and which of their three spans it is, so that
// joints[stretch] is s. The caller makes sure that n is at least 4.
void uEffectEdit::splineJoints(u32 s, u32 n, bool closed, u32 joints[4], u32* stretch) {
  if (closed) {
    *stretch = 1;
    if (s == 0) {
      joints[0] = n - 1, joints[1] = 0, joints[2] = 1 % n, joints[3] = 2 % n;
    } else {
      joints[0] = s - 1, joints[1] = s, joints[2] = (s + 1) % n, joints[3] = (s + 2) % n;
    }
    return;
  }
  *stretch = s == 0 ? 0 : s + 2 == n ? 2 : 1;
  // At either end of an open strip a neighbour is missing, so the window of four stays inside and
  // stretch changes instead. With n = 6, s = 0 takes joints 0 to 3 with stretch 0, s = 2 takes 1
  // to 4 with stretch 1, and s = 4 takes 2 to 5 with stretch 2.
  const u32 a = s - *stretch;
  for (u32 k = 0; k < 4; ++k) joints[k] = a + k;
}

bool uEffectEdit::sourceStripSpline(ElementWork* e, u8* record, u32 ordinal, ZeVector3* point,
                                    ZeVector3* direction, bool first) {
  const stripsources::StripCall call = stripsources::stripCall(*this, *e);
  *point = *direction = ZeVector3(0, 0, 0);
  if (!call.strip) return false;
  StripChoice c;
  stripsources::segmentChoice(*this, e, record, ordinal, first, &c);
  const u32 n = call.strip->getPointNum(c.mPart);
  if (n < 4) {
    // A spline needs four joints; fewer take the line's form.
    if (!stripsources::hasSegment(*e, n)) return false;
    const u32 joints[2] = {c.mIndex % n, (c.mIndex + 1) % n};
    return call.strip->lerp(c.mPart, joints, c.mFraction, call.scale, call.offset, call.model, call.joint,
                            point, direction);
  }
  u32 joints[4], stretch = 0;
  splineJoints(c.mIndex % n, n, e->mSourceBytes[2] & stripsources::kClosed, joints, &stretch);
  return call.strip->cubic(c.mPart, joints, stretch, c.mFraction, call.scale, call.offset, call.model,
                           call.joint, point, direction);
}

bool uEffectEdit::sourceStripTriangle(ElementWork* e, u8* record, u32 ordinal, ZeVector3* point,
                                      ZeVector3* direction, bool first) {
  const stripsources::StripCall call = stripsources::stripCall(*this, *e);
  *point = *direction = ZeVector3(0, 0, 0);
  if (!call.strip) return false;
  StripChoice c = stripsources::readChoice(record);
  if (first) {
    c.mPart = stripsources::pickPart(*this, *e, *call.strip);
    // A random part without triangles falls back on the source part.
    if (call.strip->getTriangleNum(c.mPart) == 0) c.mPart = e->mSourceBytes[0];
    const u32 t = call.strip->getTriangleNum(c.mPart);
    if (t == 0) return false;
    // In order runs from the last triangle to the first here: with 4 triangles, ordinals 0, 1 and
    // 4 give 3, 2 and 3.
    c.mIndex = (e->mSourceBytes[2] & stripsources::kInOrder) ? t - 1 - ordinal % t : randomWord() % t;
    if (e->mSourceBytes[2] & stripsources::kCentred) {
      c.mFraction = c.mWeight = 0.33333334f;
    } else {
      const f32 u = randomUnit();
      // Scaling the second draw by what the first left over keeps the weights at a sum of 1 with
      // none negative: u = 0.6 and a draw of 0.5 give v = 0.2, which leaves 0.2 for the third
      // corner.
      const f32 v = (1.0f - u) * randomUnit();
      c.mFraction = u, c.mWeight = v;
    }
    stripsources::writeChoice(record, c);
  }
  const bool centred = e->mSourceBytes[2] & stripsources::kCentred;
  // Only two weights are stored; the third follows from them at each call.
  const f32 weights[3] = {c.mFraction, c.mWeight, centred ? 0.33333334f : 1.0f - c.mFraction - c.mWeight};
  return call.strip->triangle(c.mPart, c.mIndex, weights, call.scale, call.offset, call.model, call.joint,
                              point, direction);
}
