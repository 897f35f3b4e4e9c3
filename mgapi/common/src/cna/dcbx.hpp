// What a converged port has negotiated by DCBX, read from the driver and shown decoded or as raw bytes.
#pragma once

#include <array>
#include <cstdint>

#include "mgapi/common/src/cna/field_table.hpp"
#include "support/bytes.hpp"

namespace mgapi {

struct SDMDevice;

// Print types: the raw bytes, or any other value for the decoded TLVs.
inline constexpr int kDcbxRaw = 1;
inline constexpr int kDcbxDecoded = 0;

/// The bytes of the DCBX block that are shown.
inline constexpr size_t kDcbxShownBytes = 120;

/// Reads the port's DCBX block and prints it. Returns 0, kAdapterNotFound (also for a port that is not converged),
/// kVirtualPortRefused or kDcbxUnreadable. In XML mode the flags add the document's head and HBA element before the
/// data, and close them after it.
int GetCnaDcbxParametersInfo(SDMDevice* device, int printType, bool withMainHeader, bool withMainFooter);
/// Prints a block already read.
void PrintCnaDcbxParametersInfo(const SDMDevice* device, support::ByteView block, int printType, bool withMainHeader,
                                bool withMainFooter);

/// The rows that decode the block.
extern const std::array<CobaltFieldTable, 115> DCBXParametersTable;

/// Walks the table over the block, up to its end row or the first row past the block.
void PrintDcbxParams(support::ByteView block, const CobaltFieldTable* table);
/// One field of `DataSize` (1 or 2) bytes, with its bit sub-fields. A field that does not lie wholly inside `Buf`
/// keeps its label and shows "Unknown!" for its value.
void CNA_PrintByteData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, uint8_t DataSize);
/// The value of sub-field `FieldIndex` of a one-byte and of a two-byte field; 0 when there is none.
uint32_t CNA_GetByteFieldData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, uint8_t DataSize,
                              uint32_t FieldIndex);
uint32_t CNA_GetTwoByteFieldData(const CobaltFieldTable* IndxTbl, support::ByteView Buf, uint8_t DataSize,
                                 uint32_t FieldIndex);
/// The bytes in lines of eight, "%02X " each.
void PrintRawHexData(support::ByteView bytes);

}  // namespace mgapi
