#pragma once

#include <string>

namespace harness {

/// A path in the checkout, such as "data/nvramdefs".
std::string SourcePath(const std::string& relative);

/// A path among what was built, such as "bin/fcplugin" or "lib/libcvsdm-x86_64.so".
std::string BuiltPath(const std::string& relative);

/// The folder that CMake was run in.
std::string CMakeBinaryDir();

}  // namespace harness
