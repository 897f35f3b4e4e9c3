#include "mgapi/cvfu/flash_update.hpp"

#include <algorithm>

#include "mgapi/common/src/flash/region_access.hpp"
#include "mgapi/core/message_text.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/cvfu/combining.hpp"
#include "mgapi/cvfu/families.hpp"
#include "mgapi/cvfu/nic_firmware.hpp"
#include "mgapi/cvfu/pci_headers.hpp"
#include "mgapi/cvfu/sequences.hpp"
#include "mgapi/cvfu/utilities.hpp"
#include "mgapi/cvfu/validation.hpp"
#include "mgapi/cvfu/vpd_update.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Bytes;
using support::ByteView;
using support::MutableByteView;
namespace id = function_id;

constexpr unsigned kRegionPause = 2;
constexpr unsigned kSettlePause = 1;

enum class Content {
    Plain,
    Firmware,
    BootCode,              ///< followed by the image's layout table
    BootCodeWithDefaults,  ///< that, with the adapter's defaults from the code that it replaces
};

struct Step {
    uint32_t region;
    uint32_t progress;
    Content content = Content::Plain;
    CVFU_STATUS ownFailure = CVFU_OK;  ///< where it is not cvfuGetUpdateErrorCode's

    CVFU_STATUS failure() const { return ownFailure != CVFU_OK ? ownFailure : cvfuGetUpdateErrorCode(region); }
    bool isBootCode() const { return content == Content::BootCode || content == Content::BootCodeWithDefaults; }
};

constexpr Step kNicBootCode{kRegionNicBootCode, CVFU_STEP_NIC_BOOT_CODE, Content::BootCode};
constexpr Step kIscsiBootCode{kRegionIscsiBootCode, CVFU_STEP_ISCSI_BOOT_CODE, Content::BootCode};
constexpr Step kFcoeBootCode{kRegionFcoeBootCode, CVFU_STEP_FCOE_BOOT_CODE, Content::BootCodeWithDefaults};
constexpr Step kCrbInit{kRegionCrbInit, CVFU_STEP_CRBINIT};
constexpr Step kBootLoader{kRegionBootLoader, CVFU_STEP_BOOT_LOADER};
constexpr Step kPegtune{kRegionPegtune, CVFU_STEP_PEGTUNE};
constexpr Step kFirmware{kRegionNicFirmware, CVFU_STEP_FIRMWARE, Content::Firmware};

constexpr Step kK4KSteps[] = {
    kNicBootCode,
    kIscsiBootCode,
    kCrbInit,
    kBootLoader,
    kPegtune,
    kFirmware,
    {kRegionBootCode, CVFU_STEP_FCOE_BOOT_CODE, Content::BootCodeWithDefaults},
    {kRegionK4KFirmwareRev54, CVFU_STEP_FIRMWARE, Content::Firmware},
};

constexpr Step kTundraSteps[] = {
    kNicBootCode,
    kIscsiBootCode,
    kFcoeBootCode,
    kCrbInit,
    kBootLoader,
    kPegtune,
    kFirmware,
    {kRegionBootCode, CVFU_STEP_FC_BOOT_CODE, Content::BootCodeWithDefaults, CVFU_FC_BOOT_CODE_UPDATE_FAILED},
    {kRegionFcoeFirmware, CVFU_STEP_FCOE_FIRMWARE, Content::Firmware},
    {kRegionFirmware, CVFU_STEP_FC_FIRMWARE, Content::Firmware},
};

constexpr Step kSteppeSteps[] = {
    kNicBootCode,
    kFcoeBootCode,
    kCrbInit,
    kBootLoader,
    kPegtune,
    {kRegionIscsiBootCode, CVFU_STEP_ISCSI_BOOT_CODE, Content::BootCodeWithDefaults},
    {kRegionNicFirmware, CVFU_STEP_FIRMWARE},
    {kRegionMiniDumpTemplate, CVFU_STEP_MINIDUMP_TEMPLATE},
    {kRegionResetSequence, CVFU_STEP_RESET_SEQUENCE},
};

