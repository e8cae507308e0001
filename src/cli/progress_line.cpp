#include "cli/progress_line.h"

namespace kelvaro::cli {

namespace {

constexpr std::string_view kCut = "...";

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (char byte : text) count += StartsCharacter(byte) ? 1 : 0;
  return count;
}

// The first `count` characters of text.
std::string_view FirstCharacters(std::string_view text, size_t count) {
  size_t seen = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    if (StartsCharacter(text[k]) && seen++ == count) return text.substr(0, k);
  }
  return text;
}

// The last `count` characters of text.
std::string_view LastCharacters(std::string_view text, size_t count) {
  size_t seen = 0;
  for (size_t k = text.size(); k > 0; --k) {
    if (StartsCharacter(text[k - 1]) && ++seen == count) return text.substr(k - 1);
  }
  return count == 0 ? text.substr(text.size()) : text;
}

std::string TwoDigits(int64_t value) {
  return std::string(1, static_cast<char>('0' + value / 10)) +
         static_cast<char>('0' + value % 10);
}

std::string Duration(int64_t ms) {
  const int64_t seconds = (ms + 999) / 1000;  // a started second still to wait counts
  const int64_t hours = seconds / 3600;
  const int64_t minutes = seconds / 60 % 60;
  if (hours > 0) {
    return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds % 60);
  }
  return std::to_string(minutes) + ":" + TwoDigits(seconds % 60);
}

}  // namespace

int64_t EstimateMsLeft(size_t done, size_t total, int64_t elapsedMs) {
  if (done == 0 || elapsedMs < 0) return -1;
  if (done >= total) return 0;
  const double perFile = static_cast<double>(elapsedMs) / static_cast<double>(done);
  return static_cast<int64_t>(perFile * static_cast<double>(total - done));
}

std::string FormatProgressLine(size_t done, size_t total, std::string_view name, int64_t msLeft,
                               size_t width) {
  const std::string head = std::to_string(done) + " of " + std::to_string(total) + "  ";
  std::string tail = msLeft < 0 ? std::string() : "  " + Duration(msLeft) + " left";
  // The last column stays free: a character there moves some terminals'
  // cursor to the next line, and "\r" would no longer reach this one.
  const size_t room = width > 0 ? width - 1 : 0;
  // Without room for a piece of the name the time goes first, then the
  // line loses its end.
  if (CharacterCount(head) + CharacterCount(tail) + CharacterCount(name) > room &&
      CharacterCount(head) + CharacterCount(tail) + kCut.size() >= room) {
    tail.clear();
  }
  const size_t fixed = CharacterCount(head) + CharacterCount(tail);
  std::string line;
  if (fixed + CharacterCount(name) <= room || fixed + kCut.size() >= room) {
    line = head + std::string(name) + tail;
  } else {
    line = head + std::string(kCut) + std::string(LastCharacters(name, room - fixed - kCut.size())) +
           tail;
  }
  return std::string(FirstCharacters(line, room));
}

}  // namespace kelvaro::cli
