/*
 * The adapter record as a C client lays it out, from the types of its documented members: a client that was built
 * against them reads every field that follows the partitioning record at its place.
 */
#include <mgapi/mgapi.h>
#include <stddef.h>

#define FIELD_SIZE(type, member) sizeof(((type*)0)->member)
#define ENDS_AT(type, member) (offsetof(type, member) + FIELD_SIZE(type, member))
#define FOLLOWS(type, member, previous) (offsetof(type, member) >= ENDS_AT(type, previous))

/* Capability flag, management function name, then the version, PM, configuration, PCI, switch and ROM-setting
 * records. */
_Static_assert(offsetof(NPAR_Mgmt2, Capable) == 0 && FIELD_SIZE(NPAR_Mgmt2, Capable) == sizeof(MG_BOOLEAN),
               "capability flag first");
_Static_assert(offsetof(NPAR_Mgmt2, ManagementFunctionName) == sizeof(MG_BOOLEAN) &&
                   FIELD_SIZE(NPAR_Mgmt2, ManagementFunctionName) == 64 * sizeof(MG_INT8),
               "management function name");
_Static_assert(FOLLOWS(NPAR_Mgmt2, Version, ManagementFunctionName) && FOLLOWS(NPAR_Mgmt2, PM, Version) &&
                   FOLLOWS(NPAR_Mgmt2, Config, PM) && FOLLOWS(NPAR_Mgmt2, PCI, Config) &&
                   FOLLOWS(NPAR_Mgmt2, Switch, PCI) && FOLLOWS(NPAR_Mgmt2, RomSetting, Switch),
               "the six records in their order");

/* The PCI bus id text, 16 MAC addresses of 6 bytes and the statistics records. */
_Static_assert(FOLLOWS(NPAR_Mgmt2, PciBusId, RomSetting) && FIELD_SIZE(NPAR_Mgmt2, PciBusId) == 32 * sizeof(MG_INT8),
               "PCI bus id");
_Static_assert(offsetof(NPAR_Mgmt2, MACAddresses) == ENDS_AT(NPAR_Mgmt2, PciBusId) &&
                   FIELD_SIZE(NPAR_Mgmt2, MACAddresses) == 16 * 6 && FIELD_SIZE(NPAR_Mgmt2, MACAddresses[0]) == 6,
               "MAC addresses");
_Static_assert(FOLLOWS(NPAR_Mgmt2, Statistics, MACAddresses), "statistics records");

/* The function capability masks with their count, the exclusion and feature masks, and the valid-fields word last. */
_Static_assert(FOLLOWS(NPAR_Mgmt2, FunctionCapabilityMask, Statistics) &&
                   FIELD_SIZE(NPAR_Mgmt2, FunctionCapabilityMask) == sizeof(MG_UINT32*),
               "function capability masks");
_Static_assert(offsetof(NPAR_Mgmt2, FunctionCapabilityMaskCount) == ENDS_AT(NPAR_Mgmt2, FunctionCapabilityMask) &&
                   FIELD_SIZE(NPAR_Mgmt2, FunctionCapabilityMaskCount) == sizeof(MG_UINT32),
               "their count");
_Static_assert(offsetof(NPAR_Mgmt2, ExclusionMask) == ENDS_AT(NPAR_Mgmt2, FunctionCapabilityMaskCount) &&
                   offsetof(NPAR_Mgmt2, FeatureMask) == ENDS_AT(NPAR_Mgmt2, ExclusionMask) &&
                   offsetof(NPAR_Mgmt2, ValidFields) == ENDS_AT(NPAR_Mgmt2, FeatureMask),
               "exclusion and feature masks, valid fields");
_Static_assert(FIELD_SIZE(NPAR_Mgmt2, ExclusionMask) == sizeof(MG_UINT32) &&
                   FIELD_SIZE(NPAR_Mgmt2, FeatureMask) == sizeof(MG_UINT32) &&
                   FIELD_SIZE(NPAR_Mgmt2, ValidFields) == sizeof(MG_UINT32),
               "32-bit words");
_Static_assert(sizeof(NPAR_Mgmt2) - ENDS_AT(NPAR_Mgmt2, ValidFields) < _Alignof(NPAR_Mgmt2), "nothing after them");

/* The adapter: 32-byte serial number, 32-bit type, 80-byte manufacturer, four 16-bit PCI numbers, seven 32-byte
 * version and model texts, the 32-bit chip revision and the 32-byte PXE version, then the partitioning record and
 * the two pointers. */
_Static_assert(offsetof(MGAPI_ADAPTER, AdapterType) == 32 && offsetof(MGAPI_ADAPTER, Manufacturer) == 36 &&
                   offsetof(MGAPI_ADAPTER, VendorID) == 116 && offsetof(MGAPI_ADAPTER, PciBusNumber) == 122 &&
                   offsetof(MGAPI_ADAPTER, FirmwareVersion) == 124 &&
                   offsetof(MGAPI_ADAPTER, FlashMultiBootVersion) == 316 &&
                   offsetof(MGAPI_ADAPTER, ChipRevision) == 348 && offsetof(MGAPI_ADAPTER, PXEVersion) == 352,
               "the adapter's identity and versions");
_Static_assert(offsetof(MGAPI_ADAPTER, npar_mgmt) == 384 &&
                   offsetof(MGAPI_ADAPTER, pPhyPortList) == 384 + sizeof(NPAR_Mgmt2) &&
                   offsetof(MGAPI_ADAPTER, pNext) == 384 + sizeof(NPAR_Mgmt2) + sizeof(void*) &&
                   sizeof(MGAPI_ADAPTER) == 384 + sizeof(NPAR_Mgmt2) + 2 * sizeof(void*),
               "the partitioning record and the links");