struct VpdStep {
    uint32_t region;
    uint32_t progress;
    const char* name;
    CVFU_STATUS failure;
};

/// Only Tundra has more than the first.
constexpr VpdStep kVpdSteps[] = {
    {kRegionConvergedVpd, CVFU_STEP_VPD, "UpdateAndRestoreK4KVPD", CVFU_NIC_VPD_NOT_RESTORED},
    {kRegionVpd0, CVFU_STEP_FC_VPD0, "UpdateAndRestoreTundraVPD(FC_0)", CVFU_FC_VPD0_NOT_RESTORED},
    {kRegionVpd1, CVFU_STEP_FC_VPD1, "UpdateAndRestoreTundraVPD(FC_1)", CVFU_FC_VPD1_NOT_RESTORED},
};

struct Family {
    ConvergedFamily kind;
    const char* routine;
    std::vector<uint32_t> sequence;
    std::span<const Step> steps;
    decltype(&cvfuCombineK4KImageComponentsInBuffer) combine;
};

struct FirmwareVersion {
    unsigned major = 0, minor = 0, sub = 0;
};

/// The running firmware's version, or else that in a Tundra adapter's flash.
std::optional<FirmwareVersion> cvfuGetAdapterFWVersion(const HostPort& port) {
    FirmwareVersion running;
    const auto ask = port.host.cvfuGetRunningFirmwareVersion;
    if (ask && ask(port.portID, &running.major, &running.minor, &running.sub) == CVFU_OK) return running;

    const auto fail = [](const char* step, const char* how, size_t number) {
        cvfuLogMessage(CVFU_LOG_ERROR, "cvfuGetAdapterFWVersion: %s(0x%x) %s%u", step, kRegionNicFirmware, how,
                       static_cast<unsigned>(number));
        return std::nullopt;
    };
    Bytes firmware;
    if (const CVFU_STATUS status = port.makeBuffer(kRegionNicFirmware, firmware))
        return fail("cvfuMakeFlashRegionBuffer", "failed with error ", static_cast<unsigned>(status));
    if (firmware.size() < sizeof(NicFirmwareHead))
        return fail("cvfuMakeFlashRegionBuffer", "returned invalid buffer length=", firmware.size());
    if (const CVFU_STATUS status = port.read(kRegionNicFirmware, firmware))
        return fail("cvfuReadFlashRegion", "failed with error ", static_cast<unsigned>(status));
    const auto head = ByteView(firmware).read<NicFirmwareHead>().value_or(NicFirmwareHead{});
    return FirmwareVersion{head.major, head.minor, head.sub};
}

/// These releases cannot take a new CRBinit through the iSCSI function.
bool RefusesCrbInit(const FirmwareVersion& v) { return v.major == 5 && (v.minor == 2 || (v.minor == 6 && v.sub == 2)); }

class Updater {
public:
    Updater(const EngineUpdate& update, Family family)
        : update_(update), port_(update.port), family_(std::move(family)) {}

    CVFU_STATUS run() {
        trace("Enter...");
        if (!support::TryResize(combined_, update_.image.size())) {
            alert("ERROR_MEMORY_ALLOC_FAILURE");
            return CVFU_OUT_OF_MEMORY;
        }
        if (!loadLayout()) return CVFU_FAILURE;
        if (layout_.empty()) {
            alert("No valid region");
            return isSteppe() ? CVFU_FAILURE : finish(CVFU_FLASH_LAYOUT_EMPTY);
        }
        // A buffer that the validation or the combining cannot have ends the update here, with its exit line.
        if (const CVFU_STATUS status = EngineEntry([this] { return prepare(); })) {
            if (!isSteppe()) return finish(status);
            report(CVFU_STEP_DONE);
            return status;
        }

        const CVFU_STATUS status = EngineEntry([this] { return writeRegions(); });
        cvfuOSSSleep(kSettlePause);
        const CVFU_STATUS vpdStatus = status == CVFU_OK ? refreshVpd() : CVFU_OK;
        if (!isSteppe()) return finish(status, vpdStatus);

        cvfuOSSSleep(kSettlePause);
        const CVFU_STATUS response = status != CVFU_OK ? status : vpdStatus;
        report(CVFU_STEP_DONE);
        trace("exit response=%d", response);
        return response;
    }

private:
    bool isK4K() const { return family_.kind == ConvergedFamily::K4K; }
    bool isTundra() const { return family_.kind == ConvergedFamily::Tundra; }
    bool isSteppe() const { return family_.kind == ConvergedFamily::Steppe; }

