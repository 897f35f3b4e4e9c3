#include "mgapi/common/src/nvram/oem_templates.hpp"

#include <array>

#include "mgapi/common/src/device/adapter_entries.hpp"
#include "mgapi/common/src/flash/port_walk.hpp"
#include "mgapi/common/src/nvram/definition_file.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/nvram_files.hpp"
#include "mgapi/common/src/util/app_paths.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/files.hpp"
#include "mgapi/common/src/util/properties.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/chip_set.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;
using support::MutableByteView;

constexpr const char* kTemplateNames[] = {"EMC", "HP", "IBM", "CVGC", "SUN", "HPQ", "NETAPPS"};
constexpr size_t kLongestTemplateLine = 511;
// The 256-byte template offsets serve these four chips only. NvramSize counts every chip type below 8 as 256 bytes,
// but templates of types 0, 1, 6 and 7 are laid out, and patched, as the 512-byte ones: NvramSize would send them
// to the wrong offsets.
constexpr ChipSet kSmallImageChips = ChipSet::of(kChip2300, kChip2310, kChip2312, kChip2322);

// ---- Patching

/// A parameter that is taken from a template: the field at an offset, or one bit of its first byte.
struct Patch {
    size_t offset;
    uint8_t bit = 0;
};

constexpr Patch kLargeImagePatches[] = {
    {14},        // execution throttle
    {45, 0x04},  // descending loop ID search
    {336},       // maximum LUNs per target
    {340},       // port down retry count
    {342},       // link down timeout
};

/// The same five in a 256-byte image.
constexpr Patch kSmallImagePatches[] = {{14}, {9, 0x04}, {84}, {82}, {111}};

constexpr Patch kUnused{SIZE_MAX};
constexpr auto k2GbPatches = std::to_array<Patch>({
    {8, 0x01},   // enable hard loop ID
    {9, 0x04},   // descending loop ID search
    {14},        // execution throttle
    {16},        // retry count
    {26},        // adapter hard loop ID
    {39, 0x10},  // enable FC tape
    kUnused,
    {43, 0x40},  // 50-ohm termination
    kUnused,
    {71},   // enable target reset
    {82},   // port down retry count
    {84},   // maximum LUNs per target
    {111},  // link down timeout
});

/// Which of those a chip has.
using EnableTable = std::array<uint8_t, k2GbPatches.size()>;
constexpr EnableTable OEM_2300_2310_ENABLE_TABLE{1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1};
constexpr EnableTable OEM_2322_ENABLE_TABLE{1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1};
constexpr EnableTable OEM_2312_ENABLE_TABLE{1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1};

const EnableTable& EnableTableOf(const SDMDevice& port) {
    if (ChipSet::of(kChip2300, kChip2310).has(port)) return OEM_2300_2310_ENABLE_TABLE;
    return CoreGetHCPType(&port) == kChip2322 ? OEM_2322_ENABLE_TABLE : OEM_2312_ENABLE_TABLE;
}

void Apply(const Patch& patch, const DefinitionField& field, MutableByteView image) {
    if (patch.offset != field.offset || field.bytes.empty() || !image.contains(field.offset, 1)) return;
    if (patch.bit == 0) {
        image.writeBytes(field.offset, field.bytes);
    } else {
        image[field.offset] = static_cast<uint8_t>((image[field.offset] & ~patch.bit) | (field.bytes[0] & patch.bit));
    }
}

int PatchImage(const SDMDevice& port, const std::string& path, NvramReading reading, std::span<const Patch> patches,
               MutableByteView image) {
    reading.rules.longestLine = kLongestTemplateLine;
    reading.rules.zeroVendorFitsAll = false;
    reading.checkWord = NvramReading::CheckWord::EndsWithMarkedField;
    reading.sink = [&](const DefinitionField& field) {
        if ((field.type & line_type::kNumber) == 0) return;
        for (const Patch& patch : patches) Apply(patch, field, image);
    };
    return ReadNvramDefinition(port, path, reading, image);
}

// ---- Who may load what

template <typename... Types>
constexpr uint32_t TypeBits(Types... types) {
    return ((1U << types) | ...);
}

