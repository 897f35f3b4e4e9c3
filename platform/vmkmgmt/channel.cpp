// The stand-in for the kernel-management channel. It serves the simulated host in the folder that CVFC_SIM_DIR names.
#include <vmkmgmt.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/sim/driver/driver.hpp"
#include "platform/sim/host.hpp"
#include "support/text.hpp"

/// How the channel takes a callback that its user declared: the driver's row for it, and whether the declaration
/// agrees with the driver's. Worked out when the interface is opened, since a declaration cannot change after that.
struct Route {
    const cvsdm::CallbackInfo* callback = nullptr;  ///< null for an id that is not routed
    bool agrees = false;
};

struct vmk_MgmtUserHandleInt {
    std::shared_ptr<cvsim::Host> host;
    std::vector<Route> routes;  ///< indexed by id, up to the largest that the driver has
};

namespace {

using cvsdm::Interface;

/// The interfaces of a process share one reading of the host; null when the folder holds none. Once opened, the host
/// stays open until an interface asks for another folder, as a driver stays loaded when its last user closes it, and
/// its files and mappings go back with the rest of the process when it ends rather than one system call each. The
/// folder is looked at when no interface has the host open: a host made anew in it is seen through its files' own
/// count of changes, and one made after the folder's files were removed is opened anew.
std::shared_ptr<cvsim::Host> SharedHost(const std::string& folder) {
    static std::mutex mutex;
    static std::shared_ptr<cvsim::Host>& kept = *new std::shared_ptr<cvsim::Host>;  // never destroyed
    const std::scoped_lock lock(mutex);
    const bool same = kept && kept->folder() == folder;
    const bool inUse = same && kept.use_count() > 1;
    if (!inUse && !cvsim::Host::existsIn(folder)) return nullptr;
    if (!same || (!inUse && kept->isRemoved())) kept = std::make_shared<cvsim::Host>(folder);
    return kept;
}

std::optional<Interface> InterfaceOf(const vmk_MgmtApiSignature& signature) {
    if (signature.version != cvsdm::kInterfaceVersion ||
        support::FieldText(signature.vendor.string) != cvsdm::kInterfaceVendor) {
        return std::nullopt;
    }
    const std::string name = support::FieldText(signature.name.string);
    if (name == cvsdm::kFcInterface.name) return Interface::Fc;
    if (name == cvsdm::kCnaInterface.name) return Interface::Cna;
    return std::nullopt;
}

bool IsRegistered(cvsim::Host& host, Interface interface) {
    const auto lock = host.lock();
    const cvsim::DriverSettings& driver = host.description().driver;
    return driver.loaded && (interface == Interface::Fc || driver.convergedInterface);
}

constexpr size_t kInterfaceCount = static_cast<size_t>(Interface::Cna) + 1;
constexpr uint32_t kLargestId = std::ranges::max(cvsdm::kCallbacks, {}, &cvsdm::CallbackInfo::id).id;

/// The position in the driver's table of the row for each id of each interface, `kNoRow` for an id that it lacks;
/// of an id listed twice, the first. Positions rather than pointers, so that the table needs no relocation.
constexpr uint8_t kNoRow = UINT8_MAX;
static_assert(cvsdm::kCallbacks.size() < kNoRow);
constexpr auto kRowsById = [] {
    std::array<std::array<uint8_t, kLargestId + 1>, kInterfaceCount> rows{};
    for (auto& interface : rows) interface.fill(kNoRow);
    for (size_t i = cvsdm::kCallbacks.size(); i-- > 0;) {
        const cvsdm::CallbackInfo& row = cvsdm::kCallbacks[i];
        rows[static_cast<size_t>(row.interface)][row.id] = static_cast<uint8_t>(i);
    }
    return rows;
}();

const cvsdm::CallbackInfo* FindCallback(Interface interface, uint64_t id) {
    const uint8_t row = id <= kLargestId ? kRowsById[static_cast<size_t>(interface)][id] : kNoRow;
    return row == kNoRow ? nullptr : &cvsdm::kCallbacks[row];
}

bool Agree(const vmk_MgmtCallbackInfo& a, const vmk_MgmtCallbackInfo& b) {
    return a.location == b.location && a.synchronous == b.synchronous && a.numParms == b.numParms &&
           std::ranges::equal(a.parmSizes, b.parmSizes) && std::ranges::equal(a.parmTypes, b.parmTypes);
}

/// A route for each declared callback that the driver has; of a callback declared twice, the first declaration.
std::vector<Route> RoutesOf(Interface interface, std::span<const vmk_MgmtCallbackInfo> declared) {
    std::vector<Route> routes(kLargestId + 1);
    for (const vmk_MgmtCallbackInfo& declaration : declared) {
        const cvsdm::CallbackInfo* callback = FindCallback(interface, declaration.callbackId);
        if (callback == nullptr) continue;
        Route& route = routes[callback->id];
        if (route.callback == nullptr) route = {callback, Agree(declaration, cvsdm::DescriptorOf(*callback))};
    }
    return routes;
}

const Route* FindRoute(const std::vector<Route>& routes, uint64_t id) {
    return id < routes.size() && routes[id].callback != nullptr ? &routes[id] : nullptr;
}

/// A damaged host folder is the operator's mistake, not a driver's answer, so it is also reported in words.
template <typename Action>
int Guarded(Action action) {
    try {
        return action();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "simulated host: %s\n", error.what());
        return VMK_FAILURE;
    }
}

}  // namespace

int vmk_MgmtUserInit(vmk_MgmtApiSignature* signature, uint64_t /*cookie*/, vmk_MgmtUserHandle* handle) {
    if (signature == nullptr || signature->callbacks == nullptr || handle == nullptr) return VMK_BAD_PARAM;
    return Guarded([&] {
        const char* folder = std::getenv(cvsim::kHostFolderVariable);
        const std::optional<Interface> interface = InterfaceOf(*signature);
        if (folder == nullptr || !interface) return VMK_NOT_FOUND;

        std::shared_ptr<cvsim::Host> host = SharedHost(folder);
        if (!host || !IsRegistered(*host, *interface)) return VMK_NOT_FOUND;
        const std::span declared(signature->callbacks, signature->numCallbacks);
        *handle = new vmk_MgmtUserHandleInt{std::move(host), RoutesOf(*interface, declared)};
        return VMK_OK;
    });
}

int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle, uint64_t instanceId, uint64_t callbackId,
                                  uint32_t argCount, ...) {
    if (handle == nullptr || instanceId != 0 || argCount != 1) return VMK_BAD_PARAM;
    const Route* route = FindRoute(handle->routes, callbackId);
    if (route == nullptr) return VMK_NOT_FOUND;

    va_list arguments;
    va_start(arguments, argCount);
    auto* record = static_cast<uint8_t*>(va_arg(arguments, void*));
    va_end(arguments);
    if (record == nullptr || !route->agrees) return VMK_INVALID_MEMMAP;

    const cvsdm::CallbackInfo& callback = *route->callback;
    return Guarded([&] { return cvsim::Invoke(*handle->host, callback.callback, {record, callback.recordSize}); });
}

int vmk_MgmtUserDestroy(vmk_MgmtUserHandle handle) {
    if (handle == nullptr) return VMK_BAD_PARAM;
    delete handle;
    return VMK_OK;
}
