#include "mgapi/common/src/san/lun_qos.hpp"

namespace mgapi {

void FreeQoSLunList() {}

void InitQoSLunList() {}
int BuildQoSLunList(const support::Wwn&, int, int, uint8_t) { return -1; }
int ParseQoSCommandLineInput(std::string_view, int&, int&, uint8_t&) { return -1; }

}  // namespace mgapi
