// The names of the congestion codes in a port's or a target's properties. The event codes are those of the fabric's
// performance impact notifications (FPIN, FC-LS-5).
#pragma once

#include <cstdint>
#include <vector>

namespace formats {

/// Whose properties a code comes from.
enum class CongestionSubject { Port, Target };

/// The bit of ScmFabricConnectionFlags that says that the fabric manages congestion and the port takes part.
inline constexpr uint8_t kFabricManagesCongestion = 0x01;

/// "Healthy", "Congested" or "Unknown".
const char* CongestionStateText(uint32_t state);

/// ScmFabricConnectionFlags when the fabric has refused the registration.
inline constexpr uint8_t kFabricRejected = 0;
/// "RDF Reject", "RDF Completed", the name of a switch family's connection, or "RDF Error".
const char* FabricConnectionText(uint32_t flags);
/// Whether the flags name one of the three kinds of connection.
bool IsFabricConnected(uint32_t flags);

// These give "Reserved" for a code without a name.
const char* CongestionSeverityText(uint32_t severity);
const char* LinkEventText(uint32_t type);
const char* DeliveryReasonText(uint32_t reason, CongestionSubject subject);
/// Serves peer congestion too.
const char* CongestionEventText(uint32_t type);

// The same in the wording of the library's own reports, which differs from the plug-in's for three codes.
const char* ReportLinkEventText(uint32_t type);
const char* ReportDeliveryReasonText(uint32_t reason, CongestionSubject subject);

/// The names of the bits of ScmCurrentEvents that the subject knows, lowest first.
std::vector<const char*> CurrentEventNames(uint32_t events, CongestionSubject subject);

}  // namespace formats
