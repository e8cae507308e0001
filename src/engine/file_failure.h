#pragma once
// Why one file of a run was not converted, and the words the console shows
// for it after the file's path.
#include <cstdint>
#include <string_view>

namespace kelvaro::engine {

enum class FileFailure : int8_t {
  None,
  Unreadable,       // missing, empty, no regular file, or above the file size bound
  NotJpeg,          // no JPEG start marker
  Damaged,          // malformed segments, frame or scans
  CutShort,         // far too little coded data for the frame it claims
  TooLarge,         // more pixels than the input cap
  Undecodable,      // the decoder gave no picture
  ImageStep,        // an image step gave no picture
  TooLargeForPsd,   // beyond the PSD's side or byte limits
  SaveFailed,       // the PSD writer refused the picture for another reason
  OutputFolder,     // the output folder (or its subfolder) cannot be made or written
  OutputTaken,      // a folder, or the input itself, stands under the output name
  WriteFailed,      // the PSD could not be written or named
  NameMadeTwice,    // an earlier file of the same run wrote that output
  OutOfMemory,
};

// "not a JPEG", "cut short", ...; empty for None.
std::string_view FailureWords(FileFailure failure);

}  // namespace kelvaro::engine
