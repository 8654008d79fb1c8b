// Model files: parsed and checked once, shared by every model that uses
// them.
#pragma once

#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/render.h"

namespace sky::render {

struct ModelPart {
  std::string name;  // may be empty
  int parent = -1;  // index of an earlier part, or -1
  Shape shape = Shape::Box;
  Color color = Color::white();
  Vec3 position{0.0f};
  Vec3 rotation{0.0f};  // degrees
  Vec3 size{1.0f};
};

struct ModelData {
  std::vector<ModelPart> parts;
};

// nullptr with "assets/<path>: <json path>: <reason>" in *why.
const ModelData* loadModel(const std::string& assetPath, std::string* why);

}  // namespace sky::render
