#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>

#include "mgapi/common/src/cli/option_parsers.hpp"
#include "mgapi/common/src/cli/parse_error.hpp"
#include "mgapi/common/src/san/virtual_san.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

using Item = sUserQoSvPortOptions;
using Words = std::span<const std::string>;

constexpr size_t kShortestGroup = 4;
constexpr int32_t kWholeBandwidth = 100;
constexpr int32_t kLargestFabricNumber = 127;
constexpr int32_t kLargestFabricPriority = 7;

int RefuseWord(const std::string& word) { return ParseError(kUnknownOption, kUnsupportedWordText, word.c_str()); }

int SetPriority(Item& item, const std::string& level) {
    constexpr std::pair<std::string_view, float> kLevels[] = {{"low", 1}, {"medium", 3}, {"high", 5}};
    for (const auto& [word, value] : kLevels) {
        if (!IsOneOf(level, {word})) continue;
        item.QoSType = Item::kPriority;
        item.QoSVal = value;
        return kSuccess;
    }
    return RefuseWord(level);
}

int SetBandwidth(Item& item, int16_t subType, float value) {
    item.QoSType = Item::kBandwidth;
    item.QoSSubType = subType;
    item.QoSVal = value;
    return kSuccess;
}

int SetPercentage(Item& item, const std::string& text) {
    const int32_t percentage = CheckNumber(text);
    if (percentage < 0 || percentage > kWholeBandwidth) {
        return ParseError(kUnknownOption, "Invalid bandwidth percentage value '%s'!", text.c_str());
    }
    return SetBandwidth(item, Item::kPercentage, static_cast<float>(percentage));
}

int SetSpeed(Item& item, const std::string& text) {
    float speed = 0;
    // "inf" and "nan" read as floats, but no adapter can be given them as a bandwidth.
    if (std::from_chars(text.data(), text.data() + text.size(), speed).ec != std::errc() || !std::isfinite(speed)) {
        return ParseError(kUnknownOption, "Invalid bandwidth speed value '%s'!", text.c_str());
    }
    TcliDebug("ParsevPortQoSParameters: bandwidthSpeed=%f", static_cast<double>(speed));
    return SetBandwidth(item, Item::kSpeed, speed);
}

int SetFlag(int16_t& flag, const std::string& text) {
    if (!IsOneOf(text, {"0", "1"})) return RefuseWord(text);
    flag = text == "1" ? 1 : 0;
    return kSuccess;
}

struct Kind {
    std::string_view option;
    int (*set)(Item&, const std::string&);
};
// In the order of the values of g_QoSUserOptionsType.
constexpr Kind kKinds[] = {{"--pri", SetPriority}, {"--bwper", SetPercentage}, {"--bwspd", SetSpeed}};

const Kind* FindKind(const std::string& option) {
    return std::ranges::find_if(kKinds, [&](const Kind& row) { return IsSwitch(option, row.option); });
}

bool IsOption(const std::string& word) {
    return IsSwitch(word, "--lock") || IsSwitch(word, "--enable") || FindKind(word) != std::end(kKinds);
}

int ApplyPair(Item& item, const std::string& option, const std::string& value) {
    if (IsSwitch(option, "--lock")) return SetFlag(item.QoSSettingLock, value);
    if (IsSwitch(option, "--enable")) return SetFlag(item.QoSSettingEnable, value);
    const Kind* kind = FindKind(option);
    if (kind == std::end(kKinds)) return RefuseWord(option);
    if (isAnotherQoSTypeAlreadyUsed(static_cast<int16_t>(kind - kKinds))) {
        return ParseError(kInvalidArgument, "Detected more than one QoS type in the command line!");
    }
    return kind->set(item, value);
}

// Only these spellings are units; any other word after a speed is the next option.
std::optional<int16_t> SpeedUnit(std::string_view word) {
    if (word == "Gbps" || word == "gbps") return Item::kGbps;
    if (word == "Mbps" || word == "mbps") return Item::kMbps;
    return std::nullopt;
}

int ApplyPairs(Item& item, Words words) {
    while (!words.empty()) {
        // An option without its value would otherwise leave the item half set and pass; a word that is no option
        // is refused as such.
        if (words.size() == 1) {
            return IsOption(words[0]) ? ParseError(kMissingArgument, kMissingInputText) : RefuseWord(words[0]);
        }
        if (const int status = ApplyPair(item, words[0], words[1])) return status;
        const auto unit = IsSwitch(words[0], "--bwspd") && words.size() > 2 ? SpeedUnit(words[2]) : std::nullopt;
        if (unit) item.QoSValType = *unit;
        const bool hasUnit = unit.has_value();
        words = words.subspan(hasUnit ? 3 : 2);
    }
    return kSuccess;
}

bool StartsGroup(const std::string& word) { return IsSwitch(word, "--vp"); }

}  // namespace

int ParsevPortQoSParameters(size_t start) {
    TcliDebug("ParsevPortQoSParameters: enter... startIndex = %d", static_cast<int>(start));
    const Words rest = Words(argumentList).subspan(std::min(start, argumentList.size()));
    if (rest.size() < kShortestGroup) return ParseError(kMissingArgument, kMissingInputText);
    if (!StartsGroup(rest[0])) return ParseError(kMissingArgument, kUnsupportedInputText);
    const Words group(rest.begin(), std::find_if(rest.begin() + 1, rest.end(), StartsGroup));
    if (group.size() < kShortestGroup) return ParseError(kMissingArgument, kMissingInputText);

    Item item;
    if (WWNatoi(group[1], item.WWPN.bytes) != kSuccess)
        return ParseError(kVportInvalidArgument, kInvalidVirtualPortText);
    if (const int status = ApplyPairs(item, group.subspan(2))) return status;
    if (!support::TryAllocate([&] { BuildUservPortQoSParameters(item); })) return ParseError(kOutOfMemory);
    return kSuccess;
}

bool isAnotherQoSTypeAlreadyUsed(int16_t kind) {
    if (g_QoSUserOptionsType == Item::kNotGiven) g_QoSUserOptionsType = kind;
    return g_QoSUserOptionsType != kind;
}

int ParseVSANQoSParameters(const std::string& fabricOption, const std::string& fabric,
                           const std::string& priorityOption, const std::string& priority) {
    if (fabric.empty() || priority.empty()) return ParseError(kMissingArgument, kUnsupportedInputText);
    if (!IsSwitch(fabricOption, "--vf")) return RefuseWord(fabricOption);
    if (!IsSwitch(priorityOption, "--pri")) return RefuseWord(priorityOption);
    sUservSANOptions item;
    item.iVSANNumber = CheckNumber(fabric);
    item.iPriorityQoS = CheckNumber(priority);
    if (item.iVSANNumber < 0 || item.iVSANNumber > kLargestFabricNumber)
        return ParseError(kFailure, kInvalidFabricText);
    if (item.iPriorityQoS < 0 || item.iPriorityQoS > kLargestFabricPriority) {
        return ParseError(kFailure, "Invalid QoS priority value!");
    }
    if (!support::TryAllocate([&] { g_ParsingVSANList.push_back(item); })) return ParseError(kOutOfMemory);
    return kSuccess;
}

}  // namespace mgapi
