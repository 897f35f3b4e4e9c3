#include "platform/sim/components.hpp"

#include <algorithm>

#include "formats/component_headers.hpp"
#include "formats/flash_layout.hpp"
#include "formats/vpd.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"

namespace cvsim {
namespace {

using support::be32;
using support::Format;
using support::le16;
using support::le32;
using support::TextBytes;

/// A component under construction.
class Blob {
public:
    explicit Blob(size_t size) : bytes_(size) {}

    template <typename T>
    Blob& put(size_t offset, const T& value) {
        view().write(offset, value);
        return *this;
    }
    Blob& putBytes(size_t offset, ByteView bytes) {
        view().writeBytes(offset, bytes);
        return *this;
    }
    Blob& putText(size_t offset, std::string_view text) { return putBytes(offset, TextBytes(text)); }

    /// Stands in for code from `offset` on. It depends on the version, so that no two builds look alike.
    Blob& fill(size_t offset, const Version& version) {
        for (size_t i = offset; i < bytes_.size(); ++i) bytes_[i] = static_cast<uint8_t>(i * 7 + version[i % 4]);
        return *this;
    }

    Bytes sealed32(size_t checkOffset) {
        support::SealSum32(bytes_, checkOffset);
        return bytes_;
    }

    MutableByteView view() { return bytes_; }
    Bytes bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

uint8_t Complement8(ByteView bytes) { return static_cast<uint8_t>(-support::Sum8(bytes)); }

Version BuildFirst(const Version& version) { return {version[3], version[2], version[1], version[0]}; }

constexpr size_t kSmallComponent = 0x800;

// NVRAM

struct NvramDefault {
    size_t offset;
    uint16_t value;
};

constexpr auto kNvramDefaults = std::to_array<NvramDefault>({
    {0x004, 1},       // layout version
    {0x00C, 2048},    // frame size
    {0x00E, 65535},   // execution throttle
    {0x010, 128},     // exchanges
    {0x024, 8},       // login retries
    {0x02A, 4},       // login timeout
    {0x02C, 0x6006},  // fairness, full duplex, full login after LIP, node name given
    {0x030, 0x1020},  // loop preferred, tape support
    {0x034, 0x4000},  // automatic data rate
    {0x100, 0x0C02},  // BIOS disabled, full login on LIP, target reset
    {0x148, 5},       // reset delay
    {0x150, 128},     // LUNs per target
    {0x154, 30},      // port-down retries
    {0x156, 30},      // link-down timeout
});
constexpr size_t kNvramPortName = 0x14;
constexpr size_t kNvramNodeName = 0x1C;
constexpr size_t kNvramSubsystemIds = 0x1F8;

std::array<le16, 2> SubsystemIds(const Adapter& adapter) { return {adapter.subsystemVendorId, adapter.subsystemId}; }

// VPD

void AppendVpdResource(Bytes& vpd, uint8_t tag, std::string_view data) {
    vpd.push_back(tag);
    Append(vpd, support::BytesOf(le16(static_cast<uint16_t>(data.size()))));
    Append(vpd, TextBytes(data));
}

std::string VpdKeyword(const char* name, std::string_view data) {
    constexpr size_t kLongestText = 64;
    data = data.substr(0, kLongestText);
    return std::string(name) + static_cast<char>(data.size()) + std::string(data);
}

std::string BootVersionText(const Version& version) { return Format("%2d.%02d", version[0], version[1]); }

// Option ROMs

// The functions for which the maker's tools personalise each kind of boot image, by PCI device id, and the adapter
// type code that a BIOS image gets for each chip. A chain holds only the kinds that its function takes; a function
// that no list names (0x2B61, 0x2061) is given every kind, and the type code of its family.

struct BiosTypeCode {
    uint16_t deviceId;
    uint8_t code;
};

constexpr auto kBiosTypeCodes = std::to_array<BiosTypeCode>({
    {0x2300, 0x15}, {0x2312, 0x1A}, {0x2322, 0x1D}, {0x2422, 0x22}, {0x2432, 0x25}, {0x6312, 0x1F}, {0x6322, 0x20},
    {0x5422, 0x29}, {0x5432, 0x28}, {0x2532, 0x2F}, {0x8432, 0x31}, {0x8001, 0x32}, {0x8021, 0x33}, {0x8031, 0x40},
    {0x2031, 0x40}, {0x8041, 0x41}, {0x8044, 0x44}, {0x2071, 0x40}, {0x2171, 0x40}, {0x2271, 0x40}, {0x2371, 0x40},
    {0x2871, 0x40}, {0x2971, 0x40}, {0x2261, 0x40}, {0x2A61, 0x40}, {0x2081, 0x40}, {0x2181, 0x40}, {0x2281, 0x40},
    {0x2381, 0x40}, {0x2089, 0x40}, {0x2189, 0x40}, {0x2289, 0x40}, {0x2389, 0x40},
});

// The iSCSI functions' BIOS images have codes of their own.
constexpr auto kIscsiBiosTypeCodes = std::to_array<BiosTypeCode>({
    {0x8021, 0x33},
    {0x8022, 0x35},
    {0x8032, 0x40},
    {0x8042, 0x42},
});

constexpr auto kFcodeFunctions = std::to_array<uint16_t>({
    0x2422, 0x2432, 0x2322, 0x6322, 0x5422, 0x5432, 0x2532, 0x8432, 0x8001, 0x8021,
    0x8022, 0x8031, 0x8032, 0x8041, 0x8042, 0x8044, 0x2071, 0x2171, 0x2271, 0x2371,
    0x2031, 0x2261, 0x2081, 0x2181, 0x2281, 0x2381, 0x2089, 0x2189, 0x2289, 0x2389,
});

constexpr auto kEfiFunctions = std::to_array<uint16_t>({
    0x2422, 0x2432, 0x2322, 0x6322, 0x5422, 0x5432, 0x2532, 0x8432, 0x8001, 0x8020, 0x8021, 0x8022,
    0x8030, 0x8031, 0x8032, 0x2031, 0x8040, 0x8041, 0x8042, 0x8044, 0x2071, 0x2171, 0x2271, 0x2371,
    0x2871, 0x2971, 0x2261, 0x2A61, 0x2081, 0x2181, 0x2281, 0x2381, 0x2089, 0x2189, 0x2289, 0x2389,
});

bool Lists(std::span<const uint16_t> functions, uint16_t deviceId) {
    return std::ranges::count(functions, deviceId) != 0;
}

bool TakesBootImage(uint16_t deviceId, std::span<const uint16_t> functions) {
    const bool named = Lists(kFcodeFunctions, deviceId) || Lists(kEfiFunctions, deviceId) ||
                       std::ranges::count(kBiosTypeCodes, deviceId, &BiosTypeCode::deviceId) != 0;
    return !named || Lists(functions, deviceId);
}

/// The chip's own code, or on its iSCSI function that function's; one that the tables leave out gets that of its
/// family.
uint8_t BiosTypeCodeOf(const Adapter& adapter, uint16_t deviceId) {
    const auto* iscsi = std::ranges::find(kIscsiBiosTypeCodes, deviceId, &BiosTypeCode::deviceId);
    if (deviceId != adapter.deviceId && iscsi != kIscsiBiosTypeCodes.end()) return iscsi->code;
    const auto* row = std::ranges::find(kBiosTypeCodes, adapter.deviceId, &BiosTypeCode::deviceId);
    return row != kBiosTypeCodes.end() ? row->code : FamilyOf(adapter.deviceId).biosTypeCode;
}

constexpr size_t kRomUnit = 512;
constexpr size_t kRomImageSize = 4 * kRomUnit;

struct RomHeader {
    le16 signature = 0xAA55;
    uint8_t units = kRomImageSize / kRomUnit;
    std::array<uint8_t, 6> entry{};
    std::array<char, 4> chipDigits{};
    std::array<uint8_t, 7> reserved{};
    uint8_t adapterTypeCode = 0;
    std::array<uint8_t, 3> reserved2{};
    le16 dataOffset = 0x24;
    le16 reserved3 = 0;
    std::array<char, 4> vendorMarker{};
    le16 subsystemVendorId = 0;
    le16 reserved4 = 0;

