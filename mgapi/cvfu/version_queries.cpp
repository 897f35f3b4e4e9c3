// The versions in an image file and in an adapter's flash.
#include <algorithm>

#include "formats/component_headers.hpp"
#include "mgapi/common/src/flash/firmware_image.hpp"
#include "mgapi/common/src/util/numbers.hpp"
#include "mgapi/cvfu/boot_code.hpp"
#include "mgapi/cvfu/component_checks.hpp"
#include "mgapi/cvfu/families.hpp"
#include "mgapi/cvfu/image_layout.hpp"
#include "mgapi/cvfu/nic_firmware.hpp"
#include "mgapi/cvfu/registry.hpp"
#include "mgapi/cvfu/utilities.hpp"
#include "mgapi/cvfu/vpd.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using formats::Version;
using support::Bytes;
using support::ByteView;
using support::Format;
using support::SetFieldText;
using Record = CVFU_FW_IMAGE_VERSIONS;
using TextField = decltype(&Record::CRBInit);
using Boot = BootFields<MultibootVersions>;
namespace id = function_id;

static_assert(sizeof(Record) == 480);

constexpr size_t kFileVersionRecordOffset = 0xBFFC0;
constexpr size_t kSmallestMultiBootFile = 0xC0002;

std::string Pair(const Version& v) { return Format("%u.%u", v.major, v.minor); }
std::string Triple(const Version& v) { return Format("%u.%u.%u", v.major, v.minor, v.subminor); }
std::string Padded(const Version& v) { return Format("%u.%.2u.%.2u", v.major, v.minor, v.subminor); }

std::string PxeForm(const Version& v) {
    const std::string digits = Format("%.2x", v.major);
    return Format("%c.0.%c.%x", digits[0], digits[1], v.minor);
}

/// Stores the text unless the version is all zero.
void Put(std::span<char> field, const Version& version, std::string (*text)(const Version&)) {
    if (version != Version{}) SetFieldText(field, text(version));
}

void PutImageVersion(Record& record, int major, int minor, int subminor) {
    SetFieldText(record.MultiBootVersion, Format("%d.%.2d.%.2d", major, minor, subminor));
    SetFieldText(record.MultiBootVersionF2, Format("%d.%d.%d", major, minor, subminor));
}

/// The three texts of one function's boot code.
struct BootTexts {
    const char* name;
    TextField bios, fcode, efi;
    std::string (*form)(const Version&) = Pair;  ///< of the BIOS and the EFI version

    void put(Record& record, const Boot& from, const MultibootVersions& versions) const {
        Put(record.*bios, from.bios.load(versions), form);
        Put(record.*fcode, from.fcode.load(versions), Pair);
        Put(record.*efi, from.efi.load(versions), form);
    }
};

constexpr BootTexts kNicTexts{"Nic", &Record::NicBiosBoot, &Record::NicFCodeBoot, &Record::NicEFIBoot, PxeForm};
constexpr BootTexts kFcTexts{"FC", &Record::FCBiosBoot, &Record::FCFCodeBoot, &Record::FCEFIBoot};
constexpr BootTexts kFcoeTexts{"FCoE", &Record::FCoEBiosBoot, &Record::FCoEFCodeBoot, &Record::FCoEEFIBoot};
constexpr BootTexts kIscsiTexts{"iSCSI", &Record::iSCSIBiosBoot, &Record::iSCSIFCodeBoot, &Record::iSCSIEFIBoot};

void PutComponentVersions(Record& record, const MultibootVersions& versions) {
    using namespace multiboot;
    Put(record.FCFirmwareVersion, kNewRiscFirmware.load(versions), Padded);
    Put(record.FCoEFirmwareVersion, kNewFcoeFirmware.load(versions), Padded);
    Put(record.NICFirmwareVersion, kNewMpiFirmware.load(versions), Padded);
    Put(record.NICFirmwareVersion, kNewNicFirmware.load(versions), Padded);
    kNicTexts.put(record, kNicBoot, versions);
    kFcoeTexts.put(record, kFcoeBoot, versions);
    kFcTexts.put(record, kFcBoot, versions);
    kIscsiTexts.put(record, kIscsiBoot, versions);
    Put(record.CRBInit, kNewCrbInit.load(versions), Triple);
    Put(record.BootLoader, kNewBootLoader.load(versions), Triple);
    Put(record.PegTune, kNewPegtune.load(versions), Triple);
}

bool cvfuValidateMBV(ByteView image) {
    const bool largeEnough = image.size() >= kSmallestMultiBootFile;
    if (largeEnough && image.matches(kFileVersionRecordOffset, "VMBV")) return true;
    cvfuLogMessage(CVFU_LOG_WARNING,
                   largeEnough ? "cvfuValidateMBV: Invalid signature" : "cvfuValidateMBV: Image too small");
    return false;
}

