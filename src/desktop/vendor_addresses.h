#pragma once
// The vendor's addresses the window front end opens or shows.
#include <string>
#include <string_view>

namespace kelvaro::desktop {

inline constexpr std::string_view kVendorWebSite = "https://www.vistrane.example";
inline constexpr std::string_view kSupportEmail = "support@vistrane.example";
// The maker's one-line notice on the main window and in the About window.
inline constexpr std::string_view kMakerNotice = "Made by Vistrane \xC2\xB7 www.vistrane.example";

// The vendor's web site at path ("/kelvaro/").
std::string VendorAddress(std::string_view path);

// "mailto:" the support address with the subject "<program title> Feedback"
// (spaces left as they are).
std::string FeedbackAddress(std::string_view programTitle);

}  // namespace kelvaro::desktop
