// Shapes of the start-up scene's demo resources: boxes for the menu's entries,
// their glows, the cursor, the plate and the logo; a camera that slides
// sideways between page views.
#include "tools/model/MenuSceneBuilder.h"

#include <filesystem>
#include <fstream>

#include "tools/model/CharacterBuilder.h"

namespace menuScene {

namespace {

constexpr const char* kLanguageSuffixes[] = {"j", "e", "g", "f", "s", "i", "r", "p", "c"};

// A joint standing alone (no parent) at a point: its local pose holds the
// point, its base matrix the way back.
void addJoint(modelWriter::Model* m, u8 number, f32 x, f32 y, f32 z) {
  modelWriter::Joint joint;
  joint.number = number;
  joint.offset[0] = x, joint.offset[1] = y, joint.offset[2] = z;
  m->joints.push_back(joint);
  m->localMatrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
  m->baseMatrices.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1});
}

f32 entryY(u32 i) { return kEntryTop - kEntryStep * f32(i); }

// The view of a camera cut's end: a step sideways per motion.
f32 viewX(u32 cut) { return 60.0f * (f32(cut % 5) - 2.0f); }

motionWriter::Motion plainMotion(u32 frames, bool loop) {
  motionWriter::Motion m;
  m.frameNum = frames;
  m.loopFrame = loop ? 0 : -1;
  return m;
}

bool writeBytes(const std::filesystem::path& path, const std::vector<u8>& bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

LcmWriter cameraList() {
  LcmWriter w;
  for (u32 cut = 0; cut < kCameraCutNum; ++cut) {
    LcmWriter::Track t;
    const f32 from = viewX(cut + 4), to = viewX(cut);
    for (u32 f = 0; f < kCameraFrames; ++f) {
      const f32 x = from + (to - from) * f32(f) / f32(kCameraFrames - 1);
      t.positions.insert(t.positions.end(), {x, 60.0f, 600.0f});
      t.targets.insert(t.targets.end(), {x, 60.0f, 0.0f});
      t.rotations.insert(t.rotations.end(), {0, 0, 0, 1});
      t.fovs.push_back(40.0f);
    }
    w.present.push_back(true);
    w.slots.push_back(std::move(t));
  }
  return w;
}

modelWriter::Model menuModel() {
  std::vector<charBuild::Box> boxes;
  std::vector<u32> groups;
  for (u32 i = 0; i < kEntryNum; ++i) {
    const f32 y = entryY(i);
    boxes.push_back({{0, y, 0}, {110, 14, 6}, u16(groups.size())});
    groups.push_back(i + 1);
    boxes.push_back({{0, y, -8}, {118, 17, 2}, u16(groups.size())});
    groups.push_back(i + 10);
  }
  boxes.push_back({{0, entryY(kEntryNum - 1) - 30, -12}, {140, 4, 2}, u16(groups.size())});
  groups.push_back(24);
  modelWriter::Model m = charBuild::boxModel(boxes, groups);
  for (u32 i = 0; i < kEntryNum; ++i) addJoint(&m, u8(i), 0, entryY(i), 0);
  // Three joints per entry: left of it, its centre line and right of it.
  for (u32 n = kFirstCursorJoint; n <= kLastCursorJoint; ++n) {
    const u32 entry = (n - kFirstCursorJoint) / 3, side = (n - kFirstCursorJoint) % 3;
    addJoint(&m, u8(n), side == 0 ? -130.0f : side == 1 ? 0.0f : 130.0f, entryY(entry < kEntryNum ? entry : kEntryNum - 1), 0);
  }
  return m;
}

modelWriter::Model cursorModel() {
  modelWriter::Model m = charBuild::boxModel({{{0, 0, 0}, {8, 8, 8}, 0}}, {0});
  addJoint(&m, 0, 0, 0, 0);
  return m;
}

modelWriter::Model plateModel() {
  modelWriter::Model m = charBuild::boxModel({{{0, 230, -20}, {160, 30, 4}, 0}, {{0, 230, -24}, {170, 34, 2}, 1}}, {0, 1});
  addJoint(&m, 0, 0, 0, 0);
  return m;
}

modelWriter::Model logoModel() {
  modelWriter::Model m = charBuild::boxModel({{{0, 290, -40}, {90, 20, 4}, 0}}, {0});
  addJoint(&m, 0, 0, 0, 0);
  return m;
}

std::vector<std::optional<motionWriter::Motion>> menuMotions() {
  std::vector<std::optional<motionWriter::Motion>> list(65);
  for (u32 i = 0; i < kEntryNum; ++i) {
    list[5 + i] = plainMotion(60, true);
    list[48 + i] = plainMotion(12, false);
  }
  list[11] = plainMotion(20, false);
  list[17] = plainMotion(60, true);
  list[32] = plainMotion(10, false);
  list[64] = plainMotion(20, false);
  return list;
}

SdlWriter lightSchedule() {
  SdlWriter w;
  w.frameWord = 120;
  return w;
}

bool writeAssets(const std::string& nativeFolder) {
  const std::filesystem::path root(nativeFolder);
  const std::filesystem::path menu = root / "id" / "jpn" / "menu";
  bool ok = writeBytes(menu / "soft" / "menu00.lcm", cameraList().build()) &&
            writeBytes(menu / "top01" / "top01_light00.sdl", lightSchedule().build());
  const std::vector<u8> model = modelWriter::build(menuModel());
  for (const char* suffix : kLanguageSuffixes)
    ok = ok && writeBytes(menu / "top01" / "model" / (std::string("title_01_") + suffix + ".mod"), model);
  const std::vector<u8> effect = {'E', 'F', 'L', 0};
  for (const char* name : {"id0000_cf.efl", "id0001.efl", "id0002.efl"})
    ok = ok && writeBytes(root / "effect" / "efl" / "id" / "id00" / name, effect);
  return ok && writeBytes(menu / "top01" / "model" / "cursor_01.mod", modelWriter::build(cursorModel())) &&
         writeBytes(menu / "top01" / "model" / "title_02.mod", modelWriter::build(plateModel())) &&
         writeBytes(menu / "top00" / "model" / "title_00.mod", modelWriter::build(logoModel())) &&
         writeBytes(menu / "top01" / "motion" / "menu.lmt", motionWriter::buildLmt(menuMotions()));
}

}  // namespace menuScene
