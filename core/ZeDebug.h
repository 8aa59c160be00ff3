// Helpers of the debug tools.
#pragma once

struct ZeDebug {
  // The name without its naming-convention prefix, as a pointer into the same
  // text: "uModel::Joint" gives "Joint", "sRender" "Render", "mSize" "Size",
  // "mpModel" "Model". Texts of fewer than three characters come back unchanged.
  static const char* displayName(const char* name);
};
