// Asynchronous events of a port.
#include "cvsdm/common/port_data.hpp"
#include "cvsdm/driver/diagnostics.hpp"
#include "cvsdm/sd/frame.hpp"

namespace cvsdm {
namespace {

constexpr auto kEventCodes = std::to_array<CodePair>({
    {kAenLip, SD_EVENT_LIP},
    {kAenLinkUp, SD_EVENT_LINK_UP},
    {kAenLinkDown, SD_EVENT_LINK_DOWN},
    {kAenLipReset, SD_EVENT_LIP_RESET},
    {kAenDeviceUpdate, SD_EVENT_DEVICE_UPDATE},
    {kAenRscn, SD_EVENT_RSCN},
    {kAenEls, SD_EVENT_ELS},
    {kAenDriver, SD_EVENT_DRIVER},
});

}  // namespace

SD_API SD_UINT32 SDEnableAen(int Device) {
    return Serve(__func__, Device, {.badHandle = SD_ERR_INVALID_HANDLE},
                 [](const SdCall& call) { return call.translate(cvfcapi_async_event_reg(call.port, 1)); });
}

// The driver keeps its registration, which other processes may rely on.
SD_API SD_UINT32 SDDisableAen(int Device) {
    return Serve(__func__, Device, {.badHandle = SD_ERR_INVALID_HANDLE}, [](const SdCall& call) {
        call.port.features &= ~kFeatureEvents;
        return SD_OK;
    });
}

SD_API SD_UINT32 SDGetAen(int Device, PASYNCEVENT pAEvents, SD_UINT32 AEventBufSize, SD_PUINT32 pAEventCount) {
    const size_t room = AEventBufSize / sizeof(ASYNCEVENT);
    const SdRules rules{.badHandle = SD_ERR_INVALID_HANDLE, .after = {{pAEventCount && (pAEvents || room == 0)}}};
    return Serve(__func__, Device, rules, [&](const SdCall& call) {
        if ((call.port.features & kFeatureEvents) == 0)
            return call.fail(SD_ERR_INVALID_REQUEST, "): AENs not enabled.");
        const auto events = TakeNewestEvents(call.port, room);
        *pAEventCount = static_cast<SD_UINT32>(events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            if (const auto code = Translate(kEventCodes, events[i].AsyncEventCode)) pAEvents[i].EventCode = *code;
        }
        return SD_OK;
    });
}

}  // namespace cvsdm
