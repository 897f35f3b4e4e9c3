// Where the older command-line core would wait for its user or act on an argument. Inside this library it must do
// neither, so each of these returns 0 at once.
#pragma once

namespace mgapi {

inline int TCFX_GetEnterKeystroke() { return 0; }
inline int ProcessArg() { return 0; }
inline int ProcessHelpArg() { return 0; }

}  // namespace mgapi
