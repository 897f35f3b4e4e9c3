#include "mgapi/cvfu/component_headers.hpp"

#include "mgapi/cvfu/utilities.hpp"

namespace mgapi {

using formats::ComponentOf;
using support::ByteView;

void cvfuPrintFirmwareHeader(const Fw_Header_t& header) { PrintFirmwareHeader(header, cvfuDebug); }

void cvfuPrintEdcFirmwareHeader(const EDC_Header_t& header) { PrintEdcFirmwareHeader(header, cvfuDebug); }

void cvfuPrintMpiFirmwareHeader(const Mpi_Header_t& header) { PrintMpiFirmwareHeader(header, cvfuDebug); }

void cvfuPrintMpiCfgParamsHeaderInfo(const MpiCfg_Header_t& header) { PrintMpiCfgParamsHeaderInfo(header, cvfuDebug); }

bool cvfuValidateMpiCfgParamsSignature(const MpiCfg_Header_t& header, const ILT_Region_t& row) {
    return ValidateMpiCfgParamsSignature(header, row, cvfuDebug);
}

bool cvfuValidateBootloader(ByteView component, MultibootVersions& versions) {
    return ValidateBootloaderGeneric(component, versions, component.size(), cvfuDebug);
}

bool cvfuValidateCRBinit(ByteView component, MultibootVersions& versions) {
    return ValidateCRBinitGeneric(component, versions, component.size(), cvfuDebug);
}

bool cvfuValidatePegtune(ByteView component, MultibootVersions& versions) {
    return ValidatePegtuneGeneric(component, versions, component.size(), cvfuDebug);
}

bool cvfuValidateK4KFirmware(ByteView component, MultibootVersions& versions) {
    return ValidateNicFirmware(component, versions, cvfuDebug);
}

bool cvfuValidateK4KFirmwareBuffer(ByteView firmware) {
    MultibootVersions unused{};
    return cvfuValidateK4KFirmware(firmware, unused);
}

bool cvfuValidateRiscFirmwareImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions,
                                   uint32_t kind) {
    return ValidateRiscFirmwareImageGeneric(image, row, versions, kind, cvfuDebug);
}

bool cvfuValidateEdcFirmwareImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions) {
    return ValidateEdcFirmwareImage(image, row, versions, cvfuDebug);
}

bool cvfuValidateMpiFirmwareImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions) {
    return ValidateMpiFirmwareImage(image, row, versions, cvfuDebug);
}

bool cvfuValidateMpiConfigParamImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions) {
    return ValidateMpiConfigParamImage(image, row, versions, cvfuDebug);
}

bool cvfuValidateBootloaderImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions) {
    return cvfuValidateBootloader(ComponentOf(image, row), versions);
}

bool cvfuValidateCRBinitImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions) {
    return cvfuValidateCRBinit(ComponentOf(image, row), versions);
}

bool cvfuValidatePegtuneImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions) {
    return cvfuValidatePegtune(ComponentOf(image, row), versions);
}

bool cvfuValidateK4KFirmwareImage(ByteView image, const ILT_Region_t& row, MultibootVersions& versions) {
    return cvfuValidateK4KFirmware(ComponentOf(image, row), versions);
}

bool cvfuValidateFLTLocator(ByteView bytes) {
    const auto locator = bytes.read<FLT_Locator>();
    return locator && locator->hasExactSignature() && locator->sumsToZero();
}

bool cvfuValidateK4KFLTLocator(ByteView bytes) { return ValidateK4KFLTLocator(bytes, cvfuDebug); }

}  // namespace mgapi
