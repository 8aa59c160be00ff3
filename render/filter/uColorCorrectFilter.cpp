// Colour-correction filter unit: the corrector matrices, their fold, the
// lookup-table bake and the in-place pass.
#include "render/filter/uColorCorrectFilter.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Folds a list of colour correctors into one matrix and applies it to the frame in place, with
// optional gamma and tone curves. Every move refolds the matrix, and draw uses the stored result,
// so corrector edits wait for the next move while gamma and curve edits act at once. At draw time
// getMode picks the cheapest shader variation that covers the settings, or none at all. When the
// table is wanted, the three curves are first baked into a one-row texture that the in-place pass
// then reads. Colours are row vectors: matrix rows are input channels, columns are output
// channels, and row 3 holds the offsets.
ZE_DTI_DEFINE(uColorCorrectFilter, uFilter, 0, 0)
ZE_DTI_DEFINE(uColorCorrectFilter::Corrector, ZeObject, 0, 0)

namespace {

// Luma-chroma and back, as stored (their product is identity only to about
// 0.0005 per element).
const ZeMatrix kCcLumaY{{{0.29891f, -0.16874f, 0.5f, 0.0f},
                       {0.58661f, -0.33126f, -0.41869f, 0.0f},
                       {0.11448f, 0.5f, -0.08131f, 0.0f},
                       {0.0f, 0.0f, 0.0f, 1.0f}}};
const ZeMatrix kCcLumaYInverse{{{1.0f, 1.0f, 1.0f, 0.0f},
                              {0.0f, -0.34414f, 1.772f, 0.0f},
                              {1.402f, -0.71414f, 0.0f, 0.0f},
                              {0.0f, 0.0f, 0.0f, 1.0f}}};
constexpr f32 kCcLumaWeight[3] = {0.29891f, 0.58661f, 0.11448f};
constexpr f32 kCcSepiaTint[3] = {0.9411765f, 0.78431374f, 0.5686275f};  // 240, 200, 145 / 255
constexpr f32 kCcSepiaRed = 0.15686275f, kCcSepiaBlue = 0.078431375f;     // 40, 20 / 255
constexpr f32 kCcThird = 0.33333f;
constexpr u32 kCcGroupAttr = 6, kCcChannelGroupAttr = 2, kCcToneMapRefAttr = 3, kCcAccessorAttr = 0x02;

// Shared by all filters of this class, and atomic so that folds on several threads still give one
// message.
std::atomic<bool> sCcEqualLevelsTold{false};

// The luma becomes a x luma + b, the chroma untouched.
ZeMatrix ccLumaForm(f32 a, f32 b) {
  // Column 0 of kCcLumaY yields the luma, columns 1 and 2 the chroma, so only element [0][0] and
  // the offset under it change. Because the two stored matrices are not exact inverses, even a =
  // 1, b = 0 gives a matrix that ccIsIdentity rejects.
  ZeMatrix s = ZeMatrix::identity();
  s.m[0][0] = a;
  s.m[3][0] = b;
  return kCcLumaY * s * kCcLumaYInverse;
}

// Brightness: 0 black, 0.5 unchanged, 1 white (0.5 itself takes the scale).
void ccBrightness(f32 f, f32& scale, f32& offset) {
  // 0.25 halves the colour. 0.75 gives scale 0.5 and offset 0.5, so black rises to 0.5 while white
  // stays at 1. Both branches meet at scale 1, offset 0.
  if (f <= 0.5f) {
    scale = 2.0f * f;
    offset = 0.0f;
  } else {
    offset = 2.0f * (f - 0.5f);
    scale = 1.0f - offset;
  }
}

// Equal low and high input levels would divide by zero: that corrector
// does nothing, said once.
bool ccEqualLevels(f32 low, f32 high) {
  // Only an exact zero difference is caught; levels that are merely close give a very large scale.
  if (high - low != 0.0f) return false;
  // exchange returns the old value, so just the first caller reports.
  if (!sCcEqualLevelsTold.exchange(true))
    ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                          "uColorCorrectFilter: input levels with equal low and high ignored\n");
  return true;
}

