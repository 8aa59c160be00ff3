// The card door's two readers' zones from code-built shapes (150 apart, 100
// before the door), for tests, the fuzz target and the bench: set before the
// door builds its readers.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/object/uOmCoopCardDoor.h"

namespace coopfixture {

inline void giveCardReaders(uOmCoopCardDoor& door) {
  auto* shapes = new rAreaHitShape;
  for (s32 i = 0; i < uOmCoopCardDoor::kReaderNum; ++i) {
    auto* box = new AHShapeBoxRotate;
    box->setPos(ZeVector3(f32(i) * 150.0f, 0, 100));
    shapes->addShape(box);
  }
  door.mAreaHitShapeResource.set(shapes);
  shapes->release();
}

}  // namespace coopfixture
