// Packs a folder of pictures into a theme archive. Usage:
//   pack_theme ARCHIVE DISPLAY_NAME FOLDER
// Every file below FOLDER becomes an entry under its relative path; pictures
// in FOLDER/buttons/ are named in the [Buttons] section of the generated
// "theme.cfg" (CR LF lines), the rest are found by their default names, and
// so are the larger versions beside the buttons ("Convert@2x.png").
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "zip_writer.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pack_theme ARCHIVE DISPLAY_NAME FOLDER\n");
    return 2;
  }
  const fs::path archive = argv[1], folder = argv[3];
  std::set<std::string> names;  // sorted, so the archive does not depend on listing order
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) names.insert(fs::relative(item.path(), folder).generic_string());
  }

  std::string config = "[Theme]\r\nName=" + std::string(argv[2]) + "\r\n";
  std::string buttons;
  for (const std::string& name : names) {
    const fs::path entry(name);
    // A larger version ("Convert@2x.png") is found beside its picture by name.
    if (entry.parent_path() == "buttons" && entry.stem().string().find('@') == std::string::npos) {
      buttons += entry.stem().string() + "=" + name + "\r\n";
    }
  }
  if (!buttons.empty()) config += "[Buttons]\r\n" + buttons;

  std::vector<kelvaro::artwork::ZipEntry> entries{{"theme.cfg", config}};
  for (const std::string& name : names) {
    std::ifstream in(folder / name, std::ios::binary);
    entries.push_back({name, std::string(std::istreambuf_iterator<char>(in), {})});
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "pack_theme: cannot read %s\n", name.c_str());
      return 1;
    }
  }
  std::string error;
  const fs::path temporary = fs::path(archive).concat(".tmp");
  fs::create_directories(archive.parent_path());
  if (!kelvaro::artwork::WriteZip(temporary.string(), entries, error)) {
    std::fprintf(stderr, "pack_theme: %s: %s\n", temporary.c_str(), error.c_str());
    return 1;
  }
  fs::rename(temporary, archive);
  return 0;
}
