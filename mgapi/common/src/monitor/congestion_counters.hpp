// The names of the congestion counters, and the order in which reports list them.
#pragma once

#include <mgapi/congestion.h>

#include "support/row_text.hpp"

namespace mgapi {

/// A counter and its texts, held in the row so that the tables need no relocation.
struct CongestionCounter {
    // A pointer to member: a report reads the count as `counts.*value`, so a table fits any
    // MGAPI_SCMSTATISTICS. First-generation records go through Widened in congestion_monitor.cpp
    // before a row can be applied to them.
    MG_UINT64 MGAPI_SCMSTATISTICS::*value;
    // The longest labels, such as "Delivery Failure Device Specific Count", have 38 characters,
    // which with a terminating zero take 39. A longer label needs a larger size here.
    support::RowText<39> label;
    // Sized in the same way: "DeliveryFailureDeviceSpecificCnt" has 32 characters, and its
    // terminating zero makes 33.
    support::RowText<33> column;  ///< in a CSV file
};

namespace congestion_counter {
using S = MGAPI_SCMSTATISTICS;
using C = CongestionCounter;
// A constant shows up nowhere until it is put into a table below. The tables hold copies, so the
// constants must be defined before them. For a first-generation table, Widened must copy the field
// too, or the report would show zero.
inline constexpr C kAlarm{&S::CongestionAlarm, "Congestion Alarm Count", "CongestionAlarmCnt"};
inline constexpr C kWarning{&S::CongestionWarning, "Congestion Warning Count", "CongestionWarningCnt"};
inline constexpr C kCleared{&S::ClearedCongestion, "Cleared Congestion Count", "ClearedCongestionCnt"};
// The same count and label as kCleared under a shorter CSV heading: the port file says
// "ClearedCnt" where the target file says "ClearedCongestionCnt". It copies from kCleared and so
// has to follow it.
inline constexpr C kPortCleared{kCleared.value, kCleared.label, "ClearedCnt"};
// This and the next three are listed for ports and targets of the second generation only. Widened
// does not fill them, so in a first-generation table they would read zero.
inline constexpr C kThrottledUp{&S::ThrottledUp, "Throttled Up Count", "ThrottledUpCnt"};
inline constexpr C kThrottledDown{&S::ThrottledDown, "Throttled Down Count", "ThrottleDownCnt"};
inline constexpr C kBottomedOut{&S::BottomedOut, "Bottom Out Count", "BottomedOutCnt"};
inline constexpr C kBusy{&S::ReturnedBusy, "Returned Busy Count", "ReturnedBusyCnt"};
inline constexpr C kLinkFailure{&S::LinkFailureCount, "Link Failure Count", "LinkFailureCnt"};
inline constexpr C kLinkUnknown{&S::LinkUnknownEvent, "Link Unknown Event", "LinkUnknownEventCnt"};
inline constexpr C kLossOfSync{&S::LossOfSyncCount, "Loss Of Sync Count", "LossOfSyncCnt"};
inline constexpr C kLossOfSignal{&S::LossOfSignalCount, "Loss Of Signal Count", "LossOfSignalCnt"};
inline constexpr C kLinkSpecific{&S::LinkDeviceSpecificEvent, "Link Device Specific Event",
                                 "LinkDeviceSpecificEventCnt"};
inline constexpr C kProtocolError{&S::PrimitiveSeqProtocolErrorCount, "Primitive Seq Protocol Error Count",
                                  "PrimSeqProtocolErrCnt"};
inline constexpr C kInvalidWord{&S::InvalidTransmissionWordCount, "Invalid Transmission Word Count",
                                "InvalidTransWordCnt"};
inline constexpr C kInvalidCrc{&S::InvalidCRCCount, "Invalid CRC Count", "InvalidCRCCnt"};
inline constexpr C kDeliveryUnknown{&S::DeliveryFailureUnknown, "Delivery Failure Unknown Count",
                                    "DeliveryFailureUnknownCnt"};
inline constexpr C kDeliveryTimeout{&S::DeliveryTimeout, "Delivery Timeout Count", "DeliveryTimeOutCnt"};
inline constexpr C kUnableToRoute{&S::DeliveryUnableToRoute, "Delivery Unable To Route Count",
                                  "DeliveryUnableToRouteCnt"};
inline constexpr C kDeliverySpecific{&S::DeliveryFailureDeviceSpecific, "Delivery Failure Device Specific Count",
                                     "DeliveryFailureDeviceSpecificCnt"};
// The peer counters are listed for targets only, in both generations.
inline constexpr C kPeerClear{&S::PeerCongestionClear, "Peer Congestion Clear Count", "PeerCongestionClearCnt"};
inline constexpr C kPeerLostCredit{&S::PeerCongestionLostCredit, "Peer Congestion Lost Credit Count",
                                   "PeerCongestionLostCreditCnt"};
inline constexpr C kPeerCreditStall{&S::PeerCongestionCreditStall, "Peer Congestion Credit Stall Count",
                                    "PeerCongestionCreditStallCnt"};
inline constexpr C kPeerOversubscription{&S::PeerCongestionOversubscription, "Peer Congestion Oversubscription Count",
                                         "PeerCongestionOversubscription"};
inline constexpr C kPeerSpecific{&S::PeerCongestionDeviceSpecific, "Peer Congestion Device Specific Count",
                                 "PeerCongestionDeviceSpecificCnt"};
// The two PUN counters belong to the second generation's target table alone, and Widened leaves
// them zero.
inline constexpr C kPunCount{&S::PUNCount, "PUN Count", "PUNCnt"};
inline constexpr C kPunClear{&S::PUNClear, "PUN Clear Count", "PUNClearCnt"};

// The CSV header and its rows both walk this table, so a change of order moves headings and values
// together, but also shifts the columns for whoever reads the files by position. With the time and
// the WWPN in front, the seven counters make nine columns.
inline constexpr C kOfPort[] = {kAlarm, kWarning, kPortCleared, kThrottledUp, kThrottledDown, kBottomedOut, kBusy};
// 24 counters, hence 26 columns in the target file. Alarms and warnings are left out here; they
// are listed for the port.
inline constexpr C kOfTarget[] = {kCleared,
                                  kThrottledUp,
                                  kThrottledDown,
                                  kBottomedOut,
                                  kBusy,
                                  kLinkFailure,
                                  kLinkUnknown,
                                  kLossOfSync,
                                  kLossOfSignal,
                                  kLinkSpecific,
                                  kProtocolError,
                                  kInvalidWord,
                                  kInvalidCrc,
                                  kDeliveryUnknown,
                                  kDeliveryTimeout,
                                  kUnableToRoute,
                                  kDeliverySpecific,
                                  kPeerClear,
                                  kPeerLostCredit,
                                  kPeerCreditStall,
                                  kPeerOversubscription,
                                  kPeerSpecific,
                                  kPunCount,
                                  kPunClear};

// The first generation.
inline constexpr C kOfOlderPort[] = {kProtocolError, kInvalidCrc, kInvalidWord, kLinkFailure,
                                     kLossOfSignal,  kLossOfSync, kAlarm,       kWarning};
// These 17 counters, with the alarm and warning counts of the port table above, are the 19 fields
// that Widened copies. A counter added here needs its line there as well.
inline constexpr C kOfOlderTarget[] = {
    kProtocolError, kInvalidCrc,     kInvalidWord,     kLinkFailure,          kLossOfSignal,  kLossOfSync,
    kLinkUnknown,   kLinkSpecific,   kDeliveryUnknown, kDeliveryTimeout,      kUnableToRoute, kDeliverySpecific,
    kPeerClear,     kPeerLostCredit, kPeerCreditStall, kPeerOversubscription, kPeerSpecific};
}  // namespace congestion_counter

}  // namespace mgapi