    [[gnu::format(printf, 2, 3)]] void trace(const char* format, ...) const {
        MGAPI_FORMAT_MESSAGE(text, std::string::npos, format);
        cvfuDebug("%s: %s", family_.routine, text.c_str());
    }

    /// A line that only Steppe's procedure logs as an error.
    void alert(const std::string& text) const {
        cvfuLogMessage(isSteppe() ? CVFU_LOG_ERROR : CVFU_LOG_DEBUG, "%s: %s", family_.routine, text.c_str());
    }

    void report(uint32_t step) const {
        if (update_.progress) update_.progress(step);
    }

    CVFU_STATUS finish(CVFU_STATUS status, CVFU_STATUS vpdStatus = CVFU_OK) const {
        report(CVFU_STEP_DONE);
        trace("exit (FlashUpdStat=%d, VpdUpdStat=%d)", status, vpdStatus);
        return status;
    }

    bool loadLayout() {
        std::optional<HostLayout> regions;
        const CVFU_STATUS status = port_.layout(regions);
        if (!regions) {
            alert(!isSteppe()         ? "cvfuGetFlashLayoutTable() failed"
                  : status != CVFU_OK ? "FAIL - cvfuGetFlashLayoutTable() failed"
                                      : "FAIL - cvfuGetFlashLayoutTable() failed with empty response");
            return false;
        }
        layout_ = std::move(*regions);
        const auto count = static_cast<int>(layout_.size());
        if (isK4K()) trace("Region Count=%d", count);
        if (isSteppe() && count != 0) trace("cvfuGetFlashLayoutTable() returned Region Count=%d", count);
        for (const auto& [code, size] : layout_)
            alert(support::Format("Region No=0x%02x Size=0x%x (%d)", code, size, static_cast<int>(size)));
        if (isTundra()) trace("Region Count=%d", count);
        return true;
    }

    cvfuHbaIdentifiers identity() const {
        cvfuHbaIdentifiers adapter{};
        adapter.vendorId = static_cast<uint16_t>(update_.card.subsysVendorId);
        adapter.deviceId = static_cast<uint16_t>(update_.card.subsysDeviceId);
        adapter.region = kRegionAll;
        adapter.deviceHCP = static_cast<uint16_t>(update_.card.deviceID);
        adapter.chipRev = update_.chipVersion;
        support::SetFieldText(adapter.acHBAModel, update_.model);
        return adapter;
    }

    CVFU_STATUS prepare() {
        report(CVFU_STEP_VALIDATION);
        const CVFU_STATUS status =
            cvfuValidateFlash(update_.card, update_.chipVersion, update_.image, &versions_, &cardType_);
        if (!isSteppe()) trace("cvfuValidateFlash returns %d", status);
        if (isSteppe() && status != CVFU_OK) trace("FAIL - cvfuValidateFlash returns %d", status);
        if (status != CVFU_OK) return status;

        const int expected = cvfuHowManyImagesForCardType(update_.image, cardType_, update_.chipVersion);
        if (!family_.combine(combined_, update_.image, cardType_, identity()).allCombined(expected)) {
            trace("Failed to modify all images!");
            return CVFU_COMPONENTS_NOT_COMBINED;
        }
        return checkSizes();
    }

