// Where the older front end finds the program that draws its graphs.
#pragma once

#include <string>

namespace mgapi {

/// Empty when none is known.
const std::string& CoreGetExternalPlotToolPath();

/// Stores at most 259 characters. Returns 0, or -1 for null.
int TCLISetExternalPlotToolPath(const char* path);

/// Looks for an executable gnuplot in the directory that the configuration file names. Returns 0, or -1 with the path
/// left empty.
int TCLIFindExternalPlotToolPath();

}  // namespace mgapi
