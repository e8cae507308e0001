/*
 * Checks WithMnemonics, which marks one access letter per caption with "&", and the helpers that
 * read a marked caption back. A letter is free only if neither the reserved set nor an earlier
 * caption has taken it, ignoring case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/mnemonics.h"

namespace kelvaro::desktop {
namespace {

using Captions = std::vector<std::string>;

// The letter is chosen in this order: first a word's first letter, then any letter, then a digit.
// Text after a tab is never used. A literal "&" is doubled so it stays visible. When nothing is
// free, as for the third "ab", the caption is left unmarked.
TEST(Mnemonics, EachCaptionGetsAFreeLetterWordStartsFirst) {
  struct Case {
    const char* name;
    Captions captions;
    const char* reserved;
    Captions expected;
  };
  const Case cases[] = {
      {"menu bar", {"File", "Converter", "Help"}, "", {"&File", "&Converter", "&Help"}},
      {"a taken first letter moves on to the next word",
       {"Send Feedback", "Visit the Program's Homepage", "Check For a New Version"}, "cs",
       {"Send &Feedback", "&Visit the Program's Homepage", "Check For &a New Version"}},
      {"then to any letter", {"Output Folder:", "Output Format:"}, "f",
       {"&Output Folder:", "O&utput Format:"}},
      {"reserved letters ignore case", {"Exit\tAlt+X"}, "E", {"E&xit\tAlt+X"}},
      {"the shortcut text is not looked at", {"New\tCtrl+N", "Ne\tCtrl+W"}, "",
       {"&New\tCtrl+N", "N&e\tCtrl+W"}},
      {"an ampersand stays visible", {"Black & White"}, "b", {"Black && &White"}},
      {"nothing free, no mnemonic", {"ab", "ba", "ab"}, "", {"&ab", "&ba", "ab"}},
      {"digits when letters run out", {"a1"}, "a", {"a&1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithMnemonics(c.captions, c.reserved), c.expected) << c.name;
  }
}

TEST(Mnemonics, LetterAndPlainCaption) {
  // MnemonicOf gives the lowercase letter after a single "&", and 0 when only "&&" appears.
  // PlainCaption removes the marks, the tab part and a trailing colon.
  EXPECT_EQ(MnemonicOf("Send &Feedback"), 'f');
  EXPECT_EQ(MnemonicOf("Black && &White"), 'w');
  EXPECT_EQ(MnemonicOf("Black && White"), 0);
  EXPECT_EQ(PlainCaption("&Input File:"), "Input File");
  EXPECT_EQ(PlainCaption("E&xit\tAlt+X"), "Exit");
  EXPECT_EQ(PlainCaption("Black && &White"), "Black & White");
}

}  // namespace
}  // namespace kelvaro::desktop
