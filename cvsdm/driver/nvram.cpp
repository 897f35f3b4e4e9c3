#include "cvsdm/driver/nvram.hpp"

#include <algorithm>

#include "cvsdm/driver/channel.hpp"
#include "cvsdm/driver/proven_write.hpp"
#include "formats/vpd.hpp"
#include "support/checksum.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

using support::CopyBytes;

constexpr const char* kBadParameter = "): Inavlid parameter.";
constexpr const char* kNoNvramRecord = "): nvram_ds alloc failed.";
constexpr const char* kVpdIsInFlash = "): adapter not supported.";

DriverStatus CheckNvramBuffer(const Trace& trace, InBytes buffer) {
    if (buffer.data() == nullptr || buffer.empty()) return trace.fail(kDriverInvalidParameter, kBadParameter);
    if (buffer.size() > kMaxNvramSize) return trace.fail(kDriverFailed, "): size greater than max nvram size.");
    return kDriverOk;
}

auto ImageFrom(InBytes image) {
    return [image](auto& request) { request.data.len = CopyBytes(request.data.data, image); };
}

}  // namespace

DriverStatus cvfcapi_get_nvram(const cv_priv_db& record, OutBytes buffer) {
    if (const DriverStatus refusal = CheckNvramBuffer(Trace(__func__, record), buffer)) return refusal;
    return Call<Callback::ReadNvram>(
        {.function = __func__, .failure = "): read nvram failed. status=", .noMemory = kNoNvramRecord}, record,
        [&](auto& request) { request.data.len = buffer.size(); },
        [&](const auto& reply) { CopyBytes(buffer, reply.data.data); });
}

DriverStatus cvfcapi_set_nvram(const cv_priv_db& record, InBytes buffer) {
    const Trace trace(__func__, record);
    if (const DriverStatus refusal = CheckNvramBuffer(trace, buffer)) return refusal;
    trace.dump(kDebugError, ": NVRAM data dump before vmk_MgmtCall:", buffer);
    // The driver may store a check word of its own in the image's last word: it then makes the words sum to 0.
    const std::size_t check = buffer.size() - std::min(buffer.size(), sizeof(std::uint32_t));
    return WriteProven(
        trace, buffer.size(),
        [&] {
            return Call<Callback::WriteNvram>(
                {.function = __func__, .failure = "): write nvram failed. status=", .noMemory = kNoNvramRecord}, record,
                ImageFrom(buffer), kNothing);
        },
        [&](OutBytes stored) { return cvfcapi_get_nvram(record, stored); },
        [&](InBytes stored) {
            return std::ranges::equal(stored.first(check), buffer.first(check)) &&
                   (std::ranges::equal(stored.clamp(check), buffer.clamp(check)) || support::Sum32(stored) == 0);
        });
}

DriverStatus cvfcapi_get_vpd(const cv_priv_db& record, OutBytes buffer, std::uint32_t& length) {
    const Trace trace(__func__, record);
    if (!record.isIn(kOlderChips)) return trace.fail(kDriverNotSupported, kVpdIsInFlash);
    if (buffer.data() == nullptr) return trace.fail(kDriverInvalidParameter, kBadParameter);
    // Neither the request nor the copy may pass the record's data area, whatever length the driver states.
    return Call<Callback::ReadVpd>(
        {__func__, "): read vpd failed. status="}, record,
        [&](auto& request) { request.data.len = std::min(buffer.size(), request.data.data.size()); },
        [&](const auto& reply) {
            CopyBytes(buffer, InBytes(reply.data.data).clamp(0, reply.data.len));
            length = static_cast<std::uint32_t>(reply.data.len);
        });
}

DriverStatus cvfcapi_set_vpd(const cv_priv_db& record, InBytes buffer) {
    const Trace trace(__func__, record);
    if (!record.isIn(kOlderChips)) return trace.fail(kDriverNotSupported, kVpdIsInFlash);
    if (buffer.data() == nullptr || buffer.empty() || buffer.size() > kVpdSize) {
        return trace.fail(kDriverInvalidParameter, "): Inavlid bufsize=.", Hex{buffer.size()});
    }
    std::uint32_t length = 0;
    return WriteProven(
        trace, buffer.size(),
        [&] {
            // The versions of an update are written here on the older chips, after its image.
            return WriteOnceMoreIfRefused(trace, [&] {
                return Call<Callback::WriteVpd>({__func__, "): write vpd failed. status="}, record, ImageFrom(buffer),
                                                kNothing);
            });
        },
        [&](OutBytes stored) { return cvfcapi_get_vpd(record, stored, length); },
        [&](InBytes stored) { return length >= stored.size() && std::ranges::equal(stored, buffer); });
}

DriverStatus cvfcapi_get_field_from_vpd(InBytes vpd, std::string_view tag, std::span<char> field) {
    const Trace trace(__func__);
    std::ranges::fill(field, '\0');

    const formats::VpdWalk walk = formats::WalkVpdToItsEnd(vpd.clamp(0, kVpdSize));
    const formats::VpdElement* element =
        tag == kVpdIdentifierTag ? walk.findTag(formats::kVpdIdentifier) : walk.findKeyword(tag);
    if (element == nullptr && !walk.complete) trace.error(": exceeding vpd buf size. bidx=", walk.stopOffset);

    const std::string_view value = element != nullptr ? element->data.clamp(0, field.size()).chars() : "";
    if (cvfcapi_is_all_spaces(value)) return trace.fail(kDriverFailed, ": failed. exiting.");
    value.copy(field.data(), value.find('\0'));
    return kDriverOk;
}

bool cvfcapi_is_all_spaces(std::string_view string) { return support::Trimmed(string).empty(); }

}  // namespace cvsdm