// The type-5 saturation towards the luma weights.
void ccSaturation(ZeMatrix& m, f32 s, const f32 tint[3]) {
  // s = 1 leaves the colour alone, s = 0 gives luma times tint, and s above 1 pushes away from
  // grey. The luma weights add up to 1, so with a tint of ones every grey stays as it is.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] = (i == j ? s : 0.0f) + (1.0f - s) * kCcLumaWeight[i] * tint[j];
}

// Exact comparison: a matrix off by one rounding step still counts as a change and costs a pass.
bool ccIsIdentity(const ZeMatrix& m) {
  const ZeMatrix id = ZeMatrix::identity();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.m[r][c] != id.m[r][c]) return false;
  return true;
}

bool ccCurveChanged(const ZeHermiteCurve& c) {
  const ZeHermiteCurve id = ZeHermiteCurve::identity();
  // A comparison of bytes, not of values, so -0 in place of 0 counts as a changed curve.
  return std::memcmp(&c, &id, sizeof c) != 0;
}

}  // namespace

// ---- Corrector

void uColorCorrectFilter::Corrector::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  ZeObject::registerProperties(list);
  list->addMember(this, "mEnable", P::kBool, &mEnable);
  list->addMember(this, "mType", P::kU32, &mType);
  list->addMember(this, "mFactor", P::kVector3, &mFactor);
  list->addMember(this, "mFactor2", P::kVector3, &mFactor2);
}

