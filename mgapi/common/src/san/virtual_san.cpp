#include "mgapi/common/src/san/virtual_san.hpp"

#include <algorithm>

#include "mgapi/common/src/san/virtual_port_lookup.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/lookup.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {

constinit std::vector<sUservSANOptions> g_ParsingVSANList;

namespace {

constexpr int32_t kHighestNumber = 127;
constexpr int32_t kHighestPriority = 7;
constexpr int32_t kDefaultFabrics = 7;
constexpr SD_UINT32 kFatalQueryError = 1;

constinit std::vector<sUservSANOptions> g_UserVSANOption;

sUservSANOptions* FindFabric(int32_t number) {
    return FindFirst(g_UserVSANOption, [&](const sUservSANOptions& fabric) { return fabric.iVSANNumber == number; });
}

int32_t* FindSlot(sUservSANOptions& fabric, int32_t id) {
    return FindFirst(fabric.iVPortBoundIdList, [&](int32_t bound) { return bound == id; });
}

int StoreFabricNumber(int commandType, std::string_view text) {
    const bool forVport = commandType == kVportCommandBind || commandType == kVportCommandUnbind;
    if (!forVport && commandType != kVportCommandQoSInfo) return kSuccess;
    if (!forVport && support::EqualsIgnoringCase(text, "all")) {
        bAllVF = 1;
        return kSuccess;
    }
    const int32_t number = CheckNumber(text);
    if (number < 0 || number > kHighestNumber) return kFailure;
    if (forVport) TcliDebug("Add VSAN number to User vPort parameters: %d", number);
    (forVport ? UserVportOptions().iVSanNumber : g_vSANNumber) = number;
    return kSuccess;
}

int Bind(sUservSANOptions& fabric, std::span<const int32_t> ids) {
    int result = kVportBindFailed;
    for (const int32_t id : ids) {
        if (id == kNoBoundVport) continue;
        if (FindSlot(fabric, id) != nullptr) return kVportAlreadyBound;
        int32_t* slot = FindSlot(fabric, kNoBoundVport);
        if (slot == nullptr) break;
        *slot = id;
        result = kSuccess;
    }
    return result;
}

int Unbind(sUservSANOptions& fabric, std::span<const int32_t> ids) {
    const int32_t* id = FindFirst(ids, [](int32_t given) { return given != kNoBoundVport; });
    if (id == nullptr) return kVportNotBound;
    TcliDebug("AddUserVSANParameters: Trying to unbind vport id %d at offset %td", *id, id - ids.data());
    for (size_t slot = 0; slot < kVirtualPortSlots; ++slot) {
        int32_t& bound = fabric.iVPortBoundIdList[slot];
        TcliDebug("AddUserVSANParameters: VF %d: pUservSANIterNode->iVPortBoundIdList[%zu]=%d", fabric.iVSANNumber,
                  slot, bound);
        if (bound != *id) continue;
        bound = kNoBoundVport;
        return kSuccess;
    }
    return kVportNotBound;
}

/// Runs the call on the request's adapter under the core's lock.
template <typename Call>
int WithAdapter(const sHBAVSANVPort& request, Call call) {
    const CoreLock lock;
    const SDMDevice* device = FindDeviceInDeviceListByDeviceNumber(request.iAdapterNumber);
    return device != nullptr ? static_cast<int>(call(*device)) : kFailure;
}

std::optional<VSAN_INFO> FindVSANByVSANID(const SDMDevice& device, uint32_t id) {
    for (uint32_t slot = 0; slot < kVirtualPortSlots; ++slot) {
        VSAN_INFO info{};
        if (SDVsanGetinfo(device.DeviceHandle, slot, &info) == SD_OK && info.id == id) return info;
    }
    TcliDebug("FindVSANByVSANID: Could not find a matching VSAN from SDVSANGetInfo call!");
    return std::nullopt;
}

sHBAVirtualPortInfo CopySdmToRpcVPortInfo(int32_t adapter, const VPORT_INFO& info) {
    return {.iAdapterNumber = adapter,
            .iVirtualPort = static_cast<int32_t>(info.id),
            .acNodeName = info.wwnn,
            .acPortName = info.wwpn,
            .iAvailableVPorts = static_cast<int32_t>(info.free),
            .iUsedVPorts = static_cast<int32_t>(info.used)};
}

sVirtualSANInfo CopySdmToRpcVSANInfo(int32_t adapter, const VSAN_INFO& info) {
    const auto ids = std::span(info.vp_id).first(std::min<size_t>(info.vp_count, std::size(info.vp_id)));
    sVirtualSANInfo fabric{.iAdapterNumber = adapter,
                           .iVirtualSAN = static_cast<int32_t>(info.id),
                           .iVirtualPort = static_cast<int32_t>(ids.size()),
                           .iAvailableVSANs = static_cast<int32_t>(info.free),
                           .iUsedVSANs = static_cast<int32_t>(info.used)};
    for (const uint32_t id : ids) {
        if (const auto port = FindVPortByVPortID(adapter, id))
            fabric.virtualPorts.push_back(CopySdmToRpcVPortInfo(adapter, *port));
    }
    if (fabric.virtualPorts.size() != ids.size()) TcliDebug("Error copying from Sdm to Rpc for VSAN: %d", info.id);
    return fabric;
}

sVirtualSANInfo FabricOfUnboundPorts(const SDMDevice& device) {
    sVirtualSANInfo fabric{.iAdapterNumber = static_cast<int32_t>(device.DeviceNumber),
                           .iVirtualSAN = kFabricOfUnboundPorts};
    for (uint32_t slot = 0; slot < kVirtualPortSlots; ++slot) {
        VPORT_INFO info{};
        if (SDVportGetinfo(device.DeviceHandle, slot, &info) != SD_OK || info.bound != 0) continue;
        fabric.virtualPorts.push_back(CopySdmToRpcVPortInfo(fabric.iAdapterNumber, info));
        ++fabric.iVirtualPort;
    }
    if (fabric.virtualPorts.empty()) TcliDebug("No VPorts returned on this physical HBA...\n");
    return fabric;
}

std::vector<sVirtualSANInfo> FabricsOf(const SDMDevice& device) {
    std::vector<sVirtualSANInfo> fabrics;
    for (uint32_t slot = 0; slot < kVirtualPortSlots; ++slot) {
        VSAN_INFO info{};
        const SD_UINT32 status = SDVsanGetinfo(device.DeviceHandle, slot, &info);
        if (status != SD_OK) {
            TcliDebug("%s error (%u) from SDVsanGetinfo call, VSAN ID: %d",
                      status == kFatalQueryError ? "Fatal" : "Unknown", status, slot);
            continue;
        }
        TcliDebug("Call to _SDGetVSANInfo (VSAN: %d) returned %u.", slot, status);
        fabrics.push_back(CopySdmToRpcVSANInfo(static_cast<int32_t>(device.DeviceNumber), info));
    }
    if (fabrics.empty()) TcliDebug("No VSAN found on HBA %d!\n", device.DeviceNumber);
    TcliDebug("bFirst = %s; creating fictitious VSAN with ID 999", fabrics.empty() ? "true" : "false");
    fabrics.push_back(FabricOfUnboundPorts(device));
    return fabrics;
}

int ChangeBinding(const sHBAVSANVPort& request, const char* verb, decltype(SDVsanBind) call) {
    const int status = WithAdapter(request, [&](const SDMDevice& device) {
        return call(device.DeviceHandle, request.iVirtualSAN, request.iVirtualPort);
    });
    if (status != kSuccess) {
        CoreError("Failed to %s Vport %d to VSAN %d, error 0x%x (%s)", verb, request.iVirtualPort, request.iVirtualSAN,
                  status, SDGetErrorString(status));
    }
    return status;
}

}  // namespace

