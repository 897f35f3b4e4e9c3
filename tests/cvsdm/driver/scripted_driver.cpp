#include "tests/cvsdm/driver/scripted_driver.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>

#include "cvsdm/driver/library.hpp"
#include "cvsdm/driver/trace.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

ScriptedDriver* current = nullptr;

}  // namespace

ScriptedDriver::ScriptedDriver() {
    current = this;
    setLayout({{.code = 1, .size = 0x1000, .start = 0x100000}});
    on<Callback::HbaCount>([this](auto& r) { r.hba_cnt = ports.size(); });
    on<Callback::HostNo>([](auto& r) { r.host_no = kFirstHostNo + r.inst; });
    on<Callback::HbaNode>([this](auto& r) {
        r.data.interface_type = ports.at(r.host_no - kFirstHostNo).interfaceType;
        support::SetFieldText(r.data.model, "CV32");
        support::SetFieldText(r.data.serial_num, "S123");
    });
    on<Callback::HbaPort>([](auto& r) {
        r.data.wwpn = {0x21, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(r.host_no)};
        r.data.topology = 8;
    });
    on<Callback::HbaChip>([this](auto& r) {
        const Port& port = ports.at(r.host_no - kFirstHostNo);
        r.data.device_id = port.deviceId;
        r.data.pci_bus_num = port.bus;
        r.data.pci_dev_func = static_cast<uint16_t>(5 << 3 | port.function);
        r.data.port_num = port.function + 1U;
        r.data.flash_block_size = kBlockSize;
    });
    const auto chunkOf = [this](const cv_flash_data& chunk) {
        return OutBytes(flash).slice(chunk.start_addr + chunk.offset, chunk.len).value();
    };
    on<Callback::ReadFlash>([=](auto& r) { support::CopyBytes(r.data.data, chunkOf(r.data)); });
    on<Callback::WriteFlash>([=](auto& r) { support::CopyBytes(chunkOf(r.data), r.data.data); });
}

ScriptedDriver::~ScriptedDriver() { cvfcapi_unload_lib(); }

void ScriptedDriver::setLayout(std::vector<formats::FlashRegion> rows) {
    for (const size_t address : {0x11000, 0x141000, 0x361000, 0x3F1000}) put(address, formats::BuildFlashLayout(rows));
}

cv_priv_db& ScriptedDriver::load() {
    cvfcapi_unload_lib();
    if (cvfcapi_load_lib() != 0 || cvfcapi_pdb.empty()) throw std::runtime_error("no port was loaded");
    forgetCalls();
    return cvfcapi_pdb.front();
}

cv_priv_db& ScriptedDriver::loadChip(uint16_t deviceId) {
    for (Port& port : ports) port.deviceId = deviceId;
    return load();
}

void ScriptedDriver::mendAll() {
    channelResults_.clear();
    statuses_.clear();
}

std::vector<uint64_t> ScriptedDriver::callsOf(Callback callback) const {
    std::vector<uint64_t> hosts;
    for (const auto& [called, host] : calls_) {
        if (called == callback) hosts.push_back(host);
    }
    return hosts;
}

int ScriptedDriver::serve(Callback callback, void* record) {
    const OutBytes bytes(static_cast<uint8_t*>(record), InfoOf(callback).recordSize);
    calls_.emplace_back(callback, *bytes.read<le64>());
    if (channelResults_.contains(callback)) return channelResults_[callback];
    if (answers_.contains(callback)) answers_[callback](record);
    if (statuses_.contains(callback)) bytes.write(InfoOf(callback).statusOffset, le32(statuses_[callback]));
    return VMK_OK;
}

std::string TraceOf(const char* mask, const std::function<void()>& action) {
    setenv("CV_FCAPI_DEBUG", mask, 1);
    cvfcapi_set_debug_level();
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

pid_t Fork(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    return child;
}

int Join(pid_t child) {
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace cvsdm

using cvsdm::current;

int vmk_MgmtUserInit(vmk_MgmtApiSignature* signature, uint64_t cookie, vmk_MgmtUserHandle* handle) {
    const bool fc = cookie == 401;
    EXPECT_STREQ(signature->name.string, fc ? "cvnativefc" : "cvnativefc_cna");
    const int result = fc ? current->fcOpenResult : current->cnaOpenResult;
    if (result != VMK_OK) return result;
    *handle = reinterpret_cast<vmk_MgmtUserHandle>(signature);
    ++current->openHandles;
    return VMK_OK;
}

int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle, uint64_t, uint64_t callbackId, uint32_t argCount, ...) {
    va_list arguments;
    va_start(arguments, argCount);
    void* record = va_arg(arguments, void*);
    va_end(arguments);

    const bool fc = reinterpret_cast<vmk_MgmtApiSignature*>(handle)->numCallbacks == 63;
    for (const auto& row : cvsdm::kCallbacks) {
        if (row.id == callbackId && (row.interface == cvsdm::Interface::Fc) == fc) {
            return current->serve(row.callback, record);
        }
    }
    return VMK_NOT_FOUND;
}

int vmk_MgmtUserDestroy(vmk_MgmtUserHandle) {
    --current->openHandles;
    return VMK_OK;
}
