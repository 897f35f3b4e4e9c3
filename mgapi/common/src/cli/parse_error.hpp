// How the parsers of the command line refuse a word.
#pragma once

#include <string>

#include "mgapi/common/src/cli/option_state.hpp"

namespace mgapi {

/// Why the last word was refused. The dispatcher prints it.
inline std::string g_statusMsg;

/// Marks the command line as refused and returns `status`.
inline int ParseError(int status) {
    bParseErr = 1;
    return status;
}

}  // namespace mgapi
