/*
 * Prefixes relative paths with folders compiled in as string literals, without checking that
 * anything exists there.
 */
#include "tests/harness/paths.hpp"

namespace harness {

std::string SourcePath(const std::string& relative) { return CVFC_SOURCE_DIR "/" + relative; }

std::string BuiltPath(const std::string& relative) { return CVFC_OUTPUT_DIR "/" + relative; }

std::string CMakeBinaryDir() { return CVFC_BINARY_DIR; }

}  // namespace harness
