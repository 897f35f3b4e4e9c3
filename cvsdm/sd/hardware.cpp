// The port's hardware: temperature sensor, beacon, serial-link registers and transceiver.
#include "cvsdm/driver/diagnostics.hpp"
#include "cvsdm/sd/frame.hpp"

namespace cvsdm {
namespace {

constexpr ChipSet kChipsWithSensor = kAllChips - kFixedLayoutChips - kChip8001;
constexpr ChipSet kChipsWithWideSerdes{0x8044};

constexpr uint16_t kSerdesRead = 1;
constexpr uint16_t kSerdesWrite = 2;

/// `value` is null when the caller gave no room for it.
SD_UINT32 AccessSerdes(const char* function, int device, uint16_t command, uint16_t address, uint16_t* value) {
    return Serve(function, device, {.chips = kFcFlashLayoutChips, .after = {{value != nullptr}}},
                 [&](const SdCall& call) {
                     cv_serdes_reg access{.cmd = command, .addr = address};
                     if (command == kSerdesWrite) access.val = *value;
                     const DriverStatus status = cvfcapi_serdes_reg_ops(call.port, MutableBytesOf(access));
                     if (status == kDriverOk) *value = access.val;
                     return call.translate(status);
                 });
}

SD_UINT32 AccessWideSerdes(const char* function, int device, uint16_t command, uint32_t address, uint32_t* value) {
    const SdRules rules{.chips = kChipsWithWideSerdes, .after = {{value != nullptr}}};
    return Serve(function, device, rules, [&](const SdCall& call) {
        cv_serdes_reg_ex access{.cmd = command, .addr = address};
        if (command == kSerdesWrite) access.val = *value;
        const DriverStatus status = cvfcapi_serdes_reg_ops_ex(call.port, MutableBytesOf(access));
        if (status == kDriverOk) *value = access.val;
        return call.translate(status);
    });
}

}  // namespace

SD_API SD_UINT32 SDGetBoardTemp(int Device, SD_UINT16, PBOARD_TEMP ptemp, SD_UINT16 size) {
    const SdRules rules{
        .chips = kChipsWithSensor,
        .after = {{.holds = size >= sizeof(BOARD_TEMP), .status = SD_ERR_BUFFER_TOO_SMALL}, {ptemp != nullptr}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        cv_get_board_temp_data sensor{};
        if (const SD_UINT32 failure = call.translate(cvfcapi_get_board_temp(call.port, sensor))) return failure;
        ptemp->IntTemp = sensor.IntTemp;
        ptemp->FracTemp = sensor.FracTemp;
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetBeaconControl(int Device, SD_PUINT32 pUpdateMode) {
    return Serve(__func__, Device, {.after = {{pUpdateMode != nullptr}}}, [&](const SdCall& call) {
        cv_beacon_data beacon{.State = *pUpdateMode};
        uint32_t detail = 0;
        const DriverStatus status = cvfcapi_get_beacon(call.port, beacon, detail);
        if (status == kDriverOk) *pUpdateMode = beacon.State;
        return call.translate(status, kCallbackFailed, detail);
    });
}

SD_API SD_UINT32 SDUpdateBeaconControl(int Device, SD_UINT32 UpdateMode) {
    return Serve(__func__, Device, {.physicalOnly = true}, [&](const SdCall& call) {
        uint32_t detail = 0;
        const DriverStatus status = cvfcapi_set_beacon(call.port, {.State = UpdateMode}, detail);
        return call.translate(status, kCallbackFailed, detail);
    });
}

SD_API SD_UINT32 SDReadSerdesParams(int Device, SD_PVOID pserdes, SD_UINT32 pserdes_size) {
    const SdRules rules{.before = {{pserdes_size != 0}}, .chips = kDriverVpdChips, .after = {{pserdes != nullptr}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        return call.translate(cvfcapi_read_serdes_params(call.port, Out(pserdes, pserdes_size)));
    });
}

SD_API SD_UINT32 SDGetFCSerDesRegister(int Device, SD_UINT16, SD_UINT16 SerDesRegAddr, SD_PUINT16 pData) {
    return AccessSerdes(__func__, Device, kSerdesRead, SerDesRegAddr, pData);
}

SD_API SD_UINT32 SDSetFCSerDesRegister(int Device, SD_UINT16, SD_UINT16 SerDesRegAddr, SD_UINT16 Data) {
    return AccessSerdes(__func__, Device, kSerdesWrite, SerDesRegAddr, &Data);
}

SD_API SD_UINT32 SDGetFCSerDesRegisterEx(int Device, SD_UINT16, SD_UINT32 SerDesRegAddr, SD_PUINT32 pData) {
    return AccessWideSerdes(__func__, Device, kSerdesRead, SerDesRegAddr, pData);
}

SD_API SD_UINT32 SDSetFCSerDesRegisterEx(int Device, SD_UINT16, SD_UINT32 SerDesRegAddr, SD_UINT32 Data) {
    return AccessWideSerdes(__func__, Device, kSerdesWrite, SerDesRegAddr, &Data);
}

SD_API SD_UINT32 SDReadSFPData(int Device, SD_UINT16, SD_UINT16 DevAddr, SD_PVOID pBuffer, SD_UINT32 BufferSize,
                               SD_UINT16 DataAddr, SD_UINT16 Options, SD_PVOID) {
    return Serve(__func__, Device, {.after = {{pBuffer != nullptr}}}, [&](const SdCall& call) {
        const MutableByteView data = Out(pBuffer, BufferSize);
        const DriverStatus status = cvfcapi_get_i2c_buffer(call.port, DevAddr, DataAddr, Options, data);
        if (status == kDriverOk) call.dump(kDebugError, "): DUMP data:", data);
        return call.translate(status);
    });
}

SD_API SD_UINT32 SDWriteSFPData(int Device, SD_UINT16, SD_UINT16 DevAddr, const void* pBuffer, SD_UINT32 BufferSize,
                                SD_UINT16 DataAddr, SD_UINT16 Options, SD_PVOID) {
    return Serve(__func__, Device, {.after = {{pBuffer != nullptr}}}, [&](const SdCall& call) {
        return call.translate(cvfcapi_set_i2c_buffer(call.port, DevAddr, DataAddr, Options, In(pBuffer, BufferSize)));
    });
}

SD_API SD_UINT32 SDGetSFPData(int Device, SD_UINT16, PSD_SFP_DATA pBuffer, SD_UINT32 BufferSize) {
    const SdRules rules{.after = {{.holds = BufferSize >= sizeof(SD_SFP_DATA), .status = SD_ERR_BUFFER_TOO_SMALL},
                                  {pBuffer != nullptr}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        SD_SFP_DATA pages{};
        const DriverStatus first = cvfcapi_get_i2c_buffer(call.port, SD_SFP_ADDRESS_A0, 0, 0, pages.SFPDataA0);
        const DriverStatus second = cvfcapi_get_i2c_buffer(call.port, SD_SFP_ADDRESS_A2, 0, 0, pages.SFPDataA2);
        const DriverStatus status = second != kDriverOk ? second : first;
        if (status == kDriverOk) *pBuffer = pages;
        return call.translate(status);
    });
}

}  // namespace cvsdm