    // The PCI data structure.
    std::array<char, 4> dataSignature{'P', 'C', 'I', 'R'};
    le16 vendorId = 0;
    le16 deviceId = 0;
    le16 vpdOffset = 0;
    le16 dataLength = 24;
    uint8_t dataRevision = 0;
    std::array<uint8_t, 3> classCode{0x00, 0x04, 0x0C};
    le16 imageUnits = kRomImageSize / kRomUnit;
    uint8_t minor = 0;
    uint8_t major = 0;
    CodeType codeType = CodeType::Bios;
    uint8_t indicator = 0;
    std::array<uint8_t, 6> reserved5{};

    std::array<char, 4> modelMarker{};
    std::array<char, 20> model{};
};
static_assert(offsetof(RomHeader, dataSignature) == 0x24 && offsetof(RomHeader, modelMarker) == 0x40);

Bytes BuildRomImage(const Adapter& adapter, uint16_t deviceId, CodeType type, const Version& version, bool last) {
    constexpr uint8_t kLastImage = 0x80;
    constexpr size_t kDefaultsOffset = 0x1FE;
    RomHeader header{.vendorId = adapter.vendorId,
                     .deviceId = deviceId,
                     .minor = version[1],
                     .major = version[0],
                     .codeType = type,
                     .indicator = last ? kLastImage : uint8_t{0}};
    Blob image(kRomImageSize);
    image.fill(sizeof header, version);
    if (type == CodeType::Bios) {
        Format("%04X", deviceId).copy(header.chipDigits.data(), header.chipDigits.size());
        header.adapterTypeCode = BiosTypeCodeOf(adapter, deviceId);
        header.vendorMarker = {'S', 'V', 'I', 'D'};
        header.subsystemVendorId = adapter.subsystemVendorId;
        header.modelMarker = {'M', 'O', 'D', 'L'};
        support::SetFieldText(header.model, adapter.model + " ");
        image.putText(kDefaultsOffset, "ME").putBytes(kDefaultsOffset + 2, BuildNvram(adapter, nullptr));
    }
    // One checksum rule leaves out the last byte but one; with a zero there, both rules hold.
    image.put(0, header).put(kRomImageSize - 2, le16(0));
    return image.put(kRomImageSize - 1, Complement8(image.view())).bytes();
}

/// The functions of a converged chip have neighbouring device ids: Ethernet ...0, FCoE ...1, iSCSI ...2.
uint16_t SiblingDeviceId(const Adapter& adapter, uint16_t function) {
    constexpr uint16_t kConvergedChips = 0x8000;
    constexpr uint16_t kChipDigit = 0x00F0;
    return kConvergedChips | (adapter.deviceId & kChipDigit) | function;
}

uint16_t FcoeDeviceId(const Adapter& adapter) {
    return FamilyOf(adapter.deviceId).converged ? adapter.deviceId : SiblingDeviceId(adapter, 1);
}

// Firmware

constexpr uint32_t kFcoeFirmwareKind = 0x10;
constexpr uint32_t kMpiFirmwareKind = 0x10000008;
constexpr uint32_t kEdcFirmwareKind = 0x20000008;

Bytes SealedSegment(Blob& segment) {
    const MutableByteView bytes = segment.view();
    const size_t last = bytes.size() - sizeof(be32);
    segment.put(offsetof(FirmwareHeader, words), be32(static_cast<uint32_t>(bytes.size() / sizeof(be32))));
    uint32_t sum = 0;
    for (size_t offset = 0; offset < last; offset += sizeof(be32)) sum += *bytes.read<be32>(offset);
    return segment.put(last, be32(-sum)).bytes();
}

/// The families without a memo block keep the version of the whole image at the end of the firmware's region.
void AppendImageVersion(Bytes& firmware, const Version& version) {
    constexpr size_t kRecordOffset = 0x3FFC0;
    constexpr size_t kRecordSize = 64;
    firmware.resize(kRecordOffset, 0xFF);
    Append(firmware, Blob(kRecordSize).putText(0, "VMBV").putBytes(4, ByteView(version).first(3)).bytes());
}

Bytes BuildFcFirmware(const Adapter& adapter) {
    const Family& family = FamilyOf(adapter.deviceId);
    Bytes firmware = BuildFirmware(adapter, adapter.versions.firmware, family.firmwareKind);
    if (std::ranges::count(family.plan, Content::MemoBlock, &Region::content) == 0) {
        AppendImageVersion(firmware, adapter.versions.image);
    }
    return firmware;
}

struct ConvergedFirmwareHeader {
    le32 cookie;
    le32 checksum;
    le32 start;
    le32 length;
    std::array<uint8_t, 4> revision;
    std::array<le32, 3> reserved;
    be32 supported;
};
static_assert(offsetof(ConvergedFirmwareHeader, revision) + 1 == kConvergedVersionOffset);

Bytes BuildConvergedFirmware(const Version& version, uint32_t cookie, uint32_t kind) {
    const ConvergedFirmwareHeader header{.cookie = cookie,
                                         .length = kSmallComponent,
                                         .revision = {0, version[0], version[1], version[2]},
                                         .supported = kind};
    return Blob(kSmallComponent).fill(0, version).put(0, header).sealed32(offsetof(ConvergedFirmwareHeader, checksum));
}

// The sizes of the two kinds of table, and where their bridging settings lie (docs/flash-areas.md).
constexpr uint32_t kMpiTableSize = 0x500;
constexpr uint32_t kMpiSettings0 = 0x20;
constexpr uint32_t kMpiSettings1 = 0x290;
constexpr uint32_t kDcbxTableSize = 1016;
constexpr uint32_t kDcbxSettings = 44;

Bytes BuildMpiConfiguration(const Adapter& adapter, uint32_t size, uint32_t port0Offset, uint32_t port1Offset) {
    struct Header {
        le32 cookie, checksum, headerSize, dataSize, port0Offset, port1Offset;
        std::array<le16, 2> subsystemIds;
        std::array<uint8_t, 4> revision;
    };
    // DCBX on and willing, per-priority pause, FCoE on priority 3 and iSCSI on 4, half of the bandwidth for the SAN.
    constexpr std::array<uint8_t, 8> kSettings{1, 1, 2, 3, 3, 4, 0, 50};
    const Version& version = adapter.versions.configuration;
    const Header header{0x5555AAAA,  0,           sizeof(Header),        size - uint32_t{sizeof(Header)},
                        port0Offset, port1Offset, SubsystemIds(adapter), {version[2], version[1], version[0], 0}};
    return Blob(size)
        .put(0, header)
        .put(port0Offset, kSettings)
        .put(port1Offset, kSettings)
        .sealed32(offsetof(Header, checksum));
}

enum class NicComponent : uint32_t { CrbInit = 0x40400000, Pegtune, BootLoader, Firmware };

/// The firmware has its header in front; the others have it in their last bytes.
Bytes BuildNicComponent(NicComponent kind, const Version& version, uint32_t size) {
    struct Header {
        le32 signature;
        Version version;
        le32 attributes, length;
        std::array<le32, 3> reserved;
        le32 checksum;
    };
    const size_t offset = kind == NicComponent::Firmware ? 0 : size - sizeof(Header);
    const Header header{.signature = static_cast<uint32_t>(kind), .version = version, .length = size};
    return Blob(size).put(offset, header).sealed32(offset + offsetof(Header, checksum));
}

// Configuration areas

struct ConfigurationHeader {
    std::array<char, 4> signature;
    Version version;
    le32 checksum;
    le32 length;
    std::array<le16, 2> subsystemIds;
};
constexpr size_t kConfigurationChecksum = offsetof(ConfigurationHeader, checksum);

Blob ConfigurationArea(const Adapter& adapter, std::string_view signature, uint32_t size) {
    const ConfigurationHeader header{.version = BuildFirst(adapter.versions.configuration),
                                     .length = size / 4,
                                     .subsystemIds = SubsystemIds(adapter)};
    return Blob(size).put(0, header).putText(0, signature);
}

Bytes BuildBoardConfiguration(const Adapter& adapter) {
    constexpr uint32_t kSerdesTableOffset = 0x1200;
    constexpr uint32_t kSerdesTableSize = 0x100;
    Bytes area = ConfigurationArea(adapter, "CBF(", kSerdesTableOffset).sealed32(kConfigurationChecksum);
    Append(area, ConfigurationArea(adapter, "ULS(", kSerdesTableSize).sealed32(kConfigurationChecksum));
    return area;
}

Bytes BuildPepConfiguration(const Adapter& adapter, const Region& region) {
    constexpr size_t kSecondIdsOffset = 264;
    Bytes area = ConfigurationArea(adapter, "IPSV", kSmallComponent)
                     .put(kSecondIdsOffset, std::array<le16, 2>{adapter.subsystemId, adapter.subsystemVendorId})
                     .sealed32(kConfigurationChecksum);
    // On the 32 Gb chips the whole region is summed. The 64 Gb ones have this from an image, which stays small.
    if (FamilyOf(adapter.deviceId).firmwareKind == formats::kFirmwareKindAnvil) area.resize(region.size);
    return area;
}

/// Unlike the other areas, it gives its length in bytes and repeats its signature at the end.
Bytes BuildSigningKeys(const Adapter& adapter) {
    constexpr std::string_view kSignature = "08KS";
    constexpr uint32_t kSize = 392;
    return ConfigurationArea(adapter, kSignature, kSize)
        .put(offsetof(ConfigurationHeader, length), le32(kSize))
        .putText(kSize - kSignature.size(), kSignature)
        .sealed32(kConfigurationChecksum);
}

Bytes BuildFeatures(const Adapter& adapter) {
    constexpr uint32_t kSize = 32;
    constexpr size_t kFeatureWord = 12;
    constexpr size_t kPersonality = 20;
    constexpr uint32_t kPersonalityCanChange = 2U << 22;
    return ConfigurationArea(adapter, "FEAT", kSize)
        .put(kFeatureWord, le32(kPersonalityCanChange))
        .put(kPersonality, uint8_t{FamilyOf(adapter.deviceId).converged})
        .sealed32(kConfigurationChecksum);
}

/// The MAC addresses are 00:0E:1E:00:00:01 to 08, each stored last byte first.
Bytes BuildConvergedBoard(const Adapter& adapter) {
    struct Layout {
        size_t size, checksum, function4Ids, firstMac;
    };
    constexpr uint16_t kK4kNicDeviceId = 0x8020;
    constexpr size_t kMacAddresses = 8;
    constexpr uint64_t kFirstMac = 0x000E1E000001;
    const Layout layout =
        SiblingDeviceId(adapter, 0) == kK4kNicDeviceId ? Layout{4096, 4092, 416, 2048} : Layout{20480, 28, 6160, 1024};
    Blob board(layout.size);
    for (size_t i = 0; i < kMacAddresses; ++i) {
        board.put(layout.firstMac + i * sizeof kFirstMac, support::le64(kFirstMac + i));
    }
    return board.put(layout.function4Ids, SubsystemIds(adapter)).sealed32(layout.checksum);
}

Bytes BuildMemoBlock(const Versions& versions) {
    struct MemoBlock {
        std::array<char, 4> signature{'F', 'M', 'B', 'S'};
        le32 words = 12;
        le32 format = 3;
        le32 checksum = 0;
        Version family;
        Version image;
        std::array<char, 8> buildDate{};
        std::array<char, 4> tool{'F', 'A', 'C', 'T'};
        le16 year = 2024;
        std::array<uint8_t, 6> monthToSecond{4, 18, 9, 30, 15, 0};
        Version toolVersion{1, 0, 0, 0};
    } memo{.family = versions.family, .image = versions.image};
    versions.buildDate.copy(memo.buildDate.data(), memo.buildDate.size());
    return Blob(sizeof memo).put(0, memo).sealed32(offsetof(MemoBlock, checksum));
}

/// The first set is the active one and, since equal generations are read in two ways, also the younger.
Bytes BuildFactoryStatus(uint32_t signature, const Region& region) {
    return BuildStatusRecord(signature, !region.secondary, region.secondary ? 1 : 2);
}

bool NeedsActivation(Content content) {
    using enum Content;
    return content == Firmware || content == FcoeFirmware || content == NicFirmware || content == Nvram ||
           content == FcoeNvram || content == ConvergedMpiFirmware || content == MpiConfiguration ||
           content == EdcFirmware;
}

}  // namespace

void Append(Bytes& bytes, ByteView more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

Bytes BuildNvram(const Adapter& adapter, const Port* port) {
    Blob nvram(kNvramSize);
    nvram.putText(0, "HCP ").put(kNvramSubsystemIds, SubsystemIds(adapter));
    for (const auto& [offset, value] : kNvramDefaults) nvram.put(offset, le16(value));
    if (port != nullptr) nvram.put(kNvramPortName, port->wwpn).put(kNvramNodeName, port->wwnn);
    return nvram.sealed32(kNvramCheckOffset);
}

Bytes BuildVpd(const Adapter& adapter) {
    const Versions& versions = adapter.versions;
    const Version& firmware = versions.firmware;
    const Version& image = versions.image;
    const char* kind = FamilyOf(adapter.deviceId).converged ? "Converged Network" : "Fibre Channel";
    Bytes vpd;
    AppendVpdResource(vpd, formats::kVpdIdentifier,
                      Format("Corvan %.32s %uGb %s Adapter", adapter.model.c_str(), adapter.maxSpeed, kind));
    AppendVpdResource(vpd, formats::kVpdReadOnlyArea,
                      VpdKeyword("PN", adapter.model) + VpdKeyword("SN", adapter.serial) +
                          VpdKeyword("EC", "CK3210407-05 B") + VpdKeyword("MN", Format("%04X", adapter.vendorId)) +
                          VpdKeyword("V0", "PW=15W") + VpdKeyword("V1", BootVersionText(versions.efi)) +
                          VpdKeyword("V3", Format("%2d.%02d.%02d", firmware[0], firmware[1], firmware[2])) +
                          VpdKeyword("V4", BootVersionText(versions.bios)) +
                          VpdKeyword("V5", BootVersionText(versions.fcode)) +
                          VpdKeyword("RM", Format("%02d%02d%02d", image[0], image[1], image[2])) +
                          VpdKeyword("RV", std::string(1, '\0')));
    vpd.back() = Complement8(vpd);
    vpd.push_back(formats::kVpdEnd);
    vpd.resize(kVpdSize);
    return vpd;
}

Bytes BuildBootCode(const Adapter& adapter, uint16_t deviceId) {
    const bool fcode = TakesBootImage(deviceId, kFcodeFunctions);
    const bool efi = TakesBootImage(deviceId, kEfiFunctions);
    Bytes chain = BuildRomImage(adapter, deviceId, CodeType::Bios, adapter.versions.bios, !fcode && !efi);
    if (fcode) Append(chain, BuildRomImage(adapter, deviceId, CodeType::Fcode, adapter.versions.fcode, !efi));
    if (efi) Append(chain, BuildRomImage(adapter, deviceId, CodeType::Efi, adapter.versions.efi, true));
    return chain;
}

Bytes BuildFirmware(const Adapter& adapter, const Version& version, uint32_t kind) {
    const uint64_t attributes = adapter.versions.firmwareAttributes;
    FirmwareHeader header{.revision = {version[0], version[1], version[2]},
                          .attribute = static_cast<uint32_t>(attributes),
                          .supported = kind,
                          .attributeEx = static_cast<uint32_t>(attributes >> 32)};
    support::SetFieldText(header.notice, "Simulated firmware, not for use");
    support::SetFieldText(header.name, Format(" HCP%02Xxx Firmware", adapter.deviceId >> 8));
    Bytes firmware = SealedSegment(Blob(kSmallComponent).fill(0, version).put(0, header));
    Append(firmware, SealedSegment(Blob(kSmallComponent).fill(0, version)));
    return firmware;
}

Bytes BuildStatusRecord(uint32_t signature, bool active, uint16_t generation, uint8_t secondCopies) {
    const StatusRecord record{.mask = active,
                              .generation = generation,
                              .version = {1, 0},
                              .secondCopies = secondCopies,
                              .signature = signature};
    return Blob(sizeof record).put(0, record).sealed32(offsetof(StatusRecord, checksum));
}

Bytes BuildLayoutTable(std::span<const Region> layout) {
    constexpr uint32_t kNeedsActivation = 0x20000;
    std::vector<formats::FlashRegion> rows;
    for (const Region& region : layout) {
        const uint32_t code = region.code | (NeedsActivation(region.content) ? kNeedsActivation : 0);
        rows.push_back({code, region.size, region.start, region.start + region.size - 1});
    }
    Bytes table = formats::BuildFlashLayout(rows);
    table.resize(table.size() + sizeof(formats::FlashRegion));
    return table;
}

Bytes BuildRegion(const Adapter& adapter, const Region& region, const Port* port) {
    constexpr uint32_t kEdcCookie = 0x5555BBBB;
    const Versions& versions = adapter.versions;
    switch (region.content) {
        using enum Content;
        case LayoutTable: return BuildLayoutTable(LayoutOf(adapter));
        case BootCode: return BuildBootCode(adapter, adapter.deviceId);
        case FcoeBootCode: return BuildBootCode(adapter, FcoeDeviceId(adapter));
        case NicBootCode: return BuildBootCode(adapter, SiblingDeviceId(adapter, 0));
        case IscsiBootCode: return BuildBootCode(adapter, SiblingDeviceId(adapter, 2));
        case Firmware: return BuildFcFirmware(adapter);
        case FcoeFirmware: return BuildFirmware(adapter, versions.firmware, kFcoeFirmwareKind);
        case NicFirmware: return BuildNicComponent(NicComponent::Firmware, versions.firmware, kSmallComponent);
        case MpiFirmware: return BuildFirmware(adapter, versions.mpi, kMpiFirmwareKind);
        case ConvergedMpiFirmware: return BuildConvergedFirmware(versions.mpi, 0, kMpiFirmwareKind);
        case MpiConfiguration: return BuildMpiConfiguration(adapter, kMpiTableSize, kMpiSettings0, kMpiSettings1);
        case EdcFirmware: return BuildConvergedFirmware(versions.nic, kEdcCookie, kEdcFirmwareKind);
        case PepFirmware:
            return Blob(kSmallComponent)
                .fill(0, versions.pep)
                .put(kPepVersionOffset, BuildFirst(versions.pep))
                .sealed32(0);
        case PepConfiguration: return BuildPepConfiguration(adapter, region);
        case Preload: return ConfigurationArea(adapter, "JPSV", kSmallComponent).sealed32(kConfigurationChecksum);
        case BoardConfiguration: return BuildBoardConfiguration(adapter);
        case PcieSerdes: return ConfigurationArea(adapter, "SDES", kSmallComponent).sealed32(kConfigurationChecksum);
        case SigningKeys: return BuildSigningKeys(adapter);
        case CrbInit: return BuildNicComponent(NicComponent::CrbInit, versions.nic, region.size);
        case Pegtune: return BuildNicComponent(NicComponent::Pegtune, versions.nic, region.size);
        case BootLoader: return BuildNicComponent(NicComponent::BootLoader, versions.nic, region.size);
        case Features: return BuildFeatures(adapter);
        case ConvergedBoard: return BuildConvergedBoard(adapter);
        case DcbxParameters: return BuildMpiConfiguration(adapter, kDcbxTableSize, kDcbxSettings, kDcbxSettings);
        // No port boots over iSCSI, and the area's words sum to 0 as its checksum asks.
        case IscsiParameters: return Bytes(region.size, 0);
        case MemoBlock: return BuildMemoBlock(versions);
        case ImageStatus: return BuildFactoryStatus(FamilyOf(adapter.deviceId).statusSignature, region);
        case AuxiliaryStatus: return BuildFactoryStatus(kAuxiliaryStatusSignature, region);
        case Vpd: return BuildVpd(adapter);
        case Nvram:
        case FcoeNvram: return BuildNvram(adapter, port);
        case Qos:
        case Erased: break;
    }
    return {};
}

std::vector<Region> LayoutOf(const Adapter& adapter) {
    std::vector<Region> layout = LayoutOf(FamilyOf(adapter.deviceId));
    std::erase_if(layout,
                  [&](const Region& region) { return std::ranges::count(adapter.omittedRegions, region.code) != 0; });
    return layout;
}

}  // namespace cvsim
