/* Diagnostic tests. They run on the caller's thread; another thread may abort them. */
#ifndef MGAPI_DIAGNOSTICS_H
#define MGAPI_DIAGNOSTICS_H

#include <mgapi/model.h>
#include <mgapi/status.h>
#include <stddef.h>

MGAPI_BEGIN_DECLS

/* Values of iPatternType. */
enum {
    MGAPI_PATTERN_RANDOM = 0,
    MGAPI_PATTERN_CRPAT = 1,
    MGAPI_PATTERN_CJTPAT = 2,
    MGAPI_PATTERN_CSPAT = 3,
    MGAPI_PATTERN_CUSTOM = 4,
    MGAPI_PATTERN_HEX = 5
};

/* Values of iStopOnError. */
enum { MGAPI_ON_ERROR_IGNORE = 0, MGAPI_ON_ERROR_STOP = 1, MGAPI_ON_ERROR_LOOP = 2 };

/* Values of CTDiagType. */
enum { MGAPI_CT_PING = 1, MGAPI_CT_TRACE_ROUTE = 2 };

typedef struct _MGAPI_DiagnosticsParameter {
    MG_INT32 iAdapterNumber;
    MG_INT32 iNumberOfTest;
    MG_INT32 iTestContinuous;
    MG_INT32 iStopOnError;
    MG_INT32 iStart;
    MG_INT32 iSeconds; /* loopback: iterations per request */
    MG_INT32 iPatternType;
    MG_UINT32 iLoopBackType;
    MG_INT32 iReserved; /* the data size in bytes */
    MG_UINT16 iReserved2;
    MG_UINT16 uDiagnosticType;
    MG_UINT8 acTestPattern[8];
    MG_UINT8 acReserved[64];
    MG_UINT8 DestinationWWN[MGAPI_WWN_SIZE];
    MG_UINT8 destFCId[MGAPI_PORT_ID_SIZE];
    MG_UINT8 uPortConnectionMode; /* 1: point to point */
    MG_UINT8 uDestAddressType;
    MG_UINT8 acReserved2[19];
} MGAPI_DiagnosticsParameter;
/* A client hands it to the library as it laid it out: its fields follow one another with no padding. */
MGAPI_LAYOUT_CHECK(sizeof(MGAPI_DiagnosticsParameter) == 144, "MGAPI_DiagnosticsParameter size");
MGAPI_LAYOUT_CHECK(offsetof(MGAPI_DiagnosticsParameter, iReserved2) == 36 &&
                       offsetof(MGAPI_DiagnosticsParameter, acTestPattern) == 40 &&
                       offsetof(MGAPI_DiagnosticsParameter, DestinationWWN) == 112 &&
                       offsetof(MGAPI_DiagnosticsParameter, uPortConnectionMode) == 123,
                   "MGAPI_DiagnosticsParameter fields");

typedef struct _MGAPI_DIAG_STATUS {
    int iStatus;
    MG_INT8 acStatus[256];
    MG_UINT8 acReserved[64];
    int iReserved;
} MGAPI_DIAG_STATUS;

typedef struct _MGAPI_LoopbackTestResult {
    MG_INT32 iLoopbackTestStatus;
    MG_INT8 acLoopbackTestMessage[64]; /* "Success" for a passed test */
    MG_INT32 lCRCError;
    MG_INT32 lDisparityError;
    MG_INT32 lFrameLengthError;
    MGAPI_DIAG_STATUS status;
    MG_UINT8 acReserved[8];
    MG_INT32 iReserved;
} MGAPI_LoopbackTestResult;

/* The result for one target. */
typedef struct _MGAPI_ReadWriteBufferTestResult {
    MG_UINT32 iReadWriteBufferTestStatus;
    MG_INT8 acReadWriteBufferTestMessage[256];
    MG_INT32 iLoopID;
    MG_UINT8 acPortID[MGAPI_PORT_ID_SIZE];
    MG_INT32 lDataMiscompare;
    MG_INT32 lLinkFailure;
    MG_INT32 lSyncLoss;
    MG_INT32 lSignalLoss;
    MG_INT32 lInvalidCRC;
    MGAPI_DIAG_STATUS status;
    MG_UINT8 acNodeWWN[MGAPI_WWN_SIZE];
    MG_UINT8 acPortWWN[MGAPI_WWN_SIZE];
    MG_UINT8 acReserved[2048]; /* the data read back at the last miscompare */
    MG_UINT8 acSendBuffer[2048];
    MG_INT32 iReserved; /* the data size at the last miscompare */
    struct _MGAPI_ReadWriteBufferTestResult* next;
} MGAPI_ReadWriteBufferTestResult, *PMGAPI_ReadWriteBufferTestResultList;

