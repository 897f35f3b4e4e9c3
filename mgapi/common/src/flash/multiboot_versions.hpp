// The component versions of a multi-boot image of the older families.
#pragma once

#include <cstdint>

namespace mgapi {

/// Existing is what the adapter's flash carries, New what an image does.
struct MultibootVersions {
    uint8_t ExistingPxeBootVersionMajor, ExistingPxeBootVersionMinor, NewPxeBootVersionMajor, NewPxeBootVersionMinor;
    uint8_t ExistingNicFCodeVersionMajor, ExistingNicFCodeVersionMinor, NewNicFCodeVersionMajor,
        NewNicFCodeVersionMinor;
    uint8_t ExistingNicEfiVersionMajor, ExistingNicEfiVersionMinor, NewNicEfiVersionMajor, NewNicEfiVersionMinor;
    uint8_t ExistingiSCSIEfiVersionMajor, ExistingiSCSIfiVersionMinor, NewiSCSIEfiVersionMajor, NewiSCSIEfiVersionMinor;
    uint8_t ExistingiSCSIFCodeVersionMajor, ExistingiSCSIFcodeVersionMinor, NewiSCSIFCodeVersionMajor,
        NewiSCSIFCodeVersionMinor;
    uint8_t ExistingiSCSIBiosVersionVersionMajor, ExistingiSCSIBiosVersionMinor, NewiSCSIBiosVersionMajor,
        NewiSCSIBiosVersionMinor;
    uint8_t ExistingBiosVersionMajor, ExistingBiosVersionMinor, NewBiosVersionMajor, NewBiosVersionMinor;
    uint8_t ExistingFCodeVersionMajor, ExistingFCodeVersionMinor, NewFCodeVersionMajor, NewFCodeVersionMinor;
    uint8_t ExistingEFIVersionMajor, ExistingEFIVersionMinor, NewEFIVersionMajor, NewEFIVersionMinor;
    uint8_t ExistingFCoEBiosVersionMajor, ExistingFCoEBiosVersionMinor, NewFCoEBiosVersionMajor,
        NewFCoEBiosVersionMinor, ExistingFCoEFCodeVersionMajor, ExistingFCoEFCodeVersionMinor, NewFCoEFCodeVersionMajor,
        NewFCoEFCodeVersionMinor, ExistingFCoEEFIVersionMajor, ExistingFCoEEFIVersionMinor, NewFCoEEFIVersionMajor,
        NewFCoEEFIVersionMinor;
    uint8_t ExistingRiscFwVersionMajor, ExistingRiscFwVersionMinor, ExistingRiscFwVersionSubMinor,
        NewRiscFwVersionMajor, NewRiscFwVersionMinor, NewRiscFwVersionSubMinor, ExistingFCoERiscFwVersionMajor,
        ExistingFCoERiscFwVersionMinor, ExistingFCoERiscFwVersionSubMinor, NewFCoERiscFwVersionMajor,
        NewFCoERiscFwVersionMinor, NewFCoERiscFwVersionSubMinor;
    uint8_t ExistingMpiFwVersionMinor, ExistingMpiFwVersionMajor, ExistingMpiFwVersionSubMinor, NewMpiFwVersionMajor,
        NewMpiFwVersionMinor, NewMpiFwVersionSubMinor;
    uint8_t ExistingEdcFwVersionMajor, ExistingEdcFwVersionMinor, ExistingEdcFwVersionSubMinor, NewEdcFwVersionMajor,
        NewEdcFwVersionMinor, NewEdcFwVersionSubMinor;
    uint8_t ExistingMultibootVersionMajor, ExistingMultibootVersionMinor, ExistingMultibootVersionSubMinor,
        NewMultibootVersionMajor, NewMultibootVersionMinor, NewMultibootVersionSubMinor;
    uint8_t ExistingMpiCfgVersionMinor, ExistingMpiCfgVersionMajor, ExistingMpiCfgVersionSubMinor,
        NewMpiCfgVersionMajor, NewMpiCfgVersionMinor, NewMpiCfgVersionSubMinor;
    uint8_t ExistingBootlaoderVersionMajor, ExistingBootlaoderVersionMinor, ExistingBootlaoderVersionSubMinor,
        NewBootlaoderVersionMajor, NewBootlaoderVersionMinor, NewBootlaoderVersionSubMinor, ExistingCRBinitVersionMajor,
        ExistingCRBinitVersionMinor, ExistingCRBinitVersionSubMinor, NewCRBinitVersionMajor, NewCRBinitVersionMinor,
        NewCRBinitVersionSubMinor, ExistingPegtuneVersionMajor, ExistingPegtuneVersionMinor,
        ExistingPegtuneVersionSubMinor, NewPegtuneVersionMajor, NewPegtuneVersionMinor, NewPegtuneVersionSubMinor,
        ExistingK4KFirmwareVersionMajor, ExistingK4KFirmwareVersionMinor, ExistingK4KFirmwareVersionSubMinor,
        NewK4KFirmwareVersionMajor, NewK4KFirmwareVersionMinor, NewK4KFirmwareVersionSubMinor;
    uint8_t ImageBuildMonth, ImageBuildDay;
    uint16_t ImageBuildYear;
    uint8_t ExistingFFVersionMajor, ExistingFFVersionMinor, ExistingFFVersionBuild, ExistingFFVersionSubBuild,
        NewFFVersionMajor, NewFFVersionMinor, NewFFVrsionBuild, NewFFVrsionSubBuild;
    uint8_t reserve[2];
};

}  // namespace mgapi