    const Step* stepFor(uint32_t region) const {
        const auto step = std::ranges::find(family_.steps, region, &Step::region);
        return step == family_.steps.end() ? nullptr : &*step;
    }

    ByteView table() const { return ByteView(combined_).clamp(0, cvfuILT_Header_GetTableLength(combined_)); }

    size_t lengthOf(const Step& step, const ILT_Region_t& row) const {
        return row.size() + (step.isBootCode() ? table().size() : 0);
    }

    CVFU_STATUS checkSizes() const {
        const formats::ImageLayout image(combined_);
        const formats::RowFilter filter{cardType_, update_.chipVersion};
        for (const uint32_t region : family_.sequence) {
            const Step* step = stepFor(region);
            for (const ILT_Region_t& row : image.rows()) {
                if (!step || row.code() != region || !filter.takes(row)) continue;
                const auto tooSmall = [&](const auto& entry) {
                    return entry.Region == region && entry.Size < lengthOf(*step, row);
                };
                if (std::ranges::none_of(layout_, tooSmall) || (region == kRegionCrbInit && skipsCrbInit())) continue;
                cvfuLogMessage(CVFU_LOG_ERROR, "%s: Region 0x%x is too small for its component", family_.routine,
                               region);
                return step->failure();
            }
        }
        return CVFU_OK;
    }

    CVFU_STATUS writeRegions() const {
        CVFU_STATUS status = CVFU_OK;
        for (int index = 0; const uint32_t region : family_.sequence) {
            trace("uCurRegion sequence %d=0x%x", index++, region);
            if (status == CVFU_OK) status = writeRows(region);
        }
        return status;
    }

    CVFU_STATUS writeRows(uint32_t region) const {
        const formats::ImageLayout image(combined_);
        const Step* step = stepFor(region);
        for (const ILT_Region_t& row : image.rows()) {
            if (!takes(row, region)) continue;
            traceRow(row);
            for (const auto& [code, size] : layout_) {
                if (code != region) continue;
                if (step == nullptr) {
                    // A region without a step, the VPD, is refreshed after the others rather than written from the
                    // image. Steppe's procedure still logs its first layout entry here, and passes over the rest.
                    if (isSteppe()) traceSteppeRegion(region, row, size);
                    break;
                }
                // A code that the layout lists twice ends at its first failure: a later success must not hide it.
                if (const CVFU_STATUS status = writeRegion(*step, row, size)) return status;
            }
        }
        return CVFU_OK;
    }

    bool takes(const ILT_Region_t& row, uint32_t region) const {
        if (row.code() != region) {
            trace("Skipping ILT region 0x%x", row.code());
            return false;
        }
        if (!formats::ChipRevisionApplies(row.chipRev, update_.chipVersion)) {
            trace("Skipping ILT region 0x%x - invalid chiprevision 0x%x, sb 0x%x )", region, row.chipRev.value(),
                  update_.chipVersion);
            return false;
        }
        return cvfuCardTypeCompare(row.swapModeCardType, static_cast<uint16_t>(cardType_));
    }

    void traceRow(const ILT_Region_t& row) const {
        if (isSteppe()) {
            return trace(
                "Updating Region 0x%x... ILTRegion->chipRevision=0x%x ILTRegion->size=0x%x ILTRegion->offset=0x%x",
                row.code(), row.chipRev.value(), row.size(), row.offset());
        }
        trace(isK4K() ? "Updating Region 0x%x...  ChipRevision 0x%x"
                      : "Updating Region 0x%x...  ILTRegion->chipRevision=0x%x",
              row.code(), row.chipRev.value());
        trace("Region size low=0x%x", row.sizeLo.value());
        trace("Region size hi=0x%x", row.sizeHi.value());
    }

    void traceRegionSize(uint32_t region, uint32_t size) const {
        trace("Region No=0x%02x Region Size=0x%x (%d)", region, size, static_cast<int>(size));
    }

