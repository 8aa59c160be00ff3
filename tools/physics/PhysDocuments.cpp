// Test physics documents: fixed contents in each resource, saved, then read
// back into a fresh resource of the same class and saved again to compare.
#include "tools/physics/PhysDocuments.h"

#include <cstring>
#include <memory>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/physics/rHavokConstraintLayout.h"
#include "game/flow/physics/rHavokLinkCollisionLayout.h"
#include "game/flow/physics/rHavokVehicleDataXml.h"
#include "game/flow/physics/rHavokVertexLayout.h"
#include "game/flow/physics/rHkRBInfoListXml.h"

namespace physdocuments {

// Produces fixed sample documents by name. write picks the resource class, a fill function sets
// its contents, and writeChecked saves it and proves the round trip. The plain and XML forms share
// one fill function through their base class, so both hold the same data. A name added here also
// needs a branch in write, which otherwise returns false for it.
const char* const kNames[] = {"rbinfo",      "rbinfo-xml",        "vehicle",      "vehicle-xml",
                              "constraint-layout", "link-layout", "vertex-layout"};
const u32 kNameNum = u32(sizeof kNames / sizeof kNames[0]);

namespace {

// A breakable's pieces: joints 1 to 3 and the free bodies.
void fillRbInfoList(rHkRBInfoList& list) {
  const struct {
    u8 mIndex;
    f32 mMass, mFriction, mInertia;
  } entries[] = {{1, 20.0f, 0.6f, 2.0f}, {2, 7.5f, 0.4f, 0.75f}, {3, 7.5f, 0.4f, 0.0f}, {255, 1.0f, 0.5f, 0.25f}};
  for (const auto& e : entries) {
    rHkRBInfoList::rbInfo* info = list.newEntry();
    info->m_index = e.mIndex;
    info->m_mass = e.mMass;
    info->m_friction = e.mFriction;
    // Walks the diagonal: the pointer starts at row i's x and moves i floats on, reaching x, y,
    // then z, which relies on the three being adjacent. Inertia 2 gives 2, 4, 6.
    for (int i = 0; i < 3; ++i) (&info->m_inertiaTensor.m[i].x)[i] = e.mInertia * f32(i + 1);
    // The same value goes on both sides of the diagonal to keep the tensor symmetric; inertia 2
    // gives 0.25.
    info->m_inertiaTensor.m[0].y = info->m_inertiaTensor.m[1].x = e.mInertia * 0.125f;
    list.add(info);
  }
}

// A four-wheeled buggy: front wheels steer, rear wheels take the handbrake.
void fillVehicleData(rHavokVehicleData& data) {
  data.mNumWheels = 4;
  data.mWeight = 900.0f;
  data.mTopSpeed = 140.0f;
  // Only this ratio is set; the other gears keep what the constructor gave them.
  data.mGearsRatio[5] = 0.8f;
  for (u32 i = 0; i < 4; ++i) {
    rHavokVehicleData::Wheel& w = data.mWheels[i];
    const bool front = i < 2;
    w.mJointNo = u8(20 + i);
    w.mParentNo = 1;
    w.mAxle = front ? 0 : 1;
    w.mDoesWheelSteer = front;
    w.mIsConnectedToHandbrake = !front;
    // Even wheels sit at +80 and odd ones at -80, so wheel 3 lands at (-80, -20, -110).
    w.mHardpointCs = ZeVector3(i % 2 ? -80.0f : 80.0f, -20.0f, front ? 120.0f : -110.0f);
  }
}

void fillConstraintLayout(rHavokConstraintLayout& layout) {
  layout.resizeLayoutInfo(3);
  for (u32 i = 0; i < 3; ++i) {
    rHavokConstraintLayout::LayoutInfo& p = *layout.getLayoutInfo(i);
    p.mShape = i;
    p.mReference = s8(i);
    // Each piece hangs from the one before it, and piece 0 gets -1 for no parent. The parent list
    // below repeats the same index.
    p.mParent = s8(i) - 1;
    p.mSetPos = ZeVector3(0, 30.0f * f32(i), 0);
    p.mSize = ZeVector3(10, 15, 10);
    p.mMass = 5.0f;
    p.mConstraint = 4;
    p.mAxis = ZeVector3(1, 0, 0);
    p.mTwistMin = -0.5f;
    p.mTwistMax = 0.5f;
    p.mReferenceList[0] = s8(i);
    p.mParentList[0] = s8(i) - 1;
  }
}

void fillLinkLayout(rHavokLinkCollisionLayout& layout) {
  layout.resizeLayoutInfo(2);
  for (u32 i = 0; i < 2; ++i) {
    rHavokLinkCollisionLayout::LayoutInfo& p = *layout.getLayoutInfo(i);
    p.mShape = 1;
    p.mRadius = 8.0f;
    p.mSize2 = ZeVector3(0, 40, 0);
    p.mJoint = s32(3 + i);
  }
}

void fillVertexLayout(rHavokVertexLayout& layout) {
  layout.resizeLayoutInfo(4);
  // Vertex 2 becomes (2, 1, -2, 1). Vertex 0 gets a negative zero for z, which must also come back
  // as the same bytes.
  for (u32 i = 0; i < 4; ++i) layout.getLayoutInfo(i)->mSetPos = ZeVector4{f32(i), 0.5f * f32(i), -f32(i), 1.0f};
}

// Saves the resource, reads the bytes into a fresh one and saves that again.
template <class Resource>
bool writeChecked(Resource& resource, std::vector<u8>* out) {
  ZeMemoryStream first;
  // A failure here leaves out untouched, while a later one leaves the first save's bytes in it, so
  // callers must go by the result.
  if (!resource.save(&first)) return false;
  *out = writtenBytes(first);
  Resource again;
  // Reads from out's own buffer, so out must not change while this stream is in use.
  ZeMemoryStream in(out->data(), u32(out->size()), ZeMemoryStream::kReadable);
  if (!again.load(&in)) return false;
  ZeMemoryStream second;
  // Equal bytes show that load recovers what save wrote; a field that save leaves out would not
  // show up here.
  return again.save(&second) && writtenBytes(second) == *out;
}

}  // namespace

bool write(const char* name, std::vector<u8>* out) {
  if (std::strcmp(name, "rbinfo") == 0) {
    rHkRBInfoList list;
    fillRbInfoList(list);
    return writeChecked(list, out);
  }
  if (std::strcmp(name, "rbinfo-xml") == 0) {
    // The template is instantiated with the XML class itself, so the fresh copy it loads into is
    // of that class too.
    rHkRBInfoListXml list;
    fillRbInfoList(list);
    return writeChecked(list, out);
  }
  if (std::strcmp(name, "vehicle") == 0) {
    rHavokVehicleData data;
    fillVehicleData(data);
    return writeChecked(data, out);
  }
  if (std::strcmp(name, "vehicle-xml") == 0) {
    rHavokVehicleDataXml data;
    fillVehicleData(data);
    return writeChecked(data, out);
  }
  if (std::strcmp(name, "constraint-layout") == 0) {
    rHavokConstraintLayout layout;
    fillConstraintLayout(layout);
    return writeChecked(layout, out);
  }
  if (std::strcmp(name, "link-layout") == 0) {
    rHavokLinkCollisionLayout layout;
    fillLinkLayout(layout);
    return writeChecked(layout, out);
  }
  if (std::strcmp(name, "vertex-layout") == 0) {
    rHavokVertexLayout layout;
    fillVertexLayout(layout);
    return writeChecked(layout, out);
  }
  // An unknown name leaves out untouched and gives the same false as a failed check.
  return false;
}

}  // namespace physdocuments
