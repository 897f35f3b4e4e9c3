#include "mgapi/common/src/san/topology.hpp"

#include <algorithm>

#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/common/src/util/wwn_text.hpp"
#include "mgapi/core/config.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"

namespace mgapi {

constinit ElementList g_ptrIEList;
constinit ElementList g_ptrIESwitchList;
constinit std::optional<CT_INTERCONNECT_ELEMENT_LIST> g_ptrTopologyList;

namespace {

using Element = CT_INTERCONNECT_ELEMENT;
using support::Wwn;

constexpr size_t kAdaptersShown = 32;
constexpr int kNoSwitchAddress = 1;

constinit std::vector<TCLI_INTERCONNECT_ELEMENT> g_interConnectElementList;

auto ShownScans() { return std::span(g_topoArray).first(kAdaptersShown); }

/// Appends the element that `copy` makes. A copy that cannot be had is passed over, so the element is not shown.
template <typename Copy>
void Append(const char* caller, ElementList& list, Copy&& copy) {
    if (!support::TryAllocate([&] { list.push_back(copy()); })) return;
    TcliDebug("%s: Added Type %d - %s", caller, list.back().Type, list.back().Name.text().c_str());
}

void Empty(const char* caller, ElementList& list) {
    for (const Element& element : list) TcliDebug("%s: %s...", caller, element.Name.text().c_str());
    list.clear();
}

void LogRelease(const Element& element) {
    TcliDebug("CleanupTopologyList: ie name %s", element.Name.text().c_str());
    for (const auto& address : element.ManagementAddressNames)
        TcliDebug("CleanupTopologyList: pma name %s", address.Name.c_str());
    for (const CT_PORT_DESCRIPTOR& port : element.Ports) {
        for (const auto& attached : port.AttachedPorts)
            TcliDebug("CleanupTopologyList: apd name %s", attached.PortName.text().c_str());
    }
}

}  // namespace

bool IsFabricElement(const Element& element) {
    return element.Type >= kElementSwitch && element.Type <= kElementBridge;
}

bool HasAdapterName(const Wwn& name) {
    constexpr std::array<uint8_t, 2> kMakerPrefix{0x00, 0xE0};
    return support::SameBytes(std::span(name.bytes).subspan(2, kMakerPrefix.size()), kMakerPrefix);
}

const Element* FindElementInInterConnectElementList(const Element& element, const ElementList& list) {
    return FindFirst(list, [&](const Element& listed) { return listed.Name == element.Name; });
}

int GetSwitchIP(const Element* element, std::string& address) {
    address.clear();
    if (element != nullptr && !element->ManagementAddressNames.empty()) {
        const auto& first = element->ManagementAddressNames.front();
        TcliDebug("pma name=%s", first.Name.c_str());
        TcliDebug("pma length=%d", first.Length);
        GetSwitchIPFromMA(&first, address);
        TrimBuf(address, '/');
    }
    if (!address.empty()) return kSuccess;
    TcliDebug("GetSwitchIP: Unable to get IP address of the switch!");
    return kNoSwitchAddress;
}

int ShowHostTopology() {
    const int enabled = TCLIGetFabricScanningOption();
    TcliDebug("ShowHostTopology: iTopoEnable=%d", enabled);
    if (enabled == 0) return ReportFailure(kSuccess, "Topology support is currently disabled!");
    if (!bXmlOutPut) tcfxPrint("Scanning FC/FCoE HBAs and Devices. This process may take several minutes...\n");
    CleanupTopology();
    if (const int status = TCLIUpdateCoreDevices())
        return ReportFailure(status, "Unable to retrieve host topology information !");
    CopyHostTopology();
    PrintInterConnectElementList(bXmlOutPut ? kTopologyAsXml : kTopologyAsText);
    FreeInterConnectElementList();
    CleanupTopology();
    return kSuccess;
}

void AddElementToInterConnectElementList(const Element& element) {
    if (IsFabricElement(element)) {
        if (!FindElementInInterConnectElementList(element, g_ptrIEList))
            Append(__func__, g_ptrIEList, [&] { return element; });
        return;
    }
    Append(__func__, g_ptrIEList, [&] {
        Element copy = element;
        for (const CT_PORT_DESCRIPTOR& port : element.Ports) {
            copy.Name = port.PortName;
            if (HasAdapterName(port.PortName)) copy.Type = kTopologyTypeOther;
        }
        return copy;
    });
}

void BuildHostTopology(const CT_INTERCONNECT_ELEMENT_LIST* list) {
    if (list != nullptr) std::ranges::for_each(list->Elements, AddElementToInterConnectElementList);
}

void CopyHostTopology() {
    for (const auto& scan : ShownScans()) BuildHostTopology(scan.get());
}

void FreeInterConnectElementList() { Empty(__func__, g_ptrIEList); }

void AddSwitchElementToInterConnectSwitchList(const Element& element) {
    if (IsFabricElement(element) && !FindElementInInterConnectElementList(element, g_ptrIESwitchList))
        Append(__func__, g_ptrIESwitchList, [&] { return element; });
}

void BuildSwitchOnlyTopology() {
    for (const auto& scan : ShownScans()) {
        if (scan) std::ranges::for_each(scan->Elements, AddSwitchElementToInterConnectSwitchList);
    }
}

size_t GetNumberOfConnectSwitch() { return g_ptrIESwitchList.size(); }

void FreeInterConnectElementSwitchList() { Empty(__func__, g_ptrIESwitchList); }

int InsertInterConnectElementToLocalList(const Wwn& wwnn, const Wwn& wwpn, uint8_t type) {
    TcliDebug("InsertInterConnectElementToList: %s ", wwpn.text().c_str());
    // Said, not passed over as a success: without its record the element would be shown as one not known here.
    if (!support::TryAllocate(
            [&] { g_interConnectElementList.push_back({.NodeWWN = wwnn, .PortWWN = wwpn, .Type = type}); })) {
        TcliDebug("%s", kNoMemoryText);
        return kOutOfMemory;
    }
    return kSuccess;
}

const TCLI_INTERCONNECT_ELEMENT* FindEntryFromInterConnectElementLocalList(const Wwn& wwpn) {
    const auto* found = FindFirst(g_interConnectElementList, [&](const auto& known) { return known.PortWWN == wwpn; });
    if (found != nullptr) TcliDebug("FindEntryFromInterConnectElementLocalList: Found %s", wwpn.text().c_str());
    return found;
}

int DeleteEntryFromInterConnectElementLocalList(const Wwn& wwnn, const Wwn& wwpn) {
    auto& list = g_interConnectElementList;
    const auto found =
        std::ranges::find_if(list, [&](const auto& known) { return known.NodeWWN == wwnn && known.PortWWN == wwpn; });
    if (found == list.end()) return -1;
    TcliDebug("DeleteEntryFromInterConnectElementLocalList: Found %s  (SN=%s - Domain=0x%x)\n",
              WwnTextLower(wwpn.bytes).c_str(), found->Serial.c_str(), found->DomainID);
    const auto position = static_cast<int>(found - list.begin());
    list.erase(found);
    return position;
}

void FreeInterConnectElementLocalList() {
    for (const auto& known : g_interConnectElementList)
        TcliDebug("FreeInterConnectElementLocalList: %s...", known.PortWWN.text().c_str());
    g_interConnectElementList.clear();
}

void CleanupTopologyList(CT_INTERCONNECT_ELEMENT_LIST* list) {
    TcliDebug("CleanupTopologyList: Enter...");
    if (list != nullptr) {
        std::ranges::for_each(list->Elements, LogRelease);
        list->Elements.clear();
    }
    TcliDebug("CleanupTopologyList: Exit");
}

void CleanupTopology() {
    TcliDebug("CleanupTopology: Begins...");
    if (!g_ptrTopologyList) return;
    TcliDebug("CleanupTopology: Deallocating memory...");
    CleanupTopologyList(&*g_ptrTopologyList);
    g_ptrTopologyList.reset();
}

}  // namespace mgapi
