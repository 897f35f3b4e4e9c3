#include "mgapi/common/src/san/lun_qos.hpp"

#include <algorithm>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/nvram/definition_line.hpp"
#include "mgapi/common/src/san/lun_list.hpp"
#include "mgapi/common/src/san/target_lookup.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/chip_type.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/lun_qos.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Wwn;

constexpr int kLunsInTable = sizeof(LUN_QOS::LunQosData);
constexpr int kLevels = 4;
constexpr size_t kShortestLine = 5;
constexpr size_t kLongestNumber = 15;
constexpr size_t kNowhere = std::string_view::npos;

constinit std::vector<LunQoS> gQoSLunList;
uint16_t g_QoSDataType = 0;

/// Where the value begins: behind the '=', or at the start without one. -1 when no digit follows the '='.
int ValueIndex(std::string_view text) {
    const size_t equals = text.find('=');
    if (equals == kNowhere) return 0;
    if (text.find_first_of("0123456789", equals) == kNowhere) return -1;
    return static_cast<int>(text.find_first_not_of(" \t", equals + 1));
}

int NumberBehind(std::string_view text, size_t mark) {
    return LeadingInteger(support::Trimmed(text.substr(mark + 1)).substr(0, kLongestNumber));
}

bool IsBelow(int value, int limit) { return value >= 0 && value < limit; }

int CheckFeature(const SDMDevice* device) {
    if (device == nullptr) return ReportAdapterNotFound();
    if (CoreIsLunQoSEnable(device) == kSuccess) return kSuccess;
    return ReportFailure(kLunQosUnsupported, "LUN QoS feature is not supported with current adapter %d (%s)!",
                         device->DeviceNumber, device->model().c_str());
}

LUN_QOS EmptyTable(const Wwn& target) {
    LUN_QOS table{};
    target.copyTo(table.WWPN);
    return table;
}

int ReportUnreadable(const Wwn& target) {
    return ReportFailure(kLunQosUnreadable, "Unable to read QoS LUN configuration of Target %s", target.text().c_str());
}

}  // namespace

const std::vector<LunQoS>& GetQoSLunList() { return gQoSLunList; }
void InitQoSLunList() { gQoSLunList.clear(); }
void FreeQoSLunList() { gQoSLunList.clear(); }

void PrintQoSLunList() {
    for (const LunQoS& request : gQoSLunList) {
        TcliDebug("PrintQoSLunList: Target %s LUN %d QoS %d", request.TargetWWPN.text().c_str(), request.LunId,
                  request.QoS);
    }
}

int AddQoSLunToList(const Wwn& target, uint16_t lunId, uint8_t level) {
    LunQoS* request =
        FindFirst(gQoSLunList, [&](const LunQoS& known) { return known.TargetWWPN == target && known.LunId == lunId; });
    if (request == nullptr && !support::TryAllocate([&] {
            request = &gQoSLunList.emplace_back(LunQoS{target, lunId});
        })) {
        return kOutOfMemory;
    }
    request->QoS = level;
    return kSuccess;
}

int BuildQoSLunList(const Wwn& target, uint16_t low, uint16_t high, uint8_t level) {
    // A range that is cut short would be applied as if it were whole.
    for (int id = low; id <= high; ++id) {
        if (const int status = AddQoSLunToList(target, static_cast<uint16_t>(id), level)) return status;
    }
    return kSuccess;
}

int parseQoSDataType(std::string_view text, int& low, int& high, int& level) {
    std::string line(text);
    skipWhiteSpace(line);
    g_QoSDataType = 0;
    if (line.size() < kShortestLine) return -1;
    if (line.starts_with(';')) {
        g_QoSDataType = line_type::kComment;
        return 0;
    }
    if (support::Contains(line, "Target")) {
        g_QoSDataType = kQoSTargetLine;
    } else if (support::Contains(line, "Lun")) {
        g_QoSDataType = kQoSLunLine;
    }
    const int bracket = indexOf(line, '[');
    if (bracket < 1) return bracket;

    g_QoSDataType |= line_type::kNumber;
    const size_t dash = line.find('-', bracket);
    // The low bound stops at the dash, which is never its sign: "[-5]" runs from LUN 0 to 5.
    low = NumberBehind(std::string_view(line).substr(0, dash), bracket);
    high = dash != kNowhere ? NumberBehind(line, dash) : low;
    level = getQoSValue(line);
    return ValueIndex(line);
}

uint16_t getQoSDataType() { return g_QoSDataType; }

int getQoSValue(std::string_view text) {
    const int index = ValueIndex(text);
    return index < 0 ? index : LeadingInteger(text.substr(index));
}

int GetQoSIndexOf(std::string_view text, char character, size_t start) { return indexOf(text, character, start); }

void skipWhiteSpaceQoS(std::string& text) { skipWhiteSpace(text); }

