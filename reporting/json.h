#pragma once

// Reading JSON that a report or a run wrote, with every failure one line that names what
// was read: "matrix.json is not JSON: syntax error at byte 12", never the library's own
// message.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace report {

// The JSON of text, which came from what ("standard input", a file's name).
nlohmann::json parseJson(const std::string& text, std::string_view what);
// The same, each object's members kept in the order written, for a document that is
// written out again.
nlohmann::ordered_json parseOrderedJson(const std::string& text, std::string_view what);

// The JSON of the file at path.
nlohmann::json readJsonFile(const std::string& path);

}  // namespace report
