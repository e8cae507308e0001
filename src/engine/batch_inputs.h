#pragma once
// The files of a console batch: every input a file or a folder, in the
// order given; a folder's accepted files sorted by path, its subfolders
// walked depth first when asked. The same file reached twice (under any
// path to its device and inode) is taken once, and so is a folder.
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

// A folder the walk could not look into, or a photo it found there and
// could not reach, with the error the system gave.
struct Unreached {
  std::string path;  // a folder's with "/" at its end
  bool folder = false;
  int error = 0;  // an errno value
};

struct CollectedInputs {
  std::vector<BatchFile> files;
  // Folders that cannot be opened or searched, and photos whose path is
  // longer than the system allows or that cannot be looked at, in the order
  // met. Each means photos the run does not convert.
  std::vector<Unreached> unreached;
  // Inputs that were a file already taken, reached again (named twice,
  // through a link, or a hard link to it).
  size_t repeated = 0;
  InputProblem problem = InputProblem::None;
  std::string problemPath;  // the input the problem names
};

// Whether path, a file, may be converted: an accepted extension in any
// letter case (AcceptedExtensions).
bool HasAcceptedExtension(const std::string& path);

// A folder gives its regular files (links to files followed) with an
// accepted extension; with recursive also those of its subfolders, each
// folder once by its device and inode (a bind mount of a folder inside
// itself is walked once). Names beginning with "." are passed over, and so
// are links to folders, which could lead back up the tree. A file input is
// taken when its extension is accepted and is otherwise left out without a
// problem. The first missing input (a path holding a NUL byte is none), or
// folder without a photo and without anything unreached, stops the
// collection. One folder is open at a time, however deep the tree.
CollectedInputs CollectInputs(const std::vector<std::string>& inputs, bool recursive);

// "cannot read the folder: Permission denied", "the path is longer than the
// system allows", ...: the words after the path in the line that tells it.
std::string DescribeUnreached(const Unreached& unreached);

}  // namespace kelvaro::engine
