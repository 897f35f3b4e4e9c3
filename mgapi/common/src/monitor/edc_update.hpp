// The Vitesse dispersion-compensation (EDC) chip behind a transceiver's two-wire bus: its firmware, version and status.
#pragma once

#include <cstdint>
#include <string>

#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

/// A register of the chip, and the option word that selects its bank.
struct EdcRegister {
    uint16_t address;
    uint16_t options;
};
inline constexpr EdcRegister kEdcVersionA{0x01, 0xC000};
inline constexpr EdcRegister kEdcVersionB{0x37, 0xC000};
inline constexpr EdcRegister kEdcStatus{0x00, 0x8000};

// These report their outcome, and return 0, kAdapterNotFound, kVirtualPortRefused, a file status or a kEdc status.

/// Nothing is sent before the whole file has proved valid. A failure at the chip undoes nothing.
int UpdateAdapterEDCChipset(const SDMDevice* device, uint16_t devAddr, const std::string& fileName, uint32_t fileSize);
int DisplayAdapterEDCChipsetVersion(const SDMDevice* device, uint16_t devAddr);
int DisplayAdapterEDCChipsetStatus(const SDMDevice* device, uint16_t devAddr);

// The same for every port that has the chip, with the user's inputs. They return 0, kAdapterNotFound without any
// adapter, or kUpdateFailed when every port that was tried failed.
int UpdateEDCChipsetAllHBAs();
int DisplayEDCChipsetVersiontAllHBAs();
int DisplayEDCChipsetStatusAllHBAs();

/// The converted image of the update in progress; empty outside one.
support::ByteView GetEdcFirmwareBuffer();
void FreeEdcFirmwareBuffer();

}  // namespace mgapi
