// The SCSI side of discovery: readiness probes and the scan of a target's LUNs.
#include <algorithm>
#include <bitset>

#include "formats/scsi.hpp"
#include "mgapi/core/adapter_operations.hpp"
#include "mgapi/core/discovery.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/sd_failure.hpp"
#include "mgapi/core/status.hpp"
#include "mgapi/osd/os.hpp"
#include "support/memory.hpp"
#include "support/text.hpp"
#include "support/zero_pages.hpp"

namespace mgapi {
namespace {

using formats::kFlatAddressing;
using formats::kLunEntrySize;
using formats::kLunListHeaderSize;
using formats::kSenseIllegalRequest;
using formats::kSenseNotReady;
using formats::kSenseUnitAttention;
using formats::kSerialNumberPage;
using support::be32;
using support::be64;
using support::ByteView;
using support::MutableByteView;

// Sense keys and additional sense codes.
constexpr uint8_t kNoSense = 0x0;
constexpr uint8_t kAscLunNotReady = 0x04;
constexpr uint8_t kAscAccessDenied = 0x20;
constexpr uint8_t kAscInvalidFieldInCdb = 0x24;
constexpr uint8_t kAscLunNotSupported = 0x25;
constexpr uint8_t kAscMediumNotPresent = 0x3A;
constexpr uint8_t kAscLunNotConfigured = 0x68;

// Both readiness probes give one LUN this many tries.
constexpr int kReadinessAttempts = 10;
// The first send counts, so a command is repeated at most twice.
constexpr int kCommandAttempts = 3;
constexpr uint32_t kRetrySeconds = 1;
constexpr uint16_t kHighestProbedLun = 4095;
// Stands in when the driver gives a LunsPerTarget of 0, which would otherwise leave no room for a
// single entry.
constexpr size_t kDefaultLunLimit = 4095;

// Both masks apply to the first byte of the inquiry data. A byte of 0x7F, for instance, gives 0x40
// under the qualifier mask, so IsConnected rejects that LUN.
constexpr uint8_t kInquiryQualifierMask = 0xC0;
constexpr uint8_t kInquiryTypeMask = 0x1F;
constexpr uint8_t kDeviceIdentificationPage = 0x83;
// Serves as both the buffer size and the allocation length in the command, so a longer page
// arrives cut to 64 bytes.
constexpr uint8_t kVpdPageSize = 64;
// The length of the serial number is the byte just before it, at offset 3.
constexpr uint32_t kSerialNumberOffset = 4;
// The page has a 4-byte header and each designator another 4, so the first identifier starts at 8
// and its length is byte 7.
constexpr uint32_t kFirstDesignatorOffset = 8;

// READ CAPACITY (10) answers this when the last block address does not fit in 32 bits; only the
// 16-byte command can then tell the capacity.
constexpr uint32_t kCapacityNeedsLargeCommand = 0xFFFFFFFF;

constexpr size_t kOsNameSize = 256;
constexpr size_t kShortestOsName = 8;

// Laid over the raw answer, hence the big-endian fields and the size check. The address is that of
// the last block, not the number of blocks.
struct READ_CAPACITY_DATA {
    be32 LogicalBlockAddress;
    be32 BytesPerBlock;
    uint8_t Reserved[8];
};
static_assert(sizeof(READ_CAPACITY_DATA) == 16);

struct READ_CAPACITY_DATA_LARGE {
    be64 LogicalBlockAddress;
    be32 BytesPerBlock;
    uint8_t Reserved[20];
};
static_assert(sizeof(READ_CAPACITY_DATA_LARGE) == 32);

// Sent byte for byte as the command block, so the order and sizes of the fields must stay as they
// are.
struct ReadCapacity16Cdb {
    uint8_t operation = formats::kScsiServiceActionIn;
    uint8_t serviceAction = 0x10;
    be64 logicalBlockAddress = 0;
    be32 allocationLength;
    uint8_t flagsAndControl[2] = {};
};
static_assert(sizeof(ReadCapacity16Cdb) == 16);

/// How a command ended. The sense data is taken to be in fixed format.
struct Completion {
    // A fresh object reads as success with empty sense data; it means something only once a
    // command has filled it in.
    SD_UINT32 status = SD_OK;
    std::array<uint8_t, 80> sense{};

