#include "mgapi/common/src/san/vport_options.hpp"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <random>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/san/virtual_ports.hpp"
#include "mgapi/common/src/san/virtual_san.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::EqualsIgnoringCase;
using support::Wwn;

constexpr int32_t kEmpty = -1;
constexpr int kLowestSecondByte = 4;
constexpr size_t kMostHexDigits = 4;
constexpr int kTableSize = kVirtualPortSlots;

constexpr std::array<int32_t, kTableSize> EmptyTable() {
    std::array<int32_t, kTableSize> table{};
    table.fill(kEmpty);
    return table;
}

std::array<int32_t, kTableSize> g_VPortWWNs = EmptyTable();

Wwn WithSecondByte(Wwn wwn, int byte) {
    wwn.bytes[1] = static_cast<uint8_t>(byte);
    return wwn;
}

bool IsUsable(const Wwn& physicalWwpn, int byte) {
    return byte >= kLowestSecondByte && isUniqueVirtualPortWWPN(WithSecondByte(physicalWwpn, byte));
}

std::vector<uint8_t> UsableBytes(const Wwn& physicalWwpn, bool shuffled) {
    std::vector<uint8_t> bytes;
    for (int byte = 0; byte <= UINT8_MAX; ++byte) {
        if (IsUsable(physicalWwpn, byte)) bytes.push_back(static_cast<uint8_t>(byte));
    }
    if (shuffled) std::ranges::shuffle(bytes, std::mt19937(static_cast<uint32_t>(std::time(nullptr) + getpid())));
    return bytes;
}

int ParseName(int commandType, std::string_view text) {
    Wwn wwn;
    if (WWNatoi(text, wwn.bytes) != kSuccess) return kVportInvalidArgument;
    return AddUserVPortParameters(commandType, kVportValueGiven, wwn.bytes);
}

int ParseSecondByte(std::string_view text) {
    const auto number = text.size() <= kMostHexDigits ? support::ParseUnsigned(text, 16) : std::nullopt;
    if (!number) return kVportInvalidArgument;
    if (*number < kLowestSecondByte) return kVportByteTooLow;
    uint8_t byte = 0;
    if (BuildHexStr(text, byte, static_cast<int>(text.size())) != kSuccess) return kVportInvalidArgument;
    return AddUserVPortParameters(kVportCommandCreate, kVportValueGiven, support::BytesOf(byte));
}

int ParseCount(int commandType, std::string_view first, std::string_view second) {
    sUserVPortOptions& options = UserVportOptions();
    if (!EqualsIgnoringCase(first, "auto")) return kSuccess;
    const bool most = EqualsIgnoringCase(second, "max");
    const int count = most ? kTableSize : LeadingInteger(second);
    if (!most && (count < 1 || count > kMostVportsOfDriver)) return kFailure;
    options.iCmdType = commandType;
    options.iGenType = kVportAutoWithCount;
    options.iMaxVports = count;
    return kSuccess;
}

}  // namespace

sUserVPortOptions& UserVportOptions() { return g_UserVPortOption ? *g_UserVPortOption : g_UserVPortOption.emplace(); }

void FreeUserVportOptions() { g_UserVPortOption.reset(); }

int AddUserVPortParameters(int commandType, int generationType, support::ByteView value) {
    sUserVPortOptions& options = UserVportOptions();
    options.iGenType = generationType;
    options.iCmdType = commandType;
    options.iMaxVports = 1;

    const bool given = generationType == kVportValueGiven;
    switch (commandType) {
        case kVportCommandList:
            if (given) options.acNodeName = options.acPortName = Wwn::fromBytes(value);
            break;
        case kVportCommandCreate:
            if (given) options.acHexDigit = value.read<uint8_t>().value_or(0);
            break;
        case kVportCommandDelete:
        case kVportCommandQoSInfo:
            if (given) options.acPortName = Wwn::fromBytes(value);
            break;
        case kVportCommandBind:
        case kVportCommandUnbind:
        case kVportCommandNameOnly: options.acPortName = Wwn::fromBytes(value); break;
        default: break;
    }
    return kSuccess;
}