constexpr uint32_t kUsualTypes = TypeBits(kTemplateEmc, kTemplateHp, kTemplateIbm, kTemplateCvgc, kTemplateSun);

/// The types that a chip accepts for one port and in a run over all; none when it has no templates.
struct Acceptance {
    ChipSet chips;
    uint32_t onePort;
    uint32_t allPorts = onePort;
};

constexpr Acceptance kAcceptances[] = {
    {ChipSet::of(kChip2300, kChip2310), kUsualTypes & ~TypeBits(kTemplateHp)},
    {ChipSet::of(kChip2312), kUsualTypes | TypeBits(kTemplateHpq)},
    {ChipSet::of(kChip2322), TypeBits(kTemplateEmc, kTemplateCvgc)},
    {ChipSet::of(kChip2422, kChip2432), kUsualTypes},
    {ChipSet::of(kChip2532), kUsualTypes, kUsualTypes | TypeBits(kTemplateOther)},
    {ChipSet::of(kChip8001), kUsualTypes, 0},
    {chip_sets::kAll, 0},
};

/// Returns 0, kChipUnsupported or kWrongOemType.
int CheckAcceptance(const SDMDevice& port, uint32_t oemType, uint32_t Acceptance::*column) {
    const uint32_t accepted = FindRowForChip(kAcceptances, port)->*column;
    if (accepted == 0) return kChipUnsupported;
    if (oemType > kTemplateOther || (accepted & TypeBits(oemType)) == 0) return kWrongOemType;
    const bool enabled = oemType != kTemplateEmc || TCLIPreferenceGetKeyValue("node.config.oem69.template.enable") != 0;
    return enabled ? kSuccess : kWrongOemType;
}

std::string FailureText(const SDMDevice& port, int status, const std::string& path) {
    const NvramSubsystemIds ids = GetNvramSubsystemIds(port);
    switch (status) {
        case kFileOpenFailed:
        case kWrongDataFile:
        case kFileCorrupted: return FileErrorText(port, status, path);
        case kFileReadFailed: return Format(kCannotReadFileText, path.c_str());
        case kFeatureUnsupported: return UnsupportedHbaText(port);
        case kAdapterNotFound: return kNoCompatibleHbaText;
        case kUnknownAdapter:
            return Format("Unknown HBA type (Instance %d SSVID=0x%04x SSDID=0x%04x)!", port.DeviceNumber, ids.vendor,
                          ids.device);
        case kChipUnsupported: return OperationUnsupportedText(port);
        case kNvramUnreadable: return ParametersUnreadableText(port);
        case kNvramWriteFailed:
        case kNvramNotPreserved: return UpdateFailedText(port);
        case kNvramTemplateMissing: return Format("Unable to open NVRAM template file (%s)!", path.c_str());
        case kWrongOemType:
            return Format("Incorrect OEM type. Option is unsupported with this HBA (Instance %lu - %s)",
                          LongInstance(port), DisplayModel(port).c_str());
        case kOutOfMemory: return kNoMemoryText;
        default: return ProgrammingFailedText(port);
    }
}

NvramOutcome LoadTemplate(SDMDevice& port, uint32_t oemType, uint32_t Acceptance::*column) {
    std::string path;
    int status = CheckAcceptance(port, oemType, column);
    if (status == kSuccess) status = UpdateHBAParametersFromTemplateFile(&port, path, oemType);
    return status == kSuccess ? ParametersSaved(port) : NvramOutcome{status, FailureText(port, status, path)};
}

}  // namespace

OemTemplateType FindOEMType(std::string_view name) {
    uint32_t type = 0;
    while (type < kTemplateOther && !support::EqualsIgnoringCase(name, kTemplateNames[type])) ++type;
    return static_cast<OemTemplateType>(type);
}