CVFU_STATUS ReadImageVersions(Record& record, ByteView image) {
    const bool wellFormed = cvfuILT_ValidateILTHeader(image);
    if (wellFormed && cvfuILT_Header_CompareSignature(image)) {
        const Version version = formats::ImageLayout(image).header().version();
        PutImageVersion(record, version.major, version.minor, version.subminor);
        MultibootVersions versions{};
        if (cvfuGetImageFWVersions(image, versions) == CVFU_OK) PutComponentVersions(record, versions);
        return CVFU_OK;
    }
    // The leading bytes of a multi-boot file can pass the table's structural check by chance. Its version record says
    // what it is, so that record is looked for before a table signature that the file never claimed refuses it.
    if (cvfuValidateMBV(image)) {
        const Version version = MultiBootVersionOf(image.clamp(kFileVersionRecordOffset));
        PutImageVersion(record, version.major, version.minor, version.subminor);
        return CVFU_OK;
    }
    cvfuLogMessage(CVFU_LOG_ERROR, wellFormed ? "cvfuGetFirmwareImageVersion: Invalid ILTHeader signature"
                                              : "cvfuGetFirmwareImageVersion: Invalid ILTHeader");
    return CVFU_LAYOUT_INVALID;
}

/// The word behind "Version" in the notice that starts a firmware image.
std::string_view VersionInNotice(ByteView firmware) {
    constexpr size_t kNoticeSize = 255;
    constexpr size_t kLastStart = 223;
    constexpr std::string_view kMarker = "ersion";
    if (firmware.size() <= kNoticeSize) return {};
    std::string_view text = firmware.clamp(0, kNoticeSize).chars();
    const size_t marker = text.find(kMarker);
    if (marker > kLastStart) return {};
    text.remove_prefix(std::min(text.find_first_not_of(' ', marker + kMarker.size()), text.size()));
    return text.substr(0, text.find_first_of(std::string_view(" $\0", 3)));
}

struct BootRegion {
    uint32_t region;
    uint16_t kind;
    Boot from;
    const BootTexts& texts;
};

constexpr BootRegion kK4KBootRegions[] = {
    {kRegionNicBootCode, id::kK4KNic, multiboot::kNicBoot, kNicTexts},
    {kRegionBootCode, id::kK4KFcoe, multiboot::kFcBoot, kFcoeTexts},
    {kRegionIscsiBootCode, id::kK4KIscsi, multiboot::kIscsiBoot, kIscsiTexts},
};

/// Steppe has these too, but for the Fibre Channel one.
constexpr BootRegion kTundraBootRegions[] = {
    {kRegionNicBootCode, id::kTundraNic, multiboot::kNicBoot, kNicTexts},
    {kRegionFcoeBootCode,
     id::kTundraFcoe,
     {multiboot::kNewBios, multiboot::kNewFcoeFCode, multiboot::kNewFcoeEfi},
     kFcoeTexts},
    {kRegionBootCode, id::kTundraFc, multiboot::kFcBoot, kFcTexts},
    {kRegionIscsiBootCode, id::kTundraIscsi, multiboot::kIscsiBoot, kIscsiTexts},
};

class FlashVersionQuery {
public:
    FlashVersionQuery(const HostPort& port, Record& record)
        : port_(port), record_(record), family_(ConvergedFamilyOf(port.deviceID())) {}

    CVFU_STATUS run() {
        if (const CVFU_STATUS status = readImageVersion()) return status;
        if (family_ == ConvergedFamily::None || family_ == ConvergedFamily::Pewter) {
            cvfuDebug("cvfuGetFlashVersions: DeviceID HW not supported");
            return CVFU_UNSUPPORTED_DEVICE;
        }
        if (const CVFU_STATUS status = readNicFirmware()) return status;
        if (family_ == ConvergedFamily::Tundra) {
            if (const CVFU_STATUS status =
                    readNotice(kRegionFcoeFirmware, "FCoEFirmwareVersion", record_.FCoEFirmwareVersion))
                return status;
            if (const CVFU_STATUS status = readNotice(kRegionFirmware, "FCFirmwareVersion", record_.FCFirmwareVersion))
                return status;
        }
        if (const CVFU_STATUS status = readBootCodes()) return status;
        if (const CVFU_STATUS status = readTrailer(kRegionPegtune, "PegTune", record_.PegTune)) return status;
        if (const CVFU_STATUS status = readTrailer(kRegionCrbInit, "CRBInit", record_.CRBInit)) return status;
        return readTrailer(kRegionBootLoader, "BootLoader", record_.BootLoader);
    }

private:
    static CVFU_STATUS check(const char* step, const char* subject, CVFU_STATUS status) {
        if (status != CVFU_OK)
            cvfuLogMessage(CVFU_LOG_ERROR, "cvfuGetFlashVersions: %s(%s) failed with error %u", step, subject,
                           static_cast<unsigned>(status));
        return status;
    }

    static CVFU_STATUS found(const char* name, std::span<char> field, std::string_view text) {
        SetFieldText(field, text);
        cvfuDebug("cvfuGetFlashVersions: %s=%s", name, field.data());
        return CVFU_OK;
    }

