/*
 * Turns a text file into int32_t values and values back into such text. Reading throws at the
 * first bad word, so a caller gets the whole list or none; the "# " that inputFileText puts before
 * comment lines makes readInputFile drop them again.
 */
#include "harness/input_file.h"

#include <climits>
#include <exception>
#include <fstream>
#include <sstream>

std::vector<std::int32_t> readInputFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw InputFileError(path + ": no such file, or not readable");
    }
    std::vector<std::int32_t> values;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            std::size_t used = 0;
            long long value = 0;
            try {
                value = std::stoll(word, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // "12x" parses with used 2 against a size of 3 and is refused; a throw leaves used at
            // 0, which no extracted word's size equals. The range is tested before the cast
            // narrows the value.
            if (used != word.size() || value < INT32_MIN || value > INT32_MAX) {
                throw InputFileError(path + ": '" + word + "' is not an int32_t value");
            }
            values.push_back(static_cast<std::int32_t>(value));
        }
    }
    return values;
}

std::string inputFileText(const std::string& comment, const std::vector<std::int32_t>& values) {
    std::ostringstream text;
    std::istringstream lines(comment);
    for (std::string line; std::getline(lines, line);) {
        text << "# " << line << "\n";
    }
    for (const std::int32_t value : values) {
        text << value << "\n";
    }
    return text.str();
}