/* The switch's (Sw) and the adapter's (HBA) halves of a D-Port test. */
typedef struct _MGAPI_DiagnosticsDPortResult {
    MG_UINT32 TotalResponseSize;
    MG_UINT32 DPortTestCapabilityBitMask;
    MG_UINT32 SwRoundTripLinkLatency;
    MG_UINT32 SwLinkDistance;
    MG_UINT8 SwPort;
    MG_UINT8 SwPortOveralTestResult;
    MG_UINT8 SwElectricalLoopbackTestType;
    MG_UINT8 SwSwElectricalLoopbackTestResult;
    MG_UINT16 SwSwElectricalLoopbackMeasuredLatency;
    MG_UINT8 SwOpticalLoopbackTestType;
    MG_UINT8 SwOpticalLoopbackTestResult;
    MG_UINT16 SwOpticalLoopbackTestMeasuredLatency;
    MG_UINT8 SwLinkTrafficTestType;
    MG_UINT8 SwLinkTrafficTestResult;
    MG_UINT16 SwLinkTrafficTestMeasuredLatency;
    MG_UINT8 SwEnTestResult;
    MG_UINT8 SwEnTestResultBlockSize;
    MG_UINT32 ErrorStats;
    MG_UINT8 HBAPortName[MGAPI_WWN_SIZE];
    MG_UINT8 HBAPortId[MGAPI_PORT_ID_SIZE];
    MG_UINT32 HBAInstanceNo;
    MG_UINT32 HBAPort;
    MG_UINT8 HBAOveralTestResult;
    MG_UINT8 HBAElectricalLoopbackTestType;
    MG_UINT8 HBAElectricalLoopbackTestResult;
    MG_UINT8 HBAOpticalLoopbackTestType;
    MG_UINT8 HBAOpticalLoopbackTestResult;
    MG_UINT8 HBALinkTrafficTestType;
    MG_UINT8 HBALinkTrafficTestResult;
    MG_UINT8 TestIteration;
    MG_INT8 StartTime[64];
    MG_INT8 StopTime[64];
    MG_UINT16 Mbx1;
    MG_UINT16 Mbx2;
    MG_UINT8 Reserved[44];
} MGAPI_DiagnosticsDPortResult;

/* The echo test adds to the counters that the record holds on entry. */
typedef struct _MGAPI_ECHO_RESULTS {
    MG_UINT32 FrameSent;
    MG_UINT32 FrameReceived;
    MG_UINT32 ResponseLength;
    MG_INT32 ElsEchoTestStatus;
    MG_INT8 ElsEchoTestMessage[64];
    MG_UINT32 ReturnCode;
    MG_INT32 Status;
    MG_UINT32 ElapsedTime; /* milliseconds */
} MGAPI_ECHO_RESULTS, *MGAPI_PECHO_RESULTS;

/* The payload of a Read Diagnostic Parameters request; the words are big-endian. */
typedef struct _MGAPI_RDP_REQUEST {
    MG_UINT32 DescriptorListLen;
    MG_UINT32 DescriptorTag;
    MG_UINT32 DescriptorLen;
    MG_UINT8 Reserved;
    MG_UINT8 Pid[MGAPI_PORT_ID_SIZE];
} MGAPI_RDP_REQUEST;

/* Records returned by value are all zero for a port that the library does not know. */
MGAPI_DiagnosticsParameter MGAPI_ResetToDefaultSettings(MGAPISDMDevice* device, MG_INT32 iDiagMode);
MGAPI_LoopbackTestResult MGAPI_DiagnosticsLoopBackTest(MGAPISDMDevice* device, MGAPI_DiagnosticsParameter* parameters);

/* One result per target, or null. The next such test, or the free call, releases the list. */
PMGAPI_ReadWriteBufferTestResultList MGAPI_DiagnosticsReadWriteBufferTest(MGAPISDMDevice* device,
                                                                          MGAPI_DiagnosticsParameter* parameters);
void MGAPI_FreeRWBufferTestResultList(PMGAPI_ReadWriteBufferTestResultList list);

/* Asks the running test to stop at its next check. */
void MGAPI_AbortDiagTest(MGAPISDMDevice* device, MG_INT32 iDiagMode);

/* 1 when D-Port mode is on, 0 when it is off, -1 for an unknown port. */
MG_INT32 MGAPI_CheckAdapterDPortOption(MGAPISDMDevice* device);
MG_INT32 MGAPI_ConfigureAdapterDPortSettings(MGAPISDMDevice* device, MG_UINT8 uDPortOptionFlag,
                                             MG_BOOLEAN bAllPortsinAdapter);

/* Runs the D-Port test. The second form first checks that the port is fit for it. */
MGAPI_DiagnosticsDPortResult MGAPI_DiagnosticDPortTest(MGAPISDMDevice* device,
                                                       MGAPI_DiagnosticsDPortResult* DPortResult);
MGAPI_STATUS MGAPI_DiagnosticDPortTestEX(MGAPISDMDevice* device, MGAPI_DiagnosticsDPortResult* DPortResult);

/* targetWWPN is eight hexadecimal bytes joined by '-'. */
MGAPI_STATUS MGAPI_DiagnosticsFCPingTest(MGAPISDMDevice* device, const MG_INT8* targetWWPN, MG_INT32 iIteration,
                                         MG_INT32 iStopOnError, MG_UINT32* uElapseTime, MG_INT8* pMsgBuf,
                                         MG_INT32 iMsgLen);
MGAPI_STATUS MGAPI_DiagnosticsCTCommand(MGAPISDMDevice* device, const MG_INT8* targetWWPN, MG_INT32 iIteration,
                                        MG_INT32 iStopOnError, MG_UINT32* uElapseTime, MG_INT8* pMsgBuf,
                                        MG_INT32 iMsgLen, MG_INT32 CTDiagType);
MGAPI_STATUS MGAPI_DiagnosticsEchoElsTest(MGAPISDMDevice* device, const MG_INT8* targetWWPN, MG_INT32 iIteration,
                                          MG_INT32 iStopOnError, MG_INT16 iAddressType, MGAPI_PECHO_RESULTS results);

/* *pRdpDataSize is the buffer's size on entry and the answer's on return. */
MGAPI_STATUS MGAPI_DiagnosticsRDPTest(MGAPISDMDevice* device, MG_UINT8* pRdpData, MG_UINT32* pRdpDataSize);

MGAPI_END_DECLS

#endif
