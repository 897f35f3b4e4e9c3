#include "esx-cli-plugin/commands/adapter/info.hpp"

#include "esx-cli-plugin/commands/steps.hpp"
#include "esx-cli-plugin/common/code_text.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

using Versions = MGAPI_FlashComponentVersion;

constexpr CodeText kAdapterTypes[] = {
    {CORE_NIC_HBA_TYPE, "Ethernet Adapter"}, {CORE_FC_HBA_TYPE, "Fibre Channel Adapter"},
    {CORE_ISCSI_HBA_TYPE, "Iscsi Adapter"},  {CORE_SAFFRON_CNA_TYPE, "Saffron CNA"},
    {CORE_NIC_CNA_TYPE, "Ethernet CNA"},     {CORE_FCOE_CNA_TYPE, "Fcoe CNA"},
    {CORE_ISCSI_CNA_TYPE, "Iscsi CNA"},      {CORE_RDMA_CNA_TYPE, "Rdma CNA"},
};

void DisplayComponents(Request& request, const Versions& v) {
    const auto show = [&](const char* label, MG_UINT8 major, MG_UINT8 minor, MG_UINT8 subminor) {
        const bool isKnown = major != 0 || minor != 0 || subminor != 0;
        request.text(label, isKnown ? support::Format("%hhu.%02hhu.%02hhu", major, minor, subminor) : OUT_NA);
    };
    show("Mpi Firmware Version", v.MPIFwMajorVersion, v.MPIFwMinorVersion, v.MPIFwSubminorVersion);
    show("Pep Firmware Version", v.PEPFwMajorVersion, v.PEPFwMinorVersion, v.PEPFwSubminorVersion);
    show("Pep Board Config Version", v.PEPBoardCfgMajorVersion, v.PEPBoardCfgMinorVersion,
         v.PEPBoardCfgSubminorVersion);
    show("Fc Board Config Version", v.FCBoardCfgMajorVersion, v.FCBoardCfgMinorVersion, v.FCBoardCfgSubminorVersion);
    show("Preload Firmware Area Version", v.FwAreaMajorVersion, v.FwAreaMinorVersion, v.FwAreaSubminorVersion);
    show("Mpi SoftRom Version", v.MPISoftROMMajorVersion, v.MPISoftROMMinorVersion, v.MPISoftROMSubminorVersion);
    show("Pep SoftRom Version", v.PEPSoftROMMajorVersion, v.PEPSoftROMMinorVersion, v.PEPSoftROMSubminorVersion);
    show("Pcie Serdes Version", v.PCIeSerdesMajorVersion, v.PCIeSerdesMinorVersion, v.PCIeSerdesSubminorVersion);
}

void DisplayAdapterInfo(Request& request, const MGAPI_ADAPTER& adapter, const Versions& versions) {
    const auto textOrNa = [&](const char* label, const auto& field) {
        const std::string text = support::FieldText(field);
        request.text(label, text.empty() ? OUT_NA : text);
    };
    request.text("Manufacturer", support::FieldText(adapter.Manufacturer));
    textOrNa("Model", adapter.AdapterModel);
    textOrNa("Serial Number", adapter.SerialNumber);
    request.text("Vendor Id", support::Format("0x%x", adapter.VendorID));
    request.text("Subsystem Device Id", support::Format("0x%x", adapter.SubSystemID));
    request.text("Subsystem Vendor Id", support::Format("0x%x", adapter.SubVendorID));
    request.number("Pci Bus Id", adapter.PciBusNumber);
    request.number("Chip Revision", adapter.ChipRevision);
    textOrNa("Active Firmware Version", adapter.FirmwareVersion);
    textOrNa("Flash Firmware Version", adapter.FlashFirmwareVersion);
    textOrNa("Bios Version", adapter.FlashBIOSVersion);
    textOrNa("FCode Version", adapter.FCodeVersion);
    textOrNa("Efi Version", adapter.EFIVersion);
    textOrNa("Multiboot Version", adapter.FlashMultiBootVersion);
    request.text("Type", TextOf(kAdapterTypes, adapter.AdapterType, OUT_UNKNOWN));
    DisplayComponents(request, versions);
}

void CmdGetCommon(Request& request) {
    const PortRef port = ResolveAdapter(request);
    Versions versions{};
    const MGAPI_STATUS status = request.call([&] { return MGAPI_GetFlashComponentVersion(port.device(), &versions); });
    // What could not be read shows as not available.
    if (status != MGAPI_SUCCESS) request.log("Get Flash Component Version failed err=%d", static_cast<int>(status));
    request.showItem([&] { DisplayAdapterInfo(request, *port.adapter, versions); });
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan Adapter information",
     .worker = CmdGetCommon,
     .document = {.structName = "AdapterInformation",
                  .listField = "General Parameters",
                  .itemName = "GeneralParametersList"},
     .usage = "Usage: get [adapter identifier]\r\n"},
};

constexpr FailureText kFailures[] = {kInvalidParameter, kHostNotFound, kFileError};

constexpr CommandTable kTable{
    .className = "AdapterInfoCmdsProcessor", .mode = "Adapter info", .verbs = kVerbs, .failures = kFailures};

}  // namespace

AdapterInfoCmdsProcessor::AdapterInfoCmdsProcessor(const CmdIdentity& identity) : CommandClass(identity, kTable) {}

}  // namespace fcplugin
