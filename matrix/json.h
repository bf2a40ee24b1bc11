#pragma once

// A JSON document written front to back, with the commas and escapes in their places.

#include <string>
#include <string_view>

namespace matrix {

class Json {
  public:
    // Starts an object ('{') or an array ('[') as the next value.
    Json& open(char bracket);
    // Ends the innermost object ('}') or array (']').
    Json& close(char bracket);
    // Names the next value of an object.
    Json& key(std::string_view name);
    Json& string(std::string_view value);
    // A finite number, written so that it reads back as the same double.
    Json& number(double value);

    const std::string& text() const { return text_; }

  private:
    void beforeValue();
    void quoted(std::string_view value);

    std::string text_;
    bool first_ = true;      // no value yet in the innermost object or array
    bool afterKey_ = false;  // a key waits for its value
};

}  // namespace matrix
