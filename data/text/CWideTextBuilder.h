// CWideTextBuilder: gathers pieces of text into one UTF-16 string in time linear in its length, where
// appending String to String copies everything gathered so far each time. The text file reader and
// the variants' asString build their results with one.
#pragma once

#include <string>

#include "core/text/String.h"

namespace kavu {

class CWideTextBuilder {
public:
    // A null piece adds nothing.
    void append(const String& piece);
    void append(const wchar_t* piece);

    bool isEmpty() const { return m_text.empty(); }
    // An independent UTF-16 string of everything appended.
    String toString() const;

private:
    std::wstring m_text;
};

}  // namespace kavu
