// The calls that report a port's live condition.
#include <algorithm>
#include <array>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/diag/beacon.hpp"
#include "mgapi/common/src/monitor/edc_update.hpp"
#include "mgapi/common/src/monitor/link_status.hpp"
#include "mgapi/common/src/monitor/private_statistics.hpp"
#include "mgapi/common/src/monitor/temperature.hpp"
#include "mgapi/common/src/nvram/options.hpp"
#include "mgapi/common/src/util/strings.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/core/version_rules.hpp"
#include "mgapi/port_kinds.hpp"
#include "support/clock.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::MutableByteView;
using support::SetFieldText;

constexpr uint32_t kBeaconQuery = 0x01ED0000;

constexpr uint16_t kUuidAddress = 0x9F;
constexpr size_t kUuidSize = 16;
constexpr MG_UINT32 kUuidTextSize = 128;

constexpr MG_UINT32 kEdcVersionTextSize = 64;
constexpr MG_UINT32 kEdcStatusBufferSize = 68;
constexpr size_t kEdcStatusSize = 3;
constexpr int kEdcStatusReads = 2;
constexpr std::chrono::milliseconds kEdcSettleTime{100};

bool UsesFcoeLinkStatus(const SDMDevice& port) {
    const ChipType chip = GetHCPType(&port);
    if (chip == kChip8432 || chip == kChip8001) return isFCoELinkStatsSupport(CleanStr(port.firmwareVersion()));
    return chip > kChip2532;
}

PMGAPI_LinkStatList FC_GetLinkStatus(MGAPISDMDevice* device) {
    PMGAPI_LinkStatList list = nullptr;
    WithPort(device, {}, [&](SDMDevice& port) {
        list = UsesFcoeLinkStatus(port) ? GetFCoELinkStatus(&port) : GetLinkStatus(&port);
        if (list) {
            MGAPI_LOG_DEBUG("pTempResult->iLinkStatus = %u", list->iLinkStatus);
            MGAPI_LOG_DEBUG("acLinkStatusMessage = %s", list->acLinkStatusMessage);
            MGAPI_LOG_DEBUG("iLoopID = %d", list->iLoopID);
            MGAPI_LOG_DEBUG("acDevType = %s", list->acDevType);
        }
        return MGAPI_SUCCESS;
    });
    return list;
}

void FC_FreeLinkStatusResultList(PMGAPI_LinkStatList list) { FreeLinkStatusResultList(list); }

uint32_t FC_GetOSBeaconDefine(MGAPI_BEACON_TYPE beaconType) {
    if (beaconType == ONBeaconType) return SD_BEACON_ON;
    return beaconType == QueryBeaconType ? kBeaconQuery : SD_BEACON_OFF;
}

MGAPI_BEACON_TYPE BeaconTypeOf(uint32_t word) {
    if (word == SD_BEACON_ON) return ONBeaconType;
    // The core stores SD_ERR_UNKNOWN for a driver answer that is neither on nor off. Reading that as off would tell
    // the caller that the LED is dark when nobody knows; it reads as the query state, which no LED is ever in. A port
    // without a beacon (SD_ERR_NOT_SUPPORTED) does read as off.
    if (word == kBeaconQuery || word == SD_ERR_UNKNOWN) return QueryBeaconType;
    return OFFBeaconType;
}

MGAPI_STATUS FC_UpdateAdapterBeaconStatus(MGAPISDMDevice* device, MGAPI_BEACON_TYPE beaconType) {
    return WithPort(device, {}, [&](SDMDevice& port) {
        return UpdateAdapterBeacon(&port, FC_GetOSBeaconDefine(beaconType)) == kSuccess ? MGAPI_SUCCESS : MGAPI_FAILURE;
    });
}

