#include "platform/process.h"

#include <clocale>
#include <csignal>

namespace kelvaro::platform {

void PrepareProcess() {
  std::setlocale(LC_ALL, "");
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kelvaro::platform
