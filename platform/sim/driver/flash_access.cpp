// The callbacks that read, write and activate flash, NVRAM and VPD.
#include "platform/sim/driver/call.hpp"
#include "support/checksum.hpp"

namespace cvsim {
namespace {

using namespace cvsdm;

bool IsValidChunk(const Flash& flash, const cv_flash_data& chunk) {
    return flash.contains(chunk.start_addr, chunk.region_len) && chunk.len != 0 && chunk.len <= kFlashChunkSize &&
           chunk.offset <= chunk.region_len && chunk.len <= chunk.region_len - chunk.offset;
}

const Region* VpdRegion(const Call& call) { return call.flash().activeRegion(Content::Vpd, call.port().function % 2); }

template <typename Data>
Status ReadPortArea(const Call& call, const Region* region, Data& data) {
    if (region == nullptr) return Status::NotSupported;
    if (data.len > data.data.size()) return Status::InvalidParameter;
    data.len = std::min<uint64_t>(data.len, region->size);
    call.flash().read(region->start, MutableByteView(data.data).first(data.len));
    return Status::Ok;
}

Status WritePortArea(const Call& call, const Region* region, ByteView bytes) {
    if (region == nullptr || !call.family().nvramThroughDriver) return Status::NotSupported;
    if (bytes.empty() || bytes.size() > region->size) return Status::InvalidParameter;
    call.flash().write(region->start, bytes);
    return Status::Ok;
}

}  // namespace

void CorruptPortArea(const Call& call, Callback callback, uint32_t offset) {
    const Region* region = callback == Callback::WriteNvram ? call.flash().nvramRegion(call.port()) : VpdRegion(call);
    if (region == nullptr || offset >= region->size) return;
    uint8_t byte = 0;
    call.flash().read(region->start + offset, support::MutableByteView(&byte, 1));
    byte = static_cast<uint8_t>(~byte);
    call.flash().write(region->start + offset, support::BytesOf(byte));
}

Status ServeReadFlash(const Call& call, cv_flash_cb& request) {
    cv_flash_data& chunk = request.data;
    if (!IsValidChunk(call.flash(), chunk)) return Status::InvalidParameter;
    call.flash().read(chunk.start_addr + chunk.offset, MutableByteView(chunk.data).first(chunk.len));
    return Status::Ok;
}

Status ServeWriteFlash(const Call& call, cv_flash_cb& request) {
    const cv_flash_data& chunk = request.data;
    // The chip erases whole blocks: a write of less would lose its neighbours.
    const bool wholeBlocks = chunk.start_addr % kFlashBlockSize == 0 && chunk.region_len % kFlashBlockSize == 0;
    if (!IsValidChunk(call.flash(), chunk) || !wholeBlocks) return Status::InvalidParameter;
    call.flash().write(chunk.start_addr + chunk.offset, ByteView(chunk.data).first(chunk.len));
    return Status::Ok;
}

Status ServeReadNvram(const Call& call, cv_nvram_cb& request) {
    return ReadPortArea(call, call.flash().nvramRegion(call.port()), request.data);
}

Status ServeWriteNvram(const Call& call, cv_nvram_cb& request) {
    if (request.data.len != kNvramSize) return Status::InvalidParameter;
    Bytes nvram(request.data.data.begin(), request.data.data.begin() + kNvramSize);
    support::SealSum32(nvram, kNvramCheckOffset);
    return WritePortArea(call, call.flash().nvramRegion(call.port()), nvram);
}

Status ServeReadVpd(const Call& call, cv_vpd_cb& request) { return ReadPortArea(call, VpdRegion(call), request.data); }

Status ServeWriteVpd(const Call& call, cv_vpd_cb& request) {
    return WritePortArea(call, VpdRegion(call), ByteView(request.data.data).clamp(0, request.data.len));
}

Status ServeResetFw(const Call& call, cv_reset_fw_cb& request) {
    switch (request.sub_code) {
        case kResetFirmware:
        case kResetMpi:
        case kResetFcoeContext: call.host.restartFirmware(call.port().physical); return Status::Ok;
        // This driver caches neither flash versions nor the QoS table.
        case kResetRefreshVersions:
        case kResetLink: return Status::Ok;
        default: return Status::InvalidSubCode;
    }
}

Status ServeActiveRegions(const Call& call, cv_get_active_regions_cb& request) {
    if (call.family().statusSignature == 0) return Status::NotSupported;
    const ActiveCopies active = call.flash().activeCopies();
    const auto copy = [](bool second) -> uint8_t { return second ? 2 : 1; };
    request.data = {copy(active.secondImageSet), copy(active.secondBoardConfiguration), copy(active.secondPortAreas),
                    copy(active.secondNpiv01), copy(active.secondNpiv23)};
    return Status::Ok;
}

Status ServeFlashUpdateCaps(const Call& call, cv_flash_update_caps_cb& request) {
    if (call.family().statusSignature == 0) return Status::NotSupported;
    PortState& state = call.physicalState();
    if (request.sub_code == kFlashCapsSet) {
        if (request.data.capabilities != state.running.firmwareAttributes) return Status::InvalidParameter;
        state.outageDuration = request.data.outage_duration;
    } else if (request.sub_code != kFlashCapsGet) {
        return Status::InvalidSubCode;
    }
    request.data = {.capabilities = state.running.firmwareAttributes, .outage_duration = state.outageDuration};
    return Status::Ok;
}

}  // namespace cvsim
