/*
 * Builds the vendor's web and feedback mail addresses by plain concatenation, with nothing
 * escaped.
 */
#include "desktop/vendor_addresses.h"

namespace kelvaro::desktop {

std::string VendorAddress(std::string_view path) {
  return std::string(kVendorWebSite) + std::string(path);
}

std::string FeedbackAddress(std::string_view programTitle) {
  return "mailto:" + std::string(kSupportEmail) + "?subject=" + std::string(programTitle) +
         " Feedback";
}

}  // namespace kelvaro::desktop
