// The generic elevator with its own cage: rows and set-up.
#include "game/object/elevator/uOm0892_Elev.h"

#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

ZE_DTI_DEFINE(uOm0892_Elev, uOmElevator, 0, uOm0892_Elev::kKindId)

namespace om0892elev {
// Its sounds have no files: the object is told they are missing.
constexpr uWork::ResourceRow kRows[6] = {
    {"pawn\\om\\om0892\\model\\om0892", &rModel::DTI},
    {"pawn\\om\\om0892\\motion\\om0892_elev", &rMotionList::DTI},
    {nullptr, &rSoundRequest::DTI},
    {nullptr, &rSoundMotionSe::DTI},
    {"pawn\\om\\om0892\\soft\\om0892", &rAreaHitShape::DTI},
    {"", &ZeObject::DTI},
};
}  // namespace om0892elev

const uWork::ResourceRow* uOm0892_Elev::getResourceTable() { return om0892elev::kRows; }

void uOm0892_Elev::init() {
  uOmElevator::init();
  requestAction(kActOpenWait, kNetFlagLocal, nullptr, -1, 0);
  const ZeVector3 origin(0, 0, 0);
  setMovePath(1, 18, origin, origin, kCameraFov);
}
