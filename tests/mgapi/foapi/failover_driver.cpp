/*
 * Stands in for the device library's ioctl path, so that requests end in the global `driver`
 * instead of a device. cvapi_init_ext_ioctl_o must run before sdm_ioctl: it copies the input and
 * keeps a view of the caller's reply buffer, which sdm_ioctl lets `driver.answer` fill before it
 * sets the statuses. The rest prepares ports and a module file with an option table.
 */
#include "tests/mgapi/foapi/failover_driver.hpp"

#include <cerrno>
#include <filesystem>

#include "support/text.hpp"

using mgapi::driver;
using support::MutableByteView;

namespace {

MutableByteView reply;

// `next` is the distance to the following entry, and the value starts at byte 24, after 16 bytes
// of name and 8 of number. A `next` of 0 still takes 32 bytes.
std::string TableEntry(const std::string& name, uint32_t next, const std::string& value) {
    std::string entry = name;
    entry.resize(16);
    entry += support::BytesOf(support::le64(next)).chars();
    entry += value;
    entry.resize(std::max<size_t>(next, 32));
    return entry;
}

}  // namespace

cvapi_priv_db_t* check_handle(SD_INT32 handle, SD_PUINT16 index) {
    return cvapi_get_api_inst_by_handle(handle, index) == 0 ? nullptr : api_priv_data;
}

SD_INT32 cvapi_get_api_inst_by_handle(SD_INT32 handle, SD_PUINT16 index) {
    *index = handle - 1;
    return handle > 0 ? 0 : 1;
}

SD_INT32 cvapi_get_driver_specifics(SD_INT32, cvapi_priv_db_t*, SD_PVOID data, SD_PUINT32) {
    std::memcpy(data, driver.version.data(), driver.version.size());
    return 0;
}

SD_INT32 cvapi_init_ext_ioctl_o(SD_UINT16, SD_UINT16, SD_PVOID request, SD_UINT32 requestLength, SD_PVOID replyBuffer,
                                SD_UINT32 replyLength, cvapi_priv_db_t*, SD_PVOID) {
    driver.lastInput.assign(static_cast<uint8_t*>(request), static_cast<uint8_t*>(request) + requestLength);
    driver.lastReplySize = replyLength;
    reply = {static_cast<uint8_t*>(replyBuffer), replyLength};
    return 0;
}

SD_INT32 sdm_ioctl(SD_INT32, SD_UINT32 request, SD_PVOID block, SD_UINT16) {
    driver.lastRequest = request;
    if (driver.answer) driver.answer(reply);
    MutableByteView(static_cast<uint8_t*>(block), 116).write(16, std::array{driver.status, driver.detailStatus});
    // Set last, since `answer` may itself change errno.
    errno = driver.ioctlErrno;
    return driver.ioctlResult;
}

namespace mgapi {

FailoverDriver driver;

void AddPort(uint16_t instance, const std::string& module, const support::Wwn& wwpn) {
    cvapi_priv_db_t& port = api_priv_data[instance];
    // The assignment also resets the fields it does not name, such as features set before.
    port = {.phys_path = "/proc/scsi", .apihandle = instance + 1U, .drvr_inst = instance};
    support::SetFieldText(port.model, module);
    wwpn.copyTo(port.wwpn);
    harness::StandInProgram("depmod", "echo \"$@\" >>/tmp/depmod");
}

std::string InstallOptionTable(const std::string& module, size_t room, size_t offset) {
    // The sandbox's /lib is a link into the machine's read-only /usr.
    if (std::filesystem::is_symlink("/lib")) {
        std::filesystem::remove("/lib");
        std::filesystem::create_directory("/lib");
        std::filesystem::create_symlink("/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu");
    }
    // A room below 8 would break the chain, as an entry takes at least 32 bytes. With offset 100
    // the OPTIONS entry starts at 228 and its value at 252.
    return harness::PutFile("/lib/modules/8.0.2/kernel/drivers/scsi/" + module + "_conf.o",
                            std::string(offset, '\a') + TableEntry("\a<CoNfIg\aNaMe>\a", 64, "\a<cOnFiG\avAlUe>\a") +
                                TableEntry("\a<cOnFiG\aiD>\a", 64, module + "_conf") +
                                TableEntry("OPTIONS", 24 + room, "") + TableEntry("\a<EnD\acOnFiG>\a", 0, "") + "code");
}

}  // namespace mgapi
