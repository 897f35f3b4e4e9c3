/*
 * Turns one-byte codes into readable debug lines and dumps raw bytes as hexadecimal. Each table of
 * codes is paired, in the function that uses it, with a text for codes it does not list, and
 * PrintCode does the lookup and the output. Nothing is kept between calls, so they can come in any
 * order.
 */
#include "mgapi/linux/fsw/ct_print.hpp"

#include <array>

#include "mgapi/core/log.hpp"
#include "support/code_text.hpp"

namespace mgapi {
namespace {

using CodeName = support::CodeText;

constexpr CodeName kTypes[] = {
    {0, "UNKNOWN Type."},
    {1, "Switch Type."},
    {2, "Hub Type."},
    {3, "Bridge Type."},
};

// The codes have gaps: 0x83, for example, is not listed and prints the vendor specific text.
constexpr CodeName kPortTypes[] = {
    {0, "UNKNOWN Port Type."}, {1, "N_Port Type."},     {2, "NL_Port Type."},
    {3, "F/NL_Port Type."},    {0x7F, "NX_Port Type."}, {0x81, "F_Port Type."},
    {0x82, "FL_Port Type."},   {0x84, "E_Port Type."},  {0x85, "B_Port Type."},
};

// Starts at 1, unlike the two tables above, so code 0 prints the reserved text and not the unknown
// one.
constexpr CodeName kPortModuleTypes[] = {
    {1, "UNKNOWN Module Type."},
    {2, "Other Module Type."},
    {3, "GBIC Module Type."},
    {4, "Embedded Module Type."},
    {5, "GLM Module Type."},
    {6, "GBIC With Serial Number Module Type."},
    {7, "GBIC Without Serial Number Module Type."},
    {8, "SFP With Serial Number Module Type."},
    {9, "SFP Without Serial Number Module Type."},
};

constexpr CodeName kTXPortTypes[] = {
    {1, "UNKNOWN TX Port Type."},
    {2, "Long wave laser - LL (1550nm)."},
    {3, "Short wave laser - SN (850nm)."},
    {4, "Long wave laser Cost reduced - LC (1310nm)."},
    {5, "Electrical - EL."},
};

constexpr CodeName kPortStates[] = {
    {0, "UNKNOWN Port State."},
    {1, "Online - a frame maybe passed through the port."},
    {2, "Online - a frame can not be passed through the port."},
    {3, "Testing - the port is in a test state."},
    {4, "Fault - the port is not operational."},
};

// The text goes through "%s", so a percent sign in a table entry would be printed as it is.
void PrintCode(uint8_t code, std::span<const CodeName> names, const char* otherwise) {
    CoreDebug("%s", support::TextOf(names, code, otherwise));
}

}  // namespace

void printInterconnectElementType(uint8_t type) { PrintCode(type, kTypes, "Reserved."); }

void printInterconnectElementPortType(uint8_t type) {
    PrintCode(type, kPortTypes, "Vendor Specific/Reserved Port Type.");
}

void printInterconnectElementPortModuleType(uint8_t moduleType) {
    PrintCode(moduleType, kPortModuleTypes, "Reserved Module Type.");
}

void printInterconnectElementTXPortType(uint8_t txType) { PrintCode(txType, kTXPortTypes, "Reserved TX Port Type."); }

void printInterconnectElementPortState(uint8_t state) {
    PrintCode(state, kPortStates, "Vendor Specific/Reserved Port State.");
}

void printInterconnectElementPortOpSpeed(uint16_t /*speed*/) {
    CoreDebug("Vendor Specific/Reserved Port Operational Speed.");
}

void PrintBuffer(support::ByteView buffer) {
    constexpr size_t kRowSize = 8;
    // Cast to int to match the %d and %x in the message.
    const auto size = static_cast<int>(buffer.size());
    CoreDebug(" Buffer Size %d 0x%x", size, size);
    for (size_t offset = 0; offset < buffer.size(); offset += kRowSize) {
        // A fresh zeroed row on each pass keeps bytes of the previous row out of a short last one.
        // Ten bytes give rows at offsets 0 and 8, the second with two bytes and six times 00; only
        // the size line tells such filling from data. An empty buffer prints the size line alone.
        std::array<uint8_t, kRowSize> row{};
        support::CopyBytes(row, buffer.clamp(offset));
        CoreDebug("\n\t%02X %02X %02X %02X\t%02X %02X %02X %02X", row[0], row[1], row[2], row[3], row[4], row[5],
                  row[6], row[7]);
    }
}

}  // namespace mgapi
