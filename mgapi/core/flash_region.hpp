// Region codes of an adapter's flash layout table, which image files use for their components too.
#pragma once

#include <cstdint>

namespace mgapi {

// The whole flash and its tables.
inline constexpr uint32_t kRegionAll = 0xFF;
inline constexpr uint32_t kRegionLayoutTable = 0x1C;
inline constexpr uint32_t kRegionGlobalNvram = 0x18;

// Boot code and firmware. On adapters with two image sets, the plain name is the first set's copy.
inline constexpr uint32_t kRegionFirmware = 0x01;
inline constexpr uint32_t kRegionFirmwareSecondary = 0x02;
inline constexpr uint32_t kRegionSoftRom = 0x03;
inline constexpr uint32_t kRegionBootCodeAndFirmware = 0x05;
inline constexpr uint32_t kRegionBootCode = 0x07;
inline constexpr uint32_t kRegionBootCodeSecondary = 0x09;
inline constexpr uint32_t kRegionBootCodeExpansion = 0x11;
inline constexpr uint32_t kRegionBootCodeExpansionSecondary = 0x0A;
inline constexpr uint32_t kRegionFirmwareExpansion = 0x12;
inline constexpr uint32_t kRegionPreload = 0x13;
inline constexpr uint32_t kRegionPreloadSecondary = 0x107;
inline constexpr uint32_t kRegionSignature = 0x9E;
inline constexpr uint32_t kRegionSignatureSecondary = 0x9F;
inline constexpr uint32_t kRegionPepFirmware = 0xD1;
inline constexpr uint32_t kRegionPepFirmwareSecondary = 0xF1;
inline constexpr uint32_t kRegionPepSoftRom = 0xD2;
inline constexpr uint32_t kRegionPepSoftRomSecondary = 0x105;
inline constexpr uint32_t kRegionTrunkingPepFirmware = 0x66;
inline constexpr uint32_t kRegionTrunkingPepFirmwareSecondary = 0x67;
inline constexpr uint32_t kRegionTrunkingPepFirmwareAlternate = 0x68;
inline constexpr uint32_t kRegionMpiFirmware = 0xD3;
inline constexpr uint32_t kRegionMpiFirmwareSecondary = 0xF0;
inline constexpr uint32_t kRegionExtendedMpiFirmware = 0xE1;
inline constexpr uint32_t kRegionExtendedMpiFirmwareSecondary = 0xE5;
inline constexpr uint32_t kRegionMpiSoftRom = 0x101;
inline constexpr uint32_t kRegionMpiSoftRomSecondary = 0x108;
inline constexpr uint32_t kRegionPcieSerdes = 0x102;
inline constexpr uint32_t kRegionPcieSerdesSecondary = 0x109;
inline constexpr uint32_t kRegionFcSoftRom = 0x103;
inline constexpr uint32_t kRegionFcSoftRomSecondary = 0x10A;

// Board configuration and bookkeeping.
inline constexpr uint32_t kRegionFcBoardConfig = 0xBA;
inline constexpr uint32_t kRegionFcBoardConfigSecondary = 0x10B;
inline constexpr uint32_t kRegionPepBoardConfig = 0xCF;
inline constexpr uint32_t kRegionPepBoardConfigSecondary = 0x106;
inline constexpr uint32_t kRegionMemoBlock = 0xDF;
inline constexpr uint32_t kRegionMemoBlockSecondary = 0x124;
inline constexpr uint32_t kRegionTundraMemoBlock = 0x89;
inline constexpr uint32_t kRegionFeatureConfig = 0x82;
inline constexpr uint32_t kRegionImageStatus = 0x95;
inline constexpr uint32_t kRegionImageStatusSecondary = 0x96;
inline constexpr uint32_t kRegionAuxImageStatus = 0x125;
inline constexpr uint32_t kRegionAuxImageStatusSecondary = 0x126;

// VPD and NVRAM of the four PCI functions.
inline constexpr uint32_t kRegionVpd0 = 0x14;
inline constexpr uint32_t kRegionNvram0 = 0x15;
inline constexpr uint32_t kRegionVpd1 = 0x16;
inline constexpr uint32_t kRegionNvram1 = 0x17;
inline constexpr uint32_t kRegionVpd2 = 0xD4;
inline constexpr uint32_t kRegionNvram2 = 0xD5;
inline constexpr uint32_t kRegionVpd3 = 0xD6;
inline constexpr uint32_t kRegionNvram3 = 0xD7;

// Their second copies on Vesper adapters.
inline constexpr uint32_t kRegionVpd0Secondary = 0x10C;
inline constexpr uint32_t kRegionNvram0Secondary = 0x10D;
inline constexpr uint32_t kRegionVpd1Secondary = 0x10E;
inline constexpr uint32_t kRegionNvram1Secondary = 0x10F;
inline constexpr uint32_t kRegionVpd2Secondary = 0x110;
inline constexpr uint32_t kRegionNvram2Secondary = 0x111;
inline constexpr uint32_t kRegionVpd3Secondary = 0x112;
inline constexpr uint32_t kRegionNvram3Secondary = 0x113;

// Their second copies on Anvil adapters.
inline constexpr uint32_t kRegionAnvilVpd0Secondary = 0x50;
inline constexpr uint32_t kRegionAnvilNvram0Secondary = 0x51;
inline constexpr uint32_t kRegionAnvilVpd1Secondary = 0x52;
inline constexpr uint32_t kRegionAnvilNvram1Secondary = 0x53;
inline constexpr uint32_t kRegionAnvilVpd2Secondary = 0xD8;
inline constexpr uint32_t kRegionAnvilNvram2Secondary = 0xD9;
inline constexpr uint32_t kRegionAnvilVpd3Secondary = 0xDA;
inline constexpr uint32_t kRegionAnvilNvram3Secondary = 0xDB;

// Virtual-port configuration and priority tables, by port.
inline constexpr uint32_t kRegionNpivConfig0 = 0x29;
inline constexpr uint32_t kRegionNpivConfig1 = 0x2A;
inline constexpr uint32_t kRegionNpivConfig2 = 0x5E;
inline constexpr uint32_t kRegionNpivConfig3 = 0x5F;
inline constexpr uint32_t kRegionNpivConfig0Secondary = 0x11E;
inline constexpr uint32_t kRegionNpivConfig1Secondary = 0x11F;
inline constexpr uint32_t kRegionNpivConfig2Secondary = 0x120;
inline constexpr uint32_t kRegionNpivConfig3Secondary = 0x121;
inline constexpr uint32_t kRegionPriority0 = 0x87;
inline constexpr uint32_t kRegionPriority1 = 0x88;

// Converged adapters.
inline constexpr uint32_t kRegionNicVpd0 = 0x2C;
inline constexpr uint32_t kRegionNicVpd1 = 0x2D;
inline constexpr uint32_t kRegionNicBootCode = 0x2E;
inline constexpr uint32_t kRegionNicMpiFirmware = 0x40;
inline constexpr uint32_t kRegionNicMpiConfig = 0x41;
inline constexpr uint32_t kRegionEdcFirmware = 0x45;
inline constexpr uint32_t kRegionIscsiBootCode = 0x4F;
inline constexpr uint32_t kRegionIscsiParameters = 0x65;
inline constexpr uint32_t kRegionIscsiControlBlock = 0x69;
inline constexpr uint32_t kRegionIscsiDriverUse = 0x6E;
inline constexpr uint32_t kRegionIscsiFactoryDefaults = 0x6F;
inline constexpr uint32_t kRegionCrbInit = 0x70;
inline constexpr uint32_t kRegionK4KBoardConfig = 0x71;
inline constexpr uint32_t kRegionBootLoader = 0x72;
inline constexpr uint32_t kRegionPegtune = 0x73;
inline constexpr uint32_t kRegionK4KFirmwareRev54 = 0x74;
inline constexpr uint32_t kRegionDcbx0 = 0x76;
inline constexpr uint32_t kRegionDcbx1 = 0x85;
inline constexpr uint32_t kRegionConvergedVpd = 0x81;
inline constexpr uint32_t kRegionNicFirmware = 0x97;
inline constexpr uint32_t kRegionFcoeBootCode = 0xA2;
inline constexpr uint32_t kRegionMiniDumpTemplate = 0xA3;
inline constexpr uint32_t kRegionFcoeFirmware = 0xA4;
inline constexpr uint32_t kRegionFcoeNvram0 = 0xAA;
inline constexpr uint32_t kRegionFcoeNvram1 = 0xAC;
inline constexpr uint32_t kRegionResetSequence = 0xB1;

// The boot code of each PCI function of a K4K adapter.
inline constexpr uint32_t kRegionK4KNicFunction0 = 0x78;
inline constexpr uint32_t kRegionK4KNicFunction1 = 0x79;
inline constexpr uint32_t kRegionK4KPartitionFunction2 = 0x7A;
inline constexpr uint32_t kRegionK4KPartitionFunction3 = 0x7B;
inline constexpr uint32_t kRegionK4KIscsiFunction4 = 0x7C;
inline constexpr uint32_t kRegionK4KIscsiFunction5 = 0x7D;
inline constexpr uint32_t kRegionK4KFcoeFunction6 = 0x7E;
inline constexpr uint32_t kRegionK4KFcoeFunction7 = 0x7F;

}  // namespace mgapi