    void traceSteppeRegion(uint32_t region, const ILT_Region_t& row, uint32_t size) const {
        trace("Region No=0x%02x ROM RegionSize=0x%x ILT Offset=0x%x ILT RegionSize=0x%x", region, size, row.offset(),
              row.size());
    }

    /// What is logged of a region before its buffer is built.
    void traceRegion(const Step& step, const ILT_Region_t& row, uint32_t size) const {
        if (isSteppe()) {
            traceSteppeRegion(step.region, row, size);
        } else {
            traceRegionSize(step.region, size);
            trace("**** low=0x%x, hi=0x%x", row.offsetLo.value(), row.offsetHi.value());
            trace("**** iOffset=0x%x regionLen=0x%x", row.offset(), row.size());
        }
        if (step.content != Content::Plain) trace("***** iltLen=0x%x", static_cast<unsigned>(table().size()));
    }

    /// And what is logged of the buffer that was built.
    void traceBuffer(const Step& step, const ILT_Region_t& row, uint32_t size) const {
        const auto length = static_cast<unsigned>(lengthOf(step, row));
        if (isTundra() ? step.content == Content::BootCode : step.isBootCode())
            trace("***** regionLen+iltLen=0x%x", length);
        trace("Updating region code=0x%x size=%x (%x)", step.region, size, length);
    }

    bool skipsCrbInit() const {
        if (port_.deviceID() != id::kTundraIscsi) return false;
        const auto version = cvfuGetAdapterFWVersion(port_);
        if (!version) return false;
        trace("cvfuGetAdapterFWVersion() returns %u.%u.%u", version->major, version->minor, version->sub);
        return RefusesCrbInit(*version);
    }

    CVFU_STATUS writeRegion(const Step& step, const ILT_Region_t& row, uint32_t size) const {
        if (step.region == kRegionCrbInit && skipsCrbInit()) {
            trace("Region 0x%x skipped - not supported by this fw.", step.region);
            return CVFU_OK;
        }
        report(step.progress);
        traceRegion(step, row, size);
        // A region buffer that cannot be had throws, and the update stops with 4 (`run`): passing over the region
        // would report the update as done while the region kept its old contents.
        Bytes data = PaddedToRegion(formats::ComponentOf(ByteView(combined_), row), size);
        // A region of no bytes still gets a buffer, which the writers hand on: only a missing one is refused.
        data.reserve(1);
        if (step.isBootCode()) MutableByteView(data).writeBytes(row.size(), table());
        const bool withDefaults = step.content == Content::BootCodeWithDefaults;

        // Steppe takes the adapter's defaults over before it logs the buffer, and writes its boot code even without
        // them. Elsewhere boot code whose defaults cannot be read stays unwritten, and the update fails rather than
        // report a region it left alone as updated.
        if (isSteppe() && withDefaults) static_cast<void>(keepDefaults(step.region, data));
        traceBuffer(step, row, size);
        const bool ready = !withDefaults || isSteppe() || keepDefaults(step.region, data);
        const CVFU_STATUS status = ready ? store(step, data) : step.failure();
        pauseAfter(step);
        return status;
    }

    bool keepDefaults(uint32_t region, MutableByteView data) const {
        // Like the region's own buffer, one for its current contents that cannot be had stops the update with 4.
        Bytes current(data.size());
        if (port_.read(region, current) != CVFU_OK) {
            trace("Region No=0x%02x cvfuReadFlashRegion() failed", region);
            return false;
        }
        if (cvfuPreserveHCPDefaults(current, data) == kSuccess) return true;
        trace("Region No=0x%02x cvfuPreserveHCPDefaults() failed", region);
        return false;
    }

    CVFU_STATUS write(uint32_t region, MutableByteView data) const {
        if (!isK4K()) return port_.write(region, data);
        return region == kRegionNicBootCode ? cvfuEthernetUpdateK4KOptionRom(port_, data, region)
                                            : cvfuFCUpdateK4KOptionRom(port_, update_.chipVersion, data, region);
    }