    uint8_t key() const { return sense[2]; }
    uint8_t asc() const { return sense[12]; }
    uint8_t ascq() const { return sense[13]; }

    bool isCheckCondition() const { return status == SD_ERR_SCSI_CHECK_CONDITION; }
    // Sense bytes count only after a check condition. Without that test, the zeroed buffer of a
    // command that failed otherwise would match has(kNoSense, 0).
    bool has(uint8_t senseKey) const { return isCheckCondition() && key() == senseKey; }
    bool has(uint8_t senseKey, uint8_t code) const { return has(senseKey) && asc() == code; }
    // A device reports a unit attention once and then clears it, so sending the same command again
    // normally gets the real answer.
    bool isTransient() const { return status == SD_ERR_BUSY || has(kSenseUnitAttention); }
    bool isOnPassivePath() const {
        return has(kSenseNotReady, kAscLunNotReady) || has(kSenseIllegalRequest, kAscLunNotReady);
    }
    bool isPageUnsupported() const { return has(kSenseIllegalRequest, kAscInvalidFieldInCdb) && ascq() == 0; }
    // An overrun or underrun only says that the length differed from the buffer's; the bytes that
    // did arrive are used.
    bool hasData() const { return status == SD_OK || status == SD_ERR_DATA_OVERRUN || status == SD_ERR_DATA_UNDERRUN; }

    std::string senseText() const {
        return support::Format("Sense key:  0x%x, asc:  0x%x, ascq:  0x%x", key(), asc(), ascq());
    }
};

/// One LUN of a target, to send commands to.
class LogicalUnit {
public:
    // Handle and address are copied, so the object does not depend on the device or target after
    // construction.
    LogicalUnit(const SDMDevice& device, const SDMTarget& target, uint16_t lun)
        : handle_(device.DeviceHandle), address_(target.address(lun)) {}

    // Has no data phase, so the view is empty and only the status and sense data matter.
    Completion testUnitReady() const { return passThrough({formats::kScsiTestUnitReady, 0, 0, 0, 0, 0}, {}); }
    Completion inquiry(MutableByteView data) const { return send(SDSendScsiInquiryCmdFC, data); }
    Completion reportLuns(MutableByteView data) const { return send(SDSendScsiReportLunsCmdFC, data); }
    Completion readCapacity(MutableByteView data) const { return send(SDSendScsiReadCapacityCmdFC, data); }

    Completion readCapacityLarge(MutableByteView data) const {
        Completion done;
        done.status = SDSendScsiReadCapacityLargeCmdFC(handle_, address_, data, done.sense);
        return done;
    }

    Completion inquiryPage(uint8_t page, std::array<uint8_t, kVpdPageSize>& data) const {
        return passThrough(formats::InquiryCdb(kVpdPageSize, formats::kInquiryEvpd, page), data);
    }

private:
    // Serves the library calls that share one parameter list. Each call gets its own copy of the
    // address, so address_ stays as it was for the next command.
    template <typename Call>
    Completion send(Call call, MutableByteView data) const {
        Completion done;
        DESTINATIONADDRESS address = address_;
        done.status = call(handle_, &address, data.data(), data.size(), done.sense.data(), done.sense.size());
        return done;
    }

    // For 6-byte commands that read or carry no data: the null and 0 are the empty outgoing
    // buffer.
    Completion passThrough(const std::array<uint8_t, 6>& cdb, MutableByteView data) const {
        Completion done;
        done.status = SDSendScsiPassThruFC(handle_, &address_, cdb.data(), cdb.size(), nullptr, 0, data.data(),
                                           data.size(), done.sense.data(), done.sense.size());
        return done;
    }

