#include "mgapi/foapi/transport.hpp"

#include <cvsdm/sd_status.h>

#include <cerrno>
#include <iterator>

#include "support/text.hpp"

namespace mgapi {
namespace {

/// The block that the device library builds, in its newer form. The older one is shorter and starts alike.
struct EXT_IOCTL {
    uint8_t header[16];
    uint32_t Status;
    uint32_t DetailStatus;
    uint8_t rest[92];
};
static_assert(sizeof(EXT_IOCTL) == 116 && offsetof(EXT_IOCTL, Status) == 16);

/// Read and write, the size of the block, and the driver's ioctl type.
constexpr uint32_t kRequestBase = 0xC0747900;

constexpr uint32_t kStatusInDetail = 15;

// By the driver's status. Every later one counts as success too.
constexpr SD_UINT32 kStatuses[] = {
    SD_OK,
    SD_ERR_NOT_SUPPORTED,
    SD_ERR_BUSY,
    SD_ERR_PENDING,
    SD_ERR_SUSPENDED,
    SD_ERR_RETRY_PENDING,
    SD_ERR_INVALID_PARAMETER,
    SD_ERR_DATA_OVERRUN,
    SD_ERR_DATA_UNDERRUN,
    SD_ERR_DEVICE_NOT_FOUND,
    SD_ERR_COPY_FAILED,
    SD_ERR_MAILBOX_FAILED,
    SD_ERR_INVALID_SUBCODE,
    SD_ERR_UNSUPPORTED_VERSION,
    SD_ERR_GS_NO_RESPONSE,
    SD_OK,  // kStatusInDetail
    SD_ERR_BUFFER_TOO_SMALL,
    SD_OK,
    SD_OK,
    SD_OK,
    SD_ERR_INVALID_REQUEST,
};

SD_UINT32 StatusOf(const EXT_IOCTL& block) {
    if (block.Status == kStatusInDetail) return block.DetailStatus;
    return block.Status < std::size(kStatuses) ? kStatuses[block.Status] : SD_OK;
}

}  // namespace

SD_UINT32 CvFailOverDeviceIoControl(int device, FailoverRequest request, support::ByteView input,
                                    support::MutableByteView output, uint16_t subCode) {
    cvapi_priv_db_t* port = PortRecordOfHandle(device);
    if (port == nullptr) return SD_ERR_DEVICE_NOT_FOUND;
    if (LibraryHasFeature(CVAPI_FEATURE_NO_FAILOVER)) return SD_ERR_NOT_SUPPORTED;

    alignas(void*) EXT_IOCTL block{};
    const auto prepare =
        (port->features & CVAPI_FEATURE_NEW_IOCTL) != 0 ? cvapi_init_ext_ioctl_n : cvapi_init_ext_ioctl_o;
    if (prepare(subCode, 0, const_cast<uint8_t*>(input.data()), input.size(), output.data(), output.size(), port,
                &block) != 0) {
        return SD_ERR_INVALID_PARAMETER;
    }
    errno = 0;
    if (sdm_ioctl(port->oshandle, kRequestBase | static_cast<uint8_t>(request), &block, port - api_priv_data) != 0) {
        // An ioctl that fails without saying why must not read as a success, which an errno of 0 would be.
        return errno != 0 ? errno : SD_ERR_UNKNOWN;
    }
    return StatusOf(block);
}

cvapi_priv_db_t* PortRecord(uint32_t instance) {
    return instance < CVAPI_MAX_PORTS ? &api_priv_data[instance] : nullptr;
}

cvapi_priv_db_t* PortRecordOfHandle(int device) {
    uint16_t instance = 0;
    return check_handle(device, &instance) == nullptr ? PortRecord(instance) : nullptr;
}

std::string DriverModuleOf(uint32_t instance) {
    const cvapi_priv_db_t* port = PortRecord(instance);
    return port != nullptr ? support::FieldText(port->model) : "";
}

bool LibraryHasFeature(uint32_t feature) { return (api_priv_data[0].features & feature) != 0; }

}  // namespace mgapi
