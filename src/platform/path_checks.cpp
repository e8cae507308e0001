/*
 * Answers what stands at a path with one stat call for each question, and stat follows links;
 * statusOf yields nothing when stat fails, so each check reports false.
 */
#include "platform/path_checks.h"

#include <optional>

#include <sys/stat.h>

namespace kelvaro::platform {

namespace {

std::optional<struct stat> statusOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

}  // namespace

bool IsFolder(const std::string& path) {
  const auto info = statusOf(path);
  return info && S_ISDIR(info->st_mode);
}

bool IsRegularFile(const std::string& path) {
  const auto info = statusOf(path);
  return info && S_ISREG(info->st_mode);
}

bool IsNonEmptyRegularFile(const std::string& path) {
  const auto info = statusOf(path);
  return info && S_ISREG(info->st_mode) && info->st_size > 0;
}

}  // namespace kelvaro::platform
