// The mark of a global that holds a std::string and is still made by the compiler rather than at the load.
#pragma once

/// `constinit` for a global whose value holds a `std::string`: a text, or a table of records with texts.
///
/// gcc, which builds the product, makes such a global at compile time and refuses the build when it cannot. The clang
/// of the fuzzing build cannot evaluate the standard library's string constructor at compile time (it writes a member
/// of a union that has no active member), so there the mark is left out and the global is made at the load, which
/// gives the same value; the fuzzing build's load time matters to nobody.
#if defined(__clang__)
#define CVFC_CONSTINIT_TEXT
#else
#define CVFC_CONSTINIT_TEXT constinit
#endif
