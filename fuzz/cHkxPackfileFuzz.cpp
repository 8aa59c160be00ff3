// Fuzz target of the collision packfile reader: any byte string is either
// refused or parses into records that build shapes (or are refused by the
// shape builder) and write back to exactly the bytes they were read from.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/ZeError.h"
#include "game/flow/physics/cHkxPackfile.h"
#include "platform/os/Report.h"
#include "platform/physics/Physics.h"

namespace {

void quiet(const char*, void*) {}
void quietReport(os::ReportKind, const char*) {}

// Refusals report a line each: at fuzzing speed the log would fill the disk.
void silenceDiagnostics() {
  static const bool done = [] {
    ZeMessageSink& sink = ZeMessageSink::global();
    for (u32 kind : {ZeMessageSink::kOutputMessage, ZeMessageSink::kOutputWarning, ZeMessageSink::kOutputError})
      sink.mOutput[kind] = quiet;
    os::setReportOutput(quietReport);
    phys::muteReport(phys::kReportBadShape, true);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  silenceDiagnostics();
  cHkxPackfile packfile;
  if (!packfile.parse(data, u32(size), "fuzz.hkx")) return 0;
  std::vector<phys::Shape*> shapes;
  if (packfile.createShapes(shapes)) {
    if (shapes.size() != packfile.mShapes.size()) __builtin_trap();
    for (phys::Shape* shape : shapes) phys::release(shape);
  }
  const std::vector<u8> written = packfile.write();
  if (written.size() != size || std::memcmp(written.data(), data, size) != 0) __builtin_trap();
  return 0;
}