int ParseVportParameters(int commandType, std::string_view text) {
    switch (commandType) {
        case kVportCommandList:
        case kVportCommandDelete:
        case kVportCommandQoSInfo:
            return EqualsIgnoringCase(text, "all") ? AddUserVPortParameters(commandType, kVportAllOrAuto, {})
                                                   : ParseName(commandType, text);
        case kVportCommandCreate:
            return EqualsIgnoringCase(text, "auto") ? AddUserVPortParameters(commandType, kVportAllOrAuto, {})
                                                    : ParseSecondByte(text);
        case kVportCommandBind:
        case kVportCommandUnbind:
        case kVportCommandNameOnly: return ParseName(commandType, text);
        default: return kVportInvalidArgument;
    }
}

int ParseVportParametersEx(int commandType, std::string_view first, std::string_view second) {
    if (commandType == kVportCommandCreate || commandType == kVportCommandDelete) {
        return ParseCount(commandType, first, second);
    }
    if (commandType != kVportCommandBind && commandType != kVportCommandUnbind) return kFailure;
    const int status = ParseVportParameters(commandType, first);
    return status != kSuccess ? status : ParseVSANParameters(commandType, second);
}

void initVPortWWNArray() { g_VPortWWNs = EmptyTable(); }

void resetVPortWWNArray(int index, int32_t value) {
    if (index >= 0 && index < kTableSize && g_VPortWWNs[index] == value) g_VPortWWNs[index] = kEmpty;
}

int GetNumberOfVPortWWN() { return kTableSize - static_cast<int>(std::ranges::count(g_VPortWWNs, kEmpty)); }

std::span<const int32_t> GetVPortWWNArray() { return g_VPortWWNs; }

bool isUniqueValInArray(int index, int32_t value, int count) {
    const auto entries = std::span(g_VPortWWNs).first(std::clamp(count, 0, kTableSize));
    const auto found = std::ranges::find(entries, value);
    return found == entries.end() || found - entries.begin() == index;
}

int updateVPortWWNArray(int index, int32_t value, int count) {
    if (index < 0 || index >= std::min(count, kTableSize)) return kFailure;
    g_VPortWWNs[index] = value;
    return kSuccess;
}

bool isUniqueVirtualPortWWPN(const Wwn& wwpn) { return FindAdapterInAdapterListByWWN(wwpn) == nullptr; }

int populateVPortWWNArray(const Wwn& physicalWwpn, int wanted, int maximum, int option) {
    initVPortWWNArray();
    if (wanted < 1) return kFailure;
    if (option == kVportNameFromUser) {
        // Without parsed options there is no byte of the user's to take.
        if (!g_UserVPortOption || !IsUsable(physicalWwpn, g_UserVPortOption->acHexDigit)) return kFailure;
        g_VPortWWNs.front() = g_UserVPortOption->acHexDigit;
        return kSuccess;
    }
    const auto bytes = UsableBytes(physicalWwpn, option != kVportNamesInSequence);
    if (wanted > std::min({maximum, kTableSize, static_cast<int>(bytes.size())})) return kFailure;
    std::copy_n(bytes.begin(), wanted, g_VPortWWNs.begin());
    return kSuccess;
}

int GenerateVPortWWN(const SDMDevice* device, Wwn& wwn) {
    wwn = {};
    if (device == nullptr) return kAdapterNotFound;
    const Wwn physicalWwpn = device->portWwn();
    uint8_t byte = 0;
    if (g_UserVPortOption && g_UserVPortOption->iGenType != kVportAllOrAuto) {
        byte = g_UserVPortOption->acHexDigit;
    } else if (const auto bytes = UsableBytes(physicalWwpn, true); !bytes.empty()) {
        byte = bytes.front();
    }
    // With no usable byte left, drawing one at random until it is free would never end: the name that byte 0 gives
    // is refused as a duplicate instead.
    wwn = WithSecondByte(physicalWwpn, byte);
    if (!IsUsable(physicalWwpn, byte)) return kVportDuplicateWwpn;
    if (g_UserVPortOption) g_UserVPortOption->acNodeName = g_UserVPortOption->acPortName = wwn;
    return kSuccess;
}

}  // namespace mgapi