    int handle_;
    DESTINATIONADDRESS address_;
};

// Both codes count only under the key "not ready". Access denied under "illegal request" does not
// move the probe on to another LUN; ShowsLiveTarget judges it instead.
bool IsClosedToUs(const Completion& done) {
    return done.has(kSenseNotReady, kAscAccessDenied) || done.has(kSenseNotReady, kAscLunNotConfigured);
}

/// The last answer to TEST UNIT READY, going on to the next LUN while one stays closed to this initiator.
Completion ProbeTargetReadiness(const SDMDevice& device, const SDMTarget& target) {
    uint16_t lun = 0;
    // Counts the tries at the current LUN, whether they ended busy, with a unit attention or
    // closed. Only the first two wait before the next try.
    for (int attempts = 0;;) {
        const Completion done = LogicalUnit(device, target, lun).testUnitReady();
        if (done.isTransient()) {
            OSSSleep(kRetrySeconds);
        } else if (!IsClosedToUs(done)) {
            return done;
        }
        if (++attempts < kReadinessAttempts) continue;
        // Reached after the tenth try at a LUN. A transient answer ends the whole probe, while a
        // closed one moves it to the next LUN with a fresh count, up to and including 4095.
        if (done.isTransient() || lun == kHighestProbedLun) return done;
        ++lun;
        attempts = 0;
    }
}

/// Whether a check condition still shows that the target is there.
bool ShowsLiveTarget(const Completion& done) {
    // Must come first: a unit attention that outlasted the retries could carry the code for a
    // missing medium and would pass the last test below.
    if (done.isTransient()) return false;
    if (done.isOnPassivePath()) return true;
    // Refusing this LUN still takes a working target to answer, but only the plain form of the
    // code, with a qualifier of 0, is accepted.
    if (done.has(kSenseIllegalRequest, kAscLunNotSupported) || done.has(kSenseIllegalRequest, kAscAccessDenied)) {
        return done.ascq() == 0;
    }
    // A check condition that gives no reason at all, which is also what an untouched sense buffer
    // looks like.
    if (done.has(kNoSense, 0) && done.ascq() == 0) {
        CoreInfo("CheckTargetReady: SCSI check with invalid sense data (0x00): Ignoring...");
        return true;
    }
    // The sense key is not looked at here: a missing medium under any key that got this far shows
    // a live target.
    if (done.asc() != kAscMediumNotPresent) return false;
    CoreInfo("CheckTargetReady: SCSI check Media Not Present: Ignoring...");
    return true;
}

bool IsConnected(const SCSI_INQUIRY_DATA_INFO& inquiry) {
    return (inquiry.cInquiryHeader[0] & kInquiryQualifierMask) == 0;
}

uint32_t PeripheralType(const SCSI_INQUIRY_DATA_INFO& inquiry) { return inquiry.cInquiryHeader[0] & kInquiryTypeMask; }

/// The scan of one target's LUNs.
class LunScan {
public:
    LunScan(const SDMDevice& device, SDMTarget& target) : device_(device), target_(target) {}

