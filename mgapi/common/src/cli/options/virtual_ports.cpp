#include "mgapi/common/src/san/virtual_ports.hpp"
#include "mgapi/common/src/cli/identifiers.hpp"
#include "mgapi/common/src/cli/option_parsers.hpp"
#include "mgapi/common/src/cli/options/handlers.hpp"
#include "mgapi/common/src/cli/options/words.hpp"
#include "mgapi/common/src/san/lun_qos.hpp"
#include "mgapi/common/src/san/virtual_san.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi::options {
namespace {

// The command types of the virtual-port and virtual-fabric parsers.
enum ParserMode : int { kList, kCreate, kDelete, kShowQos, kBind, kUnbind };

constexpr int kMostQosGroups = 64;
constexpr int16_t kViewPercentages = 1;
constexpr int16_t kViewSpeeds = 2;

// `word` is the one that names the virtual port, or gives the byte for its name.
void CheckVportStatus(int status, ParserMode mode, const std::string& word) {
    const bool takesByte = mode == kCreate || mode == kBind || mode == kUnbind;
    switch (status) {
        case kSuccess: return;
        case kVportInvalidArgument:
            if (!takesByte) End(ParseError(status, kInvalidVirtualPortText));
            End(ParseError(status, "Unable to generate WWPN for virtual port. Invalid hex digit (%s)!", word.c_str()));
        case kVportByteTooLow:
            End(ParseError(status, "The supplied hexadecimal value is currently preserved for physical HBA (%s)!",
                           word.c_str()));
        case kOutOfMemory: End(ParseError(status, kNoMemoryText));
        default:
            if (mode == kCreate) RefuseWord(Count() - 1, status);
            End(ParseError(status, kInvalidFabricText));
    }
}

struct VportCommand {
    std::string_view word;
    size_t count;
    int operation;
    ParserMode mode;
};
constexpr VportCommand kVportCommands[] = {
    {"list", 4, kOpVportList, kList},       {"create", 4, kOpVportCreate, kCreate},
    {"delete", 4, kOpVportDelete, kDelete}, {"create", 5, kOpVportCreate, kCreate},
    {"bind", 5, kOpVportBind, kBind},       {"unbind", 5, kOpVportUnbind, kUnbind},
};

void ParseVportCommand(const VportCommand& command) {
    g_CmdOperation = command.operation;
    if (command.count == 4) return CheckVportStatus(ParseVportParameters(command.mode, Word(3)), command.mode, Word(3));
    // Only "auto" makes a name here; any other word would pass with no port made and report success.
    if (command.mode == kCreate && !WordIs(3, "auto")) RefuseWord(3, kUnknownOption);
    CheckVportStatus(ParseVportParametersEx(command.mode, Word(3), Word(4)), command.mode, Word(3));
}

void ShowQos() {
    RequireInput(Count() == 5 || Count() == 6);
    if (WordIs(3, "--vf") && Count() == 5) {
        bListQoSVirtualFabric = 1;
        return CheckVportStatus(ParseVSANParameters(kShowQos, Word(4)), kShowQos, Word(4));
    }
    if (!WordIs(3, "--vp")) RefuseWord(3, kUnknownOption);
    bListQoSVirtualPort = 1;
    CheckVportStatus(ParseVportParameters(kShowQos, Word(4)), kShowQos, Word(4));
    if (Count() == 5) return;
    if (!WordIs(5, "--spd") && !WordIs(5, "--per")) RefuseWord(5, kUnknownOption);
    g_QoSViewType = WordIs(5, "--spd") ? kViewSpeeds : kViewPercentages;
}

void SetVirtualPortQos() {
    RequireInput(Count() >= 6);
    bUpdateQoSVirtualPort = 1;
    int groups = 0;
    for (size_t at = 2; at < Count() && groups < kMostQosGroups; ++at) {
        if (!WordIs(at, "--vp")) continue;
        ++groups;
        if (const int status = ParsevPortQoSParameters(at)) {
            FreeParsingvPortList();
            End(status);
        }
    }
}

void SetVirtualFabricQos() {
    RequireInput((Count() - 2) % 4 == 0);
    bUpdateQoSVirtualFabric = 1;
    for (size_t at = 2; at < Count(); at += 4) {
        Check(ParseVSANQoSParameters(Word(at), Word(at + 1), Word(at + 2), Word(at + 3)));
    }
}

void ReadLunRanges(bool withLevels) {
    RetrieveTargetWWPN(Word(3));
    EndIfRefused();
    for (size_t at = 4; at < Count(); ++at) {
        int low = 0;
        int high = 0;
        uint8_t level = 0;
        if (ParseQoSCommandLineInput(Word(at), low, high, level) != kSuccess) RefuseWord(at, kInvalidArgument);
        if (const int status = BuildQoSLunList(targetWWPortName, low, high, withLevels ? level : 0))
            End(ParseError(status, kNoMemoryText));
    }
}

}  // namespace

void VirtualPorts() {
    RequireSupported(Count() >= 3, kUnknownOption);
    if (WordIs(1, "all")) RefuseAdapter(kUnknownOption);
    if (!TryAdapter()) End(kUnknownOption);
    if (Count() == 3) End(ParseError(kInvalidArgument, kMissingInputText));
    RequireSupported(Count() <= 5, kInvalidArgument);
    for (const VportCommand& command : kVportCommands) {
        if (command.count == Count() && WordIs(2, command.word)) return ParseVportCommand(command);
    }
    RequireInput(Count() == 5);
    RefuseOption(kUnknownOption);
}

void Qos() {
    RequireInput(Count() >= 3);
    ReadSingleAdapter(kInvalidWwn);
    if (WordIs(2, "info")) return ShowQos();
    if (WordIs(2, "--vp")) return SetVirtualPortQos();
    if (WordIs(2, "--vf")) return SetVirtualFabricQos();
    RefuseWord(2, kUnknownOption);
}

void LunQos() {
    RequestDiscovery();
    RequireInput(Count() >= 3);
    ReadSingleAdapter(kInvalidWwn);
    InitQoSLunList();
    if (WordIs(2, "--info")) {
        g_CmdOperation = kOpLunQosInfo;
        if (Count() < 4) RefuseWord(2, kUnknownOption);
        ReadLunRanges(false);
    } else if (WordIs(2, "--configure")) {
        g_CmdOperation = kOpLunQosConfigure;
        // Without a target nothing could be configured, and passing would report success.
        RequireInput(Count() >= 4);
        ReadLunRanges(true);
    } else if (WordIs(2, "--save")) {
        g_CmdOperation = kOpLunQosSave;
        TcliDebug("Number of argument = %d index=%d", static_cast<int>(Count()), 2);
    } else {
        RefuseWord(2, kUnknownOption);
    }
}

}  // namespace mgapi::options
