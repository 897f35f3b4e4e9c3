// The core's small routines for files and for the programs that read them.
#pragma once

#include <string>
#include <string_view>

#include "support/bytes.hpp"

namespace mgapi {

/// Both take files of at most 409,600,000 bytes and return 0 or -1; the second also kCoreOutOfMemory.
int CoreCopyFile(const std::string& source, const std::string& target);
int CoreReadFileToBuffer(support::Bytes& buffer, const std::string& name);

/// `mode` is F_OK, X_OK, W_OK, R_OK or R_OK | W_OK. Returns it when the access is allowed, else -1.
int CoreGetFilePermission(const char* name, int mode);

/// Replaces every occurrence in a line of 1 to 512 characters. -1, with `result` unchanged, when it does not fit.
int CoreReplaceString(std::string_view source, std::string_view unwanted, std::string_view wanted, std::string& result);

/// Makes the IKE daemon reload its settings. Returns its control program's exit status, or -1 without one.
int CoreRestartStrongSwanService();

}  // namespace mgapi
