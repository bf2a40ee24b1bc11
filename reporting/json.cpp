#include "reporting/json.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "reporting/folder.h"

namespace report {

namespace {

template <typename Json>
Json parsed(const std::string& text, std::string_view what) {
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        const bool empty = text.find_first_not_of(" \t\r\n") == std::string::npos;
        throw Error(std::string(what) + " is not JSON: " +
                    (empty ? std::string("it is empty")
                           : "a syntax error at byte " + std::to_string(error.byte)));
    }
}

}  // namespace

nlohmann::json parseJson(const std::string& text, std::string_view what) {
    return parsed<nlohmann::json>(text, what);
}

nlohmann::ordered_json parseOrderedJson(const std::string& text, std::string_view what) {
    return parsed<nlohmann::ordered_json>(text, what);
}

nlohmann::json readJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Error("cannot read " + path + ": " + std::strerror(errno));
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        throw Error("cannot read " + path + ": " + std::strerror(errno));
    }
    return parseJson(text.str(), path);
}

}  // namespace report
