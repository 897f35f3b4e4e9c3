#include "mgapi/common/src/util/checksums.hpp"

#include "mgapi/core/log.hpp"
#include "support/checksum.hpp"

namespace mgapi {

using support::le16;
using support::le32;
using support::MutableByteView;

uint8_t ComputeChecksum8(std::span<uint8_t> block, uint32_t index, bool update) {
    TcliDebug("ComputeChecksum8:  Check sum idx = %d", index);
    if (index >= block.size()) return 0;
    TcliDebug("ComputeDataChecksum: pBuff[%d]: 0x%x\n", index, block[index]);
    block[index] = 0;
    TcliDebug("ComputeDataChecksum: pBuff[%d]: 0x%x\n", index, block[index]);

    const auto checksum = static_cast<uint8_t>(-support::Sum8(block.first(block.size() - 1)));
    if (update) block[index] = checksum;
    TcliDebug("ComputeDataChecksum: Checksum = 0x%x", checksum);
    return checksum;
}

uint16_t ComputeChecksum16(std::span<uint8_t> block, uint32_t index, bool update) {
    TcliDebug("ComputeChecksum16:  Check sum idx = %d", index);
    const MutableByteView bytes(block);
    uint16_t checksum = 0;
    if (bytes.contains(index, sizeof checksum)) {
        for (uint32_t i = index; i < index + sizeof checksum; ++i) {
            TcliDebug("ComputeChecksum16: pBuff[%d]: 0x%x", i, block[i]);
            block[i] = 0;
            TcliDebug("ComputeChecksum16: pBuff[%d]: 0x%x", i, block[i]);
        }
        checksum = static_cast<uint16_t>(-support::Sum16(block));
        if (update) bytes.write(index, le16(checksum));
    }
    TcliDebug("ComputeChecksum16: Checksum = 0x%x", checksum);
    return checksum;
}

uint32_t ComputeChecksum32(std::span<uint8_t> block, uint32_t index, bool update) {
    TcliDebug("ComputeChecksum32:  Size=0x%x Check sum idx = %d", static_cast<unsigned>(block.size()), index);
    const MutableByteView bytes(block);
    uint32_t checksum = 0;
    if (bytes.contains(index, sizeof checksum)) {
        for (uint32_t i = index; i < index + sizeof checksum; ++i) {
            TcliDebug("ComputeDataChecksum: Erasing current checksum pBuff[%d]: 0x%x", i, block[i]);
            block[i] = 0;
            TcliDebug("ComputeDataChecksum: pBuff[%d]: 0x%x", i, block[i]);
        }
        const uint32_t sum = support::Sum32(block);
        checksum = -sum;
        TcliDebug("ComputeDataChecksum: realchecksum=0x%x", sum);
        TcliDebug("ComputeDataChecksum: ~realchecksum=0x%x", checksum);
        if (update) bytes.write(index, le32(checksum));
    }
    TcliDebug("ComputeChecksum32: Checksum = 0x%x", checksum);
    return checksum;
}

uint32_t VerifyChecksum32(std::span<const uint8_t> block, uint32_t index) {
    TcliDebug("VerifyChecksum32:  Size=0x%x ", static_cast<unsigned>(block.size()));
    const uint32_t sum = support::Sum32(block);
    // The lines about the stored field only when it lies inside the block: it is never read from outside. The sum is
    // returned either way.
    if (const auto stored = support::ByteView(block).read<le32>(index)) {
        TcliDebug("VerifyChecksum32: Current check sum: 0x%x", stored->value());
        if (sum != 0) TcliDebug("VerifyChecksum32: Not equal 0!");
        TcliDebug("VerifyChecksum32: realchecksum=0x%x", sum);
    }
    TcliDebug("VerifyChecksum32: Checksum = 0x%x", sum);
    return sum;
}

}  // namespace mgapi
