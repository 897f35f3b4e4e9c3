#include "cvsdm/driver/channel.hpp"

#include "cvsdm/driver/library.hpp"

namespace cvsdm {

bool cv_cna_callbacks_supported = false;

namespace {

constinit auto cv_fcapi_callbacks = MakeDescriptors<Interface::Fc>();
constinit auto cv_cnaapi_callbacks = MakeDescriptors<Interface::Cna>();
constinit vmk_MgmtApiSignature cv_fcapi_sig = MakeSignature(kFcInterface, cv_fcapi_callbacks);
constinit vmk_MgmtApiSignature cv_cnaapi_sig = MakeSignature(kCnaInterface, cv_cnaapi_callbacks);

vmk_MgmtUserHandle cv_fcapi_handle = nullptr;
vmk_MgmtUserHandle cv_cnaapi_handle = nullptr;

int Open(vmk_MgmtApiSignature& signature, const InterfaceInfo& interface, vmk_MgmtUserHandle& handle) {
    const int result = vmk_MgmtUserInit(&signature, interface.cookie, &handle);
    if (result != VMK_OK) handle = nullptr;
    return result;
}

void Close(vmk_MgmtUserHandle& handle) {
    if (handle != nullptr) vmk_MgmtUserDestroy(std::exchange(handle, nullptr));
}

OutBytes RecordBytes(Callback callback, void* record) {
    return {static_cast<std::uint8_t*>(record), InfoOf(callback).recordSize};
}

// A request that never reached the driver comes back with the 0 that we sent, which must not pass for success.
DriverStatus SettleStatus(Callback callback, void* record, int channelResult) {
    const OutBytes bytes = RecordBytes(callback, record);
    const std::size_t offset = InfoOf(callback).statusOffset;
    if (channelResult != VMK_OK && *bytes.read<le32>(offset) == kDriverOk) bytes.write(offset, le32(kDriverFailed));
    return *bytes.read<le32>(offset);
}

}  // namespace

int OpenChannel(const Trace& trace) {
    const int cnaResult = Open(cv_cnaapi_sig, kCnaInterface, cv_cnaapi_handle);
    cv_cna_callbacks_supported = cnaResult == VMK_OK;
    if (!cv_cna_callbacks_supported) trace.error(": CNA vmw init failed. ret=", cnaResult);

    const int result = Open(cv_fcapi_sig, kFcInterface, cv_fcapi_handle);
    if (result != VMK_OK) {
        trace.error(": vmw init failed. ret=", result);
        // The load fails, and nothing is left open behind it: the converged handle is closed too.
        CloseChannel();
    }
    return result;
}

void CloseChannel() {
    Close(cv_fcapi_handle);
    Close(cv_cnaapi_handle);
    cv_cna_callbacks_supported = false;
}

int Invoke(Callback callback, void* record) {
    const CallbackInfo& info = InfoOf(callback);
    const vmk_MgmtUserHandle handle = info.interface == Interface::Fc ? cv_fcapi_handle : cv_cnaapi_handle;
    // An interface that is not open answers as a channel that failed, rather than be handed a null handle.
    if (handle == nullptr) return VMK_FAILURE;
    return vmk_MgmtUserCallbackInvokeInt(handle, 0, info.id, 1, record);
}

DriverStatus InvokeForStatus(Callback callback, void* record) {
    return SettleStatus(callback, record, Invoke(callback, record));
}

DriverStatus InvokeForStatus(Callback callback, CallRecord& record) {
    return SettleStatus(callback, record.get(), record.invoke(callback));
}

Exchange::Exchange(Callback callback, const Operation& operation, const cv_priv_db& port)
    : callback_(callback), operation_(operation), trace_(operation.function, port), record_(callback) {
    trace_.entered(operation.infoBit);
    if (record_) {
        RecordBytes(callback, record()).write(0, le64(port.host_no));
    } else if (operation.noMemory != nullptr) {
        trace_.line(operation.errorBit, operation.noMemory);
    } else {
        trace_.line(operation.errorBit, "): ", InfoOf(callback).name, " record alloc failed.");
    }
}

Exchange::~Exchange() { trace_.exiting(status_, operation_.infoBit); }

bool Exchange::send() {
    const int result = record_.invoke();
    if (operation_.checksMapping && result == VMK_INVALID_MEMMAP) {
        trace_.line(operation_.errorBit, "): user<-->kernel MAPPING IS NOT CORRECT.status=", result);
        status_ = kDriverFailed;
        return false;
    }

    status_ = SettleStatus(callback_, record(), result);
    if (status_ == kDriverOk || (operation_.readOn == ReadOn::Answer && IsAnswered(status_))) return true;
    if (operation_.hexStatus) {
        trace_.line(operation_.errorBit, operation_.failure, Hex{status_});
    } else {
        trace_.line(operation_.errorBit, operation_.failure, status_);
    }
    return operation_.readOn == ReadOn::AnyStatus;
}

}  // namespace cvsdm
