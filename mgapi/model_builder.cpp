#include "mgapi/model_builder.hpp"

#include <array>

#include "formats/vpd.hpp"
#include "mgapi/adapter_model.hpp"
#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/device/adapter_entry_list.hpp"
#include "mgapi/common/src/device/device_list.hpp"
#include "mgapi/common/src/flash/component_versions.hpp"
#include "mgapi/common/src/flash/multiboot_versions.hpp"
#include "mgapi/common/src/flash/older_converged_update.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/fabric.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/cvfu/fc_binding.hpp"
#include "mgapi/port_calls.hpp"
#include "mgapi/port_kinds.hpp"
#include "support/constinit.hpp"
#include "support/text.hpp"

namespace mgapi {

CVFC_CONSTINIT_TEXT std::string g_multibootVersion;

namespace {

using support::FieldText;
using support::Format;
using support::SetFieldText;

constexpr MG_INT32 kVpdNotRead = 1;
constexpr size_t kVpdSize = 512;

std::string WithoutBlanks(std::string text) {
    Trim(text);
    return text;
}

std::string TwoPartVersion(const SD_UINT8 (&version)[4]) { return Format("%d.%02d", version[0], version[1]); }

std::string ThreePartVersion(int major, int minor, int subMinor) {
    return Format("%d.%02d.%02d", major, minor, subMinor);
}

std::string ThreePartVersion(const SD_UINT8 (&version)[4]) {
    return ThreePartVersion(version[0], version[1], version[2]);
}

void PrintVPDField(std::string_view keyword, support::ByteView data) {
    if (keyword == "RM" || keyword == "V9") {
        g_multibootVersion = WithoutBlanks(FieldText(data));
    } else if (keyword == "VV") {
        g_multibootVersion = FieldText(data);
    }
}

void FillFlashVersions(MGAPI_ADAPTER& adapter, const SDMDevice& device) {
    const DEVICENODEPROPERTY& node = device.DeviceNodeProperty;
    const bool reported = GetHCPType(&device) >= kChip6312;
    const auto ifValid = [&](uint32_t bit, const std::string& text) {
        return reported && (node.BIValid & bit) != 0 ? text : std::string();
    };
    const std::string fcode =
        GetHCP4GbOrNewerType(&device) ? TwoPartVersion(node.BIFCodeVersion) : ThreePartVersion(node.BIFCodeVersion);

    SetFieldText(adapter.FlashBIOSVersion, reported ? CleanStr(device.optionRomVersion()) : std::string());
    SetFieldText(adapter.FCodeVersion, ifValid(SD_BI_VALID_FCODE, fcode));
    SetFieldText(adapter.EFIVersion, ifValid(SD_BI_VALID_EFI, TwoPartVersion(node.BIEfiVersion)));
    SetFieldText(adapter.FlashFirmwareVersion, ifValid(SD_BI_VALID_FIRMWARE, ThreePartVersion(node.BIFwVersion)));
}

void FindMultibootVersion(SDMDevice& device) {
    // An adapter whose version cannot be read must not show the one read for the adapter before it.
    g_multibootVersion.clear();
    MultibootVersions versions{};
    if (GetHCP4GbType(&device) != 0 || GetHCP8GbType(&device)) {
        RetrieveFirmwareMBImageVersionFromAdapter(&device, g_multibootVersion);
    } else if (GetExistingCNAFlashImageVersions(&device, versions) == kSuccess) {
        g_multibootVersion =
            ThreePartVersion(versions.ExistingMultibootVersionMajor, versions.ExistingMultibootVersionMinor,
                             versions.ExistingMultibootVersionSubMinor);
    } else {
        GetHBAVPDData2(&device);
    }
}

// The first record of a list of the model that passes the test, or null.
template <typename List, typename Test>
auto* FindEntry(const List* list, Test test) {
    auto* record = list ? list->pFirst : nullptr;
    while (record && !test(*record)) record = record->pNext;
    return record;
}

template <typename List, typename Record>
Record& Append(List& list, Record* record) {
    (list.pLast ? list.pLast->pNext : list.pFirst) = record;
    list.pLast = record;
    ++list.count;
    return *record;
}

void CopyFabricNames(SDMDevice& device) {
    for (const SDMDevice& source : GetDeviceList()) {
        if (!source.hasNamesOf(device)) continue;
        const DEVICEPORTPROPERTY& from = source.DevicePortProperty;
        support::CopyBytes(device.DevicePortProperty.PrincipalFabricWWN, from.PrincipalFabricWWN);
        support::CopyBytes(device.DevicePortProperty.AdjacentFabricWWN, from.AdjacentFabricWWN);
    }
}

void ApplyDefaultSupportedSpeed(SDMDevice& device) {
    const auto speeds = DefaultSupportedSpeed(device);
    if (!speeds) return;
    MGAPI_LOG_DEBUG(
        "BuildAdapterInfoForFC() isDriverWithSupportedSpeed fails as current driver doesn't support speed "
        "information, so use the default values");
    device.DevicePortProperty.SupportedSpeed = *speeds;
}

void PopulateAdapterEntryInfo(MGAPI_ADAPTER& adapter, SDMDevice& device) {
    const CHIPPROPERTY& chip = device.DeviceChipProperty;
    adapter.AdapterType = GetAdapterFunctionType(chip.DeviceID);
    SetFieldText(adapter.Manufacturer, FieldText(device.DeviceNodeProperty.Manufacturer));
    adapter.ChipRevision = chip.ChipType;
    adapter.VendorID = chip.VendorID;
    adapter.SubVendorID = chip.SubVendorID;
    adapter.SubSystemID = chip.SubSystemID;
    adapter.PciBusNumber = chip.PciBusNumber;
    SetFieldText(adapter.AdapterModel, device.model());
    GetHBAOptionROMVersions(adapter, device);

    MGAPI_LOG_DEBUG("FC PopulateAdapterEntryInfo() Adapter Type = %u", adapter.AdapterType);
    MGAPI_LOG_DEBUG("FC PopulateAdapterEntryInfo() Manufacturer = %s, Model = %s, ChipRevision = %u",
                    adapter.Manufacturer, adapter.AdapterModel, adapter.ChipRevision);
    MGAPI_LOG_DEBUG("FC PopulateAdapterEntryInfo() VendorID = %X, SubVendorID = %X, SubSystemID = %X, Bus = %u",
                    adapter.VendorID, adapter.SubVendorID, adapter.SubSystemID, adapter.PciBusNumber);
}

MGAPI_ADAPTER& AdapterOf(MGAPI_AdapterEntryList& list, SDMDevice& device) {
    const std::string serial = GetAdapterSerialNo(&device);
    if (MGAPI_ADAPTER* known = FindAdapterEntryOfPort(&list, device)) return *known;

    MGAPI_ADAPTER& adapter = Append(list, core_CreateAdapterEntry());
    SetFieldText(adapter.SerialNumber, serial);
    PopulateAdapterEntryInfo(adapter, device);
    return adapter;
}

/// The adapter's entry for the device's physical port, appended when the adapter has none yet.
MGAPI_PHYPORT& FindPhyPortEntry(MGAPI_ADAPTER& adapter, const SDMDevice& device) {
    const MG_UINT8 number = GetPhyPortNumber(device);
    const auto isThisPort = [&](const MGAPI_PHYPORT& port) {
        return port.BusNumber == device.pciBus() && port.DeviceNumber == device.pciDevice() &&
               port.PortNumber == number;
    };
    if (MGAPI_PHYPORT* known = FindEntry(adapter.pPhyPortList, isThisPort)) return *known;

    if (!adapter.pPhyPortList) adapter.pPhyPortList = core_CreatePhyPortList();
    MGAPI_PHYPORT& port = Append(*adapter.pPhyPortList, core_CreatePhyPortEntry());
    port.PortNumber = number;
    port.BusNumber = device.pciBus();
    port.DeviceNumber = device.pciDevice();
    MGAPI_LOG_DEBUG("CreatePhyPortEntry() Physical Port number = %u", port.PortNumber);
    return port;
}

/// The port's entry for the device's pair of names, appended when the port has none yet.
MGAPI_PROTOCOL& FindProtocolEntry(MGAPI_PHYPORT& port, const SDMDevice& device) {
    const auto isThisFunction = [&](const MGAPI_PROTOCOL& entry) {
        return device.nodeWwn() == entry.FCInfo.WWNN && device.portWwn() == entry.FCInfo.WWPN;
    };
    if (MGAPI_PROTOCOL* known = FindEntry(port.pProtocolList, isThisFunction)) return *known;

    if (!port.pProtocolList) port.pProtocolList = core_CreateProtocolList();
    MGAPI_PROTOCOL& entry = Append(*port.pProtocolList, core_CreateProtocol());
    device.nodeWwn().copyTo(entry.FCInfo.WWNN);
    device.portWwn().copyTo(entry.FCInfo.WWPN);
    return entry;
}

MGAPI_PROTOCOL_TYPE ProtocolTypeOf(const SDMDevice& device) {
    const ChipType chip = GetHCPType(&device);
    const bool converged = chip == kChip8001 || chip == kChipK4K || chip == kChipTundraCna || chip == kChipSteppe;
    return converged ? FCoEProtocolType : FCProtocolType;
}

void PopulateProtocolEntryInfo(MGAPI_PROTOCOL& entry, const SDMDevice& device) {
    FreeTargetList(&entry.FCInfo.mSDMDevice.TargetList);  // a Saffron port's twin fills its entry a second time
    CopyToMGAPISDMDevice(device, entry.FCInfo.mSDMDevice);
    entry.BusNumber = device.pciBus();
    entry.DeviceNumber = device.pciDevice();
    entry.FunctionNumber = device.pciFunction();
    entry.ProtocolType = ProtocolTypeOf(device);
    MGAPI_LOG_DEBUG("PopulateProtocolEntryInfo() Bus = %u, Device = %u, Function = %u", entry.BusNumber,
                    entry.DeviceNumber, entry.FunctionNumber);
    MGAPI_LOG_DEBUG("PopulateProtocolEntryInfo() ProtocolType = %u", entry.ProtocolType);
}

}  // namespace

MGAPI_ADAPTER* FindAdapterEntryOfPort(MGAPI_AdapterEntryList* list, const SDMDevice& port) {
    const std::string serial = GetAdapterSerialNo(&port);
    if (!serial.empty()) return FindAdapterEntryUsingSerialNo(list, serial);
    // A port without a serial number is an adapter of its own, as in the local list: only the record's twin shares
    // its adapter, and a virtual port shares that of the port whose slots hold it. Such a virtual port is in the list
    // where the slots are filled by asking the driver for each one, which needs no serial number; where they are
    // filled by serial number it has none, and it has no physical port either.
    if (port.isVirtual()) {
        const AdapterEntry* entry = FindAdapterInAdapterListBySDMDevice(&port);
        const AdapterEntry* physical = entry ? FindPhysicalAdapterEntryByVirtualPortInAdapterList(*entry) : nullptr;
        return physical ? FindAdapterEntryUsingPortNames(list, physical->WWNN, physical->WWPN) : nullptr;
    }
    return FindAdapterEntryUsingPortNames(list, port.nodeWwn(), port.portWwn());
}

MG_UINT32 BuildAdapterInfoForFC(MGAPI_AdapterEntryList& list) {
    fcCVFUInit();
    CoreUpdateFabricWWN();
    for (SDMDevice& device : GetMyDeviceList()) {
        CopyFabricNames(device);
        ApplyDefaultSupportedSpeed(device);
        MGAPI_PHYPORT& port = FindPhyPortEntry(AdapterOf(list, device), device);
        PopulateProtocolEntryInfo(FindProtocolEntry(port, device), device);
    }
    return MGAPI_SUCCESS;
}

void GetHBAOptionROMVersions(MGAPI_ADAPTER& adapter, SDMDevice& device) {
    FillFlashVersions(adapter, device);
    FindMultibootVersion(device);
    if (!g_multibootVersion.empty()) SetFieldText(adapter.FlashMultiBootVersion, g_multibootVersion);
    SetFieldText(adapter.FirmwareVersion, WithoutBlanks(device.firmwareVersion()));
}

MG_INT32 GetHBAVPDData2(const SDMDevice* device) {
    if (!GetHCP4GbOrNewerType(device)) return kVpdNotRead;
    std::array<MG_UINT8, kVpdSize> vpd{};
    MG_UINT32 size = vpd.size();
    const MGAPI_STATUS status = FC_GetVpd(static_cast<MG_UINT32>(device->DeviceHandle), kOnlyPort, vpd.data(), &size);
    if (status == MGAPI_SUCCESS) PrintVPD(vpd);
    return static_cast<MG_INT32>(status);
}

void PrintVPD(support::ByteView vpd) {
    for (const formats::VpdElement& element : formats::WalkVpd(vpd, formats::VpdZeroTag::Padding).elements) {
        PrintVPDField(element.keyword, element.data);
    }
}

}  // namespace mgapi
