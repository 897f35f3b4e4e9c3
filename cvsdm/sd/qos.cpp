// What shapes a port's traffic: the link speed toward a target, priorities by WWPN, and priorities by LUN.
#include "cvsdm/driver/qos.hpp"

#include "cvsdm/common/port_regions.hpp"
#include "cvsdm/driver/flash.hpp"
#include "cvsdm/driver/queries.hpp"
#include "cvsdm/sd/frame.hpp"
#include "support/checksum.hpp"

namespace cvsdm {
namespace {

constexpr ChipSet kLinkSpeedChips = kAllChips - kChips8021And8044;
constexpr ChipSet kQosChips = kFcFlashLayoutChips | kChip8031;
constexpr ChipSet kLunQosChips = kCurrentChips | ChipSet{0x2031};

constexpr SD_UINT32 kLinkSpeeds[] = {SD_SPEED_1GBIT,  SD_SPEED_2GBIT,  SD_SPEED_4GBIT,  SD_SPEED_8GBIT,
                                     SD_SPEED_10GBIT, SD_SPEED_16GBIT, SD_SPEED_32GBIT, SD_SPEED_64GBIT};

constexpr uint16_t kQosBlockVersion = 1;

struct QosBlockHeader {
    std::array<char, 4> signature;
    le16 version;
    le16 length;
    le16 checksum;
    le16 num_entries;
    le16 size_of_entry;
    le16 reserved;
};

struct QosBlockEntry {
    Octets<2> reserved0;
    uint8_t val;
    uint8_t type;
    Octets<12> reserved1;
    WireName wwpn;
    Octets<8> reserved2;
};
static_assert(sizeof(QosBlockHeader) == 16 && sizeof(QosBlockEntry) == 32 && offsetof(QosBlockEntry, wwpn) == 16);

// The driver's table is laid out like the caller's.
constexpr size_t kQosTableHeaderSize = offsetof(cv_qos_config, buffer);
static_assert(offsetof(SDM_QOS_CONFIG, Entry) == kQosTableHeaderSize && sizeof(SDM_QOS_ENTRY) == 32);

bool IsLinkSpeed(SD_UINT32 code) { return std::ranges::find(kLinkSpeeds, code) != std::end(kLinkSpeeds); }

cv_update_port_param_data LinkSpeedRequest(const DESTINATIONADDRESS& target, uint16_t mode, uint16_t speed) {
    return {.FCScsiAddr = {.WWPN = std::to_array(target.AddressUsing.PortWWN)}, .Mode = mode, .Speed = speed};
}

SD_UINT32 RefuseLunQos(const char* function) {
    return Trace(function).fail(SD_ERR_NOT_SUPPORTED, ": HCP not supported.");
}

std::optional<FlashRange> FindQosRegion(const SdCall& call) {
    const auto range = FindRegion(call.port, QosRegion(call.port));
    if (!range) call.error("): No such Region=", Hex{QosRegion(call.port)});
    return range;
}

void CopyQosEntries(ByteView driverEntries, std::span<SDM_QOS_ENTRY> entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto entry = driverEntries.read<SDM_QOS_ENTRY>(i * sizeof(SDM_QOS_ENTRY)).value();
        entries[i].Type = entry.Type;
        entries[i].Val = entry.Val;
        entries[i].Status = entry.Status;
        CopyBytes(entries[i].WWPN, entry.WWPN);
    }
}

Bytes BuildQosBlock(std::span<const SDM_QOS_ENTRY> entries, size_t length) {
    Bytes block(length);
    const MutableByteView view(block);
    view.write(0, QosBlockHeader{.signature = {'V', 'Q', 'O', 'S'},
                                 .version = kQosBlockVersion,
                                 .length = static_cast<uint16_t>(length),
                                 .num_entries = static_cast<uint16_t>(entries.size()),
                                 .size_of_entry = sizeof(QosBlockEntry)});
    size_t offset = sizeof(QosBlockHeader);
    for (const SDM_QOS_ENTRY& entry : entries) {
        view.write(offset, QosBlockEntry{.val = entry.Val, .type = entry.Type, .wwpn = std::to_array(entry.WWPN)});
        offset += sizeof(QosBlockEntry);
    }
    // The checksum leaves out the last word, which is reserved and so zero anyway.
    view.write(offsetof(QosBlockHeader, checksum), le16(-support::Sum16(block)));
    return block;
}

}  // namespace

SD_API SD_UINT32 SDGetTargetTSDMALinkSpeed(int Device, SD_UINT16, const DESTINATIONADDRESS* pTargetAddr,
                                           SD_PUINT32 pTSDMALinkSpeed) {
    // A null place for the answer is refused, not written through.
    const SdRules rules{.chips = kLinkSpeedChips,
                        .after = {AddressedBy(pTargetAddr, {SD_ADDRESS_PORT_WWN}), {pTSDMALinkSpeed != nullptr}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        auto request = LinkSpeedRequest(*pTargetAddr, 0, 0);
        if (const SD_UINT32 failure = call.translate(cvfcapi_port_param(call.port, request))) return failure;
        if (IsLinkSpeed(request.Speed)) *pTSDMALinkSpeed = request.Speed;
        return SD_OK;
    });
}

