#pragma once
// Keyboard mnemonics for captions: the letter after "&" that Alt (or the
// letter alone in an open menu) reaches. Every menu, menu item, label and
// text button of the window gets one; the texts come from the string table
// without them.
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::desktop {

// The captions with one mnemonic each, unique among them and apart from the
// letters in reserved (lower case). A letter that starts a word is taken
// first, then any other letter or digit, each compared without regard to
// case; a caption with no free letter gets none. An "&" already in a caption
// is shown as written ("&&"). Only the part before a TAB (a shortcut's text)
// is looked at.
std::vector<std::string> WithMnemonics(const std::vector<std::string>& captions,
                                       std::string_view reserved = {});

// The mnemonic letter of a caption in lower case, or 0 when it has none.
char MnemonicOf(std::string_view caption);

// A caption as a screen reader or tooltip says it: without the mnemonic's
// "&", a shortcut's text after a TAB, or a final colon.
std::string PlainCaption(std::string_view caption);

}  // namespace kelvaro::desktop
