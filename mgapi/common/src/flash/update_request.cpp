#include "mgapi/common/src/flash/update_request.hpp"

#include <memory>
#include <string_view>

#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/flash_region.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::EqualsIgnoringCase;

constinit std::unique_ptr<OptionROMUserRequest> g_ptrOptionROMRequest;

constexpr uint32_t kNoRegionGiven = 0xFFFFFFFF;
constexpr int32_t kSmallOptionRom = 0x10000;
constexpr int32_t kLargeOptionRom = 0x20000;

struct FileKeyword {
    std::string_view keyword;
    uint32_t region;
    int32_t sizeLimit;
    int tooLarge = kFirmwareFileUnfit;
};

constexpr FileKeyword kFileKeywords[] = {
    {"all", kRegionAll, INT32_MAX},
    {"fw", kRegionFirmware, 0x40000},
    {"fw2700", kRegionFirmware, 0x80000},
    {"fw8300fc", kRegionFirmware, 0x80000},
    {"fw2800", kRegionFirmware, 0x280000},
    {"fw8300fcoe", kRegionFcoeFirmware, 0x80000},
    {"boot", kRegionBootCode, 0x40000, kBootCodeFileUnfit},
};

int AddFile(OptionROMUserRequest& request, const FileKeyword& kind, const char* path) {
    int32_t size = 0;
    if (path) {
        if (std::string_view(path).size() >= sizeof request.optROMFile) return kFileOpenFailed;
        if (const int status = getFileSize(path, size)) return status;
        request.iFileSize = static_cast<uint32_t>(size);
        support::SetFieldText(request.optROMFile, path);
    }
    if (size > kind.sizeLimit) return kind.tooLarge;

    const bool isBareRom = kind.region == kRegionAll && (size == kSmallOptionRom || size == kLargeOptionRom);
    request.Region = isBareRom ? kRequestBareOptionRom : kind.region;
    TcliDebug("addUserOptionROMRequest: OptionROM request file=%s region=0x%x fsize=%d.", request.optROMFile,
              request.Region, size);
    return kSuccess;
}

void AddSetting(OptionROMUserRequest& request, std::string_view keyword, const char* argument) {
    if (EqualsIgnoringCase(keyword, "sp")) {
        request.Region = kRequestSerdes;
    } else if (EqualsIgnoringCase(keyword, "edc")) {
        request.Region = kRequestEdcFirmware;
    } else if (EqualsIgnoringCase(keyword, "act")) {
        if (argument) request.activateFw = std::string_view(argument) != "0";
    } else if (EqualsIgnoringCase(keyword, "region")) {
        request.Region = argument ? TrimHexString(argument) : kNoRegionGiven;
    } else {
        return;
    }
    TcliDebug("addUserOptionROMRequest: OptionROM request region=0x%x activate=%d.", request.Region,
              request.activateFw);
}

}  // namespace

int addUserOptionROMRequest(const char* keyword, const char* argument) {
    if (!g_ptrOptionROMRequest &&
        !support::TryAllocate([] { g_ptrOptionROMRequest = std::make_unique<OptionROMUserRequest>(); })) {
        TcliDebug("%s", kNoMemoryText);
        return kOutOfMemory;
    }
    if (!keyword) return kSuccess;
    for (const FileKeyword& kind : kFileKeywords) {
        if (EqualsIgnoringCase(keyword, kind.keyword)) return AddFile(*g_ptrOptionROMRequest, kind, argument);
    }
    AddSetting(*g_ptrOptionROMRequest, keyword, argument);
    return kSuccess;
}

OptionROMUserRequest* getUserOptionROMReq() { return g_ptrOptionROMRequest.get(); }

uint32_t RequestedRegion() { return g_ptrOptionROMRequest ? g_ptrOptionROMRequest->Region : kRegionAll; }

void freeUserOptionROMReq() {
    if (g_ptrOptionROMRequest) TcliDebug("freeUserOptionROMReq: Freeing allocated memory...");
    g_ptrOptionROMRequest.reset();
}

}  // namespace mgapi
