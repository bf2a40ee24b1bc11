#pragma once

// The reports' pictures: each drawn by gnuplot from a script and its data, kept in the
// report beside the picture so that it draws again from there as it stands.

#include <string>
#include <string_view>

#include "reporting/folder.h"

namespace report {

// The gnuplot to draw with: GNUPLOT where it is set, and otherwise "gnuplot"; a name
// without a '/' is looked up on PATH. Empty where none is found.
std::string gnuplotProgram();

// True when the gnuplot of gnuplotProgram() runs here ("--version" succeeds).
bool canDraw();

// text as a gnuplot string: single-quoted, each quote within written as two, so that no
// name or path can end the string or run as a command of the script.
std::string gnuplotString(std::string_view text);

// Runs gnuplot on the script named in the folder, from inside the folder, so that a script
// names its data and its picture relative to the report and runs again from there as it
// stands; or throws an Error with gnuplot's first line.
void draw(const std::string& gnuplot, const Folder& folder, const std::string& script);

// The one line a report that goes without its pictures prints once it is written.
std::string notDrawnLine(const std::string& tool, const std::string& pictures);

}  // namespace report
