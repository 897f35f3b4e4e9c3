/* Modes, flags and codes that callers of the SD API pass or get back. */
#ifndef CVSDM_SD_CONSTANTS_H
#define CVSDM_SD_CONSTANTS_H

/* What SDGetVersion returns: major, minor and build in the three high bytes. */
#define SD_API_VERSION 0x01033400u

/* DESTINATIONADDRESS.AddressType */
#define SD_ADDRESS_NODE_WWN 1u
#define SD_ADDRESS_PORT_WWN 2u
#define SD_ADDRESS_PORT_ID 3u

/* DEVICENODEPROPERTY.InterfaceType */
#define SD_INTERFACE_PHYSICAL 1u
#define SD_INTERFACE_VIRTUAL 3u

/* DEVICENODEPROPERTY.BIValid */
#define SD_BI_VALID_FIRMWARE 0x01u
#define SD_BI_VALID_EFI 0x02u
#define SD_BI_VALID_FCODE 0x04u
#define SD_BI_VALID_MPI 0x20u
#define SD_BI_VALID_PEP 0x40u

/* PortType of the port and discovered-port records */
#define SD_PORT_TYPE_INITIATOR 1u
#define SD_PORT_TYPE_TARGET 2u

/* DEVICEPORTPROPERTY.PortState */
#define SD_PORT_STATE_ONLINE 1u
#define SD_PORT_STATE_OFFLINE 2u
#define SD_PORT_STATE_LINK_DOWN 3u

/* DEVICEPORTPROPERTY.ConnectionMode */
#define SD_CONNECTION_POINT_TO_POINT 1u
#define SD_CONNECTION_LOOP 2u

/* Speed codes: DEVICEPORTPROPERTY.PortSpeed and the tsDMA link speed of a target. */
#define SD_SPEED_1GBIT 0x01u
#define SD_SPEED_2GBIT 0x02u
#define SD_SPEED_4GBIT 0x04u
#define SD_SPEED_8GBIT 0x08u
#define SD_SPEED_10GBIT 0x10u
#define SD_SPEED_16GBIT 0x16u
#define SD_SPEED_20GBIT 0x20u
#define SD_SPEED_32GBIT 0x32u
#define SD_SPEED_64GBIT 0x64u
#define SD_SPEED_128GBIT 0x128u
#define SD_SPEED_256GBIT 0x256u
#define SD_SPEED_AUTO 0x03u

/* Mode of SDSetTargetTSDMALinkSpeed */
#define SD_LINK_SPEED_MODE_SET 1u

/* ScmCurrentEvents and ScmCurrentState of the port and target records */
#define SD_SCM_EVENT_CONGESTION 0x1u
#define SD_SCM_EVENT_DELIVERY 0x2u
#define SD_SCM_EVENT_LINK_INTEGRITY 0x4u
#define SD_SCM_STATE_HEALTHY 0u
#define SD_SCM_STATE_CONGESTED 1u

/* SCMHOSTCONFIG.Controls */
#define SD_SCM_SET_PROFILE 4u
#define SD_SCM_GET_PROFILE 8u

/* DEVICEINFOENTRY.ControlFlags and .DeviceFlags */
#define SD_CONTROL_FLAG_FABRIC 0x08u
#define SD_DEVICE_FLAG_NVME 0x800u

/* Mode of SDGetNVRam and SDUpdateNVRam; every mode means the port's one stored image. */
#define SD_NVRAM_MODE_CURRENT 1u
#define SD_NVRAM_MODE_INITIAL 2u
#define SD_NVRAM_MODE_UPDATE 3u

/* DisableReset of the flash and NVRAM writers */
#define SD_RESET_ENABLED 0u
#define SD_RESET_DISABLED 1u

/* SDM_OPT_ROM_REGION.Region: the region code, and attribute bits above it. */
#define SD_REGION_CODE_MASK 0xFFFFu
#define SD_REGION_READ_ONLY 0x10000u
#define SD_REGION_NEEDS_RESET 0x60000u

/* The members of SD_ACTIVE_REGIONS; any value above 1 means the secondary copy. */
#define SD_ACTIVE_NONE 0u
#define SD_ACTIVE_PRIMARY 1u
#define SD_ACTIVE_SECONDARY 2u

/* Capability bit of SDGetFlashUpdateCapabilities */
#define SD_CAPABILITY_ONLINE_UPDATE 0x4u

/* ASYNCEVENT.EventCode */
#define SD_EVENT_LIP 1u
#define SD_EVENT_LINK_UP 2u
#define SD_EVENT_LINK_DOWN 3u
#define SD_EVENT_LIP_RESET 4u
#define SD_EVENT_RSCN 5u
#define SD_EVENT_DEVICE_UPDATE 6u
#define SD_EVENT_ELS 7u
#define SD_EVENT_DRIVER 8u

/* SDGetPrivStats and SDGetPrivStatsEx: the size of the block, and the counters that Option clears. */
#define SD_PRIV_STATS_SIZE 512u
#define SD_PRIV_STATS_CLEAR_LINK 1u
#define SD_PRIV_STATS_CLEAR_FEC 4u

/* LOOPBACKSTATUS.TestResult, and the most data that a loopback test moves. */
#define SD_LOOPBACK_SUCCESS 1u
#define SD_LOOPBACK_PARAMETER_ERROR 2u
#define SD_LOOPBACK_LOOP_DOWN 3u
#define SD_LOOPBACK_ERROR 4u
#define SD_LOOPBACK_MAX_SIZE 65536u

/* Beacon states */
#define SD_BEACON_ON 0x01ED0017u
#define SD_BEACON_OFF 0x01ED00FFu

/* The least room that SDGetTraceBuffer accepts. */
#define SD_TRACE_BUFFER_SIZE 0x30000u

/* I2C device addresses of the transceiver's two pages */
#define SD_SFP_ADDRESS_A0 0xA0u
#define SD_SFP_ADDRESS_A2 0xA2u

/* BBCRDATA.Status, .State and .OfflineReasonCode (1 to 4 are the driver's own reasons) */
#define SD_BBCR_STATUS_DISABLED 0u
#define SD_BBCR_STATUS_ENABLED 1u
#define SD_BBCR_STATUS_UNKNOWN 2u
#define SD_BBCR_STATE_OFFLINE 0u
#define SD_BBCR_STATE_ONLINE 1u

/* Operation of SDGetCnaPortData, and what the answers hold */
#define SD_CNA_PORT_PROPERTY 1u
#define SD_CNA_DCBX_PARAMETERS 2u
#define SD_CNA_ADAPTER_VERSIONS 3u
#define SD_CNA_FABRIC_PROVIDED_MAC 0x8000u
#define SD_VERSION_LOCATION_FLASH 0u
#define SD_VERSION_LOCATION_RUNNING 1u

/* The one request that SDCobaltMgt serves: its Operation, then the fields of COBALT_MANAGE_INFO. */
#define SD_COBALT_MANAGE_INFO 4u
#define SD_COBALT_OP_GET_INFO 3u
#define SD_COBALT_INFO_MAC_STATISTICS 3u
#define SD_COBALT_MAC_STATISTICS_SIZE 4096u

#endif
