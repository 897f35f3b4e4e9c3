#include "esx-cli-plugin/commands/port/scmchk.hpp"

#include "esx-cli-plugin/commands/congestion.hpp"

namespace fcplugin {
namespace {

void CmdGetCommon(Request& request) {
    const PortRef port = ResolvePort(request);
    RequireCongestionManagement(request, port, Generation::kSecond, formats::CongestionSubject::Port);
    const auto& property = port.device()->DevicePortProperty;
    DataBlock block = CongestionBlock(request, kStatusBlockBytes, port);
    block.add("Congestion Current State", formats::CongestionStateText(property.ScmCurrentState));
    block.add("Congestion Severity", formats::CongestionSeverityText(property.ScmCongestionSeverity));
    block.add("Seconds Since Last Event", property.ScmSecsSinceLastEvent);
    block.add("Fabric Connection Flags",
              property.ScmFabricConnectionFlags == formats::kFabricManagesCongestion ? "Rdf Completed" : "Rdf Reject");
    ShowBlock(request, block);
}

constexpr Verb kVerbs[] = {
    {.name = "get",
     .description = "get Corvan Physical Port SAN Congetstion information",
     .worker = CmdGetCommon,
     .document = {.structName = "PortFCGDInformation",
                  .listField = "Port FCGD Status",
                  .itemName = "PortFCGDStatusList"},
     .usage = "Usage: get [port identifier]\r\n",
     .twinDescription = "get Corvan Physical Port SCM information"},
};

constexpr CommandTable kTable{.className = "PhysicalPortSCMChkCmdsProcessor",
                              .mode = "port scmchk",
                              .verbs = kVerbs,
                              .failures = kCongestionFailures};

}  // namespace

PhysicalPortSCMChkCmdsProcessor::PhysicalPortSCMChkCmdsProcessor(const CmdIdentity& identity)
    : CommandClass(identity, kTable) {}

}  // namespace fcplugin
