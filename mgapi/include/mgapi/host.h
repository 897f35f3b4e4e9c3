/* The host and its operating system. */
#ifndef MGAPI_HOST_H
#define MGAPI_HOST_H

#include <mgapi/status.h>

MGAPI_BEGIN_DECLS

typedef enum { MG_kWindows = 0, MG_kLinux = 1, MG_kSolaris = 2, MG_kVMWare = 3, MG_kUnknown = 4 } eMG_OSType;

typedef enum { MG_kX86 = 0, MG_kX64 = 1, MG_kIA64 = 2, MG_kPPC = 3, MG_kPPCLE = 4, MG_kAARCH64 = 5 } eMG_Platform;

typedef struct _MGAPI_HostInfo {
    MG_UINT64 Version;
    MG_UINT8 HostName[256];
    MG_UINT8 HostVersion[256];
    MG_UINT8 SystemGUID[256];
    MG_UINT32 Reserved[32];
    MG_UINT32 Handle; /* a checksum of the host name */
    eMG_OSType Type;
    eMG_Platform Platform;
    MG_UINT8 Padding[4];
} MGAPI_HostInfo;

typedef struct _MGAPI_SystemInfo {
    MG_BOOLEAN IsAdmin;
    MG_UINT16 OperatingSystem; /* eMG_OSType */
    MG_UINT16 Architecture;    /* eMG_Platform */
    union {
        struct {
            MG_UINT32 MajorVersion;
            MG_UINT32 MinorVersion;
            MG_UINT32 BuildNumber;
            MG_UINT32 PlatformId;
            MG_UINT16 ServicePackMajor;
            MG_UINT16 ServicePackMinor;
            MG_UINT16 SuiteMask;
            MG_UINT8 ProductType;
            MG_UINT32 OperatingSystemSKU;
            MG_UINT32 iReserved[32];
        } Win;
        struct {
            MG_UINT32 ProductType;
            MG_UINT32 MajorVersion;
            MG_UINT32 MinorVersion;
        } Linux;
    };
} MGAPI_SystemInfo;

#define MGAPI_IP_TYPE_V4 0
#define MGAPI_IP_TYPE_V6 1

typedef struct _MGAPI_ISCSIIPADDR {
    MG_UINT8 IPAddress[16];
    MG_UINT16 Type;
    MG_UINT16 Reserved;
} MGAPI_ISCSIIPADDR;

typedef enum { kAutoConv = 0, kIPv4Conv = 4, kIPv6Conv = 6 } MGAPI_IP_ADDRESS_CONV;

/* Writes HostName, HostVersion, Type and Handle, and nothing else. */
MGAPI_STATUS MGAPI_GetHostInfo(MGAPI_HostInfo* hostInfo);

/* Writes OperatingSystem, the Linux fields and, on x86, Architecture. */
MGAPI_STATUS MGAPI_GetSystemInfo(MGAPI_SystemInfo* systemInfo);

/* The operating system's name; MGAPI_BUFFER_TOO_SMALL stores the needed size in *bufSize. */
MGAPI_STATUS MGAPI_GetOSName(MG_INT8* buffer, MG_SIZE* bufSize);

/* Parses an IP address; returns the parser's status, 0 on success. */
MGAPI_STATUS MGAPI_ConvertIPAddressFromString(const MG_INT8* text, MGAPI_ISCSIIPADDR* addr,
                                              MGAPI_IP_ADDRESS_CONV action);

MGAPI_END_DECLS

#endif
