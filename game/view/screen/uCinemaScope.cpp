// Letterbox bars.
#include "game/view/screen/uCinemaScope.h"

#include "core/object/ZePropertyList.h"
#include "render/prim/sPrim.h"

// Draws two quads of the full virtual width, centred on y = 0 and y = 544, in a batch opened at
// each draw. The height is read anew each time, so a change made through setPixelHeight shows at
// the next draw.
ZE_DTI_DEFINE(uCinemaScope, cUnit, 0, 0)

void uCinemaScope::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMember(this, "mPixcelHeight", ZeProperty::kF32, &mPixcelHeight);
  list->addMember(this, "mRect", ZeProperty::kRect, &mRect);
}

void uCinemaScope::draw(cTrans* context) {
  const cTrans::PassState* s = context ? context->getState() : nullptr;
  sPrim* prim = sPrim::get();
  if (!s || !prim || s->getPassKind() != cTrans::kPassOrdinary) return;
  sPrim::Context* c = prim->begin(context, kBatchPhase, this);
  if (!c) return;
  const f32 h = mPixcelHeight;
  // Each bar is 2h tall with half of it beyond its edge: h = 3 gives -3 to 3 and 541 to 547, so 3
  // units of each cover the picture.
  const f32 tops[2] = {-h, kBottomEdge - h};
  for (u32 bar = 0; bar < 2; ++bar) {
    Vertex* v = &mVertex[bar * 4];
    const f32 y0 = tops[bar], y1 = tops[bar] + 2.0f * h;
    v[0].mPos = ZeVector3(0, y0, 0);
    v[1].mPos = ZeVector3(kScreenWidth, y0, 0);
    v[2].mPos = ZeVector3(0, y1, 0);
    v[3].mPos = ZeVector3(kScreenWidth, y1, 0);
    c->drawQuad(v[0].mPos, v[1].mPos, v[2].mPos, sPrim::Context::ColourCorner{v[3].mPos, v[3].mColour},
                sPrim::DefaultParam.mWord0, sPrim::DefaultParam.mWord1, 0);
  }
}
