// Stage 100's fixed machine: "Arrive" runs "Message" until the line reports,
// then "Play" holds the machine.
#include "tools/stage/StageOrders.h"

#include <string>

namespace stagetool {

FsmDesc arrivalMachine() {
  constexpr u32 kIsTrue = 1;
  FsmDesc d;
  d.name = kArrivalMachine;
  d.initial = "Arrive";
  d.world.name = "_World";
  FsmDesc::Param reported;
  reported.kind = "ArrayProperty";
  reported.text = "FreeFlag";
  reported.index = kArrivalFlag;
  FsmDesc::State arrive{"Arrive", {{"Message", "arrival"}}, {}, true, 0, nullptr};
  arrive.transitions.push_back({"reported", "Play", {{"lineClosed", kIsTrue, reported, {}}}});
  d.states.push_back(arrive);
  d.states.push_back({"Play", {}, {}, true, 0, nullptr});
  d.params.push_back({"cFSMOrder::FuncParamMessage",
                      "arrival",
                      {{"u8", "mListNo", std::to_string(kArrivalTable)},
                       {"u16", "mMesTab", std::to_string(kArrivalList)},
                       {"u16", "mMesId", std::to_string(kArrivalMessage)},
                       {"f32", "mDispSec", "5"},
                       {"u32", "mPlFlag", "1"},
                       {"u32", "mFlagType", "0"},
                       {"u32", "mFlagNo", std::to_string(kArrivalFlag)}}});
  return d;
}

}  // namespace stagetool
