/*
 * Maps each failure code to the short words the console shows after a file's path, with one case
 * per enumerator.
 */
#include "engine/file_failure.h"

namespace kelvaro::engine {

std::string_view FailureWords(FileFailure failure) {
  switch (failure) {
    case FileFailure::None:
      // None is no failure, so it has no words: the view is empty and adds nothing to the line.
      return {};
    case FileFailure::Unreadable:
      return "cannot read the file";
    case FileFailure::NotJpeg:
      return "not a JPEG";
    case FileFailure::Damaged:
      return "damaged JPEG structure";
    case FileFailure::CutShort:
      return "cut short";
    case FileFailure::TooLarge:
      return "picture too large";
    case FileFailure::Undecodable:
      return "cannot decode the picture";
    case FileFailure::ImageStep:
      return "an image step failed";
    case FileFailure::TooLargeForPsd:
      return "too large for a PSD";
    case FileFailure::SaveFailed:
      return "cannot save the picture as a PSD";
    case FileFailure::OutputFolder:
      return "cannot write the folder";
    case FileFailure::OutputTaken:
      return "the output name is a folder or the input itself";
    case FileFailure::WriteFailed:
      return "cannot write the file";
    case FileFailure::NameMadeTwice:
      return "a name made twice";
    case FileFailure::OutOfMemory:
      return "out of memory";
  }
  // Reached only for a value outside the enumerators, such as one cast from an int8_t. Every
  // enumerator has its own case above, so a listed code never falls through to here.
  return "unknown failure";
}

}  // namespace kelvaro::engine
