// The update server's reply: any bytes as what the socket delivered (at most
// the reply buffer), its body start taken and judged, and the check run on
// it with the boxes answered Yes.
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/update_check.h"
#include "platform/http_fetch.h"
#include "text/string_table.h"

namespace {

// Stands in for the desktop dialogs. Each message, yes/no and choice box adds one to boxes. The
// file, folder, colour and font pickers return nothing and are not counted.
class CountingDialogs : public kelvaro::desktop::Dialogs {
 public:
  // Read after the check to require that exactly one box was shown for the reply.
  int boxes = 0;
  void showMessage(kelvaro::desktop::BoxIcon, const std::string&, const std::string&) override {
    ++boxes;
  }
  bool askYesNo(kelvaro::desktop::BoxIcon, kelvaro::desktop::Preset, const std::string&,
                const std::string&) override {
    ++boxes;
    // Answers Yes, so a path that asks before opening the product page goes on to open it.
    return true;
  }
  size_t askChoice(kelvaro::desktop::BoxIcon, const std::string&, const std::string&,
                   const std::vector<std::string>&, size_t) override {
    ++boxes;
    // Picks the first offered choice whatever the list holds.
    return 0;
  }
  std::optional<std::string> chooseFile(const std::string&, const std::string&,
                                        std::span<const kelvaro::desktop::FileFilter>,
                                        kelvaro::desktop::FilterNames) override {
    return std::nullopt;
  }
  std::vector<std::string> chooseFiles(const std::string&, const std::string&,
                                       std::span<const kelvaro::desktop::FileFilter>,
                                       kelvaro::desktop::FilterNames) override {
    return {};
  }
  std::optional<std::string> chooseSaveFile(const std::string&, const std::string&,
                                            std::span<const kelvaro::desktop::FileFilter>) override {
    return std::nullopt;
  }
  std::optional<std::string> chooseFolder(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<uint32_t> chooseColor(uint32_t) override { return std::nullopt; }
  std::optional<kelvaro::desktop::FontChoice> chooseFont(const std::string&, int) override {
    return std::nullopt;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro;
  // Being static, the table is built on the first input and reused by every later one in the
  // process.
  static text::StringTable strings = text::BuildStringTable();
  // Bytes past the reply buffer are dropped, since a socket read into that buffer delivers no
  // more.
  const std::string_view reply(reinterpret_cast<const char*>(data),
                               std::min(size, platform::kReplyBufferBytes));
  const std::string body = platform::ReplyBodyStart(reply);
  if (body.size() > 3) __builtin_trap();  // only the first three characters are used
  // Judged against the same version number the target below carries, so the verdict must equal
  // what ReportUpdateReply returns.
  const desktop::UpdateVerdict verdict = desktop::JudgeUpdateReply(body, 290);

  // Counts calls to the page-opening callback handed to ReportUpdateReply, checked against the
  // verdict at the end.
  int opened = 0;
  CountingDialogs dialogs;
  const desktop::UpdateCheckTarget target{"http://127.0.0.1/files/kelvaro.dat",
                                          "Vistrane JPG to PSD 2.9",
                                          "https://www.vistrane.example/kelvaro/", 290};
  // One box whatever came back; the product page only for a newer version.
  if (desktop::ReportUpdateReply(
          body, target, [&opened](const std::string&) { ++opened; }, dialogs, strings) !=
      verdict) {
    __builtin_trap();
  }
  if (dialogs.boxes != 1) __builtin_trap();
  if (opened != (verdict == desktop::UpdateVerdict::NewVersion ? 1 : 0)) __builtin_trap();
  return 0;
}
