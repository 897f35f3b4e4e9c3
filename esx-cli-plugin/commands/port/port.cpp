#include "esx-cli-plugin/commands/port/port.hpp"

#include "esx-cli-plugin/commands/identifiers.hpp"
#include "esx-cli-plugin/commands/port/bbcr.hpp"
#include "esx-cli-plugin/commands/port/beacon.hpp"
#include "esx-cli-plugin/commands/port/boot_config.hpp"
#include "esx-cli-plugin/commands/port/ctdiag.hpp"
#include "esx-cli-plugin/commands/port/dmi.hpp"
#include "esx-cli-plugin/commands/port/dportdiag.hpp"
#include "esx-cli-plugin/commands/port/fcecho.hpp"
#include "esx-cli-plugin/commands/port/fcping.hpp"
#include "esx-cli-plugin/commands/port/fec.hpp"
#include "esx-cli-plugin/commands/port/fw_dump.hpp"
#include "esx-cli-plugin/commands/port/hba_params.hpp"
#include "esx-cli-plugin/commands/port/info.hpp"
#include "esx-cli-plugin/commands/port/loopback.hpp"
#include "esx-cli-plugin/commands/port/rdp.hpp"
#include "esx-cli-plugin/commands/port/rwbuffer.hpp"
#include "esx-cli-plugin/commands/port/scmchk.hpp"
#include "esx-cli-plugin/commands/port/scmr_profile.hpp"
#include "esx-cli-plugin/commands/port/scmstats.hpp"
#include "esx-cli-plugin/commands/port/stats.hpp"
#include "esx-cli-plugin/commands/port/vpd.hpp"
#include "esx-cli-plugin/commands/steps.hpp"
#include "esx-cli-plugin/common/file_ops.hpp"

namespace fcplugin {
namespace {

void CmdListCommon(Request& request) {
    NrxStringArray identifiers;
    for (const PortRef& port : PortsOf(ModelToList(request))) identifiers.emplace_back(PortIdentifier(port));
    request.showBareList("PortList", "Ports", identifiers);
}

void CmdUpdateNvramCommon(Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    const NrxStringT& path = request.word(1);
    if (!FileExists(path)) request.fail(kFileError, "File %s not found", path.c_str());
    request.callOrFail(kCfgUpdateFailed, "Update NVRAM",
                       [&] { return MGAPI_UpdateAdapterNVRAMFromFile(port.device(), path.c_str()); });
    request.showSuccess();
}

constexpr Verb kVerbs[] = {
    {.name = "list",
     .description = "Discover list of Corvan physical ports",
     .worker = CmdListCommon,
     .usage = "Usage: list\r\n"},
    {.name = "updatenvram",
     .description = "Update NVRAM of Corvan physical port",
     .worker = CmdUpdateNvramCommon,
     .document = {.structName = "UpdateNVRAM", .reboot = RebootField::kBeforeMessage},
     .routine = "CmdUpdateNvram"},
};

constexpr FailureText kFailures[] = {kInvalidParameter, kHostNotFound, kFileError, kCfgUpdateFailed,
                                     kNotSupportedForVport};

constexpr CommandTable kTable{
    .className = "PhysicalPortCmdsProcessor", .mode = "Port", .verbs = kVerbs, .failures = kFailures};

}  // namespace

PhysicalPortCmdsProcessor::PhysicalPortCmdsProcessor(const CmdIdentity& identity) : CommandClass(identity, kTable) {
    addNode<PhysicalPortInfoCmdsProcessor>("-s", "info", "use this command to get Corvan Fibre Channel Port's info");
    addNode<PhysicalPortFCStatsCmdsProcessor>("-s", "stats",
                                              "use this command to get Corvan Fibre Chanel Port Statistics");
    addNode<PhysicalPortDMICmdsProcessor>("-s", "dmi",
                                          "use this command to get Corvan Fibre Channel Port's SFP DMI info");
    addNode<PhysicalPortVPDCmdsProcessor>("-s", "vpd", "use this command to get Corvan Fibre Channel Port's VPD info");
    addNode<PhysicalPortHBAParamsCmdsProcessor>(
        "-s", "hbaparams", "use this command to get/set Corvan Fibre Channel Port's HBA parameters");
    addNode<PhysicalPortBBCRCmdsProcessor>("-s", "bbcr",
                                           "use this command to get/set Corvan Fibre Channel Port's BBCR info");
    addNode<PhysicalPortFECCmdsProcessor>("-s", "fec",
                                          "use this command to get/set Corvan Fibre Channel Port's FEC info");
    addNode<PhysicalPortBootConfigCmdsProcessor>(
        "-s", "bootconfig", "use this command to get/set Corvan Fibre Channel Port's Boot Config info");
    addNode<PhysicalPortFwDumpCmdsProcessor>("-s", "fwdump",
                                             "use this command to get Corvan Fibre Channel Port's Firmware Dump info");
    addNode<PhysicalPortBeaconCmdsProcessor>("-s", "beacon",
                                             "use this command to get/set Corvan Fibre Channel Port's Beacon info");
    addNode<PhysicalPortSCMStatsCmdsProcessor>(
        "-s", "scmstats",
        "use this command to get Corvan Fibre Channel Port's Fabric Congestion Guard (FCGD) Statistics");
    addNode<PhysicalPortSCMChkCmdsProcessor>(
        "-s", "scmchk", "use this command to check Corvan Fibre Channel Port's Fabric Congestion Guard (FCGD) Status");
    addNode<PhysicalPortSCMRProfileCmdsProcessor>(
        "-s", "scmrprofile",
        "use this command to check Corvan Fibre Channel Port's Fabric Congestion Guard (FCGD) Profile");
    addNode<PhysicalPortDPortDiagCmdsProcessor>(
        "-s", "dportdiag", "use this command to get/set/run Diagnostic Port (DPort) on Corvan Fibre Channel Port");
    addNode<PhysicalPortCTDiagCmdsProcessor>("-s", "ctdiag",
                                             "use this command to run CT diagnostic through Corvan Fibre Channel Port");
    addNode<PhysicalPortFCPingCmdsProcessor>(
        "-s", "fcping", "use this command to run FC Ping diagnostic through Corvan Fibre Channel Port");
    addNode<PhysicalPortFCEchoCmdsProcessor>(
        "-s", "fcecho", "use this command to run FC Echo ELS diagnostic through Corvan Fibre Channel Port");
    addNode<PhysicalPortRDPCmdsProcessor>(
        "-s", "rdp", "use this command to get Read Diagnostic Parameters ELS info through Corvan Fibre Channel Port");
    addNode<PhysicalPortLoopbackCmdsProcessor>(
        "-s", "loopback", "use this command to run loopback diagnostic test through Corvan Fibre Channel Port");
    addNode<PhysicalPortRWBufferCmdsProcessor>(
        "-s", "rwbuffer",
        "use this command to run Read/Write Buffer Diagnostic test through Corvan Fibre Channel Port");
}

}  // namespace fcplugin
