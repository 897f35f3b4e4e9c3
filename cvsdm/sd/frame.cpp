#include "cvsdm/sd/frame.hpp"

#include "cvsdm/driver/library.hpp"

namespace cvsdm {

SD_UINT32 Admit(const Trace& trace, int device, const SdRules& rules, cv_priv_db*& port) {
    if (const SD_UINT32 refusal = FirstRefusal(trace, rules.before, SD_ERR_INVALID_PARAMETER)) return refusal;
    port = cvfcapi_get_pdb_from_user_handle(static_cast<uint32_t>(device));
    if (!port) return trace.fail(rules.badHandle, "): get pdb failed.");
    if (rules.physicalOnly && !port->isPhysical())
        return trace.fail(SD_ERR_NOT_SUPPORTED, "): Not supported for vport.");
    if (rules.chips && !port->isIn(*rules.chips)) return trace.fail(SD_ERR_NOT_SUPPORTED, rules.chipRefusal);
    return FirstRefusal(trace, rules.after, SD_ERR_INVALID_PARAMETER);
}

Check AddressedBy(const DESTINATIONADDRESS* address, std::initializer_list<SD_UINT16> types) {
    if (!address) return {false};
    const bool accepted = std::ranges::find(types, address->AddressType) != types.end();
    return {accepted, "): Unsupported WW Address Type=", address->AddressType};
}

Check ConvergedInterfaceIsOpen() {
    return {.holds = cv_cna_callbacks_supported,
            .text = "): driver does not support CNA.",
            .status = SD_ERR_INVALID_REQUEST};
}

bool HasCongestionData(const cv_priv_db& port, uint32_t feature) {
    return (port.features & feature) != 0 && port.isIn(kCurrentChips);
}

}  // namespace cvsdm
