// Removes mark-up tag pairs ("<i>...</i>", "<font ...>...</font>") from a subtitle's text, pass by
// pass, with the results of matching "(.*)<.*>(.*)<\/.*>(.*)" (ECMAScript, greedy groups) against the
// whole text and keeping the three groups, repeated while it matches. CSrtSubtitle cleans its text
// with it. A scanner instead of a regular expression: the regex engine recurses once per character and
// overflows a host thread's stack on long lines; this runs in linear time and constant stack depth.
#pragma once

#include <string>

namespace subtitle {
namespace srt {

// Every pass is applied; the text must hold no line ends (the caller turns them into "\n" first, as the
// pattern's "." would not cross them).
std::wstring stripMarkupPairs(const std::wstring& text);

}  // namespace srt
}  // namespace subtitle
