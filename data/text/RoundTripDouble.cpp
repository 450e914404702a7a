#include "data/text/RoundTripDouble.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/text/NumberConversion.h"

namespace kavu {

namespace {

// The runtime reads and writes the locale's decimal point; the texts of the framework use ".".
const char* localeDecimalPoint() {
    const char* point = std::localeconv()->decimal_point;
    return point && *point ? point : ".";
}

std::string format(double value, int precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
    std::string text = buffer;
    const char* point = localeDecimalPoint();
    if (std::strcmp(point, ".") != 0) {
        const size_t at = text.find(point);
        if (at != std::string::npos)
            text.replace(at, std::strlen(point), ".");
    }
    return text;
}

}  // namespace

double asciiToDouble(const char* text) {
    const char* point = localeDecimalPoint();
    if (std::strcmp(point, ".") == 0)
        return std::strtod(text, nullptr);
    std::string local = text;
    const size_t at = local.find('.');
    if (at != std::string::npos)
        local.replace(at, 1, point);
    return std::strtod(local.c_str(), nullptr);
}

String doubleToRoundTripString(double value) {
    if (std::isnan(value))
        return String("nan");
    if (std::isinf(value))
        return String(value < 0 ? "-inf" : "inf");
    std::string text;
    for (int precision = 15; precision <= 17; ++precision) {
        text = format(value, precision);
        if (asciiToDouble(text.c_str()) == value)
            break;
    }
    return String::fromLatin1(text.c_str());
}

double parseRoundTripDouble(const String& text) {
    // parseDouble checks the form and raises its error; the runtime's correctly rounding reader
    // then converts what it can read, which is every text of the plain decimal form.
    const double checked = parseDouble(text);
    std::string ascii;
    const int length = text->getLength();
    for (int i = 0; i < length; ++i) {
        const unsigned int c = text->charAt(i);
        const bool plain = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!plain)
            return checked;
        ascii += static_cast<char>(c);
    }
    return asciiToDouble(ascii.c_str());
}

}  // namespace kavu