MGAPI_STATUS FC_GetAdapterBeaconStatus(MGAPISDMDevice* device, MGAPI_BEACON_TYPE* beaconType) {
    return WithPort(device, {}, [&](SDMDevice& port) {
        if (!beaconType) return MGAPI_INVALID_PARAMETER;
        uint32_t word = 0;
        const int result = GetAdapterBeaconStatus(&port, word);
        MGAPI_LOG_DEBUG("GetAdapterBeaconStatus: Beacon status=0x%0x\n", word);
        if (result != kSuccess) return MGAPI_FAILURE;
        *beaconType = BeaconTypeOf(word);
        return MGAPI_SUCCESS;
    });
}

SD_UINT32 ReadI2c(const SDMDevice& port, uint16_t i2cDevice, uint16_t address, uint16_t options, MutableByteView data) {
    return SDReadSFPData(port.DeviceHandle, kOnlyPort, i2cDevice, data.data(), static_cast<SD_UINT32>(data.size()),
                         address, options, nullptr);
}

bool SpellsBytes(std::string_view digits, support::ByteView bytes) {
    constexpr int kHexadecimal = 16;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (support::ParseUnsigned(digits.substr(2 * i, 2), kHexadecimal) != bytes[i]) return false;
    }
    return true;
}

MGAPI_STATUS FC_GetUUIDFromI2CVPD(MGAPISDMDevice* device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize) {
    constexpr Refusals kRefusals{.noDevice = MGAPI_FUNCTION_NOT_APPLICABLE, .virtualPort = MGAPI_NOT_FOR_VIRTUAL_PORT};
    return WithPort(device, kRefusals, [&](const SDMDevice& port) {
        if (!ppBuffer || !pBufferSize) return MGAPI_INVALID_PARAMETER;
        const auto options = I2cVpdOptions(port);
        if (!options) return MGAPI_FUNCTION_NOT_APPLICABLE;

        const MutableByteView text = AllocateForCaller(kUuidTextSize, *ppBuffer, *pBufferSize);
        std::array<uint8_t, kUuidSize> uuid{};
        const SD_UINT32 status = ReadI2c(port, SD_SFP_ADDRESS_A0, kUuidAddress, *options, uuid);
        if (status == SD_OK) {
            SetFieldText(text, support::HexText(uuid));
            if (SpellsBytes(text.chars(), uuid)) MGAPI_LOG_DEBUG("FC_GetUUIDFromI2CVPD(): UUID Cross check successful");
        }
        return status;
    });
}

// For the core routines that answer for a missing port themselves.
template <typename Record>
MGAPI_STATUS ReadFromCore(MGAPISDMDevice* device, int (*read)(SDMDevice*, Record*), Record* record,
                          const char* name = __builtin_FUNCTION()) {
    const ProfiledCall call(name);
    const int result = read(GetSDMDevice(device), record);
    if (result != kSuccess) MGAPI_LOG_ERROR("%s(): Failed, status=%d", name, result);
    return static_cast<MGAPI_STATUS>(result);
}

MGAPI_STATUS FC_GetAdapterAsicBoardTemperature(MGAPISDMDevice* device, MGAPI_BoardThermalTemp* temperature) {
    return ReadFromCore(device, GetAdapterAsicBoardTemperature, temperature);
}

MGAPI_STATUS FC_GetAdapterEDCSettings(MGAPISDMDevice* device, MGAPI_sEDCSettings* settings) {
    return ReadFromCore(device, GetAdapterEDCSettings, settings);
}

template <typename Check, typename Body>
MGAPI_STATUS WithEdcPort(MGAPISDMDevice* device, const Arguments<Check>& arguments, Body body,
                         const char* name = __builtin_FUNCTION()) {
    const auto onEdcBoard = [&](const SDMDevice& port) {
        if (!isVitesseEDCUpdateSupported(&port)) return MGAPI_EDC_UNSUPPORTED;
        return port.isVirtual() ? MGAPI_EDC_VIRTUAL_PORT : body(port);
    };
    return WithPort(device, {.noDevice = MGAPI_ADAPTER_NOT_FOUND}, arguments, onEdcBoard, name);
}

