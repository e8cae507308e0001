#pragma once
// Hands a file or an address to the desktop's default handler.
#include <functional>
#include <string>

namespace kelvaro::gui {

// Starts xdg-open on target, detached; whether anything opened is not
// known and not reported.
void OpenDocument(const std::string& target);

// Replaces what OpenDocument does for as long as it lives (tests see the
// target instead of a browser starting).
class ScopedDocumentOpener {
 public:
  explicit ScopedDocumentOpener(std::function<void(const std::string&)> opener);
  ~ScopedDocumentOpener();
  ScopedDocumentOpener(const ScopedDocumentOpener&) = delete;
  ScopedDocumentOpener& operator=(const ScopedDocumentOpener&) = delete;

 private:
  std::function<void(const std::string&)> previous_;
};

}  // namespace kelvaro::gui
