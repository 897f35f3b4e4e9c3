// The second pass over the command line.
#pragma once

namespace mgapi {

/// Turns argumentList, whose first word is the option, into the option state and the request lists, and prints a
/// refusal. Only bParseErr tells whether the line was refused: some refusals return 0, and some valid lines do not.
int SecondPassParseArg();

}  // namespace mgapi
