// Which NVRAM variable each single-valued field of HBAParameters mirrors, and which chips have it.
#pragma once

#include "mgapi/common/src/device/device_info.hpp"

namespace mgapi {

/// A longer link-down timeout reads as 0.
inline constexpr int32_t kLongestLinkDownTimeout = 255;

enum class ChipGate {
    All,
    From2Gb,     ///< every chip but the two 1 Gb ones
    NoClass,     ///< those that Get4GbAnd8GbHCPType puts in no class, which are the 1 and 2 Gb chips
    AnyClass,    ///< the others
    FcFrom16Gb,  ///< the 16, 32 and 64 Gb Fibre Channel chips
    FcFrom32Gb,
    FromAnvil,  ///< FcFrom32Gb and Steppe
};

bool PassesGate(const SDMDevice& device, ChipGate gate);

struct ParameterField {
    int32_t HBAParameters::*member;
    EnumNVRAMVar variable;
    ChipGate gate = ChipGate::All;  ///< for reading
};

/// A routine that reads or writes a field finds its variable here.
inline constexpr ParameterField kParameterFields[] = {
    {&HBAParameters::DataRate, NVRAMVarDataRate, ChipGate::From2Gb},
    {&HBAParameters::ConnectionOptions, NVRAMVarInitConfigMode},
    {&HBAParameters::EnableFibreChannelTapeSupport, NVRAMVarEnableFCTape},
    {&HBAParameters::EnableFibreChannelConfirm, NVRAMVarEnableFCConfirm, ChipGate::NoClass},
    {&HBAParameters::FrameSize, NVRAMVarFramePayloadSize},
    {&HBAParameters::HardLoopId, NVRAMVarAdapterHardLoopID},
    {&HBAParameters::LoopResetDelay, NVRAMVarResetDelay},
    {&HBAParameters::EnableHardLoopId, NVRAMVarRiscEnableHardLoopID},
    {&HBAParameters::OperationMode, NVRAMVarTimerOperationMode, ChipGate::From2Gb},
    {&HBAParameters::InterruptDelayTimer, NVRAMVarInterruptDelayTimer, ChipGate::From2Gb},
    {&HBAParameters::ExecutionThrottle, NVRAMVarExecutionThrottle},
    {&HBAParameters::EnableExtendedLogging, NVRAMVarEnableExtendedLogging},
    {&HBAParameters::LoginRetryCount, NVRAMVarRetryCount},
    {&HBAParameters::EnableLipReset, NVRAMVarEnableLIPReset},
    {&HBAParameters::PortDownRetryCount, NVRAMVarPortDownRetryCount},
    {&HBAParameters::EnableLipFullLogin, NVRAMVarEnableLIPFullLogin},
    {&HBAParameters::LinkDownTimeout, NVRAMVarLinkDownTimeout},
    {&HBAParameters::EnableTargetReset, NVRAMVarEnableTargetReset},
    {&HBAParameters::MaxLunsPerTarget, NVRAMVarMaximumLUNsPerTarget},
    // These two are crossed: each field holds the other's variable, in every reader of the record and so in what the
    // management API hands its callers. Nothing writes either.
    {&HBAParameters::EnableFastCommandPosting, NVRAMVarEnable64BitsAddressing},
    {&HBAParameters::Enable64BitsAddressing, NVRAMVarEnableFastPosting},
    {&HBAParameters::EnableSelectableBoot, NVRAMVarEnableSelectableBoot},
    {&HBAParameters::BootLunNumber, NVRAMVarBootLUNNumber},
    {&HBAParameters::RecvOutOfOrderDataBit, NVRAMVarRecvOutOfOrderDataBit, ChipGate::AnyClass},
    {&HBAParameters::DescendingLoopIDSearch, NVRAMVarDescendingSearchLoopID},
    {&HBAParameters::DisableBIOS, NVRAMVarDisableBIOS},
    {&HBAParameters::EnableFabricAssignWWN, NVRAMVarEnableFabricAssigWWPN, ChipGate::FcFrom16Gb},
    {&HBAParameters::EnableFabricAssignBootLun, NVRAMVarEnableFabricAssgBootLun, ChipGate::FcFrom16Gb},
    {&HBAParameters::EnableDport, NVRAMVarEnableDPort, ChipGate::FcFrom16Gb},
    {&HBAParameters::EnableLRBit, NVRAMVarExtBBCrd4LR},
    {&HBAParameters::EnableDistanceSupport, NVRAMVarEnableDistanceSupport, ChipGate::FcFrom32Gb},
    {&HBAParameters::MinSpeed, NVRAMVarMinSpeed},
    {&HBAParameters::PreferFCP, NVRAMVarPreferFCP, ChipGate::FromAnvil},
    {&HBAParameters::DisableSCM, NVRAMVarDisableScm, ChipGate::FromAnvil},
    {&HBAParameters::SubSystemVendorID0, NVRAMVarSubSystemVendorID0},
    {&HBAParameters::SubSystemDeviceID0, NVRAMVarSubSystemDeviceID0},
    {&HBAParameters::SubSystemVendorID1, NVRAMVarSubSystemVendorID1},
    {&HBAParameters::SubSystemDeviceID1, NVRAMVarSubSystemDeviceID1},
};

}  // namespace mgapi
