// The wrapped exp, sin and cos: each call counted, then the real one.
#include "bench/common/BenchMathCount.h"

#include <atomic>

namespace {
// Relaxed order is enough because the counter guards no other data: concurrent calls still add up
// exactly. The total only grows, so the calls of one stretch of work are the difference of two
// reads.
std::atomic<u64> sMathCalls{0};
void countOne() { sMathCalls.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

u64 benchMathCalls() { return sMathCalls.load(std::memory_order_relaxed); }

extern "C" {
// With the linker's wrap option a reference to exp lands in __wrap_exp, and __real_exp resolves to
// the library's function. C linkage keeps these names unmangled.
double __real_exp(double);
float __real_expf(float);
double __real_sin(double);
float __real_sinf(float);
double __real_cos(double);
float __real_cosf(float);
void __real_sincos(double, double*, double*);
void __real_sincosf(float, float*, float*);

double __wrap_exp(double x) {
  countOne();
  return __real_exp(x);
}
float __wrap_expf(float x) {
  countOne();
  return __real_expf(x);
}
double __wrap_sin(double x) {
  countOne();
  return __real_sin(x);
}
float __wrap_sinf(float x) {
  countOne();
  return __real_sinf(x);
}
double __wrap_cos(double x) {
  countOne();
  return __real_cos(x);
}
float __wrap_cosf(float x) {
  countOne();
  return __real_cosf(x);
}
// One call counts once, though it yields both a sine and a cosine.
void __wrap_sincos(double x, double* s, double* c) {
  countOne();
  __real_sincos(x, s, c);
}
void __wrap_sincosf(float x, float* s, float* c) {
  countOne();
  __real_sincosf(x, s, c);
}
}
