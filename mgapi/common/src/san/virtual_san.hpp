// Virtual SANs, also called virtual fabrics: the list that the library keeps, and the requests to the adapter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/san/virtual_ports.hpp"

namespace mgapi {

inline constexpr int32_t kNoBoundVport = -1;

inline constexpr size_t kFabricReservedBytes = 64;

struct sUservSANOptions {
    int32_t iVSANNumber = 0;
    int32_t iPriorityQoS = 0;
    int32_t iAdapterNumber = 0;
    std::array<int32_t, kVirtualPortSlots> iVPortBoundIdList = [] {
        std::array<int32_t, kVirtualPortSlots> slots{};
        slots.fill(kNoBoundVport);
        return slots;
    }();
    std::array<char, kFabricReservedBytes> acReserved{};
    int32_t iReserved = 0;
};
static_assert(kVirtualPortSlots == 126 && offsetof(sUservSANOptions, iVPortBoundIdList) == 12 &&
              offsetof(sUservSANOptions, acReserved) == 516 && sizeof(sUservSANOptions) == 584);

// ---- The command line

/// The priorities that it gives, in order.
extern std::vector<sUservSANOptions> g_ParsingVSANList;
void FreeParsingvSANList();

/// Stores the fabric that a bind, unbind or information command names. Returns 0 or -1.
int ParseVSANParameters(int commandType, std::string_view text);

// ---- The list

// Commands of AddUserVSANParameters, beside kVportCommandBind and kVportCommandUnbind.
inline constexpr int kVsanCommandAdd = 0;
inline constexpr int kVsanCommandAddDefault = 1;
inline constexpr int kVsanCommandSetPriority = 2;

/// Creates a fabric that is not listed, whatever the command; else carries the command out. Unbinding takes the first
/// id alone. Returns 0, -1 for a number above 127 or a priority above 7, kVportBindFailed, kVportNotBound or
/// kVportAlreadyBound.
int AddUserVSANParameters(int32_t number, int32_t priority, std::span<const int32_t> vportIds, int command);

/// Adds those of the default fabrics, 0 to 6, that are missing.
void CreateUservSANs();
void FreeUservSANList();
const std::vector<sUservSANOptions>& GetUserVSANList();
int GetTotalvSANCount();
bool DoesVSANExist(int32_t number);

/// Prints the fabric's virtual ports.
void DisplayUservSANInfo(int32_t number);
/// Its number and priority, then those. Returns 0; -1 for null.
int PrintVSANInfo(const sUservSANOptions* fabric);
int ListAllvSANs();

// ---- Requests to the adapter. A status is 0, the SD status, or -1 when there is no such adapter.

struct sVirtualSANNumber {
    int32_t iVirtualSAN = 0;
    int32_t iAvailableVSANs = 0;
    int32_t iUsedVSANs = 0;
    int32_t iStatus = 0;  ///< also -1 when the driver does not report the new fabric
};

struct sVirtualSANInfo {
    int32_t iAdapterNumber = 0;
    int32_t iVirtualSAN = 0;
    int32_t iVirtualPort = 0;  ///< how many it has
    int32_t iAvailableVSANs = 0;
    int32_t iUsedVSANs = 0;
    std::vector<sHBAVirtualPortInfo> virtualPorts;
};

struct sVSANInfoList {
    int32_t iStatus = 0;
    std::vector<sVirtualSANInfo> fabrics;
};

/// The fabric under which a query lists the virtual ports that are bound to none.
inline constexpr int32_t kFabricOfUnboundPorts = 999;

sVirtualSANNumber CreateVirtualSAN(const sHBAVSANVPort& request);
/// Unbinds every virtual port first.
int DeleteVirtualSAN(const sHBAVSANVPort& request);
int BindHBAVportToVSAN(const sHBAVSANVPort& request);
int UnbindHBAVportFromVSAN(const sHBAVSANVPort& request);
/// The adapter's fabrics, then kFabricOfUnboundPorts.
sVSANInfoList GetVirtualSANInfo(const sHBAVSANVPort& request);

}  // namespace mgapi
