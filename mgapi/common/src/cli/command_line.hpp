// The passes over the older front end's command line. RunFCCommandLine (<mgapi/command_line.h>) runs them.
#pragma once

namespace mgapi {

/// Puts the option state and the user's tables as they are before any command line (reset.cpp).
void InitializeParameters();

// These return the status of the parse. They print a refusal and mark it with bParseErr.

/// Both passes.
int ParseArg(int argc, char** argv);
/// Acts on the switches that may stand anywhere, blanks them in `argv`, and collects the rest in argumentList.
int FirstPassParseArg(int argc, char** argv, bool nested);
/// The first pass over the words of the file FileName.
int ParseArgumentsFromFile();

void CleanUpArgumentList();

}  // namespace mgapi