size_t getQoSDataCharSize(std::string_view text, size_t start) { return getDataCharSize(text, start); }

void getQoSDataChar(std::string_view text, size_t length, std::span<char> out) {
    const auto value = QuotedValue(text);
    if (value && value->size() == length && length <= out.size()) std::ranges::copy(*value, out.begin());
}

unsigned getQoSDataNumSize(std::string_view text, size_t start) { return getDataNumSize(text, start); }

unsigned getQoSDataNumBufUsed() { return 0; }

void getQoSDataNum() {}

int ParseQoSCommandLineInput(std::string_view text, int& low, int& high, uint8_t& level) {
    int first = 0;
    int last = 0;
    int value = 0;
    // A comment, or a range with no label before it, names no LUN: taken as LUN 0 at level 0 it would change a LUN
    // that the user never asked for.
    if (parseQoSDataType(text, first, last, value) < 0 || (getQoSDataType() & line_type::kNumber) == 0)
        return kInvalidArgument;
    // Only the table's own levels are taken: a larger number, 256 among them, would otherwise be cut to the byte
    // that the table holds and name another level.
    if (!IsBelow(first, kLunsInTable) || !IsBelow(last, kLunsInTable) || !IsBelow(value, kLevels))
        return kInvalidArgument;
    low = first;
    high = last;
    level = static_cast<uint8_t>(value);
    return kSuccess;
}

int ParseQoSFileInput(std::string_view text, int& low, int& high, int& level) {
    low = high = level = 0;
    return parseQoSDataType(text, low, high, level) < 0 ? kInvalidArgument : kSuccess;
}

int GetQoSLunValue(std::string_view text) {
    for (const std::string_view range : support::Tokens(text, ","))
        TcliDebug("GetQoSLunValue: Range %s", std::string(range).c_str());
    return kSuccess;
}

int DisplayTargetLunQoSConfig(SDMDevice* device, const Wwn* target) {
    if (const int status = CheckFeature(device); status != kSuccess || target == nullptr) return status;
    // A target that is not there is a failure, after its message: with 0 the caller would take the table as shown.
    const SDMTarget* found = FindTargetOrReport(*device, *target);
    if (found == nullptr) return kLunQosUnreadable;
    LUN_QOS table = EmptyTable(*target);
    bool filled = false;
    if (CoreGetTargetLunQoSData(device, table, &filled) != kSuccess) return ReportUnreadable(*target);
    if (!filled) return kSuccess;

    const auto show = [&](std::optional<uint16_t> only) {
        for (const SDMLun& lun : found->LunList) {
            if (lun.LunID < kLunsInTable && lun.LunID == only.value_or(lun.LunID))
                DisplayLunQoSInfo(lun, table.LunQosData[lun.LunID]);
        }
    };
    if (gQoSLunList.empty()) show(std::nullopt);
    for (const LunQoS& request : gQoSLunList) show(request.LunId);
    return kSuccess;
}

int SetTargetLunQoSConfig(SDMDevice* device, const Wwn* target) {
    if (const int status = CheckFeature(device); status != kSuccess || target == nullptr) return status;
    // A target that is not there is a failure too: nothing was applied to it.
    if (FindTargetOrReport(*device, *target) == nullptr) return kLunQosNotApplied;
    LUN_QOS table = EmptyTable(*target);
    bool filled = false;
    // The requests change only the LUNs they name, so they go over the table as it was read. A read that fails, or
    // an answer for another target, leaves a zero table: written back it would clear every other LUN's level.
    if (CoreGetTargetLunQoSData(device, table, &filled) != kSuccess || !filled) return ReportUnreadable(*target);

    for (const LunQoS& request : gQoSLunList) {
        if (request.LunId < kLunsInTable) table.LunQosData[request.LunId] = request.QoS;
    }
    if (CoreSetTargetLunQoSConfig(device, table) != kSuccess) {
        return ReportFailure(kLunQosNotApplied, "Unable to apply LUN QoS configuration for Target %s",
                             target->text().c_str());
    }
    Report({.status = kSuccess}, "LUN QoS configuration updated. Changes have been applied to Target %s",
           target->text().c_str());
    return kSuccess;
}

int SaveTargetLunQoSConfig(const SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    if (const int status = CheckFeature(device)) return status;
    if (CoreGetHCPType(device) < kChipTundraFc) return ReportAdapterUnsupported(*device);
    if (CoreSaveTargetLunQoSConfig(device, GetPortIndex(device)) != kSuccess) {
        return ReportFailure(kLunQosNotSaved, "Unable to save Lun QoS Configuration of HBA instance %d (%s) to flash!",
                             device->DeviceNumber, device->model().c_str());
    }
    Report({.status = kSuccess, .reboot = true},
           "Saving Lun QoS Configuration of HBA instance %d (%s) to flash..., successful.", device->DeviceNumber,
           device->model().c_str());
    return kSuccess;
}

}  // namespace mgapi
