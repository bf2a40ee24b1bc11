#include "matrix/json.h"

#include <cmath>
#include <cstdio>

namespace matrix {

void Json::beforeValue() {
    if (!afterKey_ && !first_) {
        text_ += ',';
    }
    afterKey_ = false;
    first_ = false;
}

void Json::quoted(std::string_view value) {
    text_ += '"';
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            text_ += escape;
        } else {
            text_ += c;
        }
    }
    text_ += '"';
}

Json& Json::open(char bracket) {
    beforeValue();
    text_ += bracket;
    first_ = true;
    return *this;
}

Json& Json::close(char bracket) {
    text_ += bracket;
    first_ = false;
    return *this;
}

Json& Json::key(std::string_view name) {
    if (!first_) {
        text_ += ',';
    }
    first_ = false;
    quoted(name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

Json& Json::string(std::string_view value) {
    beforeValue();
    quoted(value);
    return *this;
}

Json& Json::number(double value) {
    beforeValue();
    if (!std::isfinite(value)) {
        text_ += "null";
        return *this;
    }
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.17g", value);
    text_ += digits;
    return *this;
}

}  // namespace matrix