bool ReadEdcVersion(const SDMDevice& port, uint16_t chip, EdcRegister where, MutableByteView text) {
    std::array<uint8_t, 2> version{};
    const SD_UINT32 status = ReadI2c(port, chip, where.address, where.options, version);
    if (status != SD_OK) {
        MGAPI_LOG_ERROR("HBA instance %d: Failed to read Vitesse edc firmware version: error 0x%x", port.DeviceNumber,
                        status);
        return false;
    }
    SetFieldText(text, support::Format("%02x.%02x", version[0], version[1]));
    return true;
}

MGAPI_STATUS FC_GetEDCChipsetVersion(MGAPISDMDevice* device, MG_UINT16 uDevAddr, MG_UINT8** ppVersionABuffer,
                                     MG_UINT32* pVersionABufferSize, MG_UINT8** ppVersionBBuffer,
                                     MG_UINT32* pVersionBBufferSize) {
    // The caller gets both texts before the port is looked up, so that every refusal hands them over empty.
    MutableByteView textA, textB;
    const Arguments arguments{[&] {
        if (!ppVersionABuffer || !pVersionABufferSize || !ppVersionBBuffer || !pVersionBBufferSize) {
            return MGAPI_INVALID_PARAMETER;
        }
        textA = AllocateForCaller(kEdcVersionTextSize, *ppVersionABuffer, *pVersionABufferSize);
        textB = AllocateForCaller(kEdcVersionTextSize, *ppVersionBBuffer, *pVersionBBufferSize);
        return MGAPI_SUCCESS;
    }};
    return WithEdcPort(device, arguments, [&](const SDMDevice& port) {
        const bool read =
            ReadEdcVersion(port, uDevAddr, kEdcVersionB, textB) && ReadEdcVersion(port, uDevAddr, kEdcVersionA, textA);
        return read ? MGAPI_SUCCESS : MGAPI_EDC_VERSION_READ_FAILED;
    });
}

// The first status byte counts errors; a chip that has just been reset needs a moment to clear it.
MGAPI_STATUS ReadEdcStatus(const SDMDevice& port, uint16_t chip, MutableByteView bytes) {
    for (int read = 0; read < kEdcStatusReads; ++read) {
        const SD_UINT32 status = ReadI2c(port, chip, kEdcStatus.address, kEdcStatus.options, bytes);
        if (status != SD_OK) {
            MGAPI_LOG_ERROR("HBA instance %d: Failed to read Vitesse edc firmware status: error 0x%x",
                            port.DeviceNumber, status);
            return MGAPI_EDC_STATUS_READ_FAILED;
        }
        if (bytes[0] == 0) return MGAPI_SUCCESS;
        support::Sleep(kEdcSettleTime);
    }
    MGAPI_LOG_ERROR("Status error count is nonzero  %x (%x %x)!", bytes[0], bytes[1], bytes[2]);
    return MGAPI_EDC_ERRORS_COUNTED;
}

MGAPI_STATUS FC_GetAdapterEDCChipsetStatus(MGAPISDMDevice* device, MG_UINT16 uDevAddr, MG_UINT8** ppBuffer,
                                           MG_UINT32* pBufferSize) {
    MutableByteView bytes;
    const Arguments arguments{[&] {
        if (!ppBuffer || !pBufferSize) return MGAPI_INVALID_PARAMETER;
        bytes = AllocateForCaller(kEdcStatusBufferSize, *ppBuffer, *pBufferSize).first(kEdcStatusSize);
        return MGAPI_SUCCESS;
    }};
    return WithEdcPort(device, arguments, [&](const SDMDevice& port) { return ReadEdcStatus(port, uDevAddr, bytes); });
}