    // Fails only before the first LUN is scanned, so a failure leaves the list as it was on entry.
    // LUNs that drop out later do not change the result.
    int run() {
        const size_t driverLimit = device_.DeviceDriverProperty.LunsPerTarget;
        const size_t limit = driverLimit != 0 ? driverLimit : kDefaultLunLimit;
        // Room for every LUN the driver allows (128 KiB at 16,384) of which an answer fills a few entries: zero
        // pages, so that only what the answer covers is ever written.
        const size_t size = kLunListHeaderSize + limit * kLunEntrySize;
        const support::ZeroPages<uint8_t> pages = support::MapZeroedBytes(size);
        if (!pages) return kCoreFailure;
        const MutableByteView report(pages.get(), size);
        if (!reportLuns(report)) return kCoreFailure;

        // Gives the target a type even if no LUN passes the scan. Each connected LUN that scanLun
        // reaches then overwrites it, so the last one decides.
        SCSI_INQUIRY_DATA_INFO inquiry{};
        const bool known = SendStandardInquiry(device_, target_, 0, inquiry) == SD_OK && IsConnected(inquiry);
        target_.TargetType = known ? PeripheralType(inquiry) : kTargetTypeUnknown;

        // The list starts with its length in bytes, header not included: 24 means three entries of
        // 8 bytes.
        const size_t count = *ByteView(report).read<be32>() / kLunEntrySize;
        if (count == 0) return kCoreFailure;
        if (count > limit) CoreDebug("RetrieveLunsForTarget: Scanning only %zu of %zu LUNs", limit, count);
        // The target may report more LUNs than the buffer has room for; the smaller number keeps
        // the reads inside the mapping.
        for (size_t i = 0; i < std::min(count, limit); ++i) {
            const size_t entry = kLunListHeaderSize + i * kLunEntrySize;
            // Only the first two bytes of an entry are used, high byte first and without the
            // addressing bits: 0x01 0x2C gives LUN 300.
            scanLun(static_cast<uint16_t>((report[entry] & ~kFlatAddressing) << 8 | report[entry + 1]));
        }
        return kSuccess;
    }

private:
    // Waits out busy and unit attention answers, and fails if the third try still gets one.
    // SD_ERR_NOT_FROM_DEVICE counts as an answer, so run() goes on to read the buffer.
    bool reportLuns(MutableByteView report) const {
        for (int attempt = 0; attempt < kCommandAttempts; ++attempt) {
            const Completion done = LogicalUnit(device_, target_, 0).reportLuns(report);
            if (!done.isTransient()) return done.status == SD_OK || done.status == SD_ERR_NOT_FROM_DEVICE;
            OSSSleep(kRetrySeconds);
        }
        return false;
    }

    // Each early return leaves out just this LUN, and run() goes on with the next entry.
    void scanLun(uint16_t number) {
        bool passive = false;
        if (CheckLunReady(device_, target_, number, passive) != kSuccess) return;
        // Set as soon as the LUN is ready, even if the inquiry below fails, so after the scan it
        // holds the last LUN that passed the readiness check.
        target_.lunNumberForInquiry = number;

        const LogicalUnit unit(device_, target_, number);
        SCSI_INQUIRY_DATA_INFO inquiry{};
        // Stricter than the capacity commands: even an underrun drops the LUN here.
        if (const Completion done = unit.inquiry(support::MutableBytesOf(inquiry)); done.status != SD_OK) {
            CoreDebug("RetrieveLunsForTarget: Lun %u failed Inquiry - %s", number, done.senseText().c_str());
            return;
        }
        if (!IsConnected(inquiry)) return;
        target_.TargetType = PeripheralType(inquiry);

        SDMLun lun{.LunID = number,
                   .LunInquiryHeader = inquiry.cInquiryHeader,
                   .LunVendorID = inquiry.cVendorID,
                   .LunProductID = inquiry.cProductID,
                   .LunRevision = inquiry.cRevision,
                   .LunMaxLogicalBlockAddress = kLunValueUnknown,
                   .LunBytesPerBlock = kLunValueUnknown,
                   .LunOnPassivePath = passive ? 1 : 0};
        // Only disks are asked for their capacity. Other devices keep the unknown values set above
        // and get unknown OS details too.
        if (inquiry.cInquiryHeader[0] != kTargetTypeDisk) {
            lun.LunOSSDeviceNumber = lun.LunOSSRaidType = lun.LunOSSNumberOfPartitions = kLunValueUnknown;
        } else if (!readCapacity(unit, lun)) {
            return;
        }
        identifyAndAdd(std::move(lun));
    }

