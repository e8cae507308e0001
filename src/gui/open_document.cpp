#include "gui/open_document.h"

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace kelvaro::gui {

namespace {

void startDefaultHandler(const std::string& target) {
  QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(target)});
}

std::function<void(const std::string&)>& opener() {
  static std::function<void(const std::string&)> current = startDefaultHandler;
  return current;
}

}  // namespace

void OpenDocument(const std::string& target) { opener()(target); }

ScopedDocumentOpener::ScopedDocumentOpener(std::function<void(const std::string&)> replacement)
    : previous_(std::move(opener())) {
  opener() = std::move(replacement);
}

ScopedDocumentOpener::~ScopedDocumentOpener() { opener() = std::move(previous_); }

}  // namespace kelvaro::gui
