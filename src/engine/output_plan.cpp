#include "engine/output_plan.h"

#include <map>
#include <optional>

#include <sys/stat.h>

#include "engine/formats.h"
#include "engine/naming.h"
#include "engine/photo_frame.h"
#include "platform/c_handle.h"

namespace kelvaro::engine {

namespace {

// Two moments that differ in every field a date or time token shows.
constexpr int64_t kMomentA = 981173106;   // 2001-02-03 04:05:06
constexpr int64_t kMomentB = 1353771407;  // 2012-11-24 15:36:47

// The output path with the values that may or may not reach the name.
struct Probe {
  const Settings& settings;
  const Job& job;

  std::string with(void (*change)(Job&), int64_t moment = kMomentA) const {
    Job probe = job;
    probe.randomNumber = 1;
    probe.counter = 1;
    probe.imageWidth = 1;
    probe.imageHeight = 1;
    probe.outputBpp = 1;
    if (change) change(probe);
    return MakeOutputPath(settings, probe, moment);
  }
};

// The folder's real path, or that of the deepest folder above it that
// exists followed by the rest as written: a name for what the folder is.
std::string realFolder(std::string folder) {
  std::string rest;
  while (!folder.empty()) {
    const platform::CHandle<char, std::free> real(::realpath(folder.c_str(), nullptr));
    if (real) return std::string(real.get()) + "/" + rest;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) break;
    rest = folder.substr(slash + 1) + "/" + rest;
    folder.erase(slash + 1);
  }
  return folder + rest;
}

// The output as what it is: its folder's real path and its own name (a
// link under the name is replaced, not followed).
std::string outputIdentity(const std::string& outputFile) {
  const size_t slash = outputFile.find_last_of('/');
  if (slash == std::string::npos) return outputFile;
  return realFolder(outputFile.substr(0, slash + 1)) + outputFile.substr(slash + 1);
}

}  // namespace

OutputState StateOfOutput(const std::string& outputFile, const std::string& inputFile) {
  struct stat there {};
  if (::stat(outputFile.c_str(), &there) != 0) {
    // A dangling link is replaced like a file.
    struct stat link {};
    return ::lstat(outputFile.c_str(), &link) == 0 ? OutputState::Exists : OutputState::Free;
  }
  if (S_ISDIR(there.st_mode)) return OutputState::Taken;
  struct stat source {};
  if (::stat(inputFile.c_str(), &source) == 0 && source.st_dev == there.st_dev &&
      source.st_ino == there.st_ino) {
    return OutputState::Taken;
  }
  return OutputState::Exists;
}

NameBeforeRun OutputNameBeforeRun(const Settings& settings, const Job& job, int64_t now) {
  const Probe probe{settings, job};
  const std::string base = probe.with(nullptr);
  if (probe.with([](Job& j) { j.randomNumber = 2; }) != base) return {};
  Job named = job;
  const bool sized = probe.with([](Job& j) { j.imageWidth = 2; }) != base ||
                     probe.with([](Job& j) { j.imageHeight = 2; }) != base ||
                     probe.with([](Job& j) { j.outputBpp = 2; }) != base;
  if (sized) {
    const std::optional<PhotoFrame> frame = ReadPhotoFrame(job.inputFile);
    if (!frame) return {};
    const std::optional<ImageSize> size = SizeAfterSteps(settings, *frame);
    if (!size) return {};
    named.imageWidth = static_cast<int32_t>(size->width);
    named.imageHeight = static_cast<int32_t>(size->height);
    if (named.autoBpp == 1) named.outputBpp = AutoDepth(named.outputFormat, frame->components * 8);
  }
  NameBeforeRun name;
  name.known = true;
  name.fixed = probe.with([](Job& j) { j.counter = 2; }) == base &&
               probe.with(nullptr, kMomentB) == base;
  name.outputFile = MakeOutputPath(settings, named, now);
  return name;
}

std::vector<PlannedOutput> PlanOutputs(const BatchRun& run, int64_t now) {
  std::vector<PlannedOutput> plan(run.files.size());
  std::map<std::string, size_t> written;  // output identity -> the file that writes it
  int32_t counter = run.job.counter;
  for (size_t index = 0; index < run.files.size(); ++index) {
    Job job = FileJob(run, run.job, index);
    job.counter = counter;
    const NameBeforeRun name = OutputNameBeforeRun(run.settings, job, now);
    PlannedOutput& out = plan[index];
    if (!name.known) continue;  // such a file may convert, or not
    out.outputFile = name.outputFile;
    const std::string identity = outputIdentity(name.outputFile);
    if (const auto first = written.find(identity); first != written.end()) {
      out.outcome = PlannedOutput::Outcome::MadeTwice;
      out.earlier = first->second;
      continue;
    }
    switch (StateOfOutput(name.outputFile, job.inputFile)) {
      case OutputState::Free:
        out.outcome = PlannedOutput::Outcome::Free;
        break;
      case OutputState::Exists:
        out.outcome = PlannedOutput::Outcome::Exists;
        break;
      case OutputState::Taken:
        out.outcome = PlannedOutput::Outcome::Taken;
        break;
    }
    const bool converts = out.outcome == PlannedOutput::Outcome::Free ||
                          (out.outcome == PlannedOutput::Outcome::Exists && !run.skipExisting);
    if (converts) {
      written.emplace(identity, index);
      ++counter;
    }
  }
  return plan;
}

size_t CountExisting(const std::vector<PlannedOutput>& plan) {
  size_t count = 0;
  for (const PlannedOutput& out : plan) {
    if (out.outcome == PlannedOutput::Outcome::Exists) ++count;
  }
  return count;
}

}  // namespace kelvaro::engine
