// What the older front end's command line selects for the library to act on: the output mode, the operation, what it
// works on and its arguments, and whether the words were refused. The front end writes these and the topics read them;
// the flags that only its dispatcher reads are in cli/option_state.hpp. Inside the plug-in no command line is ever
// parsed, so all but bSilent stay zero. The lists that the parsers build are declared beside their record types.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/wwn.hpp"

namespace mgapi {

// Output mode.
inline int32_t bSilent = 0;
inline int32_t bXmlOutPut = 0;   // XML in place of text
inline int32_t bXmlOutPut2 = 0;  // its second schema
inline int32_t bSysLog = 0;      // messages go to the system log file, also in silent mode

inline constexpr uint32_t kDisplaySilent = 1;
/// Any mode but kDisplaySilent is the normal one.
void SetDisplayMode(uint32_t mode);
uint32_t GetDisplayMode();

// Update, OEM and adapter-family options.
inline uint8_t g_ForceUpdate = 0;
inline uint8_t uOEMType = 0;    // chosen on the command line
inline uint32_t g_OEMType = 0;  // of the NVRAM template to load
inline uint32_t g_AdapterFamilyType = 0;
inline int32_t bEnableTundra = 0;
inline int32_t bEnableK4K = 0;
inline int32_t bEnableM6 = 0;
inline int32_t bEnableSteppe = 0;
inline int32_t bEnableAnvil = 0;
inline int32_t bEnableVesper = 0;
inline int32_t bAllPorts = 0;

uint8_t GetForceUpdateOption();
uint8_t GetOEMTypeFromCmdLine();
uint32_t GetOEMType();

// The kind of host; either one boots through EFI alone.
inline int32_t g_bIsIA64Host = 0;
inline int32_t g_MacOSXi386 = 0;

// Parser control.
inline int32_t bMenu = 0;  // no command was given: the interactive menu
inline int32_t bParseErr = 0;
extern std::string FileName;

/// Why the last word was refused. The dispatcher prints it.
extern std::string g_statusMsg;

/// What the status text holds at most: its buffer has 256 bytes with the terminator.
inline constexpr size_t kLongestReason = 255;
/// Puts `reason` into `text`, cut to what the status text holds.
void SetReason(std::string& text, std::string_view reason);

/// Marks the command line as refused and returns `status`.
inline int ParseError(int status) {
    bParseErr = 1;
    return status;
}

/// The same, with the reason, which is cut at 255 characters.
[[gnu::format(printf, 2, 3)]] int ParseError(int status, const char* format, ...);

// The operation that was chosen (operations.hpp gives the values of g_CmdOperation).
inline int32_t g_CmdOperation = 0;
inline int32_t bAllInformation = 0;
inline int32_t bCTFTRTest = 0;
inline int32_t bCTPingTest = 0;
inline int32_t bEchoPingTest = 0;
inline int32_t bFCPingTest = 0;
inline int32_t bLoadHBANVRAMForce = 0;
inline int32_t bSetFeatures = 0;
inline int32_t bUpdateGlobalNVRAM = 0;

// What it works on.
inline int32_t bCobaltDevice = 0;  // device lookups find FCoE engines only
inline int32_t bAllHBA = 0;
inline int32_t bAllVF = 0;
inline int32_t deviceNumber = 0;
inline support::Wwn targetWWPortName;

// Its arguments.
inline std::array<uint8_t, 8> CustomizedDataPattern{};
inline int32_t bCustomPattern = 0;  // the user gave that pattern
inline uint32_t g_iFlashMode = 0;
inline int32_t g_vSANNumber = 0;
inline std::array<uint8_t, 3> g_CobaltFCMap{};

}  // namespace mgapi
