#pragma once
// The records of a conversion run: the job a front end fills and the run
// works on, and how far the run got.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/file_failure.h"

namespace kelvaro::engine {

// Parameters of one conversion run and the per-file values the engine works
// out. Paths use "/" and folders keep a trailing "/".
struct Job {
  std::string programFolder;
  std::string inputFile;
  std::string inputBaseFolder;
  std::string subfolder;
  std::string outputFile;
  std::string tempFile;
  std::string outputFolder;
  int32_t randomNumber = 1;
  int32_t counter = 1;
  int32_t sourceBpp = 0;
  std::string outputFormat;
  int32_t outputBpp = 0;
  int8_t autoBpp = 0;
  int8_t consoleMode = 0;
  std::string logLevel;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  int32_t frameNumber = 1;
  // What the file in progress carried into its PSD beside the pixels (its
  // colour profile and resolution), as lines of the console's debug output.
  std::vector<std::string> carriedMetadata;
  // Why the file in progress was not converted; None after a success.
  FileFailure failure = FileFailure::None;
  // The file in progress decoded although its data ended early.
  bool endedEarly = false;
};

// How far a run got: the files it went through and the files it converted.
struct Progress {
  int32_t fileIndex = 0;
  int32_t convertedCount = 0;
};

// Clears the run state before a console parse or when the window front end
// starts or clears its input.
void ResetRunState(Job& job, const std::string& programFolder);

}  // namespace kelvaro::engine