void FreeParsingvSANList() {
    TcliDebug("FreeParsingvSANList: Enter...");
    for (const auto& fabric : g_ParsingVSANList)
        TcliDebug("FreeParsingvSANList: Freeing vSAN id %d...", fabric.iVSANNumber);
    g_ParsingVSANList.clear();
    TcliDebug("FreeParsingvSANList: Exit...");
}

int ParseVSANParameters(int commandType, std::string_view text) {
    TcliDebug("ParseVSANParameters: Enter...");
    const int result = StoreFabricNumber(commandType, text);
    TcliDebug("ParseVSANParameters: return %d", result);
    return result;
}

int AddUserVSANParameters(int32_t number, int32_t priority, std::span<const int32_t> vportIds, int command) {
    TcliDebug("AddUserVSANParameters: iUserCmd=%d vSANid=%d QoS=%d", command, number, priority);
    if (number > kHighestNumber || priority > kHighestPriority) return kFailure;
    sUservSANOptions* fabric = FindFabric(number);
    if (fabric == nullptr) {
        const bool added = support::TryAllocate(
            [&] { g_UserVSANOption.push_back({.iVSANNumber = number, .iPriorityQoS = priority}); });
        return added ? kSuccess : kOutOfMemory;
    }
    switch (command) {
        case kVsanCommandAdd:
        case kVsanCommandAddDefault: return kSuccess;
        case kVsanCommandSetPriority: fabric->iPriorityQoS = priority; return kSuccess;
        case kVportCommandBind: return Bind(*fabric, vportIds);
        case kVportCommandUnbind: return Unbind(*fabric, vportIds);
        default: return kVportBindFailed;
    }
}