ZeMatrix* uColorCorrectFilter::Corrector::getMatrix(ZeMatrix* out) const {
  ZeMatrix& m = *out;
  // Each case writes only the elements it changes and relies on the identity for the rest. Type 0
  // and unknown types fall through with it untouched.
  m = ZeMatrix::identity();
  const ZeVector3& f = mFactor;
  const ZeVector3& g = mFactor2;
  constexpr f32 kOnes[3] = {1.0f, 1.0f, 1.0f};
  switch (mType) {
    case 1: {  // hue rotation about the grey axis
      // 0 to 1 maps to minus to plus half a turn, with 0.5 meaning no turn. The half angle makes a
      // quaternion whose axis has equal parts x, y and z, so greys do not move. At f.x = 5/6 the
      // turn is 120 degrees, x and q are both 0.5, and red becomes green.
      const f32 half = (f.x * 6.2831855f - 3.1415927f) * 0.5f;
      const f32 x = f32(std::sin(f64(half))) / std::sqrt(3.0f), q = f32(std::cos(f64(half)));
      const f32 y = x, z = x;
      m.m[0] = ZeVector4(1 - 2 * (y * y + z * z), 2 * (x * y + q * z), 2 * (x * z - q * y), 0);
      m.m[1] = ZeVector4(2 * (x * y - q * z), 1 - 2 * (x * x + z * z), 2 * (y * z + q * x), 0);
      m.m[2] = ZeVector4(2 * (x * z + q * y), 2 * (y * z - q * x), 1 - 2 * (x * x + y * y), 0);
      break;
    }
    case 2:
      // Contrast per channel about middle grey: f = 1 gives scale 2 and offset -0.5, which keeps
      // 0.5 at 0.5. A factor of 0.5 changes nothing.
      for (int i = 0; i < 3; ++i) {
        m.m[i][i] = 2.0f * f[i];
        m.m[3][i] = 0.5f - f[i];
      }
      break;
    // The same contrast as type 2, on the luma only.
    case 3: m = ccLumaForm(2.0f * f.x, 0.5f - f.x); break;
    case 4:
      // Saturation towards the plain average, with a separate factor for each input channel. At
      // 0.5 the row is that of the identity; at 0 the channel is spread evenly over all three
      // outputs.
      for (int i = 0; i < 3; ++i) {
        const f32 s = 2.0f * f[i];
        for (int j = 0; j < 3; ++j) m.m[i][j] = (i == j ? s : 0.0f) + (1.0f - s) * kCcThird;
      }
      break;
    case 5: ccSaturation(m, 2.0f * f.x, kOnes); break;
    case 6:
      // The helper writes straight into the diagonal and the offset row.
      for (int i = 0; i < 3; ++i) ccBrightness(f[i], m.m[i][i], m.m[3][i]);
      break;
    case 7: {
      f32 a, b;
      ccBrightness(f.x, a, b);
      m = ccLumaForm(a, b);
      break;
    }
    case 8:
      // A plain gain, so here the neutral factor is 1 and not 0.5.
      for (int i = 0; i < 3; ++i) m.m[i][i] = f[i];
      break;
    case 9: m = ccLumaForm(f.x, 0.0f); break;
    case 10:
      for (int i = 0; i < 3; ++i) {
        // Earlier channels may already be written when a later one has equal levels, so the whole
        // matrix is put back to the identity.
        if (ccEqualLevels(f[i], g[i])) {
          m = ZeMatrix::identity();
          return out;
        }
        // Input levels: f goes to 0 and g to 1. With 0.1 and 0.6 the scale is 2 and the offset
        // -0.2.
        m.m[i][i] = 1.0f / (g[i] - f[i]);
        m.m[3][i] = -f[i] / (g[i] - f[i]);
      }
      break;
    case 11:
      if (!ccEqualLevels(f.x, g.x)) m = ccLumaForm(1.0f / (g.x - f.x), -f.x / (g.x - f.x));
      break;
    case 12:
      // Output levels, the reverse of type 10: 0 goes to f and 1 to g.
      for (int i = 0; i < 3; ++i) {
        m.m[i][i] = g[i] - f[i];
        m.m[3][i] = f[i];
      }
      break;
    case 13: m = ccLumaForm(g.x - f.x, f.x); break;
    case 14: ccSaturation(m, 2.0f * f.x, kCcSepiaTint); break;
    case 15: {
      // The shift towards sepia grows as saturation falls: at f.x = 0 grey gains the full red and
      // loses the full blue, at 0.5 nothing is added, and above that d is negative and the shift
      // changes sign.
      const f32 s = 2.0f * f.x, d = 1.0f - s;
      ccSaturation(m, s, kOnes);
      m.m[3] = ZeVector4(d * kCcSepiaRed, 0.0f, -d * kCcSepiaBlue, 1.0f);
      break;
    }
    case 16:
      // The negative, 1 - c in each channel; type 17 does this to the luma and keeps the chroma.
      for (int i = 0; i < 3; ++i) {
        m.m[i][i] = -1.0f;
        m.m[3][i] = 1.0f;
      }
      break;
    case 17: m = ccLumaForm(-1.0f, 1.0f); break;
    case 18: {
      // A sum that is not positive scales the weights instead of dividing.
      f32 k = f.x + f.y + f.z;
      if (k > 0.0f) k = 1.0f / k;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] = f[i] * k;
      break;
    }
    case 19:
    case 20:
    case 21:
      // Replaces one output column: 19 is red, 20 green, 21 blue. Type 20 with factors (1, 0, 0)
      // makes green a copy of the incoming red and leaves the other two outputs alone.
      for (int i = 0; i < 3; ++i) m.m[i][mType - 19] = f[i];
      break;
    case 22:
      for (int i = 0; i < 3; ++i) {
        const f32 s = 2.0f * f[i];
        for (int j = 0; j < 3; ++j) m.m[i][j] = (1.0f - s) * kCcLumaWeight[i];
        // The diagonal is the saturation term plus 1 - 2g, which vanishes at g = 0.5. With f also
        // at 0.5 the row is that of the identity. The floor at 0 keeps a channel from subtracting
        // from itself.
        const f32 d = (1.0f - 2.0f * g[i]) + s + (1.0f - s) * kCcLumaWeight[i];
        m.m[i][i] = d < 0.0f ? 0.0f : d;
      }
      break;
    default: break;
  }
  return out;
}

