// The callbacks of the converged-adapter interface.
#include "platform/sim/driver/call.hpp"

namespace cvsim {
namespace {

using namespace cvsdm;

constexpr uint8_t kFcoePriority = 3;

/// One DCBX TLV: its type and length, then the local, the remote and the current parameters, which agree here.
void AddTlv(Payload& block, uint16_t type, const Payload& parameters) {
    constexpr uint16_t kSets = 3;
    constexpr uint16_t kValid = 0x8;
    constexpr int kTypeShift = 9;
    block.add(le16(static_cast<uint16_t>(type << kTypeShift | kSets * (sizeof(le16) + parameters.size()))));
    for (uint16_t set = 0; set < kSets; ++set) block.add(le16(kValid | set)).addBytes(parameters.view());
}

cv_cna_region_version RunningVersion(uint16_t region, const Version& version) {
    constexpr uint16_t kRunning = 1;
    return {
        .region = region, .location = kRunning, .version_length = 3, .version = {version[0], version[1], version[2]}};
}

}  // namespace

Status ServeCnaPort(const Call& call, cv_cna_port_cb& request) {
    constexpr uint16_t kFcoeVlan = 1002;
    // The address that the fabric provides is 0E:FC:00 and the port id; the driver stores it last byte first.
    const Octets<4> id = AddressBytes(call.port().portId);
    request.data = {.vlan_id = kFcoeVlan, .vn_port_mac_address = {id[3], id[2], id[1], 0x00, 0xFC, 0x0E}};
    return Status::Ok;
}

Status ServeCnaVersions(const Call& call, cv_cna_adapter_versions_cb& request) {
    constexpr uint16_t kMpiRegion = 0x40;
    constexpr uint16_t kEdcRegion = 0x45;
    const FlashVersions& running = call.physicalState().running;
    request.data = {
        .length = 2,
        .region_version = {RunningVersion(kMpiRegion, running.mpi), RunningVersion(kEdcRegion, running.edc)}};
    return Status::Ok;
}

Status ServeCnaDcbxParam(const Call& /*call*/, cv_cna_dcbx_param_cb& request) {
    constexpr uint16_t kPriorityGroups = 2;
    constexpr uint16_t kFlowControl = 3;
    constexpr uint16_t kApplications = 4;
    constexpr uint8_t kTrafficClasses = 2;
    constexpr uint8_t kFcoeOnly = 1 << kFcoePriority;
    constexpr uint16_t kFcoeEtherType = 0x8906;
    // FCoE's priority is alone in group 1, which gets half of the link.
    Payload block;
    AddTlv(block, kPriorityGroups,
           Payload().add(Octets<4>{0x00, 0x01}, Octets<8>{50, 50}, kTrafficClasses).addZeros(1));
    AddTlv(block, kFlowControl, Payload().add(kFcoeOnly, kTrafficClasses));
    AddTlv(block, kApplications, Payload().add(le16(kFcoeEtherType), kFcoeOnly).addZeros(13));
    support::CopyBytes(request.data.dcbx_param, block.view());
    return Status::Ok;
}

/// Counter n reads 1000 + n, so that a report which shows the wrong counter is seen to.
Status ServeCnaXgmacStats(const Call& /*call*/, cv_cna_xgmac_stats_cb& request) {
    constexpr uint64_t kFirstReading = 1000;
    const MutableByteView counters(request.data.xgmac_stats);
    for (size_t i = 0; i < counters.size() / sizeof(le64); ++i)
        counters.write(i * sizeof(le64), le64(kFirstReading + i));
    return Status::Ok;
}

}  // namespace cvsim
