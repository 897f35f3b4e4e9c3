// The fields of the two version records, grouped by component.
#pragma once

#include <mgapi/flash.h>

#include <cstdint>

#include "formats/image_layout.hpp"
#include "mgapi/common/src/flash/multiboot_versions.hpp"

namespace mgapi {

/// The record of the two-set families, and of an adapter's flash.
using FlashComponentVersion = MGAPI_FlashComponentVersion;

/// The two to four fields of a record that hold one component's version.
template <typename Record>
struct VersionFields {
    uint8_t Record::*major;
    uint8_t Record::*minor;
    uint8_t Record::*subminor = nullptr;
    uint8_t Record::*test = nullptr;

    void store(Record& record, const formats::Version& version) const {
        record.*major = version.major;
        record.*minor = version.minor;
        if (subminor) record.*subminor = version.subminor;
        if (test) record.*test = version.test;
    }

    /// Returns whether there was a version to store.
    bool storeIfAny(Record& record, const std::optional<formats::Version>& version) const {
        if (version) store(record, *version);
        return version.has_value();
    }

    formats::Version load(const Record& record) const {
        return {record.*major, record.*minor, subminor ? record.*subminor : uint8_t{0},
                test ? record.*test : uint8_t{0}};
    }
};

template <typename Record>
void StoreBuildDate(Record& record, const formats::ILT_Header_t& header) {
    record.ImageBuildMonth = header.imageBuildMonth;
    record.ImageBuildDay = header.imageBuildDay;
    record.ImageBuildYear = header.imageBuildYear;
}

/// The groups of `MultibootVersions`.
namespace multiboot {
using R = MultibootVersions;
using Fields = VersionFields<R>;

inline constexpr Fields kNewPxe{&R::NewPxeBootVersionMajor, &R::NewPxeBootVersionMinor};
inline constexpr Fields kNewNicFCode{&R::NewNicFCodeVersionMajor, &R::NewNicFCodeVersionMinor};
inline constexpr Fields kNewNicEfi{&R::NewNicEfiVersionMajor, &R::NewNicEfiVersionMinor};
inline constexpr Fields kNewIscsiBios{&R::NewiSCSIBiosVersionMajor, &R::NewiSCSIBiosVersionMinor};
inline constexpr Fields kNewIscsiFCode{&R::NewiSCSIFCodeVersionMajor, &R::NewiSCSIFCodeVersionMinor};
inline constexpr Fields kNewIscsiEfi{&R::NewiSCSIEfiVersionMajor, &R::NewiSCSIEfiVersionMinor};
inline constexpr Fields kNewBios{&R::NewBiosVersionMajor, &R::NewBiosVersionMinor};
inline constexpr Fields kNewFCode{&R::NewFCodeVersionMajor, &R::NewFCodeVersionMinor};
inline constexpr Fields kNewEfi{&R::NewEFIVersionMajor, &R::NewEFIVersionMinor};
inline constexpr Fields kNewFcoeBios{&R::NewFCoEBiosVersionMajor, &R::NewFCoEBiosVersionMinor};
inline constexpr Fields kNewFcoeFCode{&R::NewFCoEFCodeVersionMajor, &R::NewFCoEFCodeVersionMinor};
inline constexpr Fields kNewFcoeEfi{&R::NewFCoEEFIVersionMajor, &R::NewFCoEEFIVersionMinor};
inline constexpr Fields kNewImage{&R::NewMultibootVersionMajor, &R::NewMultibootVersionMinor,
                                  &R::NewMultibootVersionSubMinor};
inline constexpr Fields kNewRiscFirmware{&R::NewRiscFwVersionMajor, &R::NewRiscFwVersionMinor,
                                         &R::NewRiscFwVersionSubMinor};
inline constexpr Fields kNewMpiFirmware{&R::NewMpiFwVersionMajor, &R::NewMpiFwVersionMinor,
                                        &R::NewMpiFwVersionSubMinor};
inline constexpr Fields kNewEdcFirmware{&R::NewEdcFwVersionMajor, &R::NewEdcFwVersionMinor,
                                        &R::NewEdcFwVersionSubMinor};
inline constexpr Fields kNewMpiConfig{&R::NewMpiCfgVersionMajor, &R::NewMpiCfgVersionMinor,
                                      &R::NewMpiCfgVersionSubMinor};
inline constexpr Fields kNewBootLoader{&R::NewBootlaoderVersionMajor, &R::NewBootlaoderVersionMinor,
                                       &R::NewBootlaoderVersionSubMinor};
inline constexpr Fields kNewCrbInit{&R::NewCRBinitVersionMajor, &R::NewCRBinitVersionMinor,
                                    &R::NewCRBinitVersionSubMinor};
inline constexpr Fields kNewPegtune{&R::NewPegtuneVersionMajor, &R::NewPegtuneVersionMinor,
                                    &R::NewPegtuneVersionSubMinor};
inline constexpr Fields kNewNicFirmware{&R::NewK4KFirmwareVersionMajor, &R::NewK4KFirmwareVersionMinor,
                                        &R::NewK4KFirmwareVersionSubMinor};
inline constexpr Fields kExistingImage{&R::ExistingMultibootVersionMajor, &R::ExistingMultibootVersionMinor,
                                       &R::ExistingMultibootVersionSubMinor};
inline constexpr Fields kExistingCrbInit{&R::ExistingCRBinitVersionMajor, &R::ExistingCRBinitVersionMinor,
                                         &R::ExistingCRBinitVersionSubMinor};
inline constexpr Fields kNewFcoeFirmware{&R::NewFCoERiscFwVersionMajor, &R::NewFCoERiscFwVersionMinor,
                                         &R::NewFCoERiscFwVersionSubMinor};
inline constexpr Fields kExistingBios{&R::ExistingBiosVersionMajor, &R::ExistingBiosVersionMinor};
inline constexpr Fields kExistingFCode{&R::ExistingFCodeVersionMajor, &R::ExistingFCodeVersionMinor};
inline constexpr Fields kExistingEfi{&R::ExistingEFIVersionMajor, &R::ExistingEFIVersionMinor};
inline constexpr Fields kExistingRiscFirmware{&R::ExistingRiscFwVersionMajor, &R::ExistingRiscFwVersionMinor,
                                              &R::ExistingRiscFwVersionSubMinor};
inline constexpr Fields kExistingFamily{&R::ExistingFFVersionMajor, &R::ExistingFFVersionMinor,
                                        &R::ExistingFFVersionSubBuild};
/// The sub-minor number travels in the field named sub-build.
inline constexpr Fields kNewFamily{&R::NewFFVersionMajor, &R::NewFFVersionMinor, &R::NewFFVrsionSubBuild,
                                   &R::NewFFVrsionBuild};
}  // namespace multiboot

/// The groups of `FlashComponentVersion`.
namespace component {
using R = FlashComponentVersion;
using Fields = VersionFields<R>;

inline constexpr Fields kImage{&R::ImageMajorVersion, &R::ImageMinorVersion, &R::ImageSubMinorVersion};
inline constexpr Fields kFamily{&R::FFVMajorVersion, &R::FFVMinorVersion, &R::FFVSubMinorVersion, &R::FFVBuildVersion};
inline constexpr Fields kBios{&R::BiosMajorVersion, &R::BiosMinorVersion};
inline constexpr Fields kFCode{&R::FCodeMajorVersion, &R::FCodeMinorVersion};
inline constexpr Fields kEfi{&R::EFIMajorVersion, &R::EFIMinorVersion};
inline constexpr Fields kFcFirmware{&R::FCFwMajorVersion, &R::FCFwMinorVersion, &R::FCFwSubminorVersion};
inline constexpr Fields kMpiFirmware{&R::MPIFwMajorVersion, &R::MPIFwMinorVersion, &R::MPIFwSubminorVersion};
inline constexpr Fields kMpiSoftRom{&R::MPISoftROMMajorVersion, &R::MPISoftROMMinorVersion,
                                    &R::MPISoftROMSubminorVersion};
inline constexpr Fields kKeyTable{&R::SktMajorVersion, &R::SktMinorVersion, &R::SktSubminorVersion};
inline constexpr Fields kPepFirmware{&R::PEPFwMajorVersion, &R::PEPFwMinorVersion, &R::PEPFwSubminorVersion,
                                     &R::PEPFwTestVersion};
inline constexpr Fields kPepSoftRom{&R::PEPSoftROMMajorVersion, &R::PEPSoftROMMinorVersion,
                                    &R::PEPSoftROMSubminorVersion, &R::PEPSoftROMTestVersion};
inline constexpr Fields kPepBoardConfig{&R::PEPBoardCfgMajorVersion, &R::PEPBoardCfgMinorVersion,
                                        &R::PEPBoardCfgSubminorVersion, &R::PEPBoardCfgTestVersion};
inline constexpr Fields kPreload{&R::FwAreaMajorVersion, &R::FwAreaMinorVersion, &R::FwAreaSubminorVersion,
                                 &R::FwAreaTestVersion};
inline constexpr Fields kFcBoardConfig{&R::FCBoardCfgMajorVersion, &R::FCBoardCfgMinorVersion,
                                       &R::FCBoardCfgSubminorVersion, &R::FCBoardCfgTestVersion};
inline constexpr Fields kPcieSerdes{&R::PCIeSerdesMajorVersion, &R::PCIeSerdesMinorVersion,
                                    &R::PCIeSerdesSubminorVersion, &R::PCIeSerdesTestVersion};
}  // namespace component

}  // namespace mgapi
