#include "formats/config_area.hpp"

#include "support/checksum.hpp"

namespace formats {

std::optional<FCBoardCfgHeader> ReadConfigHeader(support::ByteView area, uint32_t signature) {
    const auto header = area.read<FCBoardCfgHeader>();
    if (!header || header->Signature != signature) return std::nullopt;
    return header->tableSize() >= sizeof *header && header->tableSize() <= area.size() ? header : std::nullopt;
}

void SealConfigTable(support::MutableByteView area) {
    if (const auto header = area.read<FCBoardCfgHeader>()) {
        support::SealSum32(area.clamp(0, header->tableSize()), offsetof(FCBoardCfgHeader, CheckSum));
    }
}

void StampConfigTable(support::MutableByteView area, uint16_t subsystemVendorId, uint16_t subsystemDeviceId) {
    area.write(offsetof(FCBoardCfgHeader, SubSystemVendorID), support::le16(subsystemVendorId));
    area.write(offsetof(FCBoardCfgHeader, SubSystemDeviceID), support::le16(subsystemDeviceId));
    SealConfigTable(area);
}

}  // namespace formats