    CVFU_STATUS load(uint32_t region, const char* name) {
        if (const CVFU_STATUS status = check("cvfuMakeFlashRegionBuffer", name, port_.makeBuffer(region, data_)))
            return status;
        return check("cvfuReadFlashRegion", name, port_.read(region, data_));
    }

    CVFU_STATUS readImageVersion() {
        if (const CVFU_STATUS status = load(kRegionConvergedVpd, "VPD")) return status;
        CVFU_VPD_INFO info{};
        if (cvfuGetVPDInfoFromBuf(data_, info) != CVFU_OK) return CVFU_OK;
        for (const CVFU_VPD_ENTRY& entry : std::span(info.Entries, info.NumEntries)) {
            const std::string tag = support::FieldText(entry.Tag);
            if (tag != "RM" && tag != "V9") continue;
            const std::string digits = support::FieldText(entry.FieldData);
            const auto number = [&](size_t start, size_t length) {
                return LeadingInteger(support::TextBytes(digits).clamp(start, length).chars());
            };
            PutImageVersion(record_, number(0, 2), number(2, 2), number(4, digits.size()));
            cvfuDebug("cvfuGetFlashVersions: MultiBootVersion=%s", record_.MultiBootVersion);
            break;
        }
        return CVFU_OK;
    }

    CVFU_STATUS readNicFirmware() {
        const bool early =
            family_ == ConvergedFamily::K4K && port_.makeBuffer(kRegionK4KFirmwareRev54, data_) == CVFU_OK;
        if (const CVFU_STATUS status = load(early ? kRegionK4KFirmwareRev54 : kRegionNicFirmware, "FW")) return status;
        const auto head = ByteView(data_).read<NicFirmwareHead>().value_or(NicFirmwareHead{});
        return found("NICFirmwareVersion", record_.NICFirmwareVersion,
                     Format("%u.%u.%u", head.major, head.minor, head.sub.value()));
    }

    CVFU_STATUS readNotice(uint32_t region, const char* name, std::span<char> field) {
        if (const CVFU_STATUS status = load(region, name)) return status;
        return found(name, field, VersionInNotice(data_));
    }

    CVFU_STATUS readBootCodes() {
        const bool k4k = family_ == ConvergedFamily::K4K;
        const auto walk = k4k ? cvfuGetK4KImageBootVersions : cvfuGetTundraImageBootVersions;
        using Regions = std::span<const BootRegion>;
        for (const auto& [region, kind, from, texts] : k4k ? Regions(kK4KBootRegions) : Regions(kTundraBootRegions)) {
            if (kind == id::kTundraFc && family_ != ConvergedFamily::Tundra) continue;
            if (const CVFU_STATUS status = load(region, texts.name)) return status;
            MultibootVersions versions{};
            if (const CVFU_STATUS status = check(k4k ? "cvfuGetK4KImageBootVersions" : "cvfuGetTundraImageBootVersions",
                                                 texts.name, walk(data_, versions, kind)))
                return status;
            if (kind == id::kTundraFc && versions.NewBiosVersionMajor == 0) from.bios.store(versions, {});
            texts.put(record_, from, versions);
            for (const auto& [image, field] :
                 {std::pair{"Bios", texts.bios}, {"FCode", texts.fcode}, {"EFI", texts.efi}}) {
                cvfuDebug("cvfuGetFlashVersions: %s%sBoot=%s", texts.name, image, record_.*field);
            }
        }
        return CVFU_OK;
    }

    CVFU_STATUS readTrailer(uint32_t region, const char* name, std::span<char> field) {
        if (const CVFU_STATUS status = load(region, name)) return status;
        using Trailer = formats::Firmware_header;
        const auto trailer = ByteView(data_).read<Trailer>(data_.size() - std::min(data_.size(), sizeof(Trailer)));
        return found(name, field,
                     trailer ? Triple({trailer->version[0], trailer->version[1], trailer->version[2]}) : "");
    }

    const HostPort port_;
    Record& record_;
    const ConvergedFamily family_;
    Bytes data_;  ///< the region read last
};

}  // namespace
}  // namespace mgapi

CVFU_STATUS cvfuGetFirmwareImageVersion(CVFU_FW_IMAGE_VERSIONS* pVersions, int bufSize, unsigned char* imageBuf) {
    if (!pVersions || !imageBuf) return CVFU_FAILURE;
    *pVersions = {};
    return mgapi::EngineEntry(
        [&] { return mgapi::ReadImageVersions(*pVersions, mgapi::CallerBytes(imageBuf, bufSize)); });
}

CVFU_STATUS cvfuGetFlashVersions(void* portID, unsigned int deviceID, unsigned int /*chipVersion*/,
                                 CVFU_FW_IMAGE_VERSIONS* pVersions) {
    if (!pVersions) return CVFU_NULL_ARGUMENT;
    *pVersions = {};
    const DEVICE_UPDATE_FUNCTIONS* host = mgapi::SelectDevice(deviceID);
    if (!host) return CVFU_UNSUPPORTED_DEVICE;
    return mgapi::EngineEntry([&] { return mgapi::FlashVersionQuery({portID, *host}, *pVersions).run(); });
}
