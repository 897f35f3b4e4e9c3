// The plug-in's log for its developers: /var/tmp/<program>.log, filtered by the mask in CVFC_DEBUG_LEVEL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fcplugin {

// The bits of the mask.
inline constexpr unsigned kLogInformation = 1;
inline constexpr unsigned kLogWarning = 2;
inline constexpr unsigned kLogDebug = 4;
inline constexpr unsigned kLogError = 16;

/// The mask; 0 turns the log off.
extern std::uint32_t dwDbgLevel;

/// CVFC_DEBUG_LEVEL as a decimal number; 0 when it is not set.
long DebugLevelFromEnvironment();

/// A print with a level is written when the mask has one of its bits; one without, whenever the mask is not 0.
/// A line is cut to 1024 characters. The prints with a C text as format may be called from a signal handler.
class NrxDebug {
public:
    static void Initialize();
    static void UnInitialize() {}
    static void LogXmlCVmapiRequest(unsigned, const char*) {}

    static bool isOn(unsigned level) { return (dwDbgLevel & level) != 0; }

    [[gnu::format(printf, 1, 2)]] static void Print(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] static void Print(unsigned level, const char* format, ...);
    static void Print(std::string_view format, ...);
    static void Print(unsigned level, std::string_view format, ...);
    static void Print(const wchar_t* format, ...);
    static void Print(unsigned level, const wchar_t* format, ...);
    [[gnu::format(printf, 1, 2)]] static void PrintForFwUpg(const char* format, ...);
};

[[gnu::format(printf, 2, 3)]] void CV_Print(unsigned level, const char* format, ...);

/// " <file> (<line>)" with the file's last component, padded to 25 characters.
std::string GetFilenameLinenoStr(const char* file, int line);

/// The prints of NrxDebug with a source position ahead of the text.
class LinenoLog {
public:
    LinenoLog(const char* file, int line) : tag_(GetFilenameLinenoStr(file, line)) {}

    [[gnu::format(printf, 2, 3)]] void Print(const char* format, ...) const;
    [[gnu::format(printf, 3, 4)]] void Print(unsigned level, const char* format, ...) const;
    void Print(const wchar_t* format, ...) const;
    void Print(unsigned level, const wchar_t* format, ...) const;

private:
    std::string tag_;
};

/// Appends the time of day and the line to the log, which is opened for this line alone. Failures are ignored.
void OutputDebugStringA(const char* line);

/// The log's path: named after the last component of the path that started the program.
const std::string& GetInstallationPath();

/// Writes the lines of a PrintMemory: the address and size of an object, then those of its fields.
class MemoryDump {
public:
    template <class Object>
    MemoryDump(const char* prefix, const char* className, const Object& object)
        : MemoryDump(prefix, className, &object, sizeof object) {}

    template <class Field>
    void field(const char* name, const Field& field) const {
        // NOLINTNEXTLINE(bugprone-sizeof-expression): a pointer field's own size is the one to show
        printField(name, &field, sizeof field, "");
    }
    template <class Field>
    void scalar(const char* name, const Field& field) const {
        printField(name, &field, sizeof field, "(" + std::to_string(field) + ")");
    }

private:
    MemoryDump(const char* prefix, const char* className, const void* address, std::size_t size);
    void printField(const char* name, const void* address, std::size_t size, const std::string& value) const;

    std::string owner_;
};

}  // namespace fcplugin
