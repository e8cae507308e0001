#pragma once
// ImageMagick as an independent reader of the files the engine writes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace support {

struct PictureFacts {
  int width = 0;
  int height = 0;
  std::string channels;  // "srgba", "srgb", ...
  bool ok = false;
};

inline PictureFacts identifyPicture(const std::string& path) {
  PictureFacts facts;
  const auto r = runProgram("/usr/bin/identify", {"-format", "%w %h %[channels]", path});
  if (r.status != 0) return facts;
  char channels[32] = {};
  facts.ok = std::sscanf(r.out.c_str(), "%d %d %31s", &facts.width, &facts.height, channels) == 3;
  facts.channels = channels;
  return facts;
}

// The pixels top-down, four bytes red, green, blue, alpha each.
inline std::vector<uint8_t> readRgba(const std::string& path) {
  const auto r = runProgram("/usr/bin/convert", {path, "-depth", "8", "rgba:-"});
  if (r.status != 0) return {};
  return std::vector<uint8_t>(r.out.begin(), r.out.end());
}

// ImageMagick reads a flat PSD's fourth channel as an extra mask, not as
// transparency, so the channel count and the alpha plane are read from the
// file itself: header, three length-prefixed sections, then the planes.
struct PsdLayout {
  int channels = 0;
  int width = 0;
  int height = 0;
  int depth = 0;
  int mode = 0;
  int compression = -1;
  std::vector<std::vector<uint8_t>> planes;  // raw data only, top row first
  bool ok = false;
};

inline PsdLayout readPsdLayout(const std::string& path) {
  PsdLayout layout;
  const std::string bytes = readFile(path);
  size_t at = 0;
  auto u = [&](int n) -> uint64_t {
    uint64_t v = 0;
    for (int i = 0; i < n && at < bytes.size(); ++i) v = v * 256 + static_cast<uint8_t>(bytes[at++]);
    return v;
  };
  if (bytes.size() < 26 || bytes.compare(0, 4, "8BPS") != 0) return layout;
  at = 4;
  if (u(2) != 1) return layout;
  at += 6;
  layout.channels = static_cast<int>(u(2));
  layout.height = static_cast<int>(u(4));
  layout.width = static_cast<int>(u(4));
  layout.depth = static_cast<int>(u(2));
  layout.mode = static_cast<int>(u(2));
  for (int section = 0; section < 3; ++section) at += u(4);
  layout.compression = static_cast<int>(u(2));
  if (layout.compression != 0) return layout;
  const size_t plane = static_cast<size_t>(layout.width) * layout.height;
  if (at + plane * layout.channels != bytes.size()) return layout;
  for (int c = 0; c < layout.channels; ++c, at += plane) {
    layout.planes.emplace_back(bytes.begin() + at, bytes.begin() + at + plane);
  }
  layout.ok = true;
  return layout;
}

}  // namespace support
