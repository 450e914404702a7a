#include "system/ValidNames.h"

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <string>

#include "core/errors/CInvalidArgError.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/memory/CheckedSize.h"
#include "core/text/WideText.h"
#include "data/uri/CURI.h"

namespace kavu {

namespace {

const wchar_t kForbiddenInNames[] = L"<>:\"/\\|?*\t\n\r";
const wchar_t* const kDeviceNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
const wchar_t* const kNumberedDeviceNames[] = {L"COM", L"LPT"};
// Windows numbers its serial and parallel ports from 0 to 9 and with the superscripts one to three.
const wchar_t kDeviceNumbers[] = L"0123456789\u00B9\u00B2\u00B3";

bool isForbidden(wchar_t c, bool inPath) {
    if (c < 32 || c == 127)
        return true;
    if (inPath && c == L'/')
        return false;
    return std::wcschr(kForbiddenInNames, c) != nullptr;
}

bool isDotOrBlank(wchar_t c) {
    return c == L'.' || c == L' ';
}

// The most units a cleaned name can have: it becomes a String, which holds at most kMaxBufferBytes.
const uint64_t kMaxNameUnits = kMaxBufferBytes / sizeof(wchar_t);
// The fewest units an escape takes: "%" and two digits.
const uint64_t kShortestEscape = 3;

// Room for units more in out, twice the capacity when that is more, so that appending one unit at a
// time stays linear. A long replacement for many refused characters asks for more than a 32-bit
// process has: that is the framework's out-of-memory error, not the runtime's.
void makeRoom(std::wstring& out, uint64_t units) {
    const uint64_t size = uint64_t(out.size()) + units;
    if (size > kMaxNameUnits)
        throw COutOfmemoryException(String("A cleaned name holds at most 1073741823 units."), size * sizeof(wchar_t));
    if (size <= out.capacity())
        return;
    const uint64_t doubled = uint64_t(out.capacity()) * 2;
    try {
        out.reserve(static_cast<size_t>(doubled > size && doubled <= kMaxNameUnits ? doubled : size));
    } catch (const std::exception&) {
        // bad_alloc, or length_error for a size beyond what a string can hold.
        throw COutOfmemoryException(String("Not enough memory for the cleaned name."), size * sizeof(wchar_t));
    }
}

void append(std::wstring& out, const std::wstring& units) {
    makeRoom(out, units.size());
    out += units;
}

void append(std::wstring& out, wchar_t c) {
    makeRoom(out, 1);
    out += c;
}

std::wstring escapeOf(wchar_t c) {
    return wideTextOf(CURI::escapeCodePoint(c));
}

bool equalsIgnoreCase(const std::wstring& text, size_t from, size_t length, const wchar_t* word) {
    if (std::wcslen(word) != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::towupper(text[from + i]) != static_cast<wint_t>(word[i]))
            return false;
    }
    return true;
}

// The part before the first dot names a device whatever extension follows.
bool isDeviceName(const std::wstring& text, size_t from, size_t stem) {
    for (const wchar_t* device : kDeviceNames) {
        if (equalsIgnoreCase(text, from, stem, device))
            return true;
    }
    if (stem != 4 || text[from + 3] == L'\0' || !std::wcschr(kDeviceNumbers, text[from + 3]))
        return false;
    for (const wchar_t* device : kNumberedDeviceNames) {
        if (equalsIgnoreCase(text, from, 3, device))
            return true;
    }
    return false;
}

class CNameCleaner {
public:
    CNameCleaner(const String& replacement, const char* method) : m_null(replacement->isNull()) {
        if (m_null)
            return;
        m_replacement = wideTextOf(replacement);
        for (wchar_t c : m_replacement) {
            if (isForbidden(c, false))
                throw CInvalidArgError(String("replacement"), String(method));
        }
        // What stands in for a trailing dot or a device name must itself end the name safely.
        m_mends = !m_replacement.empty() && !isDotOrBlank(m_replacement.back());
    }

    void appendInvalid(std::wstring& out, wchar_t c) const { append(out, m_null ? escapeOf(c) : m_replacement); }

    // Room for the cleaned text, in which every unit that refused (its index) accepts becomes at least
    // as long as the replacement or an escape: a name too long to be made fails before it is built.
    template <class Refused>
    void reserve(std::wstring& out, const std::wstring& text, Refused refused) const {
        uint64_t refusedUnits = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (refused(i))
                ++refusedUnits;
        }
        const uint64_t perRefused = m_null ? kShortestEscape : uint64_t(m_replacement.size());
        makeRoom(out, uint64_t(text.size()) - refusedUnits + refusedUnits * perRefused);
    }

    // Mends the segment that starts at from and runs to the end of out.
    void mendSegment(std::wstring& out, size_t from) const {
        size_t end = out.size();
        while (end > from && isDotOrBlank(out[end - 1]))
            --end;
        if (end < out.size()) {
            const std::wstring run = out.substr(end);
            out.erase(end);
            for (wchar_t c : run)
                append(out, m_mends ? m_replacement : escapeOf(c));
        }
        // Windows also drops the blanks between a device name and its extension.
        size_t stemEnd = out.find(L'.', from);
        if (stemEnd == std::wstring::npos)
            stemEnd = out.size();
        while (stemEnd > from && out[stemEnd - 1] == L' ')
            --stemEnd;
        if (stemEnd == from || !isDeviceName(out, from, stemEnd - from))
            return;
        const size_t last = stemEnd - 1;
        if (m_mends) {
            makeRoom(out, m_replacement.size());
            out.insert(last + 1, m_replacement);
        } else {
            const std::wstring escape = escapeOf(out[last]);
            makeRoom(out, escape.size());
            out.replace(last, 1, escape);
        }
    }

private:
    bool m_null;
    bool m_mends = false;
    std::wstring m_replacement;
};

}  // namespace

String cleanFileName(const String& name, const String& replacement) {
    const CNameCleaner cleaner(replacement, "ISystem::toValidFileName");
    const std::wstring text = wideTextOf(name);
    const auto refused = [&text](size_t i) { return isForbidden(text[i], false); };
    std::wstring out;
    cleaner.reserve(out, text, refused);
    for (size_t i = 0; i < text.size(); ++i) {
        if (refused(i))
            cleaner.appendInvalid(out, text[i]);
        else
            append(out, text[i]);
    }
    cleaner.mendSegment(out, 0);
    return stringOfWide(out);
}

String cleanPathName(const String& name, const String& replacement, bool allowDriveColon) {
    const CNameCleaner cleaner(replacement, "ISystem::toValidPathName");
    const std::wstring text = wideTextOf(name);
    const size_t driveColon = !text.empty() && text[0] == L'/' ? 2 : 1;
    const auto refused = [&text, driveColon, allowDriveColon](size_t i) {
        return isForbidden(text[i], true) && !(text[i] == L':' && i == driveColon && allowDriveColon);
    };
    std::wstring out;
    cleaner.reserve(out, text, refused);
    size_t segment = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'/') {
            cleaner.mendSegment(out, segment);
            append(out, c);
            segment = out.size();
        } else if (c == L':' && i == driveColon && allowDriveColon) {
            // Windows reads what follows a drive's colon as a name of its own: "C:nul" is the device.
            append(out, c);
            segment = out.size();
        } else if (refused(i)) {
            cleaner.appendInvalid(out, c);
        } else {
            append(out, c);
        }
    }
    cleaner.mendSegment(out, segment);
    return stringOfWide(out);
}

}  // namespace kavu
