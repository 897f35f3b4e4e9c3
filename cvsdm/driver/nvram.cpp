#include "cvsdm/driver/nvram.hpp"

#include <algorithm>

#include "cvsdm/driver/channel.hpp"
#include "formats/vpd.hpp"
#include "support/memory.hpp"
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

/// A write that reads back different is made once more before it fails.
constexpr int kWriteAttempts = 2;

/// Runs `write` and reads the area back with `read` into a buffer of the image's size, until the first `compared`
/// bytes read back as written. kDriverDataCompareFailed when they still differ after the last attempt.
template <typename Write, typename Read>
DriverStatus WriteProven(const Trace& trace, InBytes image, std::size_t compared, Write write, Read read) {
    support::Bytes stored;
    if (!support::TryResize(stored, image.size()))
        return trace.fail(kDriverAllocationFailed, "): verify alloc failed.");
    for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
        if (const DriverStatus status = write()) return status;
        if (const DriverStatus status = read(OutBytes(stored)))
            return trace.check(status, "): read back failed. status=");
        if (std::ranges::equal(InBytes(stored).first(compared), image.first(compared))) return kDriverOk;
        trace.error("): reads back different, attempt=", attempt);
    }
    return kDriverDataCompareFailed;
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
    // The driver may store its own check word, the image's last word; all before it must read back as sent.
    const std::size_t compared = buffer.size() - std::min(buffer.size(), sizeof(std::uint32_t));
    return WriteProven(
        trace, buffer, compared,
        [&] {
            return Call<Callback::WriteNvram>(
                {.function = __func__, .failure = "): write nvram failed. status=", .noMemory = kNoNvramRecord}, record,
                ImageFrom(buffer), kNothing);
        },
        [&](OutBytes stored) { return cvfcapi_get_nvram(record, stored); });
}

DriverStatus cvfcapi_get_vpd(const cv_priv_db& record, OutBytes buffer, std::uint32_t& length) {
    const Trace trace(__func__, record);
    if (!record.isIn(kOlderChips)) return trace.fail(kDriverNotSupported, kVpdIsInFlash);
    if (buffer.data() == nullptr) return trace.fail(kDriverInvalidParameter, kBadParameter);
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
    if (buffer.data() == nullptr || buffer.empty()) return trace.fail(kDriverInvalidParameter, kBadParameter);
    if (buffer.size() > kVpdSize)
        return trace.fail(kDriverInvalidParameter, "): Inavlid bufsize=.", Hex{buffer.size()});
    return WriteProven(
        trace, buffer, buffer.size(),
        [&] {
            return Call<Callback::WriteVpd>({__func__, "): write vpd failed. status="}, record, ImageFrom(buffer),
                                            kNothing);
        },
        [&](OutBytes stored) {
            std::uint32_t length = 0;
            const DriverStatus status = cvfcapi_get_vpd(record, stored, length);
            return status == kDriverOk && length < stored.size() ? kDriverDataCompareFailed : status;
        });
}

DriverStatus cvfcapi_get_field_from_vpd(InBytes vpd, std::string_view tag, std::span<char> field) {
    const Trace trace(__func__);
    std::ranges::fill(field, '\0');

    const formats::VpdWalk walk = formats::WalkVpd(vpd.clamp(0, kVpdSize));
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
