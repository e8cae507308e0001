#pragma once
// Where the window front end keeps its configuration file:
// <application-data folder><vendor>/<short name>/config.ini, the vendor being
// the program title's first word.
#include <string>
#include <string_view>

namespace kelvaro {

struct ConfigLocation {
  std::string vendorFolder;  // ".../Vistrane/"
  std::string folder;        // ".../Vistrane/kelvaro/"
  std::string file;          // ".../Vistrane/kelvaro/config.ini"
};

// All three empty when the application-data folder is unknown (empty).
ConfigLocation ConfigLocationIn(std::string_view appDataFolder, std::string_view programTitle,
                                std::string_view shortName);

// The same inside the user's application-data folder ($XDG_CONFIG_HOME, else
// $HOME/.config).
ConfigLocation UserConfigLocation(std::string_view programTitle, std::string_view shortName);

// Creates each folder of the location that does not exist yet, and any
// missing folder above them, private to the user as configuration folders
// are. False when a folder cannot be made or something else is in its place.
bool CreateConfigFolders(const ConfigLocation& location);

}  // namespace kelvaro
