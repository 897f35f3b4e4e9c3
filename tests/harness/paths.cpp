#include "tests/harness/paths.hpp"

namespace harness {

std::string SourcePath(const std::string& relative) { return CVFC_SOURCE_DIR "/" + relative; }

std::string BuiltPath(const std::string& relative) { return CVFC_OUTPUT_DIR "/" + relative; }

}  // namespace harness