MGAPI_STATUS FC_GetFWPrivateStats(MGAPISDMDevice* device, PMGAPI_FWPRIVATESTATSEntry* entries, MG_UINT32* puSize) {
    // A port that the list does not hold is refused, with no entries: two zero counters and success would report an
    // error-free link that was never read.
    return WithPort(device, {.noDevice = MGAPI_ADAPTER_NOT_FOUND}, Cleared(entries, puSize), [&](SDMDevice& port) {
        SFWPRIVATESTATS statistics{};
        const int result = GetAdapterFwPrivateStatsData(&port, &statistics);
        if (result != kSuccess) return static_cast<MGAPI_STATUS>(result);

        const MGAPI_FWPRIVATESTATSEntry counters[] = {{"FECCorrErr", statistics.FECCorrErr},
                                                      {"FECUncorrErr", statistics.FECUncorrErr}};
        *entries = AllocateRecords<MGAPI_FWPRIVATESTATSEntry>(std::size(counters));
        std::ranges::copy(counters, *entries);
        *puSize = std::size(counters);
        return MGAPI_SUCCESS;
    });
}

}  // namespace
}  // namespace mgapi

using namespace mgapi;

PMGAPI_LinkStatList MGAPI_GetLinkStatus(MGAPISDMDevice* device) {
    return Export([&] { return FC_GetLinkStatus(device); });
}

void MGAPI_FreeLinkStatusResultList(PMGAPI_LinkStatList list) {
    Export([&] { FC_FreeLinkStatusResultList(list); });
}

MGAPI_STATUS MGAPI_UpdateAdapterBeaconStatus(MGAPISDMDevice* device, MGAPI_BEACON_TYPE beaconType) {
    return Export([&] { return FC_UpdateAdapterBeaconStatus(device, beaconType); });
}

MGAPI_STATUS MGAPI_GetAdapterBeaconStatus(MGAPISDMDevice* device, MGAPI_BEACON_TYPE* beaconType) {
    return Export([&] { return FC_GetAdapterBeaconStatus(device, beaconType); });
}

MGAPI_STATUS MGAPI_GetAdapterAsicBoardTemperature(MGAPISDMDevice* device, MGAPI_BoardThermalTemp* temperature) {
    return Export([&] { return FC_GetAdapterAsicBoardTemperature(device, temperature); });
}

MGAPI_STATUS MGAPI_GetAdapterEDCSettings(MGAPISDMDevice* device, MGAPI_sEDCSettings* settings) {
    return Export([&] { return FC_GetAdapterEDCSettings(device, settings); });
}

MGAPI_STATUS MGAPI_GetUUIDFromI2CVPD(MGAPISDMDevice* device, MG_UINT8** ppBuffer, MG_UINT32* pBufferSize) {
    return Export([&] { return FC_GetUUIDFromI2CVPD(device, ppBuffer, pBufferSize); });
}

MGAPI_STATUS MGAPI_GetEDCChipsetVersion(MGAPISDMDevice* device, MG_UINT16 uDevAddr, MG_UINT8** ppVersionABuffer,
                                        MG_UINT32* pVersionABufferSize, MG_UINT8** ppVersionBBuffer,
                                        MG_UINT32* pVersionBBufferSize) {
    return Export([&] {
        return FC_GetEDCChipsetVersion(device, uDevAddr, ppVersionABuffer, pVersionABufferSize, ppVersionBBuffer,
                                       pVersionBBufferSize);
    });
}

MGAPI_STATUS MGAPI_GetAdapterEDCChipsetStatus(MGAPISDMDevice* device, MG_UINT16 uDevAddr, MG_UINT8** ppBuffer,
                                              MG_UINT32* pBufferSize) {
    return Export([&] { return FC_GetAdapterEDCChipsetStatus(device, uDevAddr, ppBuffer, pBufferSize); });
}

MGAPI_STATUS MGAPI_GetFWPrivateStats(MGAPISDMDevice* device, PMGAPI_FWPRIVATESTATSEntry* entries, MG_UINT32* puSize) {
    return Export([&] { return FC_GetFWPrivateStats(device, entries, puSize); });
}
