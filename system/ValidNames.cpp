#include "system/ValidNames.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "core/errors/CInvalidArgError.h"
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

std::wstring wideOf(const String& text) {
    const String wide = String::toUTF16(text);
    return std::wstring(wide.wideChars(), static_cast<size_t>(wide->getLength()));
}

std::wstring escapeOf(wchar_t c) {
    return wideOf(CURI::escapeCodePoint(c));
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
        m_replacement = wideOf(replacement);
        for (wchar_t c : m_replacement) {
            if (isForbidden(c, false))
                throw CInvalidArgError(String("replacement"), String(method));
        }
        // What stands in for a trailing dot or a device name must itself end the name safely.
        m_mends = !m_replacement.empty() && !isDotOrBlank(m_replacement.back());
    }

    void appendInvalid(std::wstring& out, wchar_t c) const { out += m_null ? escapeOf(c) : m_replacement; }

    // Mends the segment that starts at from and runs to the end of out.
    void mendSegment(std::wstring& out, size_t from) const {
        size_t end = out.size();
        while (end > from && isDotOrBlank(out[end - 1]))
            --end;
        if (end < out.size()) {
            const std::wstring run = out.substr(end);
            out.erase(end);
            for (wchar_t c : run)
                out += m_mends ? m_replacement : escapeOf(c);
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
        if (m_mends)
            out.insert(last + 1, m_replacement);
        else
            out.replace(last, 1, escapeOf(out[last]));
    }

private:
    bool m_null;
    bool m_mends = false;
    std::wstring m_replacement;
};

}  // namespace

String cleanFileName(const String& name, const String& replacement) {
    const CNameCleaner cleaner(replacement, "ISystem::toValidFileName");
    std::wstring out;
    for (wchar_t c : wideOf(name)) {
        if (isForbidden(c, false))
            cleaner.appendInvalid(out, c);
        else
            out += c;
    }
    cleaner.mendSegment(out, 0);
    return String::fromUTF16(out.c_str(), static_cast<int>(out.size()));
}

String cleanPathName(const String& name, const String& replacement, bool allowDriveColon) {
    const CNameCleaner cleaner(replacement, "ISystem::toValidPathName");
    const std::wstring text = wideOf(name);
    const size_t driveColon = !text.empty() && text[0] == L'/' ? 2 : 1;
    std::wstring out;
    size_t segment = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'/') {
            cleaner.mendSegment(out, segment);
            out += c;
            segment = out.size();
        } else if (c == L':' && i == driveColon && allowDriveColon) {
            // Windows reads what follows a drive's colon as a name of its own: "C:nul" is the device.
            out += c;
            segment = out.size();
        } else if (isForbidden(c, true)) {
            cleaner.appendInvalid(out, c);
        } else {
            out += c;
        }
    }
    cleaner.mendSegment(out, segment);
    return String::fromUTF16(out.c_str(), static_cast<int>(out.size()));
}

}  // namespace kavu