ZeMatrix uColorCorrectFilter::foldCorrectors(const Corrector* correctors, u32 count) {
  ZeMatrix m = ZeMatrix::identity();
  for (u32 i = 0; i < count; ++i) {
    const Corrector& c = correctors[i];
    // Skipped entries leave the product untouched, so a list with nothing enabled folds to the
    // exact identity that getMode looks for.
    if (!c.mEnable || c.mType == 0) continue;
    ZeMatrix q;
    // Multiplying on the right applies correctors in list order, which matters: a gain of 2
    // followed by a negative gives 1 - 2c, the other way round 2 - 2c.
    c.getMatrix(&q);
    // m = m x q in place, row by row (the sums in ZeMatrix's own order):
    // the product stays in registers rather than a temporary.
    for (int r = 0; r < 4; ++r) {
      // The old row is copied out first because the loop below overwrites it while still needing
      // all four values.
      const f32 a = m.m[r][0], b = m.m[r][1], d = m.m[r][2], e = m.m[r][3];
      for (int j = 0; j < 4; ++j) m.m[r][j] = a * q.m[0][j] + b * q.m[1][j] + d * q.m[2][j] + e * q.m[3][j];
    }
  }
  return m;
}

// ---- Filter

uColorCorrectFilter::uColorCorrectFilter() {
  mPass = kDefaultPass;
  mPriority = kDefaultPriority;
  // The filter owns this texture and lets it go in its destructor. Whether the device really made
  // it is asked later, through hasTable.
  mpToneMap = new cTrans::Texture(kTableWidth, 1, 1, kTableFormat, kTableFlags, 0, kTableClear);
}

uColorCorrectFilter::~uColorCorrectFilter() {
  if (mpToneMap) mpToneMap->release();
  mpToneMap = nullptr;
}

void uColorCorrectFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "LinearCorrector", kCcGroupAttr);
  list->addArray(this, "mCorrector", P::kClass, mCorrector);
  list->addMarker(this, P::kGroup, "ToneCurve", kCcGroupAttr);
  // One property over three curves: reading it gives the red curve alone, writing it overwrites
  // all three. Listed ahead of the channel curves, so that properties applied in this order let a
  // channel's own curve win.
  list->addAccessor<&uColorCorrectFilter::getToneCurveRGB, &uColorCorrectFilter::setToneCurveRGB>(
      this, "ToneCurveRGB", P::kHermiteCurve, kCcAccessorAttr);
  list->addMember(this, "mGamma", P::kVector3, &mGamma);
  list->addMember(this, "mpToneMap", P::kClassRef, &mpToneMap, kCcToneMapRefAttr);
  list->addMarker(this, P::kGroup, "ChannelToneCurve", kCcChannelGroupAttr);
  list->addMember(this, "mToneCurveR", P::kHermiteCurve, &mToneCurveR);
  list->addMember(this, "mToneCurveG", P::kHermiteCurve, &mToneCurveG);
  list->addMember(this, "mToneCurveB", P::kHermiteCurve, &mToneCurveB);
}

const ZeHermiteCurve* uColorCorrectFilter::getToneCurveRGB(ZeHermiteCurve* out) {
  *out = mToneCurveR;
  return out;
}

void uColorCorrectFilter::setToneCurveRGB(const ZeHermiteCurve* curve) {
  if (!curve) return;
  mToneCurveR = mToneCurveG = mToneCurveB = *curve;
}

void uColorCorrectFilter::move() { mConversion = foldCorrectors(mCorrector, kCorrectorNum); }

// A table whose texture the device refused counts as none.
bool uColorCorrectFilter::hasTable() const { return mpToneMap && mpToneMap->mpTexture[0]; }

