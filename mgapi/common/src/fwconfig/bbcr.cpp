#include "mgapi/common/src/fwconfig/bbcr.hpp"

#include "mgapi/common/src/fwconfig/area.hpp"
#include "mgapi/common/src/fwconfig/assumed_layouts.hpp"
#include "mgapi/common/src/fwconfig/board_config.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"

namespace mgapi {
namespace {

using assumed::kBbcrEnabled;
using assumed::kBbcrScnMask;

constexpr const char* kOfflineReasons[] = {
    "Unknown",
    "Unsupported Port Speed",
    "Unsupported Peer Port",
    "Unsupported Switch Port",
    "Login Reject",
    "Link Down",
    "No Fabric",
    "Firmware not ready",
    "ID Not Found",
};

int RequireCreditRecovery(const SDMDevice* device) {
    if (const int status = RequirePortOf(device, {kChipAnvil, kChipVesper})) return status;
    return isFirmwareWithBBCRSupport(device->firmwareVersion()) ? kSuccess : kFeatureUnsupported;
}

int ReadState(const SDMDevice& device, PortBBCr::Port& port) {
    BBCRDATA live{};
    if (const SD_UINT32 status = SDGetBBCRData(device.DeviceHandle, kOnlyPort, &live)) {
        TcliDebug("GetAdapterBBCRInfo: SDGetBBCRData failed %s", SdFailureText(status).c_str());
        return status == SD_ERR_NOT_SUPPORTED ? kDriverUnsupported : kBbcrStateUnreadable;
    }
    port.State = live.State;
    port.Negotiated_SCN = live.NegotiatedBBSCN;
    port.OfflineReasonCode = live.OfflineReasonCode;
    return live.Status == SD_BBCR_STATUS_DISABLED || live.State == SD_BBCR_STATE_ONLINE ? kSuccess : kBbcrOffline;
}

}  // namespace

int GetAdapterBBCRInfo(const SDMDevice* device, PortBBCr& data) {
    if (const int status = RequireCreditRecovery(device)) return status;
    support::Bytes settings;
    if (const int status = ReadPortSettings(*device, formats::kBbcrOffset, settings)) return status;
    data.NumberOfPorts = formats::kBoardPorts;
    for (size_t port = 0; port < formats::kBoardPorts; ++port) {
        data.BBCR_Port[port].Enable = (settings[port] & kBbcrEnabled) != 0;
        data.BBCR_Port[port].Configured_SCN = settings[port] & kBbcrScnMask;
    }
    const size_t index = data.PortNumber - 1U;
    return index < formats::kBoardPorts ? ReadState(*device, data.BBCR_Port[index]) : kSuccess;
}

int ConfigureAdapterBBCRSCN(const SDMDevice* device, bool enable, uint8_t scn) {
    if (const int status = RequireCreditRecovery(device)) return status;
    if (scn > kBbcrScnMask) return kInvalidSetting;
    return WritePortSetting(*device, static_cast<unsigned>(device->DeviceFlashSequenceNumber), formats::kBbcrOffset,
                            kBbcrEnabled | kBbcrScnMask, enable ? kBbcrEnabled | scn : scn);
}

const char* GetBBCreditOfflineReasonCodeString(uint8_t code) {
    return code < std::size(kOfflineReasons) ? kOfflineReasons[code] : "Error";
}

}  // namespace mgapi
