#include "data/uri/URIPathSegments.h"

#include <vector>

namespace kavu {
namespace uriPath {

namespace {

bool isEscapeOf(const Text& text, size_t at, char32_t high, char32_t low) {
    return at + 2 < text.size() && text[at] == U'%' && text[at + 1] == high &&
           (text[at + 2] == low || text[at + 2] == low + (U'a' - U'A'));
}

// The length of the separator that starts at `at`, 0 when none does. A backslash separates too:
// Windows reads it as one, so a "..\" must not slip past the dot-segment removal into a Windows path.
size_t separatorAt(const Text& path, size_t at, Form form) {
    if (path[at] == U'/' || path[at] == U'\\')
        return 1;
    if (form == Form::kRaw && (isEscapeOf(path, at, U'5', U'C') || isEscapeOf(path, at, U'2', U'F')))
        return 3;
    return 0;
}

// The number of dots a segment of only dots holds (escaped ones in a raw path count), or 0.
int dotsOf(const Text& segment, Form form) {
    int dots = 0;
    for (size_t i = 0; i < segment.size(); ++dots) {
        if (segment[i] == U'.')
            i += 1;
        else if (form == Form::kRaw && isEscapeOf(segment, i, U'2', U'E'))
            i += 3;
        else
            return 0;
    }
    return dots;
}

bool isDrive(const Text& segment) {
    return segment.size() == 2 && segment[1] == U':' &&
           ((segment[0] >= U'A' && segment[0] <= U'Z') || (segment[0] >= U'a' && segment[0] <= U'z'));
}

}  // namespace

Text removeDotSegments(const Text& path, Form form, bool onDrive) {
    std::vector<Text> segments;
    std::vector<Text> separators;  // separators[i] lies between segments[i] and segments[i + 1]
    Text current;
    for (size_t i = 0; i < path.size();) {
        const size_t separator = separatorAt(path, i, form);
        if (separator == 0) {
            current.push_back(path[i++]);
            continue;
        }
        segments.push_back(current);
        separators.push_back(path.substr(i, separator));
        current.clear();
        i += separator;
    }
    segments.push_back(current);

    for (size_t i = 0; i < segments.size();) {
        if (dotsOf(segments[i], form) != 1) {
            ++i;
        } else if (i + 1 < segments.size()) {
            segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i));
            separators.erase(separators.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            segments[i].clear();
            ++i;
        }
    }

    for (size_t i = 0; i < segments.size();) {
        if (dotsOf(segments[i], form) != 2 || i == 0 || (i == 1 && segments[0].empty()) ||
            dotsOf(segments[i - 1], form) == 2) {
            ++i;
            continue;
        }
        const bool last = i + 1 == segments.size();
        if (onDrive && isDrive(segments[i - 1]) && (i == 1 || (i == 2 && segments[0].empty()))) {
            // Nothing above the drive: the ".." goes alone, and a trailing one leaves the drive's folder.
            if (last) {
                segments[i].clear();
            } else {
                segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i));
                separators.erase(separators.begin() + static_cast<std::ptrdiff_t>(i));
            }
            continue;
        }
        auto first = static_cast<std::ptrdiff_t>(i - 1);
        segments.erase(segments.begin() + first, segments.begin() + first + 2);
        if (!last) {
            separators.erase(separators.begin() + first, separators.begin() + first + 2);
        } else {
            separators.erase(separators.begin() + first);
            // The path now ends with the separator that preceded the removed segment.
            segments.emplace_back();
        }
        i -= 1;
    }

    Text out = segments[0];
    for (size_t i = 0; i < separators.size(); ++i) {
        out += separators[i];
        out += segments[i + 1];
    }
    return out;
}

size_t lastSeparator(const Text& path, size_t end, Form form, size_t* length) {
    size_t found = Text::npos;
    *length = 0;
    for (size_t i = 0; i < end;) {
        const size_t separator = separatorAt(path, i, form);
        if (separator == 0) {
            ++i;
            continue;
        }
        if (i + separator > end)
            break;
        found = i;
        *length = separator;
        i += separator;
    }
    return found;
}

}  // namespace uriPath
}  // namespace kavu
