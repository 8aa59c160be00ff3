#include "game/view/benchmark/sNoxBenchmark.h"

ZE_DTI_DEFINE(sNoxBenchmark, sBenchmark, 0, 0)

sNoxBenchmark* sNoxBenchmark::spInstance = nullptr;

sNoxBenchmark::sNoxBenchmark() { spInstance = this; }

sNoxBenchmark::~sNoxBenchmark() {
  if (spInstance == this) spInstance = nullptr;
}
