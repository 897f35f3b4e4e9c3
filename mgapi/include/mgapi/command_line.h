/* The entry of the older command-line front end. */
#ifndef MGAPI_COMMAND_LINE_H
#define MGAPI_COMMAND_LINE_H

#include <mgapi/types.h>

MGAPI_BEGIN_DECLS

/*
 * Parses and checks a command line, and starts the core up for it. The words must be writable: the switches among
 * them are blanked. Messages go to tcfxPrint, which the calling program defines to see them. Returns 0, or one of the
 * codes of fctcli-exitcodes.txt.
 */
MG_INT32 RunFCCommandLine(MG_INT32 argc, char** argv);

MGAPI_END_DECLS

#endif