int GetNVRamTemplatesDir(const SDMDevice* device, std::string& path, uint32_t oemType) {
    if (device == nullptr) return kSuccess;
    const auto exists = [&](uint32_t type, const char* extension) {
        const unsigned id = device->DeviceChipProperty.DeviceID;
        // The path is not cut at 256 characters: cut, it would name some other file, or a folder above the template.
        path = Format("%s/nvramdefs/templates/HCP%x/%s%x.%s", TCLIGetInstallationDir().c_str(), id,
                      kTemplateNames[type], id, extension);
        TcliDebug("GetNVRamTemplatesDir: Template file=%s", path.c_str());
        // A readable folder of that name counts as found, and the reader then fails with 1 (cannot open) rather than
        // the lookup with 84 (no template): either way nothing is patched.
        return isFileExists(path);
    };
    const bool found = exists(oemType <= kTemplateOther ? oemType : kTemplateCvgc, "dat") ||
                       exists(oemType < kTemplateOther ? oemType : kTemplateCvgc, "DAT");
    return found ? kSuccess : kFileOpenFailed;
}

int updateRawNvramTemplateBufferFor4GbHBA(const SDMDevice* device, const std::string& path, std::string_view serialNo,
                                          MutableByteView image, bool updateSerial, bool skipValidation) {
    if (device == nullptr) return kAdapterNotFound;
    return PatchImage(*device, path, StandardNvramReading(*device, serialNo, updateSerial, skipValidation),
                      image.size() == kSmallNvramSize ? kSmallImagePatches : kLargeImagePatches, image);
}

int updateRawNvramTemplateBufferFor2GbHBA(const SDMDevice* device, const std::string& path, std::string_view serialNo,
                                          MutableByteView image, bool updateSerial, bool skipValidation) {
    if (device == nullptr) return kAdapterNotFound;
    auto patches = k2GbPatches;
    for (size_t i = 0; i < patches.size(); ++i) {
        if (EnableTableOf(*device)[i] == 0) patches[i] = kUnused;
    }
    return PatchImage(*device, path, StandardNvramReading(*device, serialNo, updateSerial, skipValidation), patches,
                      image);
}

int UpdateHBAParametersFromTemplateFile(SDMDevice* device, std::string& templatePath, uint32_t oemType) {
    if (device == nullptr) return kAdapterNotFound;
    if (!isAdapterSupported(device)) return kFeatureUnsupported;
    if (GetNVRamTemplatesDir(device, templatePath, oemType) != kSuccess) {
        TcliDebug("UpdateHBAParametersFromTemplateFile: Template file missing (%s)", templatePath.c_str());
        return kNvramTemplateMissing;
    }
    int32_t fileSize = 0;
    if (const int status = getFileSize(templatePath, fileSize)) return status;
    AnnounceUpdate(*device);

    // A copy, so that a template that fails half-way leaves nothing in the cache.
    NvramImage copy = device->DeviceCurrentNVRAM;
    const bool small = kSmallImageChips.has(*device);
    const MutableByteView image = MutableByteView(copy).clamp(0, small ? kSmallNvramSize : copy.size());
    const auto patch = small ? updateRawNvramTemplateBufferFor2GbHBA : updateRawNvramTemplateBufferFor4GbHBA;
    if (const int status = patch(device, templatePath, GetAdapterSerialNoFromAPIs(device), image, false, true)) {
        return status;
    }
    return updateNVRam(device, image, BootSettings::FromImage);
}

int LoadHBAParametersFromTemplateFile(SDMDevice* device, uint32_t oemType) {
    if (device == nullptr) return ReportNoCompatibleHba();
    if (device->isVirtual()) return ReportIgnoredVirtualPort(*device);
    return ReportNvramOutcome(LoadTemplate(*device, oemType, &Acceptance::onePort));
}

int LoadHBAParametersFromTemplateFileAllHBAs(uint32_t oemType) {
    const std::vector<SDMDevice*> ports = SelectPorts(PortWalk::EveryPort);
    if (ports.empty()) return ReportNoCompatibleHba();
    const PortsDocument document;
    WalkStatus walk;
    for (SDMDevice* port : ports) {
        NvramOutcome outcome = LoadTemplate(*port, oemType, &Acceptance::allPorts);
        if (outcome.status == kWrongDataFile) outcome.text = SkippingPortText(*port);
        const int status = ReportPortOutcome(*port, outcome);
        if (status == kChipUnsupported || status == kWrongOemType) {
            walk.addSkipped(status);
        } else {
            walk.add(status);
        }
    }
    return walk.result();
}

}  // namespace mgapi
