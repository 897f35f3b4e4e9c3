#include "mgapi/common/src/nvram/fcf_vlan.hpp"

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/device/adapter_reports.hpp"
#include "mgapi/common/src/nvram/hba_parameters.hpp"
#include "mgapi/common/src/nvram/messages.hpp"
#include "mgapi/common/src/nvram/options.hpp"
#include "mgapi/common/src/selections/selections.hpp"
#include "mgapi/common/src/selections/user_parameters.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/xml/settings_reports.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/scope_exit.hpp"

namespace mgapi {
namespace {

constexpr size_t kRuleLength = 80;

bool HasFcfSettings(const SDMDevice* device) { return isTundraCNA(device) || isSteppeHBA(device) || isK4KHBA(device); }

uint16_t VlanIdOf(const NvramImage& image) {
    return support::ByteView(image).read<support::le16>(kFcfVlanIdOffset).value_or(0);
}

void PutVlanId(NvramImage& image, uint16_t vlanId) {
    TcliDebug("Primary FCF VLAN ID: 0x%04x, now 0x%04x", VlanIdOf(image), vlanId);
    support::MutableByteView(image).write(kFcfVlanIdOffset, support::le16(vlanId));
}

void PutSelection(NvramImage& image, uint32_t enable) {
    if (enable == 0) image[kFcfFlagsOffset] &= static_cast<uint8_t>(~kFcfSelectionEnabled);
    if (enable == 1) image[kFcfFlagsOffset] |= kFcfSelectionEnabled;
}

int ChangeSetting(SDMDevice* device, const std::function<void(NvramImage&)>& edit) {
    NvramImage image{};
    return HasFcfSettings(device) ? ChangePortNvram(*device, image, edit) : kAdapterNotFound;
}

}  // namespace

bool isVLANIDSelectableEnabled(const SDMDevice* device) {
    int32_t vlanId = 0;
    uint8_t enabled = 0;
    return isTundraCNA(device) && getFCFPrimVLANConfig(device, vlanId, enabled) == kSuccess && enabled != 0;
}

int getFCFPrimVLANConfig(const SDMDevice* device, int32_t& vlanId, uint8_t& selectionEnabled) {
    if (device == nullptr) return kAdapterNotFound;
    if (!HasFcfSettings(device)) return kChipUnsupported;
    NvramImage image{};
    if (ReadPortNvram(*device, image) != kSuccess) return kAdapterNotFound;
    vlanId = VlanIdOf(image);
    selectionEnabled = image[kFcfFlagsOffset] & kFcfSelectionEnabled;
    return kSuccess;
}

int setVLANIDSelectableEnable(SDMDevice* device, uint8_t enable) {
    return ChangeSetting(device, [&](NvramImage& image) { PutSelection(image, enable); });
}

int setFCoEVLANID(SDMDevice* device, uint16_t vlanId) {
    return ChangeSetting(device, [&](NvramImage& image) { PutVlanId(image, vlanId); });
}

int PopulateUserPrimFCFVLANIdConfig(support::ByteView nvram, FCFVLANOption& option) {
    const auto storedId = nvram.read<support::le16>(kFcfVlanIdOffset);
    if (!storedId) return kFailure;
    const auto givenOr = [](const char* name, int32_t stored) {
        const int32_t given = RetrieveValueFromUserFcFParamConfig(name);
        return given != kNotGiven ? given : stored;
    };
    option.VLANIDMatch = givenOr("SE", nvram[kFcfFlagsOffset] & kFcfSelectionEnabled);
    TcliDebug("PopulateUserPrimFCFVLANIdConfig: Selection Enable = %d", option.VLANIDMatch);
    option.PrimaryFCFVLANID = givenOr("VI", *storedId);
    TcliDebug("PopulateUserPrimFCFVLANIdConfig: VLAN Id = %d", option.PrimaryFCFVLANID);
    return kSuccess;
}

int SetFCFPrimaryVLanIdSettings(SDMDevice* device) {
    if (device == nullptr) return kAdapterNotFound;
    const std::string model = DisplayModel(*device);
    if (!HasFcfSettings(device)) {
        return ReportFailure(kFeatureUnsupported, "Unsupport HBA instance %d (%s)", device->DeviceNumber,
                             model.c_str());
    }
    const support::ScopeExit resetOptions([] { InitUserFcFParamConfig(); });
    NvramImage image{};
    if (const int status = ReadPortNvram(*device, image)) return status;
    FCFVLANOption option{};
    if (PopulateUserPrimFCFVLANIdConfig(image, option) != kSuccess) {
        return ReportFailure(kFcfSettingsNotApplied, "No configuration change!");
    }
    PutVlanId(image, option.PrimaryFCFVLANID);
    PutSelection(image, option.VLANIDMatch);
    if (updateNVRam(device, UsedPart(*device, image), BootSettings::FromImage) != kSuccess) {
        return ReportFailure(kFcfSettingsNotApplied, "Unable to apply new settings to selected HBA Instance %d (%s)!",
                             device->DeviceNumber, model.c_str());
    }
    return ReportNvramOutcome(ParametersSaved(*device));
}

int DisplayFCFPrimaryVLanIdSettings(const SDMDevice* device, bool withMainHeader, bool withMainFooter) {
    const XmlStatus xml{.head = withMainHeader, .foot = withMainFooter};
    if (device == nullptr) return ReportAdapterNotFound(xml);
    if (device->isVirtual()) return ReportUnavailableOnVirtualPort(*device, xml);
    const std::string model = DisplayModel(*device);
    if (!isFCoECNA(device)) {
        Report(xml, "Selected adapter is not a Converged Network adapter (Instance %d - %s)!", device->DeviceNumber,
               model.c_str());
        return kSuccess;
    }
    int32_t vlanId = 0;
    uint8_t enabled = 0;
    if (getFCFPrimVLANConfig(device, vlanId, enabled) != kSuccess) {
        Report(xml, "Failed to retrieve FCF VLAN ID settings of HBA instance %d (%s)!", device->DeviceNumber,
               model.c_str());
        return kFcfSettingsUnreadable;
    }
    if (bXmlOutPut != 0) {
        XML_DisplayFCFPrimaryVLanIdSettings(device, vlanId, enabled, withMainHeader, withMainFooter);
        return kSuccess;
    }
    PrintHBAHeader(device);
    tcfxPrint("Primary FCF VLAN ID                 : %d", vlanId);
    tcfxPrint("Primary FCF VLAN ID Selection Enable: %d", enabled);
    PrintRule(kRuleLength);
    return kSuccess;
}

}  // namespace mgapi
