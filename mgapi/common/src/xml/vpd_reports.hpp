// XML reports of vital product data.
#pragma once

#include "formats/vpd.hpp"

namespace mgapi {

struct SDMDevice;

/// Opens the VPD element and adds each known keyword; the caller closes it. The versions are shown only for a device
/// of the 8 Gb family or older.
void PrintVdpXML(const SDMDevice* device, support::ByteView vpd);
/// The line of one element, if it has one.
void PrintVPDXmlField(const formats::VpdElement& element, bool ignoreVxTags);

/// Returns 0, kAdapterNotFound, kVpdUnreadable or, in schema 1, kVpdCorrupted.
int XML_EmitHbaVPDInfo(const SDMDevice* device, bool withMainHeader, bool withHbaHeader);
int XML_2_EmitHbaVPDInfo(const SDMDevice* device, bool withMainHeader, bool withHbaHeader);

/// A whole document. Returns 0, the last port's failure, or kAdapterNotFound.
int XML_EmitAllHBAsVPDData();
int XML_2_EmitAllHBAsVPDData();

}  // namespace mgapi
