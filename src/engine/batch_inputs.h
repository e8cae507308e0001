#pragma once
// The files of a console batch: every input a file or a folder, in the
// order given; a folder's accepted files sorted by path, its subfolders
// walked depth first when asked. The same file reached twice (under any
// path to its device and inode) is taken once.
#include <string>
#include <vector>

namespace kelvaro::engine {

struct BatchFile {
  std::string path;
  // Below which folder input the file was found ("" for a file input), and
  // the part of its folder below that input ("" directly in it), with "/".
  std::string baseFolder;
  std::string subfolder;
};

enum class InputProblem {
  None,
  Missing,    // neither a file nor a folder
  NoPhoto,    // a folder that gives no accepted file
};

struct CollectedInputs {
  std::vector<BatchFile> files;
  InputProblem problem = InputProblem::None;
  std::string problemPath;  // the input the problem names
};

// Whether path, a file, may be converted: an accepted extension in any
// letter case (AcceptedExtensions).
bool HasAcceptedExtension(const std::string& path);

// A folder gives its regular files (links to files followed) with an
// accepted extension; with recursive also those of its subfolders. Names
// beginning with "." are passed over, and so are links to folders, which
// could lead back up the tree. A file input is taken when its extension is
// accepted and is otherwise left out without a problem. The first missing
// input, or folder without a photo, stops the collection.
CollectedInputs CollectInputs(const std::vector<std::string>& inputs, bool recursive);

}  // namespace kelvaro::engine
