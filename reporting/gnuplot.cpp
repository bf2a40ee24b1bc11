#include "reporting/gnuplot.h"

#include <cstdlib>

#include "platform/process.h"

namespace report {

std::string gnuplotProgram() {
    const char* chosen = std::getenv("GNUPLOT");
    return platform::findProgram(chosen != nullptr && *chosen != '\0' ? chosen : "gnuplot");
}

bool canDraw() {
    const std::string gnuplot = gnuplotProgram();
    std::string output;
    std::string reason;
    return !gnuplot.empty() && platform::runProgram({gnuplot, "--version"}, output, reason);
}

std::string gnuplotString(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    }
    return quoted + "'";
}

void draw(const std::string& gnuplot, const Folder& folder, const std::string& script) {
    std::string output;
    std::string reason;
    if (!platform::runProgram({gnuplot, "-e", "cd " + gnuplotString(folder.path("")), script},
                              output, reason)) {
        throw Error("gnuplot could not draw " + script + ": " + reason);
    }
}

std::string notDrawnLine(const std::string& tool, const std::string& pictures) {
    const std::string gnuplot = gnuplotProgram();
    return tool + ": gnuplot (" + (gnuplot.empty() ? std::string("gnuplot") : gnuplot) +
           ") was not found or does not run: the report holds its tables and its JSON, but not " +
           pictures + " (sudo apt-get install -y gnuplot-nox draws them)";
}

}  // namespace report
