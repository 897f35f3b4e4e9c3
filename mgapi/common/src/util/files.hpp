// File tests, sizes, names and whole-file writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mgapi {

/// Whether the path can be opened for reading.
bool isFileExists(const std::string& path);
/// Whether the path names a regular file.
bool IsFileExist(const std::string& path);
bool isDirExists(const std::string& path);
/// 1 created, 0 it existed, -1 it cannot be created.
int CreateNewDir(const std::string& path);

/// The text after the last '.', or nothing when there is none.
std::optional<std::string> GetFileExtension(std::string_view name);
/// The text before the last '.'.
std::string GetFileNameNoExtension(std::string_view name);
/// 0 when the extensions are equal but for case and not empty, else kFileExtensionMismatch.
int CheckFileExtension(std::string_view a, std::string_view b);
/// "<host name><name>_MMDDYYYY_HHMMSS.<extension>", cut as for a buffer of `size` bytes.
std::string BuildFileName(std::string_view name, std::string_view extension, size_t size);

/// Returns 0, kFileOpenFailed, or kFileCorrupted when the size cannot be had or exceeds 31 bits.
int getFileSize(const std::string& path, int32_t& size);
/// The size of an open file, whose position stays; 0 for null.
int32_t filesize(FILE* stream);
/// 0 when the file cannot be opened.
uint32_t GetBinaryFileSize(const std::string& path);

/// Creates or replaces the file. Returns 0, or 1 when it cannot be opened or written whole.
int saveBufferToFile(std::span<const uint8_t> data, const std::string& path);
/// Opens the file with an fopen mode and writes. Returns 0, kFileOpenFailed, or kFileWriteFailed (also for no data).
int WriteBufferToFile(const std::string& path, const char* mode, std::span<const uint8_t> data);

/// The rest of a stream as lines with their line ends; as with fgets, a line of more than `longest` characters comes
/// in several pieces. Nothing on a read error.
std::optional<std::vector<std::string>> ReadLines(FILE* stream, size_t longest);

/// Reads to the end. Returns 0 when the last line is complete, else a checksum of the lines.
int32_t CheckFile(FILE* stream, const std::string& name, bool lowerCase);
/// Whether there is a zero byte.
bool IsBinary(std::span<const uint8_t> data);
/// IsBinary of the first 8192 bytes as 1 or 0; -1 for a read error.
int FileBinary(FILE* stream);
/// CR LF becomes LF; with `force` every CR goes. Returns 0 or kInvalidData.
int ConvertDosFileToUnixFile(FILE* in, FILE* out, bool force);
/// A bare LF becomes CR LF; with `force` every LF does. Returns 0 or kInvalidData.
int ConvertUnixFileToDosFile(FILE* in, FILE* out, bool force);

}  // namespace mgapi
