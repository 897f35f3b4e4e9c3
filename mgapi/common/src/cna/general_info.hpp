// The FCoE side of a converged port: its VN port MAC address, VLAN, addressing mode and firmware versions.
#pragma once

#include <array>
#include <cstdint>

#include <cvsdm/sd_api.h>

namespace mgapi {

struct SDMDevice;

/// What the driver tells of the port's FCoE side; zeros where it could not tell.
struct FCoEGeneralInfo {
    uint16_t vLanId = 0;
    uint16_t addressMode = 0;
    std::array<uint8_t, 6> vnPortMacAddr{};  ///< stored last byte first
    std::array<uint16_t, 3> mpiVersion{};
    std::array<uint16_t, 3> edcVersion{};
};

/// The driver's list of region versions with room for every entry.
struct RegionVersions {
    static constexpr SD_UINT32 kEntries = 10;

    SD_UINT32 Length = kEntries;
    SD_UINT32 Reserved = 0;
    REGIONVERSION RegionVersion[kEntries]{};
};
static_assert(sizeof(RegionVersions) == 248);

/// Reads the port record and the running versions of the MPI and EDC firmware. Returns the status of the version
/// read; with the driver's "buffer too small" the versions that fitted are taken all the same.
SD_UINT32 ReadFCoEGeneralInfo(const SDMDevice& device, FCoEGeneralInfo& info);

/// Prints the port's FCoE information. Returns 0, kAdapterNotFound (also for a port that is not converged) or the
/// status of the version read. In XML mode the flags add the document's head and HBA element, and close them.
int DisplayCNAGeneralInfo(SDMDevice* device, bool withMainHeader, bool withMainFooter);
/// The text form.
void PrintFCoEGenInfo(SDMDevice* device, const FCoEGeneralInfo& info);

}  // namespace mgapi
