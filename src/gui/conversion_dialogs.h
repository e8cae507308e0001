#pragma once
// The message boxes of a conversion, behind an interface so that tests
// answer them instead of a user.
#include <string>

class QWidget;

namespace kelvaro::gui {

class ConversionDialogs {
 public:
  virtual ~ConversionDialogs() = default;
  // A box with the warning icon and an OK button.
  virtual void warn(QWidget* parent, const std::string& title, const std::string& text) = 0;
  // A Yes/No box with the warning icon; true for Yes.
  virtual bool askYesNo(QWidget* parent, const std::string& title, const std::string& text) = 0;
};

// The toolkit's message boxes.
class SystemConversionDialogs : public ConversionDialogs {
 public:
  void warn(QWidget* parent, const std::string& title, const std::string& text) override;
  bool askYesNo(QWidget* parent, const std::string& title, const std::string& text) override;
};

}  // namespace kelvaro::gui