SD_API SD_UINT32 SDSetTargetTSDMALinkSpeed(int Device, SD_UINT16, SD_UINT32 Mode, const DESTINATIONADDRESS* pTargetAddr,
                                           SD_UINT32 tsDMALinkSpeed) {
    const SdRules rules{.chips = kLinkSpeedChips,
                        .after = {AddressedBy(pTargetAddr, {SD_ADDRESS_PORT_WWN}),
                                  {IsLinkSpeed(tsDMALinkSpeed), "): Unsupported Speed=", tsDMALinkSpeed}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        auto request =
            LinkSpeedRequest(*pTargetAddr, static_cast<uint16_t>(Mode), static_cast<uint16_t>(tsDMALinkSpeed));
        return call.translate(cvfcapi_port_param(call.port, request));
    });
}

SD_API SD_UINT32 SDGetQoS(int Device, PSDM_QOS_CONFIG pQoS) {
    const SdRules rules{
        .before = {{pQoS && pQoS->NumEntries != 0, "): invalid parameter."}}, .physicalOnly = true, .chips = kQosChips};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        if (!FindQosRegion(call)) return SD_ERR_REGION_NOT_FOUND;
        const uint16_t room = pQoS->NumEntries;
        Bytes bytes(kQosTableHeaderSize + room * sizeof(SDM_QOS_ENTRY));
        const MutableByteView table(bytes);
        table.write(offsetof(cv_qos_config, num_entries), le16(room));

        DriverStatus status = cvfcapi_get_qos(call.port, table);
        const uint16_t count = table.read<le16>(offsetof(cv_qos_config, num_entries)).value();
        // A driver that answers more entries than the caller's table holds is told "too small" with its count,
        // so that nothing is copied past the table.
        if (status == kDriverOk && count > room) status = kDriverBufferTooSmall;
        if (status == kDriverOk || status == kDriverBufferTooSmall) pQoS->NumEntries = count;
        if (status != kDriverOk) return call.translate(status);

        pQoS->QoSVendor = table.read<le16>(offsetof(cv_qos_config, qos_vendor)).value();
        CopyQosEntries(table.clamp(kQosTableHeaderSize), Entries(pQoS->Entry, count));
        return SD_OK;
    });
}

SD_API SD_UINT32 SDSetQoS(int Device, const SDM_QOS_CONFIG* pQoS) {
    const SdRules rules{
        .before = {{pQoS != nullptr, "): invalid parameter."}}, .physicalOnly = true, .chips = kQosChips};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        const auto range = FindQosRegion(call);
        if (!range) return SD_ERR_REGION_NOT_FOUND;
        const auto entries = Entries(pQoS->Entry, pQoS->NumEntries);
        const size_t needed = sizeof(QosBlockHeader) + entries.size() * sizeof(QosBlockEntry);
        if (needed > range->size)
            return call.fail(SD_ERR_ROM_TOO_BIG, "): buffer too big, actual size=", Hex{range->size});

        // An empty table wipes the whole region.
        const Bytes block = BuildQosBlock(entries, entries.empty() ? range->size : needed);
        const Hex region{QosRegion(call.port)};
        if (const DriverStatus status = cvfcapi_write_flash(call.port, block, range->start)) {
            return call.fail(SDXlateSDMErr(status, 0), "): write flash failed for region=", region);
        }
        if (const DriverStatus status = cvfcapi_reset_region(call.port, kActivateLinkReset)) {
            return call.fail(SDXlateSDMErr(status, 0), "): Reset failed for Region=", region);
        }
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetLunQosEnable(int Device, SD_UINT16, SD_PUINT8 pEnable) {
    return Serve(__func__, Device, {.after = {{pEnable != nullptr}}}, [&](const SdCall& call) {
        *pEnable = 0;
        if (!call.port.isIn(kLunQosChips)) return RefuseLunQos("SDGetLunQosEnable");
        return call.translate(cvfcapi_get_lun_qos_enable(call.port, MutableBytesOf(*pEnable)));
    });
}

SD_API SD_UINT32 SDGetLunQos(int Device, SD_UINT16, PSD_LUN_QOS pLunQos) {
    return Serve(__func__, Device, {.before = {{pLunQos != nullptr}}}, [&](const SdCall& call) {
        if (!call.port.isIn(kLunQosChips)) return RefuseLunQos("SDGetLunQos");
        cv_lun_qos qos{.wwpn = std::to_array(pLunQos->WWPN)};
        if (const SD_UINT32 failure = call.translate(cvfcapi_get_lun_qos(call.port, qos))) return failure;
        CopyBytes(pLunQos->LunQosData, qos.lun_qos_data);
        return SD_OK;
    });
}

SD_API SD_UINT32 SDSetLunQos(int Device, SD_UINT16, const SD_LUN_QOS* pLunQos) {
    return Serve(__func__, Device, {.before = {{pLunQos != nullptr}}}, [&](const SdCall& call) {
        if (!call.port.isIn(kLunQosChips)) return RefuseLunQos("SDSetLunQos");
        const cv_lun_qos qos{.wwpn = std::to_array(pLunQos->WWPN), .lun_qos_data = std::to_array(pLunQos->LunQosData)};
        return call.translate(cvfcapi_set_lun_qos(call.port, qos));
    });
}

}  // namespace cvsdm