    /// False when the LUN is to be left out. A disk that refuses the command is kept, its capacity unknown.
    bool readCapacity(const LogicalUnit& unit, SDMLun& lun) {
        Completion done = askCapacity(unit, lun);
        // The command above was the first attempt, so the loop adds at most two. Only a unit
        // attention is repeated; a busy answer falls through and the LUN is left out.
        for (int attempt = 1; done.has(kSenseUnitAttention) && attempt < kCommandAttempts; ++attempt) {
            OSSSleep(kRetrySeconds);
            done = askCapacity(unit, lun);
        }
        if (done.hasData()) {
            CoreDebug("RetrieveLunsForTarget: Lun %u has %u MB", lun.LunID,
                      CoreCalcLunSize(lun.LunMaxLogicalBlockAddress, lun.LunBytesPerBlock));
        }
        // A check condition or a reservation conflict still comes from an existing LUN, so it
        // stays in the list. Other failures without data drop it.
        return done.hasData() || done.isCheckCondition() || done.status == SD_ERR_SCSI_RESERVATION_CONFLICT;
    }

    // Tries the short command first and turns to the long one when the answer is the 0xFFFFFFFF
    // marker. The flag then stays set for the rest of the scan, so later LUNs of this target skip
    // the short command.
    Completion askCapacity(const LogicalUnit& unit, SDMLun& lun) {
        // Generic because the two answers hold addresses of different widths. It runs only when
        // data arrived, so after a failure the LUN keeps its unknown values.
        const auto store = [&lun](const auto& data) {
            lun.LunMaxLogicalBlockAddress = data.LogicalBlockAddress;
            lun.LunBytesPerBlock = data.BytesPerBlock;
        };
        if (!needsLargeCommand_) {
            READ_CAPACITY_DATA data{};
            const Completion done = unit.readCapacity(support::MutableBytesOf(data));
            needsLargeCommand_ = done.hasData() && data.LogicalBlockAddress == kCapacityNeedsLargeCommand;
            if (!needsLargeCommand_) {
                // Not reached for the marker, which must not be stored as if it were a real last
                // block address.
                if (done.hasData()) store(data);
                return done;
            }
        }
        READ_CAPACITY_DATA_LARGE data{};
        const Completion done = unit.readCapacityLarge(support::MutableBytesOf(data));
        if (done.hasData()) store(data);
        return done;
    }

    void identifyAndAdd(SDMLun lun) {
        RetrieveWWULunNumberForLun(device_, target_, lun);
        // The serial number belongs to the target, so it is read through one LUN only, while the
        // list is still empty. This has to happen before the LUN is added below.
        if (target_.LunList.empty()) RetrieveSerialNumberForTarget(device_, target_, lun);
        // The result can be ignored: on failure the name comes back empty and the LUN is listed
        // without one.
        GetSingleTargetsOSMapping(device_, target_, lun.LunID, lun.LunOSSDeviceName);
        // Kept aside because the LUN is moved into the list before its number is needed again.
        const uint16_t number = lun.LunID;
        // A target may report a LUN twice; the second one is dropped. The set has 65,536 places,
        // so every 16-bit number is a valid index.
        if (listed_[number]) return;
        // A LUN without room in the list is passed over; the scan goes on with the next one.
        if (!support::TryAllocate([&] { target_.LunList.push_back(std::move(lun)); })) {
            CoreError("RetrieveLunsForTarget: Unable to allocate memory for Lun");
            return;
        }
        // Marked only after the LUN is really in the list, so a repeated entry gets another chance
        // if memory ran out the first time.
        listed_[number] = true;
    }

