// The game renderer's class record.
#include "game/view/render/sNoxRender.h"

ZE_DTI_DEFINE_WITH(sNoxRender, &sRender::DTI, 0, 0, return new sNoxRender;)

sNoxRender* sNoxRender::get() {
  sRender* render = sRender::get();
  return render ? render->castTo<sNoxRender>() : nullptr;
}
