// A port's PCI address and the firmware's private link counters.
#pragma once

#include <cstdint>

#include "mgapi/core/device.hpp"

namespace mgapi {

struct PCIPROPERTY {
    uint16_t DeviceID, ChipRev, PortNumber, PciDeviceNumber, PciBusNumber, PciFuncNumber;
    uint32_t Reserved[5];
};
static_assert(sizeof(PCIPROPERTY) == 32);

/// Fills the record. Returns 0; -1 for a null device; without a record, the status of reading the chip property.
int CoreGetAdapterPCIProperty(const SDMDevice* device, PCIPROPERTY* property);

/// The driver's private statistics block.
struct _FWPRIVATESTATS {
    uint32_t LinkFailCnt, LossSyncCnt, LossSigCnt, PrimSeqErrCnt, InvalXmitWordCnt, InvalCrcCnt, LipCnt;
    uint32_t LinkUpCnt, LinkDownLoopInitTmo, LinkDownLos, LinkDownLossRcvClk, LinkDownNosOLS;
    uint32_t LipReset, LipF7Rcvd, LipF8Rcvd, P2P, PortCfgChg, LbitDetected, FabricP2P, FabricLoop, PrivateLoop;
    uint32_t N2N, P2pTimeOut, P2pTimeOut2, ProtocolErr, LRInitByHCP, LRRcvd, TsTOLipCount;
    uint32_t RspQFull, AtioQFull, DropAe, ElsProtoErr, OpnFail;
    uint32_t TxFrames, RxFrames, DiscardedFrames, DroppedFrames, LIPRcvd, NosRcvd, OLSRcvd, CustSpec03, Reserved1;
    uint32_t SeqTO, TxPrjt, RcvExfail, Rcv_abts, SeqFrmMiss, CorrErr, MbRqst, NportFull, Eofa, CustSpec04;
    uint32_t FpmRecvWordCntLo, FpmRecvWordCntHi, FpmDiscWordCntLo, FpmDiscWordCntHi;
    uint32_t FpmXmitWordCntLo, FpmXmitWordCntHi, FECCorrErr, FECUncorrErr, FpmRcvCrLost, FpmXmtCrLost;
    uint32_t Reserved6[66];
};
using SFWPRIVATESTATS = _FWPRIVATESTATS;
static_assert(sizeof(SFWPRIVATESTATS) == 512);

/// Copies the counters that the firmware maintains and leaves the others as they were. Returns 0; -1 for a null
/// argument, a chip older than the 32 Gb family or a failed read.
int CoreGetAdapterFwPrivateStatsData(const SDMDevice* device, SFWPRIVATESTATS* statistics);

}  // namespace mgapi