    const SDMDevice& device_;
    SDMTarget& target_;
    bool needsLargeCommand_ = false;
    std::bitset<UINT16_MAX + 1> listed_;  // searching the list for each LUN would make a large array quadratic
};

}  // namespace

int CheckTargetReady(const SDMDevice& device, const SDMTarget& target) {
    const Completion done = ProbeTargetReadiness(device, target);
    if (done.status == SD_OK) return kSuccess;
    // The LUN is reserved by another initiator, which proves that the target is there.
    if (done.status == SD_ERR_SCSI_RESERVATION_CONFLICT) {
        CoreInfo("CheckTargetReady: SCSI Reservation: Existence...Ok.");
        return kSuccess;
    }
    // Without a check condition there is no sense data to judge, so the status alone decides.
    if (!done.isCheckCondition()) {
        CoreInfo("CheckTargetReady: Target failed Test Unit Ready %s", SdFailureText(done.status).c_str());
        return kCoreFailure;
    }
    if (ShowsLiveTarget(done)) return kSuccess;
    CoreInfo("CheckTargetReady: SCSI check (retries exhausted) - %s", done.senseText().c_str());
    return kCoreFailure;
}

// Unlike the target probe, this stays on one LUN and repeats a unit attention at once; only a busy
// device gets a pause.
int CheckLunReady(const SDMDevice& device, const SDMTarget& target, uint16_t lun, bool& onPassivePath) {
    const LogicalUnit unit(device, target, lun);
    Completion done;
    for (int attempt = 0; attempt < kReadinessAttempts; ++attempt) {
        done = unit.testUnitReady();
        if (!done.isTransient()) break;
        if (done.status == SD_ERR_BUSY) OSSSleep(kRetrySeconds);
    }

    // Set before any return, so the caller gets a valid value on failure as well.
    onPassivePath = done.isOnPassivePath();
    if (done.status == SD_OK || done.status == SD_ERR_SCSI_RESERVATION_CONFLICT || onPassivePath) return kSuccess;
    if (!done.isCheckCondition()) {
        CoreInfo("CheckLunReady: Lun %u failed Test Unit Ready %s", lun, SdFailureText(done.status).c_str());
        CoreInfo("CheckLunReady: will NOT add LUN %u to target (CheckLunReady failed, non-SCSI check-condition)...",
                 lun);
        return kCoreFailure;
    }
    // Excludes a unit attention that outlasted the retries, whose code could also be the one for a
    // missing medium.
    if (!done.isTransient() && done.asc() == kAscMediumNotPresent) return kSuccess;
    CoreInfo("CheckLunReady: SCSI check (retries exhausted) - %s", done.senseText().c_str());
    CoreInfo("CheckLunReady: will NOT add LUN %u to target (CheckLunReady failed, SCSI check-condition)...", lun);
    return kCoreFailure;
}

// Passes on only the status; a caller that needs the sense data has to use LogicalUnit itself.
SD_UINT32 SendStandardInquiry(const SDMDevice& device, const SDMTarget& target, uint16_t lun,
                              SCSI_INQUIRY_DATA_INFO& data) {
    return LogicalUnit(device, target, lun).inquiry(support::MutableBytesOf(data)).status;
}

// The list must be emptied first: the scan starts with no LUN marked as listed, and it reads the
// serial number only while the list is empty.
int RetrieveLunsForTarget(const SDMDevice& device, SDMTarget& target) {
    target.LunList.clear();
    target.lunNumberForInquiry = 0;
    return LunScan(device, target).run();
}

int RetrieveSerialNumberForTarget(const SDMDevice& device, SDMTarget& target, const SDMLun& lun) {
    target.TargetSerialOffset = kSerialNumberOffset;
    std::array<uint8_t, kVpdPageSize> page{};
    const Completion done = LogicalUnit(device, target, lun.LunID).inquiryPage(kSerialNumberPage, page);
    // The page code is checked because a device that ignores the page request may answer with its
    // standard inquiry data and still report success.
    if (done.status == SD_OK && page[1] == kSerialNumberPage) {
        // SerialSize gives the length of the number. The copy below does not: it takes whatever
        // follows offset 4 in the page, up to 60 bytes.
        target.SerialSize = std::min<uint32_t>(page[kSerialNumberOffset - 1], sizeof target.SerialNumber);
        support::CopyBytes(target.SerialNumber, ByteView(page).clamp(kSerialNumberOffset));
    } else if (done.isPageUnsupported()) {
        CoreDebug("RetrieveSerialNumberForTarget: The unit serial number page is not supported");
    }
    return kSuccess;
}

// Returns kSuccess whatever the device answers, as a LUN without an identifier is still usable.
// Needs the offset that UpdateTargetWithOEMParameters sets.
int RetrieveWWULunNumberForLun(const SDMDevice& device, SDMTarget& target, SDMLun& lun) {
    if ((target.TargetAbilityFlags & target_ability::kDeviceIdentificationPage) == 0) return kSuccess;

    std::array<uint8_t, kVpdPageSize> page{};
    const Completion done = LogicalUnit(device, target, lun.LunID).inquiryPage(kDeviceIdentificationPage, page);
    if (done.status == SD_OK && page[1] == kDeviceIdentificationPage) {
        // The length is the byte before the identifier: offset 8 reads byte 7. An offset beyond
        // the page gives 0 and so an empty identifier.
        const uint8_t length = ByteView(page).read<uint8_t>(target.TargetWWULNOffset - 1).value_or(0);
        const ByteView designator = ByteView(page).clamp(target.TargetWWULNOffset, length);
        lun.LunWWULNSize = static_cast<uint8_t>(support::CopyBytes(lun.WWULN, designator));
    } else if (done.isPageUnsupported()) {
        // Withdrawn for the whole target, so its remaining LUNs are not asked. After any other
        // failure the flag stays and the next LUN is tried.
        target.TargetAbilityFlags &= ~target_ability::kDeviceIdentificationPage;
    } else {
        CoreDebug("RetrieveWWULunNumberForLun: Lun %u gave no identification %s", lun.LunID,
                  SdFailureText(done.status).c_str());
    }
    return kSuccess;
}

int UpdateTargetWithOEMParameters(const SDMDevice& /*device*/, SDMTarget& target) {
    target.TargetWWULNOffset = kFirstDesignatorOffset;
    target.TargetAbilityFlags |= target_ability::kDeviceIdentificationPage;
    // Matches by prefix, so anything after these characters in the two fields is ignored. For this
    // model the page is never requested.
    if (target.vendor().starts_with("DELL") && target.product().starts_with("PV660")) {
        target.TargetAbilityFlags &= ~target_ability::kDeviceIdentificationPage;
    }
    return kSuccess;
}

int GetSingleTargetsOSMapping(const SDMDevice& device, const SDMTarget& target, uint16_t lunId, std::string& name) {
    char field[kOsNameSize] = {};
    const SD_UINT32 status =
        cva_get_os_device_name_by_handle(device.DeviceHandle, target.DiscTargetProperty.TargetID, lunId, field);
    name = support::FieldText(field);
    // A name under 8 characters counts as a failure even if the driver reported success:
    // "/dev/sda" just passes.
    const int result = name.size() < kShortestOsName ? kCoreFailure : static_cast<int>(status);
    if (result != kSuccess) name.clear();
    return result;
}

// Expects the type bits alone, without the qualifier. Codes missing from the table, such as 10, 11
// and 16, give the unknown text.
const char* GetSCSIPeripheralType(uint8_t type) {
    static constexpr std::pair<uint8_t, const char*> kNames[] = {
        {0, "Direct Access"},     {1, "Sequential Access"}, {2, "Printer"},
        {3, "Processor"},         {4, "Write-Once"},        {5, "CDROM"},
        {6, "Scanner"},           {7, "Optical Memory"},    {8, "Medium Changer"},
        {9, "Communications"},    {12, "Array Controller"}, {13, "Enclosure"},
        {14, "S. Direct Access"}, {15, "Optical Card"},     {17, "Object Based"},
    };
    for (const auto& [code, name] : kNames) {
        if (code == type) return name;
    }
    return "**Unknown**";
}

SD_UINT32 SDSendScsiReadCapacityLargeCmdFC(int handle, DESTINATIONADDRESS destination, std::span<uint8_t> response,
                                           std::span<uint8_t> sense) {
    // The device may send no more than this, so the length must match the response buffer.
    const ReadCapacity16Cdb cdb{.allocationLength = static_cast<uint32_t>(response.size())};
    return SDSendScsiPassThruFC(handle, &destination, &cdb, sizeof cdb, nullptr, 0, response.data(), response.size(),
                                sense.data(), sense.size());
}

}  // namespace mgapi