u32 uColorCorrectFilter::getMode() const {
  // mConversion is the matrix of the last move, not of the correctors as they stand now.
  u32 mode = ccIsIdentity(mConversion) ? kModeNone : kModeMatrix;
  const bool curves = ccCurveChanged(mToneCurveR) || ccCurveChanged(mToneCurveG) || ccCurveChanged(mToneCurveB);
  if (curves || mbForceToneCurve) mode |= kModeTable;
  const bool gamma = mGamma.x != 1.0f || mGamma.y != 1.0f || mGamma.z != 1.0f;
  // Without a table the curves are dropped: the gamma or the matrix alone.
  if (mode == kModeTable && !hasTable()) mode = kModeMatrix;
  // Gamma needs its own mode only when no table is in use; otherwise drawTable hands it to the
  // bake.
  if ((mode == kModeNone || mode == kModeMatrix) && gamma) mode = kModeGamma;
  return mode;
}

void uColorCorrectFilter::drawTable(cTrans* context) const {
  cTrans::PassState* s = context->getState();
  // Moves the following draws to the table's own pass and order in the sort key.
  s->mKey = cTrans::withPhase(s->mKey, kTablePass, kTableOrder);
  addMarker(context, false, "ColorTable");
  context->setRenderTarget(mpToneMap, nullptr, 0, 0, 0, -1, -1);
  context->clear(4, kTableClear, 1.0f, 0);
  const s32 rect[4] = {0, 0, s32(kTableWidth), 1};
  context->setViewport(rect, 0.0f, 1.0f);
  selectVariation(context, tQdFilterColorCorrect2, 0);
  const f32 inverse[4] = {1.0f / mGamma.x, 1.0f / mGamma.y, 1.0f / mGamma.z, 1.0f};
  context->setVectorIfChanged(gQdInGamma, inverse);
  const ZeHermiteCurve* curve[3] = {&mToneCurveR, &mToneCurveG, &mToneCurveB};
  // A line across the whole one-row target, with u running from 0 at the left to 1 at the right,
  // so each texel is given its own input level.
  const ScreenVertex line[2] = {{-1, 0, 0, kWhite, 0, 0, 0, 0}, {1, 0, 0, kWhite, 1, 0, 0, 0}};
  for (u32 c = 0; c < 3; ++c) {
    ZeVector4 knot[ZeHermiteCurve::kKeyNum];
    for (u32 k = 0; k < ZeHermiteCurve::kKeyNum; ++k)
      knot[k] = ZeVector4(curve[c]->mValue[k], curve[c]->mValue[ZeHermiteCurve::kKeyNum + k], 0.0f, 0.0f);
    context->setArray(gQdHermiteParam, knot, ZeHermiteCurve::kKeyNum);
    // Bits 22 to 24 are the red, green and blue write bits. Each round opens one of them, so the
    // three curves share a texture without overwriting each other.
    drawVertices(context, line, 2, kLineTopology, kTableRasterWord | ((1u << c) << 22), kTableBlendWord);
  }
  addMarker(context, true, nullptr);
}

void uColorCorrectFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture) return;
  const u32 mode = getMode();
  // With neutral settings the filter costs no pass.
  if (mode == kModeNone) return;
  // The bake has to come before the in-place pass, which samples its result.
  if (mode == kModeTable) drawTable(context);
  const f32 inverse[4] = {1.0f / mGamma.x, 1.0f / mGamma.y, 1.0f / mGamma.z, 1.0f};
  drawInPlace(
      context, "ColorCorrectFilter", tQdFilterColorCorrect2, mode,
      [&](cTrans* c) {
        // Sent transposed, unlike the matrix of uColorSpaceFilter, which goes out as stored.
        c->setMatrixTransposed(gQdConversionMatrix, mConversion);
        c->setVectorIfChanged(gQdInGamma, inverse);
      },
      [&](cTrans* c) {
        if (mpToneMap) c->setTexture(TableSampler, mpToneMap);
      },
      kInPlacePointOnly | kInPlaceSceneSize);
}
