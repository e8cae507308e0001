#pragma once
// Hands a file or an address to the desktop's default handler, and the
// vendor's addresses the window front end opens.
#include <functional>
#include <string>
#include <string_view>

namespace kelvaro::gui {

inline constexpr std::string_view kVendorWebSite = "https://www.vistrane.example";
inline constexpr std::string_view kSupportEmail = "support@vistrane.example";
// The maker's one-line notice on the main window and in the About window.
inline constexpr std::string_view kMakerNotice = "Made by Vistrane \xC2\xB7 www.vistrane.example";

// The vendor's web site at path ("/kelvaro/").
std::string VendorAddress(std::string_view path);

// "mailto:" the support address with the subject "<program title> Feedback"
// (spaces left as they are).
std::string FeedbackAddress(std::string_view programTitle);

// Starts xdg-open on target, detached; whether anything opened is not
// known and not reported.
void openDocument(const std::string& target);

// Replaces what openDocument does for as long as it lives (tests see the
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
