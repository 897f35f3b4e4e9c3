// Status codes of the routines inside the management library. Callers outside see the numbers as exit codes and in
// messages, so they never change; a few numbers carry two meanings and have a name for each.
#pragma once

namespace mgapi {

inline constexpr int kSuccess = 0;
inline constexpr int kFailure = -1;

// Results of the core routines. Some of them also pass a device-library status through.
inline constexpr int kCoreFailure = -1;         // also an invalid argument or an unsupported chip
inline constexpr int kCoreRebuildDevices = -2;  // the device database is out of date
inline constexpr int kCoreDataMiscompare = -7;
inline constexpr int kCoreAdapterNotOpened = -8;
inline constexpr int kCoreCtRequestFailed = -9;
inline constexpr int kCoreStatisticsUnreadable = -11;
inline constexpr int kCoreLinkErrors = -12;
inline constexpr int kCoreReadBufferFailed = -13;
inline constexpr int kCoreWriteBufferFailed = -14;
inline constexpr int kCoreTargetNotPresent = -16;
inline constexpr int kCoreOutOfMemory = -17;
inline constexpr int kCoreRegionReadFailed = -18;
inline constexpr int kCoreRegionWriteFailed = -19;
inline constexpr int kCoreImageStatusUnreadable = -20;
inline constexpr int kCoreReadBackMismatch = -21;
inline constexpr int kCoreNotSupported = -52;  // by this chip, or the feature is not enabled
inline constexpr int kCoreAdapterNotFound = -53;
inline constexpr int kCoreFirmwareWithoutLockdown = -55;
inline constexpr int kCoreDriverWithoutLockdown = -56;
inline constexpr int kCoreNoCongestionProfile = -58;
inline constexpr int kCoreNvramUnreadable = -59;

// The older front end's codes, which are also its exit codes. First those of every topic.
inline constexpr int kFeatureUnsupported = 7;
inline constexpr int kAdapterNotFound = 8;
inline constexpr int kUnknownAdapter = 9;
inline constexpr int kOutOfMemory = 115;
inline constexpr int kDriverUnsupported = 120;
inline constexpr int kAdapterUnsupported = 121;
inline constexpr int kRebootRequired = 201;  // done, and in effect after a reboot
inline constexpr int kVirtualPortRefused = 286;

// Files.
inline constexpr int kFileOpenFailed = 1;
inline constexpr int kFileReadFailed = 2;
inline constexpr int kFileWriteFailed = 3;
inline constexpr int kFileCloseFailed = 4;
inline constexpr int kWrongDataFile = 5;
inline constexpr int kWrongFileSize = 6;
inline constexpr int kFileCorrupted = 13;  // also: cannot seek, or the data does not fill the area
inline constexpr int kFileChecksumWrong = 14;
inline constexpr int kInvalidData = 15;
inline constexpr int kFileExtensionMismatch = 140;
inline constexpr int kFileSaveFailed = 170;
inline constexpr int kTemplateNotFound = 194;
inline constexpr int kAdapterPropertiesMissing = 270;

// Command line.
inline constexpr int kInvalidWwn = 130;  // also: the adapter instance or WWPN is missing
inline constexpr int kInvalidPortId = 131;
inline constexpr int kInvalidTargetWwn = 132;
inline constexpr int kInvalidLunId = 133;
inline constexpr int kMissingArgument = 134;
inline constexpr int kInvalidArgument = 135;
inline constexpr int kOptionDisabled = 136;
inline constexpr int kUnknownOption = 137;

// Flash images and updates.
inline constexpr int kImageDoesNotFit = 10;
inline constexpr int kSubsystemIdMismatch = 11;
inline constexpr int kImageChecksumWrong = 12;
inline constexpr int kNothingToUpdate = 16;
inline constexpr int kFlashUnsupported = 19;
inline constexpr int kFlashTypeUnsupported = 20;
inline constexpr int kFlashUnsupportedOnHost = 21;
inline constexpr int kRomSignatureInvalid = 22;
inline constexpr int kRomDataSignatureInvalid = 23;
inline constexpr int kFirmwareLockedDown = 24;
inline constexpr int kFirmwareChecksumWrong = 25;
inline constexpr int kWrongRegion = 26;
inline constexpr int kWrongFirmwareImage = 27;
inline constexpr int kFirmwareImageValid = 28;  // the success answer of the firmware image checks
inline constexpr int kFirmwareImageTooShort = 29;
inline constexpr int kFirmwareFileUnfit = 30;
inline constexpr int kBootCodeFileUnfit = 31;
inline constexpr int kDataFileUnfit = 32;
inline constexpr int kImageFileCorrupted = 33;
inline constexpr int kUpdateFailed = 34;
inline constexpr int kSignatureInvalid = 35;  // of a memo block or a configuration area
inline constexpr int kRegionUnreadable = 36;  // or missing
inline constexpr int kRegionInvalid = 37;
inline constexpr int kLayoutUnreadable = 38;
inline constexpr int kVpdVersionUpdateFailed = 39;
inline constexpr int kNotABiosImage = 63;
inline constexpr int kImageStatusUpdateFailed = 203;
inline constexpr int kAuxImageStatusUpdateFailed = 204;
inline constexpr int kCrbInitEraseFailed = 216;
inline constexpr int kNicBootCodeEraseFailed = 217;
inline constexpr int kIscsiBootCodeEraseFailed = 218;
inline constexpr int kFcoeBootCodeEraseFailed = 219;
inline constexpr int kRegionEraseFailed = 220;
inline constexpr int kLayoutLocatorChecksumWrong = 236;
inline constexpr int kFlashConfigUnreadable = 330;
inline constexpr int kNoUpdateNeeded = 331;
inline constexpr int kSomeUpdatesFailed = 333;
inline constexpr int kNoFlashConfigEntry = 334;
inline constexpr int kLayoutSignatureMismatch = 450;
inline constexpr int kNoCardType = 451;
inline constexpr int kComponentsNotVerified = 452;
inline constexpr int kComponentsNotCombined = 453;
inline constexpr int kVpdRegionMissing = 454;
inline constexpr int kNicBootCodeWriteFailed = 455;
inline constexpr int kMpiFirmwareWriteFailed = 456;
inline constexpr int kEdcFirmwareWriteFailed = 457;
inline constexpr int kBootCodeWriteFailed = 458;
inline constexpr int kFirmwareWriteFailed = 459;
inline constexpr int kMpiConfigWriteFailed = 460;
inline constexpr int kFcoeFirmwareWriteFailed = 461;
inline constexpr int kFcoeBootCodeWriteFailed = 462;
inline constexpr int kBootCodeHeadersInvalid = 465;
inline constexpr int kBootCodeExpansionWriteFailed = 466;
inline constexpr int kUpdateLockedDown = 467;
inline constexpr int kPegtuneWriteFailed = 500;
inline constexpr int kIscsiBootCodeWriteFailed = 501;
inline constexpr int kConvergedNicBootCodeWriteFailed = 502;
inline constexpr int kCrbInitWriteFailed = 503;
inline constexpr int kBootLoaderWriteFailed = 504;
inline constexpr int kChipRevisionMismatch = 505;
inline constexpr int kLayoutVersionUnknown = 506;
inline constexpr int kComponentMissing = 507;
inline constexpr int kSignatureWriteFailed = 510;
inline constexpr int kMpiWriteFailed = 511;
inline constexpr int kPepWriteFailed = 512;
inline constexpr int kPrimaryStatusWriteFailed = 514;
inline constexpr int kSecondaryStatusWriteFailed = 515;
inline constexpr int kCardListMismatch = 520;
inline constexpr int kImageNotCombined = 521;
inline constexpr int kImageComponentsInvalid = 522;
inline constexpr int kActivationNeedsReboot = 523;
inline constexpr int kActivationFailed = 524;
inline constexpr int kUpdateInProgress = 525;  // the flash-update token was refused
inline constexpr int kRegionVerifyFailed = 526;
inline constexpr int kPepSoftRomWriteFailed = 527;
inline constexpr int kMpiSoftRomWriteFailed = 528;
inline constexpr int kPcieSerdesWriteFailed = 529;
inline constexpr int kPepBoardConfigWriteFailed = 530;
inline constexpr int kFcBoardConfigWriteFailed = 531;
inline constexpr int kPreloadWriteFailed = 532;
inline constexpr int kFcSoftRomWriteFailed = 533;
inline constexpr int kSoftRomWriteFailed = 900;
inline constexpr int kMultiBootVersionMissing = 1201;
inline constexpr int kOnlineUpdateUnsupported = 1203;

// Firmware configuration areas. The first three say why nothing had to be written.
inline constexpr int kAdapterHasNewerVersion = 213;
inline constexpr int kUpToDate = 214;
inline constexpr int kUpdateSkipped = 215;
inline constexpr int kBbcrOffline = 248;
inline constexpr int kBbcrStateUnreadable = 284;

// NVRAM, boot settings and driver parameters.
inline constexpr int kInvalidSetting = 60;
inline constexpr int kChipUnsupported = 61;
inline constexpr int kNvramImageInvalid = 63;
inline constexpr int kChangeNotPermitted = 65;
inline constexpr int kDataRateConflict = 67;  // with the connection option
inline constexpr int kSerialNumberInvalid = 80;
inline constexpr int kNvramUnreadable = 81;
inline constexpr int kNvramWriteFailed = 82;
inline constexpr int kNvramNotPreserved = 83;
inline constexpr int kNvramTemplateMissing = 84;
inline constexpr int kWrongOemType = 86;
inline constexpr int kBootSettingsUnreadable = 90;
inline constexpr int kBootUnknownError = 91;
inline constexpr int kTooManyBootDevices = 95;
inline constexpr int kDriverSettingsConflict = 100;
inline constexpr int kDriverSettingsFailed = 101;
inline constexpr int kNoDriverSettings = 102;
inline constexpr int kDriverSettingUnsupported = 103;
inline constexpr int kAdapterAliasNotUpdated = 251;
inline constexpr int kPortAliasNotUpdated = 253;
inline constexpr int kNvmeBootUnsupported = 321;
inline constexpr int kSerdesUnreadable = 700;
inline constexpr int kSmartSanQueryFailed = 920;
inline constexpr int kSmartSanUnsupported = 923;
inline constexpr int kFcfSettingsUnreadable = 2011;
inline constexpr int kFcfSettingsNotApplied = 2012;

// Vital product data.
inline constexpr int kVpdUnreadable = 160;
inline constexpr int kVpdCorrupted = 161;
inline constexpr int kVpdChecksumWrong = 162;
inline constexpr int kVpdFieldUnavailable = 164;
inline constexpr int kVpdUnsupported = 165;
inline constexpr int kVpdBlank = 166;
inline constexpr int kVpdKeywordWriteFailed = 168;

// Diagnostics and beacons.
inline constexpr int kDiagInvalidParameters = 40;
inline constexpr int kDiagLoopDown = 41;
inline constexpr int kDiagFailed = 42;
inline constexpr int kDiagDataMiscompare = 43;
inline constexpr int kDiagTargetNotPresent = 44;
inline constexpr int kDiagAllTargetsExcluded = 45;
inline constexpr int kDiagTargetMissing = 46;
inline constexpr int kDiagDataSizeTooLarge = 47;
inline constexpr int kDiagInvalidOption = 48;
inline constexpr int kDPortFirmwareUnsupported = 18;
inline constexpr int kDPortAdapterUnsupported = 49;
inline constexpr int kDPortUnexpectedReject = 56;
inline constexpr int kDPortUnexpectedPhase = 57;
inline constexpr int kDPortRetriesExceeded = 58;
inline constexpr int kDPortTimeout = 59;
inline constexpr int kDPortDisabled = 70;
inline constexpr int kDPortStartFailed = 71;
inline constexpr int kPortInDiagnosticsMode = 72;
inline constexpr int kDPortNotStarted = 73;
inline constexpr int kDPortRunning = 74;
inline constexpr int kDPortSkipped = 75;
inline constexpr int kDPortLinkTooSlow = 75;
inline constexpr int kDPortRemotePort = 76;
inline constexpr int kDPortStopped = 77;
inline constexpr int kDPortDynamicModeUnsupported = 78;
inline constexpr int kDPortSwitchUnsupported = 79;
inline constexpr int kDPortNoSfp = 98;
inline constexpr int kRdpFailed = 104;
inline constexpr int kCableBeaconFailed = 105;
inline constexpr int kFcPingFailed = 192;
inline constexpr int kEchoLinkDown = 195;
inline constexpr int kEchoSendFailed = 196;
inline constexpr int kEchoSizeMismatch = 197;
inline constexpr int kTargetOffline = 206;
inline constexpr int kEchoNoDestination = 207;
inline constexpr int kCtInvalidTarget = 207;
inline constexpr int kCtLunNotAvailable = 208;
inline constexpr int kCtPingFailed = 209;
inline constexpr int kTraceRouteFailed = 210;
inline constexpr int kNoDeviceSelected = 240;
inline constexpr int kBeaconUpdateFailed = 242;
inline constexpr int kBeaconUnsupported = 243;
inline constexpr int kBeaconInvalidOption = 244;

// Statistics, temperature, congestion, lockdown and dumps.
inline constexpr int kCounterResetFailed = 51;
inline constexpr int kMonitorInvalidOption = 52;
inline constexpr int kStatisticsResetFailed = 54;
inline constexpr int kFirmwareCounterResetFailed = 55;
inline constexpr int kEventTraceUnreadable = 202;
inline constexpr int kLockdownStateUnknown = 221;
inline constexpr int kLockdownFirmwareUnsupported = 222;
inline constexpr int kLockdownDriverUnsupported = 223;
inline constexpr int kPrivateStatisticsUnreadable = 246;
inline constexpr int kCongestionUnavailable = 261;  // on the connected fabric
inline constexpr int kCongestionUnreadable = 262;
inline constexpr int kCongestionResetFailed = 263;
inline constexpr int kCongestionProfileUnreadable = 264;
inline constexpr int kCongestionProfileNotSet = 265;
inline constexpr int kMpiDumpNotForced = 367;
inline constexpr int kMpiDumpUnavailable = 368;
inline constexpr int kMpiDumpNotRetrieved = 369;
inline constexpr int kTemperatureBufferTooSmall = 600;
inline constexpr int kTemperatureUnreadable = 601;
inline constexpr int kTemperatureInvalidOption = 602;
inline constexpr int kTemperatureMailboxFailed = 603;
inline constexpr int kTemperatureUnsupported = 604;
inline constexpr int kTemperatureNotRead = 605;
inline constexpr int kDumpFailed = 1000;
inline constexpr int kDumpBufferTooSmall = 1001;
inline constexpr int kDumpOutOfMemory = 1002;
inline constexpr int kDumpUnavailable = 1004;
inline constexpr int kDumpUnsupported = 1005;

// Transceivers and the EDC chip.
inline constexpr int kSfpDataUnreadable = 42;
inline constexpr int kSfpNotPresent = 411;
inline constexpr int kSfpUnfitFor8Gb = 412;
inline constexpr int kSfpUnfitFor1Gb = 413;
inline constexpr int kSfpVendorInvalid = 414;
inline constexpr int kSfpSpeedInvalid = 415;
inline constexpr int kSfpAccessError = 416;
inline constexpr int kEdcRecordInvalid = 430;
inline constexpr int kEdcImageSizeWrong = 431;
inline constexpr int kEdcChecksumWrong = 432;
inline constexpr int kEdcUpdateFailed = 433;
inline constexpr int kEdcUnsupported = 434;
inline constexpr int kEdcErrorCount = 435;
inline constexpr int kEdcAddressZero = 438;
inline constexpr int kEdcVersionUnreadable = 439;
inline constexpr int kEdcStatusUnreadable = 440;
inline constexpr int kEdcLibraryTooOld = 441;
inline constexpr int kEdcPortsNotAllQueried = 442;
inline constexpr int kGlobalNvramSignatureMissing = 443;
inline constexpr int kEdcRunningInvalid = 444;
inline constexpr int kEdcSettingMismatch = 445;
inline constexpr int kEdcSettingInvalid = 446;

// Targets, LUNs, binding and link speed.
inline constexpr int kDuplicateTargetId = 110;
inline constexpr int kInvalidTargetId = 111;
inline constexpr int kPersistentDataUnreadable = 114;
inline constexpr int kInvalidTarget = 116;  // also: no binding data
inline constexpr int kEntryNotFound = 117;
inline constexpr int kLunNotFound = 118;
inline constexpr int kTargetNotFound = 119;  // or none at all
inline constexpr int kFailoverDriverPresent = 126;
inline constexpr int kConfigurationNotSaved = 200;
inline constexpr int kLinkSpeedUnreadable = 230;
inline constexpr int kLinkSpeedNotSet = 231;
inline constexpr int kLinkSpeedAdapterUnsupported = 232;
inline constexpr int kLinkSpeedInvalid = 233;
inline constexpr int kLinkSpeedTargetNotFound = 234;
inline constexpr int kLinkSpeedUnsupported = 235;
inline constexpr int kLinkSpeedNotSaved = 237;
inline constexpr int kUdevQueryFailed = 341;
inline constexpr int kUdevSetFailed = 342;
inline constexpr int kUdevDeleteFailed = 343;
inline constexpr int kUdevNameInvalid = 344;
inline constexpr int kUdevKernelUnsupported = 345;
inline constexpr int kUdevLunTypeUnsupported = 346;
inline constexpr int kUdevNameNotFound = 347;
inline constexpr int kUdevNameDuplicate = 348;

// Virtual ports, virtual fabrics and quality of service.
inline constexpr int kQosListInvalid = 10;  // or a port that is not in it
inline constexpr int kQosListFull = 11;
inline constexpr int kQosPortMissing = 13;
inline constexpr int kQosListNotAllocated = 14;
inline constexpr int kQosPortNotAdded = 16;
inline constexpr int kQosValueNegative = 17;
inline constexpr int kLunQosUnreadable = 106;
inline constexpr int kLunQosNotApplied = 107;
inline constexpr int kLunQosNotSaved = 108;
inline constexpr int kLunQosUnsupported = 109;
inline constexpr int kVportCreateFailed = 280;
inline constexpr int kVportDeleteFailed = 281;
inline constexpr int kVportInvalidArgument = 282;
inline constexpr int kVportNotFound = 283;
inline constexpr int kVportNotListed = 284;
inline constexpr int kVportByteTooLow = 287;
inline constexpr int kVportBindFailed = 288;
inline constexpr int kVportNotBound = 289;
inline constexpr int kVportAlreadyBound = 290;
inline constexpr int kVportLocked = 291;
inline constexpr int kVportOfOtherPort = 292;
inline constexpr int kVportDuplicateWwpn = 293;
inline constexpr int kQosVportEnableFailed = 370;
inline constexpr int kQosVportLockFailed = 371;
inline constexpr int kQosPortEnableFailed = 372;
inline constexpr int kQosPortLockFailed = 373;
inline constexpr int kQosTypeInvalid = 374;
inline constexpr int kQosPriorityInvalid = 375;
inline constexpr int kQosPercentageInvalid = 376;
inline constexpr int kQosSpeedOutOfRange = 377;
inline constexpr int kQosBandwidthExceeded = 378;
inline constexpr int kQosUnsupported = 379;
inline constexpr int kQosStateChangeFailed = 381;
inline constexpr int kVirtualFabricNotFound = 410;

// In-flight encryption configuration.
inline constexpr int kEdifInvalidInput = 225;
inline constexpr int kEdifFailed = 226;
inline constexpr int kEdifConfigUnreadable = 227;

// Converged adapters and iSCSI.
inline constexpr int kIscsiEraseFailed = 144;
inline constexpr int kWrongInputDataFile = 354;
inline constexpr int kIscsiUpdateFailed = 360;
inline constexpr int kXgmacStatisticsFailed = 480;
inline constexpr int kDcbxUnreadable = 490;
inline constexpr int kDcbxUpdateFailed = 491;
inline constexpr int kCobaltResetFailed = 1101;
inline constexpr int kCobaltVersionUnreadable = 1102;
inline constexpr int kCobaltUpdateFailed = 1103;
inline constexpr int kCobaltRequestFailed = 1104;
inline constexpr int kCobaltParametersUnreadable = 1105;
inline constexpr int kCobaltParametersNotWritten = 1106;
inline constexpr int kCobaltSegmentTooLarge = 1108;
inline constexpr int kCobaltNoDevice = 1109;
inline constexpr int kCobaltUnsupported = 1110;
inline constexpr int kCobaltAsicStatisticsFailed = 1112;
inline constexpr int kCobaltEthernetStatisticsFailed = 1113;
inline constexpr int kCobaltFcStatisticsFailed = 1114;
inline constexpr int kCobaltNslStatisticsFailed = 1115;
inline constexpr int kCobaltNoLogData = 1116;
inline constexpr int kCobaltLogIdNotFound = 1117;
inline constexpr int kCobaltMemoryReadFailed = 1118;
inline constexpr int kCobaltMemoryWriteFailed = 1119;
inline constexpr int kCobaltLogLayoutFailed = 1120;
inline constexpr int kCobaltLogDataFailed = 1121;
inline constexpr int kCobaltOffsetOutOfRange = 1122;
inline constexpr int kCobaltByteInvalid = 1123;
inline constexpr int kCobaltSizeTooLarge = 1125;
inline constexpr int kCobaltInputUnsupported = 1126;
inline constexpr int kCobaltPanicLogFailed = 1127;
inline constexpr int kCobaltNoPanicLog = 1128;
inline constexpr int kCobaltValueOutOfRange = 1129;
inline constexpr int kCobaltParameterUnsupported = 1130;
inline constexpr int kEportConfigUpdateFailed = 1700;
inline constexpr int kIscsiDefaultsWriteFailed = 1900;
inline constexpr int kIscsiParametersWriteFailed = 1901;
inline constexpr int kIscsiControlBlockWriteFailed = 1902;
inline constexpr int kIscsiDefaultsSignatureInvalid = 1903;
inline constexpr int kIscsiDefaultsChecksumWrong = 1904;

// IP address texts.
inline constexpr int kInvalidIpAddress = 583;

}  // namespace mgapi