void CreateUservSANs() {
    TcliDebug("CreateUservSANs: Enter...");
    TcliDebug("CreateUservSANs: vPortList");
    for (int32_t number = 0; number < kDefaultFabrics; ++number) {
        const int32_t priority = number / 2;
        TcliDebug("CreateUservSANs: vSANid=%d QoS=%d", number, priority);
        AddUserVSANParameters(number, priority, {}, kVsanCommandAddDefault);
    }
    TcliDebug("Total vSANs created: %d", GetTotalvSANCount());
}

void FreeUservSANList() {
    TcliDebug("FreeUserVSANList: Enter...");
    for (const auto& fabric : g_UserVSANOption)
        TcliDebug("FreeUservSANList: Freeing vSAN id %d...", fabric.iVSANNumber);
    g_UserVSANOption.clear();
    TcliDebug("FreeUserVSANList: Exit...");
}

const std::vector<sUservSANOptions>& GetUserVSANList() { return g_UserVSANOption; }

int GetTotalvSANCount() {
    TcliDebug("GetTotalvSANCount: Enter...");
    TcliDebug("GetTotalvSANCount: Exit...");
    return static_cast<int>(g_UserVSANOption.size());
}

bool DoesVSANExist(int32_t number) { return FindFabric(number) != nullptr; }

void DisplayUservSANInfo(int32_t number) {
    std::vector<int32_t> ids;
    if (const sUservSANOptions* fabric = FindFabric(number)) {
        std::ranges::remove_copy(fabric->iVPortBoundIdList, std::back_inserter(ids), kNoBoundVport);
    }
    for (const int32_t id : ids) tcfxPrint("Bound to vPort %d", id);
    if (ids.empty()) tcfxPrint("No Bound vPorts");
}

int PrintVSANInfo(const sUservSANOptions* fabric) {
    if (fabric == nullptr) return kFailure;
    tcfxPrint("VF (%d), QoS %d", fabric->iVSANNumber, fabric->iPriorityQoS);
    DisplayUservSANInfo(fabric->iVSANNumber);
    return kSuccess;
}

int ListAllvSANs() {
    TCLIMenuLogMessage(kLogDebug, "ListAllvSANs: Enter...\n");
    TCLIMenuLogMessage(kLogDebug, "ListAllvSANs: iTotalvSANCount=%d\n", GetTotalvSANCount());
    for (const sUservSANOptions& fabric : g_UserVSANOption) PrintVSANInfo(&fabric);
    TCLIMenuLogMessage(kLogDebug, "ListAllvSANs: exit %d\n", kSuccess);
    return kSuccess;
}

sVirtualSANNumber CreateVirtualSAN(const sHBAVSANVPort& request) {
    sVirtualSANNumber created;
    const int status = WithAdapter(request, [&](const SDMDevice& device) {
        SD_UINT32 id = 0;
        if (const SD_UINT32 failure = SDVsanCreate(device.DeviceHandle, &id)) return static_cast<int>(failure);
        const auto info = FindVSANByVSANID(device, id);
        if (!info) return kFailure;
        created = {static_cast<int32_t>(id), static_cast<int32_t>(info->free), static_cast<int32_t>(info->used)};
        TcliDebug("Available VSANs: %d, Used VSANs: %d\n", info->free, info->used);
        return kSuccess;
    });
    created.iStatus = status;
    return created;
}

int DeleteVirtualSAN(const sHBAVSANVPort& request) {
    const int status = WithAdapter(request, [&](const SDMDevice& device) {
        for (uint32_t id = 1; id < kVirtualPortSlots; ++id) SDVsanUnbind(device.DeviceHandle, request.iVirtualSAN, id);
        return SDVsanDelete(device.DeviceHandle, request.iVirtualSAN);
    });
    if (status != kSuccess)
        CoreError("Failed to delete VSAN id %d, error 0x%x (%s)", request.iVirtualSAN, status,
                  SDGetErrorString(status));
    return status;
}

int BindHBAVportToVSAN(const sHBAVSANVPort& request) { return ChangeBinding(request, "bind", SDVsanBind); }
int UnbindHBAVportFromVSAN(const sHBAVSANVPort& request) { return ChangeBinding(request, "unbind", SDVsanUnbind); }

sVSANInfoList GetVirtualSANInfo(const sHBAVSANVPort& request) {
    sVSANInfoList list;
    list.iStatus = WithAdapter(request, [&](const SDMDevice& device) {
        return support::TryAllocate([&] { list.fabrics = FabricsOf(device); }) ? kSuccess : kFailure;
    });
    return list;
}

}  // namespace mgapi
