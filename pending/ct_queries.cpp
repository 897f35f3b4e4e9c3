#include "mgapi/linux/fsw/ct_queries.hpp"

namespace mgapi {

std::optional<CT_GIEL_RESP> GetInterconnectElementList(HBA_HANDLE) { return std::nullopt; }
std::optional<CT_GIET_RESP> GetInterconnectElementType(HBA_HANDLE, const support::Wwn&) { return std::nullopt; }
std::optional<CT_GDID_RESP> GetInterconnectElementDomainID(HBA_HANDLE, const support::Wwn&) { return std::nullopt; }
std::optional<CT_GMAL_RESP> GetInterconnectElementManagementAddressList(HBA_HANDLE, const support::Wwn&) {
    return std::nullopt;
}
std::optional<CT_GPL_RESP> GetInterconnectElementPortType(HBA_HANDLE, const support::Wwn&) { return std::nullopt; }
std::optional<CT_GPPN_RESP> GetInterconnectElementPhyscalPortNumber(HBA_HANDLE, const support::Wwn&) {
    return std::nullopt;
}
std::optional<CT_GPS_RESP> GetInterconnectElementPortState(HBA_HANDLE, const support::Wwn&) { return std::nullopt; }
std::optional<CT_GAPNL_RESP> GetInterconnectElementAttachedPorts(HBA_HANDLE, const support::Wwn&) {
    return std::nullopt;
}

}  // namespace mgapi
