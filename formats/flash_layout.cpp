#include "formats/flash_layout.hpp"

#include "support/checksum.hpp"

namespace formats {

FlashLayout ParseFlashLayout(support::ByteView bytes) {
    constexpr uint16_t kErasedLength = 0xFFFF;
    const auto header = bytes.read<cv_flt_header>().value_or(cv_flt_header{});
    const auto table = bytes.slice(0, sizeof header + header.length);
    if (header.length == 0 || header.length == kErasedLength || !table) return {FlashLayoutFault::Length, header};
    if (header.version != kFlashLayoutVersion) return {FlashLayoutFault::Version, header};
    if (support::Sum16(*table) != 0) return {FlashLayoutFault::Checksum, header};

    FlashLayout layout{.header = header};
    for (size_t offset = sizeof header; const auto row = table->read<FlashRegion>(offset); offset += sizeof *row) {
        layout.rows.push_back(*row);
    }
    return layout;
}

support::Bytes BuildFlashLayout(std::span<const FlashRegion> rows) {
    cv_flt_header header{.version = kFlashLayoutVersion, .length = static_cast<uint16_t>(rows.size_bytes())};
    support::Bytes bytes(sizeof header + rows.size_bytes());
    const support::MutableByteView table(bytes);
    table.write(0, header);
    for (size_t i = 0; i < rows.size(); ++i) table.write(sizeof header + i * sizeof(FlashRegion), rows[i]);
    header.checksum = static_cast<uint16_t>(-support::Sum16(table));
    table.write(0, header);
    return bytes;
}

}  // namespace formats
