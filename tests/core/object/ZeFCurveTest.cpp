// Function curves: the two initial keys, the Bezier and Hermite power-basis
// conversions checked against curve points, and the cycle oscillator.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/ZeMath.h"
#include "core/object/ZeFCurve.h"
#include "core/object/ZePropertyList.h"

namespace {

f32 fcurveTestEval(const ZeFCurve::Cubic& c, f32 u) { return ((c.a * u + c.b) * u + c.c) * u + c.d; }

}  // namespace

TEST(FCurve, NewCurveHasTwoZeroKeys) {
  ZeObject* object = ZeFCurve::DTI.newInstance();
  ZeFCurve* curve = object ? object->castTo<ZeFCurve>() : nullptr;
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->mDefaultValue, 0.0f);
  ASSERT_EQ(curve->getKeyNum(), 2u);
  EXPECT_FALSE(curve->mKeys.mAutoDelete);
  for (u32 i = 0; i < 2; ++i) {
    ZeFCurve::Key* k = curve->getKey(i);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->frame, 0);
    EXPECT_EQ(k->interpolation, 0u);
    for (f32 v : {k->value, k->rtany, k->ltany, k->right, k->left, k->rtanx, k->ltanx}) EXPECT_EQ(v, 0.0f);
  }
  EXPECT_NE(curve->getKey(0), curve->getKey(1));
  EXPECT_EQ(curve->getKey(2), nullptr);
  // Keys added later are the curve's to delete too (the sanitizer checks the leak).
  curve->mKeys.push(new ZeFCurve::Key);
  delete object;
  EXPECT_STREQ(ZeFCurve::Key::DTI.getName(), "ZeFCurve::Key");
}

TEST(FCurve, BasisConversionsGiveTheCurvesCoefficients) {
  ZeFCurve::Cubic b = ZeFCurve::bezierToPowerBasis(0, 1, 2, 3);
  EXPECT_EQ(b.a, 0.0f);
  EXPECT_EQ(b.b, 0.0f);
  EXPECT_EQ(b.c, 3.0f);
  EXPECT_EQ(b.d, 0.0f);
  ZeFCurve::Cubic h = ZeFCurve::hermiteToPowerBasis(0, 1, 1, 1);
  EXPECT_EQ(h.a, 0.0f);
  EXPECT_EQ(h.b, 0.0f);
  EXPECT_EQ(h.c, 1.0f);
  EXPECT_EQ(h.d, 0.0f);

  // Against the textbook forms of both curves at a few points.
  const f32 p[4] = {0.5f, -2.0f, 4.0f, 1.5f};
  ZeFCurve::Cubic bz = ZeFCurve::bezierToPowerBasis(p[0], p[1], p[2], p[3]);
  ZeFCurve::Cubic hm = ZeFCurve::hermiteToPowerBasis(p[0], p[1], p[2], p[3]);
  for (f32 u : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    const f32 v = 1 - u;
    const f32 bern = v * v * v * p[0] + 3 * v * v * u * p[1] + 3 * v * u * u * p[2] + u * u * u * p[3];
    EXPECT_NEAR(fcurveTestEval(bz, u), bern, 1e-5f) << u;
    const f32 u2 = u * u, u3 = u2 * u;
    const f32 herm = (2 * u3 - 3 * u2 + 1) * p[0] + (u3 - 2 * u2 + u) * p[1] + (-2 * u3 + 3 * u2) * p[2] +
                     (u3 - u2) * p[3];
    EXPECT_NEAR(fcurveTestEval(hm, u), herm, 1e-5f) << u;
  }
}

TEST(FCurveOscillator, WrapStepsTheAmplitudeOnceAndReadsTheSineTable) {
  ZeCycleOscillator o;
  o.mPhase = 0.9f;
  o.mPhaseStep = 0.5f;
  o.mAmplitude = 0.5f;
  o.mRate = 4.0f;
  const f32 r = o.update(1.0f);
  EXPECT_NEAR(o.mPhase, 0.4f, 1e-6f);
  EXPECT_EQ(o.mAmplitude, 1.0f);
  EXPECT_EQ(r, ZeMath::sinTable[1638]);
  EXPECT_NEAR(r, std::sin(0.8f * 3.14159265f), 2e-3f);

  // t = 0 changes nothing and gives the same value again.
  EXPECT_EQ(o.update(0.0f), r);
  EXPECT_NEAR(o.mPhase, 0.4f, 1e-6f);
  EXPECT_EQ(o.mAmplitude, 1.0f);

  // Backwards past 0: phase 1 - (-p mod 1), one logistic step however far it ran.
  o.mPhase = 0.1f;
  o.mPhaseStep = 1.0f;
  o.mAmplitude = 0.25f;
  o.update(-2.35f);
  EXPECT_NEAR(o.mPhase, 0.75f, 1e-5f);
  EXPECT_EQ(o.mAmplitude, 0.75f);  // (1 - 0.25) x 4 x 0.25

  // Exactly 1 is kept and is no wrap.
  o.mPhase = 0.5f;
  o.mPhaseStep = 0.5f;
  o.update(1.0f);
  EXPECT_EQ(o.mPhase, 1.0f);
  EXPECT_EQ(o.mAmplitude, 0.75f);
}

TEST(FCurve, PropertiesNameEveryKeyField) {
  ZeFCurve::Key key;
  key.rtanx = 2.5f;
  ZePropertyList list;
  key.registerProperties(&list);
  const char* names[] = {"frame", "interpolation", "value", "rtany", "ltany",
                         "right", "left",          "rtanx", "ltanx"};
  ASSERT_EQ(list.count(), std::size(names));
  for (u32 i = 0; i < list.count(); ++i) EXPECT_STREQ(list.getAt(i)->mpName, names[i]);
  EXPECT_EQ(list.findByName("rtanx")->getF32(), 2.5f);
  EXPECT_TRUE(list.findByName("frame")->setU32(u32(-7)));
  EXPECT_EQ(key.frame, -7);

  ZeFCurve curve;
  ZePropertyList curveList;
  curve.registerProperties(&curveList);
  ASSERT_EQ(curveList.count(), 2u);
  EXPECT_STREQ(curveList.getAt(0)->mpName, "mDefaultValue");
  EXPECT_EQ(curveList.findByName("mKeys")->getObject(), &curve.mKeys);
}
