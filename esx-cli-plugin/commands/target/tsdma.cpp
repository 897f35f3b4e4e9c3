#include "esx-cli-plugin/commands/target/tsdma.hpp"

#include <algorithm>
#include <cstddef>

#include "esx-cli-plugin/commands/steps.hpp"
#include "esx-cli-plugin/commands/value_text.hpp"
#include "esx-cli-plugin/common/data_block.hpp"

namespace fcplugin {
namespace {

struct Speed {
    const char* word;
    MG_UINT32 code;
    uint8_t supportedBit;  ///< in the port's SupportedSpeed
};

/// Fastest first; the codes fall in the same order. 10 Gb/s, an Ethernet rate, can be shown but not set.
constexpr Speed kSpeeds[] = {
    {"64_Gbps", SD_SPEED_64GBIT, 0x80}, {"32_Gbps", SD_SPEED_32GBIT, 0x40}, {"16_Gbps", SD_SPEED_16GBIT, 0x20},
    {"8_Gbps", SD_SPEED_8GBIT, 0x10},   {"4_Gbps", SD_SPEED_4GBIT, 0x08},   {"2_Gbps", SD_SPEED_2GBIT, 0x02},
    {"1_Gbps", SD_SPEED_1GBIT, 0x01},
};

const Speed* FindSpeed(auto test) {
    const Speed* speed = std::ranges::find_if(kSpeeds, test);
    return speed != std::end(kSpeeds) ? speed : nullptr;
}

const Speed* SpeedOfCode(MG_UINT32 code) {
    return FindSpeed([&](const Speed& speed) { return speed.code == code; });
}

const char* SpeedWord(MG_UINT32 code) {
    if (const Speed* speed = SpeedOfCode(code)) return speed->word;
    return code == SD_SPEED_10GBIT ? "10_Gbps" : OUT_UNKNOWN;
}

/// 0 when the port has none of the speeds.
MG_UINT32 HighestCode(const PortRef& port) {
    const auto supported = port.device()->DevicePortProperty.SupportedSpeed;
    const Speed* highest = FindSpeed([&](const Speed& speed) { return (supported & speed.supportedBit) != 0; });
    return highest ? highest->code : 0;
}

/// The library names a target by its place in the port's list, which need not be its TargetID.
MG_UINT16 PositionOf(const TargetRef& ref) {
    const auto targets = TargetsOf(ref.local);
    return static_cast<MG_UINT16>(std::ranges::find(targets, ref.target) - targets.begin());
}

MG_UINT32 ReadSpeed(const Request& request, const TargetRef& ref) {
    MG_UINT32 code = 0;
    request.callOrFail(kCfgReadFailed, "Get target link speed",
                       [&] { return MGAPI_GetTargetLinkSpeed(ref.local.device(), PositionOf(ref), &code); });
    return code;
}

/// The bytes that the block of the result is given.
constexpr std::size_t kBlockBytes = 4096;

/// Fills `data`, which ReserveBlock gave room, and shows it.
void DisplayTargetTSDMA(Request& request, DataBlock& data, const TargetRef& ref, MG_UINT32 code) {
    const auto& target = ref.target->DiscTargetProperty;
    data.add("Node Name", WwnText(target.NodeWWN));
    data.add("Port Name", WwnText(target.PortWWN));
    data.add("Port Id", PortIdText(target.PortID));
    data.add("Target Number", target.TargetID);
    data.add("Target Maximum Link Speed", SpeedWord(code));
    request.showItem([&] { request.block(OUT_DATA, data.text()); });
}

void CmdGetCommon(Request& request) {
    const TargetRef ref = ResolveTarget(request);
    RequirePhysicalPort(request, ref.local);
    const MG_UINT32 code = ReadSpeed(request, ref);
    DataBlock data = ReserveBlock(request, kBlockBytes);
    DisplayTargetTSDMA(request, data, ref, SpeedOfCode(code) ? std::min(code, HighestCode(ref.local)) : code);
}

void CmdSetCommon(Request& request) {
    const TargetRef ref = ResolveTarget(request);
    RequirePhysicalPort(request, ref.local);
    if (Is10GAdapter(ref.local.chip())) request.fail(kInvalidCmd, "Read-only for this adapter");

    const NrxStringT& word = request.word(1);
    const Speed* wanted = FindSpeed([&](const Speed& speed) { return word.equalsNoCase(speed.word); });
    if (!wanted || wanted->code > HighestCode(ref.local)) {
        request.fail(kUnsupportedSpeed, "speed=%s not supported", word.c_str());
    }
    const MG_UINT32 current = ReadSpeed(request, ref);
    // The room for the answer is had before the write, so that a command that ran out of memory changed nothing.
    DataBlock data = ReserveBlock(request, kBlockBytes);
    if (current != wanted->code) {
        request.callOrFail(kCfgUpdateFailed, "Set target link speed",
                           [&] { return MGAPI_SetTargetLinkSpeed(ref.local.device(), PositionOf(ref), wanted->code); });
    }
    DisplayTargetTSDMA(request, data, ref, wanted->code);
}

constexpr ResultDocument kDocument{
    .structName = "TargetTSDMAInformation", .listField = "Target TSDMA Info", .itemName = "TargetTSDMAInfoList"};

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan FC Target TSDMA Speed",
     .worker = CmdGetCommon,
     .document = kDocument,
     .usage = "Usage: get [port identifier]\r\n"},
    {.name = "set",
     .description = "set Corvan FC Target TSDMA Speed",
     .worker = CmdSetCommon,
     .document = kDocument,
     .usage = "Usage: set [port identifier]\r\n"},
};

constexpr FailureText kFailures[] = {
    kInvalidParameter,
    {kInvalidCmd, "Failed, Read-Only feature for this adapter"},
    {kCfgReadFailed, "Failed, TSDMA read failed"},
    kHostNotFound,
    kFileError,
    {kCfgUpdateFailed, "Failed, TSDMA set failed"},
    kAdapterNotFound,
    kFeatureNotSupported,
    kNoMemory,
    {kUnsupportedSpeed, "Failed, Speed not supported for this adapter"},
    kNotSupportedForVport,
};

constexpr CommandTable kTable{
    .className = "FCTargetTSDMACmdsProcessor", .mode = "FC Target tsdma", .verbs = kVerbs, .failures = kFailures};

}  // namespace

FCTargetTSDMACmdsProcessor::FCTargetTSDMACmdsProcessor(const CmdIdentity& identity) : CommandClass(identity, kTable) {}

}  // namespace fcplugin