    CVFU_STATUS store(const Step& step, MutableByteView data) const {
        const CVFU_STATUS status = write(step.region, data);
        if (status == CVFU_OK) {
            trace("Region 0x%x successfully updated.", step.region);
            return CVFU_OK;
        }
        const bool viaIscsi = port_.deviceID() == id::kK4KIscsi || port_.deviceID() == id::kTundraIscsi;
        if (step.region == kRegionCrbInit && viaIscsi) {
            cvfuLogMessage(CVFU_LOG_WARNING, "%s: Update Region 0x%x CRBINIT Failed", family_.routine, step.region);
            return CVFU_OK;
        }
        trace("Region 0x%x write failed with error %u", step.region, static_cast<unsigned>(status));
        return step.failure();
    }

    void pauseAfter(const Step& step) const {
        const bool traced = isTundra() && step.isBootCode();
        if (traced) trace("Region 0x%x sleep 2", step.region);
        cvfuOSSSleep(kRegionPause);
        if (!traced) return;
        trace("Region 0x%x free pFlashImageFileBuffer", step.region);
        trace("Region 0x%x NULL pFlashImageFileBuffer", step.region);
    }

    CVFU_STATUS refreshVpdRegion(const VpdStep& step, uint32_t size) const {
        traceRegionSize(step.region, size);
        report(step.progress);
        const CVFU_STATUS status = step.region == kRegionConvergedVpd
                                       ? cvfuUpdateAndRestoreK4KVPD(port_, versions_, size)
                                       : cvfuUpdateAndRestoreTundraVPD(port_, versions_, step.region, size);
        if (status != CVFU_OK) {
            trace("Unable to %s (error=%d)", step.name, step.failure);
            return step.failure;
        }
        if (isSteppe()) trace("Region 0x%x successfully updated.", step.region);
        return CVFU_OK;
    }

    CVFU_STATUS refreshVpd() const {
        const std::span<const VpdStep> steps(kVpdSteps, isTundra() ? std::size(kVpdSteps) : 1);
        CVFU_STATUS result = CVFU_OK;
        for (const auto& [code, size] : layout_) {
            const auto step = std::ranges::find(steps, code, &VpdStep::region);
            if (step == steps.end()) continue;
            const CVFU_STATUS status = refreshVpdRegion(*step, size);
            if (isK4K()) return status;
            if (isTundra() || status != CVFU_OK) result = status;
        }
        if (!isK4K()) return result;
        trace("VPD Region not found");
        return CVFU_VPD_REGION_MISSING;
    }

    const EngineUpdate& update_;
    const HostPort& port_;
    const Family family_;
    HostLayout layout_;
    Bytes combined_;
    MultibootVersions versions_{};
    int16_t cardType_ = 0;
};

}  // namespace

CVFU_STATUS cvfuFlashUpdateK4K(const EngineUpdate& update) {
    return Updater(update, {ConvergedFamily::K4K, __func__,
                            cvfuInitK4KFlashUpdateSequence(update.chipVersion, /*iltOnly=*/false), kK4KSteps,
                            cvfuCombineK4KImageComponentsInBuffer})
        .run();
}

CVFU_STATUS cvfuFlashUpdateTundra(const EngineUpdate& update) {
    return Updater(update, {ConvergedFamily::Tundra, __func__, cvfuInitTundraFlashUpdateSequence(/*iltOnly=*/false),
                            kTundraSteps, cvfuCombineTundraImageComponentsInBuffer})
        .run();
}

CVFU_STATUS cvfuFlashUpdateSteppe(const EngineUpdate& update) {
    return Updater(update, {ConvergedFamily::Steppe, __func__, cvfuInitSteppeFlashUpdateSequence(), kSteppeSteps,
                            cvfuCombineSteppeImageComponentsInBuffer})
        .run();
}

}  // namespace mgapi
