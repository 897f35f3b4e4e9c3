#include "mgapi/host_calls.hpp"

#include <sys/utsname.h>

#include <algorithm>
#include <string>

#include "mgapi/api_call.hpp"
#include "mgapi/common/src/util/ip_address.hpp"
#include "mgapi/core/host_information.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/checksum.hpp"
#include "support/file.hpp"
#include "support/key_value.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

constexpr const char* kReleaseFiles[] = {"/etc/SuSE-release", "/etc/redhat-release"};
constexpr size_t kLongestReleaseLine = 254;
constexpr size_t kReleaseFileSlack = 10;
constexpr size_t kUnameSlack = 5;
constexpr size_t kLongestKeyLine = 127;
constexpr int kUnameFailureMark = 558;  // support staff search logs for it
constexpr std::string_view kDigits = "0123456789";

MGAPI_STATUS GetHostInfo(MGAPI_HostInfo& info) {
    HostInformation host{};
    if (OSSGetHostInformation(host) != kSuccess) return MGAPI_FAILURE;

    const std::string name = support::FieldText(host.HostName);
    support::SetFieldText(info.HostName, name);
    support::SetFieldText(info.HostVersion, support::FieldText(host.HostVersion));
    info.Type = MG_kLinux;
    // Not the standard CRC-32, whose register starts at all ones: clients know hosts by this number.
    info.Handle = ~support::Crc32Register(support::TextBytes(name), 0);
    return MGAPI_SUCCESS;
}

// Takes the next run of digits off the text; 0 when there is none.
MG_UINT32 TakeNumber(std::string_view& text) {
    text.remove_prefix(std::min(text.size(), text.find_first_of(kDigits)));
    const std::string_view digits = text.substr(0, text.find_first_not_of(kDigits));
    text.remove_prefix(digits.size());
    return static_cast<MG_UINT32>(support::ParseUnsigned(digits).value_or(0));
}

MGAPI_STATUS GetSystemInfo(MGAPI_SystemInfo& info) {
    utsname system{};
    if (uname(&system) != 0) {
        MGAPI_LOG_ERROR("MGAPI_GetSystemInfo(): Line = %d", kUnameFailureMark);
        return MGAPI_FAILURE;
    }
    const std::string_view machine = system.machine;
    if (machine.find("x86_64") != std::string_view::npos) {
        info.Architecture = MG_kX64;
    } else if (machine.find("x86") != std::string_view::npos) {
        info.Architecture = MG_kX86;
    }
    info.OperatingSystem = MG_kVMWare;
    info.Linux.ProductType = MG_kVMWare;
    std::string_view release = system.release;
    info.Linux.MajorVersion = TakeNumber(release);
    info.Linux.MinorVersion = TakeNumber(release);

    MGAPI_LOG_DEBUG("MGAPI_GetSystemInfo(): systemInfo->Linux.ProductType = %u", info.Linux.ProductType);
    MGAPI_LOG_DEBUG("MGAPI_GetSystemInfo(): systemInfo->Linux.MajorVersion = %u", info.Linux.MajorVersion);
    MGAPI_LOG_DEBUG("MGAPI_GetSystemInfo(): systemInfo->Linux.MinorVersion = %u", info.Linux.MinorVersion);
    return MGAPI_SUCCESS;
}

// `needed` is the size that callers are told; it is raised where the name would not fit into that.
MGAPI_STATUS HandOverName(std::string_view name, size_t needed, MG_INT8* buffer, MG_SIZE& bufSize) {
    const auto size = static_cast<MG_SIZE>(std::max(needed, name.size() + 1));
    if (bufSize < size) {
        bufSize = size;
        return MGAPI_BUFFER_TOO_SMALL;
    }
    if (!buffer) return MGAPI_INVALID_PARAMETER;
    support::SetFieldText(std::span(buffer, static_cast<size_t>(bufSize)), name);
    return MGAPI_SUCCESS;
}

std::optional<std::string> ReadReleaseFile() {
    for (const char* path : kReleaseFiles) {
        if (auto content = support::ReadTextFile(path)) return content;
    }
    return std::nullopt;
}

MGAPI_STATUS ConvertIPAddressFromString(const char* text, MGAPI_ISCSIIPADDR& address, MGAPI_IP_ADDRESS_CONV action) {
    uint32_t type = kIpTypeNone;
    const int result = cnaIPaddStrToUintWithProtType(text, address.IPAddress, action, type);
    if (result == kSuccess) address.Type = type == kIpTypeV6 ? MGAPI_IP_TYPE_V6 : MGAPI_IP_TYPE_V4;
    return static_cast<MGAPI_STATUS>(result);
}

}  // namespace

MGAPI_STATUS LinuxGetDistributionType(MG_INT8* buffer, MG_SIZE& bufSize) {
    const auto content = ReadReleaseFile();
    if (!content || content->empty()) return MGAPI_FAILURE;

    std::string name = "Linux - " + content->substr(0, std::min(kLongestReleaseLine, content->find_first_of("\n(")));
    if (utsname system{}; uname(&system) == 0) name += std::string(" ") + system.machine;
    return HandOverName(name, content->size() + kReleaseFileSlack, buffer, bufSize);
}

MGAPI_STATUS GetOSNameUsingUname(MG_INT8* buffer, MG_SIZE& bufSize) {
    utsname system{};
    if (uname(&system) != 0) return MGAPI_FAILURE;
    const std::string identity = std::string(system.nodename) + system.sysname + system.release;
    const std::string machine = system.machine;
    return HandOverName(identity + ' ' + machine, identity.size() + machine.size() + kUnameSlack, buffer, bufSize);
}

int ReadKeyValue(const char* file, const char* key, std::span<char> buffer, char delimiter) {
    if (!file || !key || !buffer.data()) return kKeyArgumentMissing;
    const auto content = support::ReadTextFile(file);
    if (!content) return kKeyFileUnreadable;
    const auto value = support::FindKeyValue(*content, key, delimiter, kLongestKeyLine);
    if (!value) return kKeyNotFound;
    // The value is cut to leave room for its end, so that the caller always gets a text.
    support::SetFieldText(buffer, *value);
    return kKeyFound;
}

}  // namespace mgapi

using namespace mgapi;

// A missing record is refused with its own number, apart from a host or system that could not be read.
MGAPI_STATUS MGAPI_GetHostInfo(MGAPI_HostInfo* hostInfo) {
    return Export([&] { return hostInfo ? GetHostInfo(*hostInfo) : MGAPI_INVALID_PARAMETER; });
}

MGAPI_STATUS MGAPI_GetSystemInfo(MGAPI_SystemInfo* systemInfo) {
    return Export([&] { return systemInfo ? GetSystemInfo(*systemInfo) : MGAPI_INVALID_PARAMETER; });
}

MGAPI_STATUS MGAPI_GetOSName(MG_INT8* buffer, MG_SIZE* bufSize) {
    return Export([&] {
        if (!bufSize) return MGAPI_INVALID_PARAMETER;
        const MGAPI_STATUS status = LinuxGetDistributionType(buffer, *bufSize);
        return status == MGAPI_FAILURE ? GetOSNameUsingUname(buffer, *bufSize) : status;
    });
}

MGAPI_STATUS MGAPI_ConvertIPAddressFromString(const MG_INT8* text, MGAPI_ISCSIIPADDR* addr,
                                              MGAPI_IP_ADDRESS_CONV action) {
    return Export([&] { return addr ? ConvertIPAddressFromString(text, *addr, action) : MGAPI_INVALID_PARAMETER; });
}
