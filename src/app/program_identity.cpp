/*
 * Turns a version number into dotted text and joins it to the program name to make the title.
 */
#include "app/program_identity.h"

namespace kelvaro::app {

std::string FormatVersionNumber(int number) {
  std::string text = std::to_string(number);
  // A one-digit number such as 7 stays "7"; two digits such as 29 become "2.9".
  if (text.size() > 1) text.insert(1, ".");
  if (text.size() > 3) text.insert(3, ".");
  if (text.size() > 3 && text.back() == '0') text.resize(3);
  return text;
}

std::string MakeProgramTitle(std::string_view name, int versionNumber) {
  return std::string(name) + " " + FormatVersionNumber(versionNumber);
}

}  // namespace kelvaro::app
