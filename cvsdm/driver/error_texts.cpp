// The texts of the SD status codes, and the SD code of each driver status.
#include <cvsdm/sd_api.h>
#include <cvsdm/sd_status.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "cvsdm/driver/status.hpp"
#include "support/code_text.hpp"

namespace cvsdm {
namespace {

constexpr support::CodeText kErrorTexts[] = {
    {SD_OK, "No error"},
    {SD_ERR_GS_INVALID_COMMAND, "Invalid command code"},
    {SD_ERR_GS_INVALID_VERSION, "Invalid version level"},
    {SD_ERR_GS_LOGICAL_ERROR, "Logical error"},
    {SD_ERR_GS_INVALID_IU_SIZE, "Invalid IU size"},
    {SD_ERR_GS_LOGICAL_BUSY, "Logical busy"},
    {SD_ERR_GS_PROTOCOL_ERROR, "Protocol error"},
    {SD_ERR_GS_NO_EXPLANATION, "(09h) No Additional Explanation"},
    {SD_ERR_GS_NO_IE_LIST, "IE List Not Available"},
    {SD_ERR_GS_NO_IE_TYPE, "IE Type Not Available"},
    {SD_ERR_GS_NO_DOMAIN_ID, "Domain ID Not Available"},
    {SD_ERR_GS_NO_INBAND_ADDRESS, "In-Band Management Address Not Available"},
    {SD_ERR_GS_NO_FABRIC_NAME, "Fabric Name Not Available"},
    {SD_ERR_GS_NO_IE_NAME, "Logical IE Name Not Available"},
    {SD_ERR_GS_NO_MANAGEMENT_ADDRESS_LIST, "Management Address List Not Available"},
    {SD_ERR_GS_NO_IE_ATTRIBUTES, "IE Attributes List Not Available"},
    {SD_ERR_GS_NO_PORT_LIST, "Port List Not Available"},
    {SD_ERR_GS_NO_PORT_TYPE, "Port Type Not Available"},
    {SD_ERR_GS_NO_PHYSICAL_PORT_ID, "Physical Port ID Not Available"},
    {SD_ERR_GS_NO_LOGICAL_PORT_NAME, "Logical Port Name Not Available"},
    {SD_ERR_GS_NO_ATTACHED_PORT_LIST, "Attached Port Name List Not Available"},
    {SD_ERR_GS_NO_PORT_ATTRIBUTES, "Port Attributes List Not Available"},
    {SD_ERR_GS_NO_PORT_STATE, "Port State Not Available"},
    {SD_ERR_GS_CANNOT_SET_IE_NAME, "Unable to Set Logical IE Name"},
    {SD_ERR_GS_CANNOT_SET_PORT_NAME, "Unable to Set Logical Port Name"},
    {SD_ERR_GS_AUTHENTICATION, "Authentication Exception"},
    {SD_ERR_GS_RESERVED_CODE, "Error: Reserved code"},
    {SD_ERR_GS_NOT_SUPPORTED, "Command not supported"},
    {SD_ERR_GS_VENDOR_UNIQUE, "Vendor unique error"},
    {SD_ERR_GS_RESERVED_ERROR, "Management Server reserved error"},
    {SD_ERR_GS_BUFFER_TOO_SMALL, "Specified buffer is not big enough for all data"},
    {SD_ERR_GS_PORT_ID_UNREGISTERED, "Port Identifier not registered"},
    {SD_ERR_GS_PORT_NAME_UNREGISTERED, "Port Name not registered"},
    {SD_ERR_GS_NODE_NAME_UNREGISTERED, "Node Name not registered"},
    {SD_ERR_GS_CLASS_UNREGISTERED, "Class of Service not registered"},
    {SD_ERR_GS_NODE_IP_UNREGISTERED, "IP Address (Node) not registered"},
    {SD_ERR_GS_ASSOCIATOR_UNREGISTERED, "Initial Process Associator not registered"},
    {SD_ERR_GS_FC4_TYPES_UNREGISTERED, "FC-4 Types not registered"},
    {SD_ERR_GS_SYMBOLIC_PORT_UNREGISTERED, "Symbolic Port Name not registered"},
    {SD_ERR_GS_SYMBOLIC_NODE_UNREGISTERED, "Symbolic Node Name not registered"},
    {SD_ERR_GS_PORT_TYPE_UNREGISTERED, "Port Type not registered"},
    {SD_ERR_GS_PORT_IP_UNREGISTERED, "IP Address (Port) not registered"},
    {SD_ERR_GS_FABRIC_PORT_UNREGISTERED, "Fabric Port Name not registered"},
    {SD_ERR_GS_HARD_ADDRESS_UNREGISTERED, "Hard Address not registered"},
    {SD_ERR_GS_ACCESS_DENIED, "Access Denied"},
    {SD_ERR_GS_UNACCEPTABLE_PORT_ID, "Unacceptable Port Identifier"},
    {SD_ERR_GS_DATABASE_EMPTY, "Database Empty"},
    {SD_ERR_GS_NO_OBJECT_IN_SCOPE, "No object registered in the specified scope"},
    {SD_ERR_GS_INVALID_WWN, "Invalid WWN (IE or Port)"},
    {SD_ERR_GS_NO_PLATFORM_NAME, "Platform Name does not exist"},
    {SD_ERR_GS_PLATFORM_NAME_EXISTS, "Platform Name already exists"},
    {SD_ERR_GS_NO_PLATFORM_NODE, "Platform Node Name does not exist"},
    {SD_ERR_GS_PLATFORM_NODE_EXISTS, "Platform Node Name already exists"},
    {SD_ERR_GS_AUTHORIZATION, "Authorization Exception"},
    {SD_ERR_GS_NO_RESPONSE, "No Response from Management Server/Fabricdoesn't support MS"},
    {SD_ERR_SCSI_CHECK_CONDITION, "SCSI check condition"},
    {SD_ERR_SCSI_CONDITION_MET, "SCSI condition Met"},
    {SD_ERR_SCSI_BUSY, "SCSI busy"},
    {SD_ERR_SCSI_INTERMEDIATE, "SCSI intermediate"},
    {SD_ERR_SCSI_INTERMEDIATE_CONDITION_MET, "SCSI intermediate condition met"},
    {SD_ERR_SCSI_RESERVATION_CONFLICT, "SCSI reservation conflict"},
    {SD_ERR_SCSI_COMMAND_TERMINATED, "SCSI command terminated"},
    {SD_ERR_SCSI_QUEUE_FULL, "SCSI queue full"},
    {SD_ERR_SCSI_UNKNOWN_STATUS, "SCSI unknown status"},
    {SD_ERR_ZONE_SERVER_NOT_SUPPORTED, "Fabric Zone Server not supported"},
    {SD_ERR_ZONE_UNKNOWN_ZONESET, "Fabric Zone Server unknown zoneset name"},
    {SD_ERR_ZONE_NO_ACTIVE_ZONESET, "Fabric Zone Server no active zonset"},
    {SD_ERR_ZONE_UNKNOWN_NAME, "Fabric Zone Server unknown zone name"},
    {SD_ERR_ZONE_UNKNOWN_STATE, "Fabric Zone Server unknown zone state"},
    {SD_ERR_ZONE_PAYLOAD_LENGTH, "Fabric Zone Server incorrect payload length"},
    {SD_ERR_ZONE_ZONESET_TOO_LARGE, "Fabric Zone Server zoneset too large"},
    {SD_ERR_ZONE_DEACTIVATION_FAILED, "Fabric Zone Server zoneset deactivation failed"},
    {SD_ERR_ZONE_REQUEST_NOT_SUPPORTED, "Fabric Zone Server request not supported"},
    {SD_ERR_ZONE_CAPABILITY_NOT_SUPPORTED, "Fabric Zone Server capability not supported"},
    {SD_ERR_ZONE_MEMBER_TYPE_NOT_SUPPORTED, "Fabric Zone Server zone member id type not supported"},
    {SD_ERR_ZONE_INVALID_ZONESET, "Fabric Zone Server invalid zoneset definition"},
    {SD_ERR_GENERAL, "Error"},
    {SD_ERR_INVALID_PARAMETER, "Invalid parameter"},
    {SD_ERR_INVALID_HANDLE, "Handle to HBA device is invalid"},
    {SD_ERR_NOT_SUPPORTED, "Command not supported"},
    {SD_ERR_BUSY, "Device is busy"},
    {SD_ERR_PENDING, "Request pending"},
    {SD_ERR_SUSPENDED, "Request suspended"},
    {SD_ERR_RETRY_PENDING, "Request retry pending"},
    {SD_ERR_DATA_OVERRUN, "Data overrun"},
    {SD_ERR_DATA_UNDERRUN, "Data underrun"},
    {SD_ERR_DEVICE_NOT_FOUND, "Device not found"},
    {SD_ERR_COPY_FAILED, "Copy memory failed"},
    {SD_ERR_MAILBOX_FAILED, "Firmware mailbox failed"},
    {SD_ERR_INVALID_SUBCODE, "Invalid command sub-code"},
    {SD_ERR_UNSUPPORTED_VERSION, "Unsupported command version"},
    {SD_ERR_BUFFER_TOO_SMALL, "Buffer too small"},
    {SD_ERR_INVALID_REQUEST, "Invalid request"},
    {SD_ERR_NO_MEMORY, "Out of memory"},
    {SD_ERR_UNKNOWN, "Unknown error"},
    {SD_ERR_INVALID_REGISTRY_SETTING, "Invalid configuration registry setting"},
    {SD_ERR_NOT_FROM_DEVICE, "Buffer content returned not directly from device"},
    {SD_ERR_DEVICE_NOT_READY, "Device not ready"},
    {SD_ERR_DEVICE_OFFLINE, "Device offline"},
    {SD_ERR_ADAPTER_NOT_READY, "Adapter not ready"},
    {SD_ERR_ADAPTER_QUEUE_FULL, "Adapter queue full"},
    {SD_ERR_NVRAM_CHECKSUM, "NVRam CheckSum is not valid"},
    {SD_ERR_FIRMWARE_STATE, "FirmaWare State is not valid"},
    {SD_ERR_MUTEX_FAILED, "Mutex resevation failed"},
    {SD_ERR_TARGET_SET_FAILED, "Target set failed"},
    {SD_ERR_TARGET_GET_FAILED, "Target get failed"},
    {SD_ERR_ROM_CHECKSUM, "Option ROM checksum error"},
    {SD_ERR_ROM_EMPTY, "Option ROM empty"},
    {SD_ERR_ROM_TOO_BIG, "Option ROM too big"},
    {SD_ERR_ROM_VERSION_MISMATCH, "Option ROM version mismatch"},
    {SD_ERR_ROM_ATTRIBUTE_MISMATCH, "Option ROM attribute mismatch"},
    {SD_ERR_ROM_INCOMPATIBLE_FIRMWARE, "Option ROM incompatible Firmware"},
    {SD_ERR_ROM_INVALID_FIRMWARE, "Option ROM invalid Firmware"},
    {SD_ERR_INVALID_PHYSICAL_PATH, "Invalid physical path"},
    {SD_ERR_ROM_READ, "Option ROM read error"},
    {SD_ERR_ROM_WRITE, "Option ROM write error"},
    {SD_ERR_DMA, "DMA error"},
    {SD_ERR_TIMEOUT, "Timeout error"},
    {SD_ERR_UNEXPECTED_RESET, "Unexpected reset error"},
    {SD_ERR_UNSUPPORTED_OS, "Unsupported Operating System"},
    {SD_ERR_NO_EXECUTE_PERMISSION, "No executable permission"},
    {SD_ERR_INVALID_DRIVER_NAME, "Invalid driver name"},
    {SD_ERR_OS_NAME_NOT_VISIBLE, "OS name not visible"},
    {SD_ERR_SFP_NO_DATA, "Can not get SFP data"},
    {SD_ERR_SFP_TRANSFER, "SFP data transfer error"},
    {SD_ERR_FLASH_LOCK, "Flash semaphore lock error"},
    {SD_ERR_FLASH_UNLOCK, "Flash semaphore release error"},
    {SD_ERR_REGION_READ_ONLY, "Option ROM region read-only"},
    {SD_ERR_IDC_CONFLICT, "Inter-Driver-Communication conflict"},
    {SD_ERR_IDC_REQUEST, "Inter-Driver-Communication request error"},
    {SD_ERR_NO_FW_DUMP, "No Firmware dump available"},
    {SD_ERR_FW_DUMP_BUFFER_FULL, "Firmware dump buffer full"},
    {SD_ERR_FW_DUMP_IN_PROGRESS, "Firmware dump in progress"},
    {SD_ERR_FILE_OPEN, "File open error"},
    {SD_ERR_INVALID_FW_DUMP, "Invalid firmware dump data"},
    {SD_ERR_REGION_NOT_FOUND, "Region not found"},
    {SD_ERR_FW_DUMP_DISABLED, "Firmware dump disabled"},
    {SD_ERR_ELS_REJECTED, "Extended-Link-Service Rejected"},
    {SD_ERR_SESSION_IN_PROGRESS, "Session in progress"},
    {SD_ERR_SESSION_EXPIRED, "Session expired"},
    {SD_ERR_TOKEN_NOT_SET, "Flash update token not set"},
    {SD_ERR_NOT_ACTIVATED, "New settings are flashed but not activated"},
    {SD_ERR_DATA_COMPARE, "Data compare failed"},
    {SD_ERR_FIRMWARE_TIMEOUT, "Firmware timeout"},
    {SD_ERR_THREAD_CREATION, "Thread creation failed"},
    {SD_ERR_INVALID_CONFIG, "Invalid config"},
    {SD_ERR_ACCESS_DENIED, "Access denied"},
    {SD_ERR_VPD_UPDATE_FAILED, "VPD update failed"},
    {SD_ERR_INVALID_VPD, "Invalid VPD found"},
    {SD_ERR_ROM_INVALID_REGION, "Option ROM invalid region"},
    {SD_ERR_INVALID_FILE_FORMAT, "Invalid file format"},
    {SD_ERR_FW_DUMP_FILE, "Firmware dump zip file error"},
    {SD_ERR_LOCKDOWN, "Adapter in Lock Down Mode"},
};
static_assert(std::size(kErrorTexts) == 153);

using support::CodePair;

constexpr CodePair kDriverStatuses[] = {
    {kDriverOk, SD_OK},
    {kDriverBusy, SD_ERR_BUSY},
    {kDriverPending, SD_ERR_PENDING},
    {kDriverSuspended, SD_ERR_SUSPENDED},
    {kDriverRetryPending, SD_ERR_RETRY_PENDING},
    {kDriverInvalidParameter, SD_ERR_INVALID_PARAMETER},
    {kDriverDataOverrun, SD_ERR_DATA_OVERRUN},
    {kDriverDataUnderrun, SD_ERR_DATA_UNDERRUN},
    {kDriverDeviceNotFound, SD_ERR_DEVICE_NOT_FOUND},
    {kDriverCopyFailed, SD_ERR_COPY_FAILED},
    {kDriverMailboxFailed, SD_ERR_MAILBOX_FAILED},
    {kDriverInvalidSubCode, SD_ERR_INVALID_SUBCODE},
    {kDriverUnsupportedVersion, SD_ERR_UNSUPPORTED_VERSION},
    {kDriverNoManagementServer, SD_ERR_GS_NO_RESPONSE},
    {kDriverBufferTooSmall, SD_ERR_BUFFER_TOO_SMALL},
    {kDriverAdapterNotReady, SD_ERR_ADAPTER_NOT_READY},
    {kDriverNotSupported, SD_ERR_NOT_SUPPORTED},
    {kDriverInvalidConfig, SD_ERR_INVALID_CONFIG},
    {kDriverOutOfMemory, SD_ERR_NO_MEMORY},
    {kDriverFirmwareTimeout, SD_ERR_FIRMWARE_TIMEOUT},
    {kDriverThreadCreationFailed, SD_ERR_THREAD_CREATION},
    {kDriverDataCompareFailed, SD_ERR_DATA_COMPARE},
    {kDriverDumpFileError, SD_ERR_FW_DUMP_FILE},
    {kDriverInvalidFirmware, SD_ERR_ROM_INVALID_FIRMWARE},
    {kDriverFlashLockFailed, SD_ERR_FLASH_LOCK},
    {kDriverFlashUnlockFailed, SD_ERR_FLASH_UNLOCK},
    {kDriverRegionReadOnly, SD_ERR_REGION_READ_ONLY},
    {kDriverInterDriverConflict, SD_ERR_IDC_CONFLICT},
    {kDriverLockdown, SD_ERR_LOCKDOWN},
};

constexpr CodePair kScsiStatuses[] = {
    {0x00, SD_OK},
    {0x02, SD_ERR_SCSI_CHECK_CONDITION},
    {0x04, SD_ERR_SCSI_CONDITION_MET},
    {0x08, SD_ERR_SCSI_BUSY},
    {0x10, SD_ERR_SCSI_INTERMEDIATE},
    {0x14, SD_ERR_SCSI_INTERMEDIATE_CONDITION_MET},
    {0x18, SD_ERR_SCSI_RESERVATION_CONFLICT},
    {0x22, SD_ERR_SCSI_COMMAND_TERMINATED},
    {0x28, SD_ERR_SCSI_QUEUE_FULL},
};

SD_UINT32 Translate(std::span<const CodePair> table, SD_UINT32 status, SD_UINT32 otherwise) {
    return support::Translate(table, status).value_or(otherwise);
}

}  // namespace
}  // namespace cvsdm

SD_PINT8 SDGetErrorString(SD_UINT32 ErrorCode) {
    if (const char* text = support::TextOf(cvsdm::kErrorTexts, ErrorCode, nullptr)) return const_cast<SD_PINT8>(text);

    static std::array<char, 160> tmp_err;
    if (ErrorCode < SD_ERR_BASE) {
        std::snprintf(tmp_err.data(), tmp_err.size(), "System Error %d.", static_cast<int>(ErrorCode));
    } else {
        std::snprintf(tmp_err.data(), tmp_err.size(), "Unknown Error %xh.", ErrorCode);
    }
    return tmp_err.data();
}

SD_UINT32 SDXlateSDMErr(SD_UINT32 ext_stat, SD_UINT32 ext_dstat) {
    using namespace cvsdm;
    if (ext_stat != kDriverScsiStatus) return Translate(kDriverStatuses, ext_stat, SD_ERR_UNKNOWN);
    return Translate(kScsiStatuses, static_cast<SD_UINT8>(ext_dstat), SD_ERR_SCSI_UNKNOWN_STATUS);
}
