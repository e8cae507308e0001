/*
 * Loads the window front end's shared module, trying each candidate place in turn, and calls its
 * entry with the start record. The entry's return becomes the exit status. Each candidate that
 * fails adds one reason line, and all of them are printed together only when no candidate works.
 */
#include "app/window_loader.h"

#include <dlfcn.h>

#include <cstdio>

namespace kelvaro::app {

std::vector<std::string> WindowModuleCandidates(const std::string& programFolder) {
  // programFolder is joined without a separator, so it must end in "/".
  return {programFolder + KELVARO_WINDOW_MODULE_FILE,
          programFolder + "../lib/kelvaro/" + KELVARO_WINDOW_MODULE_FILE};
}

int RunWindowMode(const KelvaroWindowStart& start, const std::string& programFolder) {
  std::string reasons;
  for (const std::string& path : WindowModuleCandidates(programFolder)) {
    // Kept open for the rest of the process: Qt registers exit handlers.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      reasons += "\n  ";
      reasons += dlerror();
      continue;
    }
    // The file loaded but lacks the entry symbol, so the next candidate is tried.
    auto entry = reinterpret_cast<KelvaroWindowEntry>(dlsym(module, KELVARO_WINDOW_ENTRY_NAME));
    if (!entry) {
      reasons += "\n  " + path + ": made by another build of the program";
      continue;
    }
    return entry(&start);
  }
  std::fprintf(stderr, "kelvaro: the window cannot open, its module %s is missing:%s\n",
               KELVARO_WINDOW_MODULE_FILE, reasons.c_str());
  return KELVARO_WINDOW_NOT_OPENED;
}

}  // namespace kelvaro::app
