#include "mgapi/common/src/monitor/edc_records.hpp"

#include <algorithm>

#include "mgapi/common/src/util/files.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/checksum.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace mgapi::edc {
namespace {

using support::ByteView;

constexpr uint8_t kWritePage = 0x06;
constexpr uint8_t kErased = 0xFF;
constexpr size_t kPageSize = 64;
constexpr size_t kPageNumberOffset = 1;
constexpr size_t kDataOffset = 3;
constexpr size_t kChecksumOffset = kRecordSize - 1;

enum LineType : uint8_t { kData = 0, kSegmentAddress = 2, kLinearAddress = 4 };

struct LineHead {
    uint8_t count;
    support::be16 address;
    uint8_t type;
};
static_assert(sizeof(LineHead) == 4);

/// The bytes behind the colon, as far as pairs of digits go.
support::Bytes LineBytes(std::string_view line) {
    constexpr int kHexadecimal = 16;
    support::Bytes bytes;
    if (!line.starts_with(':')) return bytes;
    for (size_t at = 1; at + 2 <= line.size(); at += 2) {
        const auto byte = support::ParseUnsigned(line.substr(at, 2), kHexadecimal);
        if (!byte) break;
        bytes.push_back(static_cast<uint8_t>(*byte));
    }
    return bytes;
}

uint8_t ChecksumOf(ByteView record) {
    return support::Sum8(record.clamp(kPageNumberOffset, kChecksumOffset - kPageNumberOffset));
}

void Open(Record& record, uint16_t address) {
    record.bytes.fill(kErased);
    record.bytes[0] = kWritePage;
    support::MutableByteView(record.bytes).write(kPageNumberOffset, support::be16(address / kPageSize));
    record.start = address;
    record.count = kDataOffset;
}

void Close(Record& record) {
    record.bytes[kChecksumOffset] = ChecksumOf(record.bytes);
    record.count = kRecordSize;
}

int AddData(Record& record, uint16_t address, ByteView data, bool& reparse) {
    if (record.count != 0 && address != record.start + kPageSize / 2) {
        Close(record);
        reparse = true;
        return kSuccess;
    }
    // A data line without bytes opens no record, so it cannot start a page that no data fills.
    if (data.empty()) return kSuccess;
    if (record.count == 0) Open(record, address);
    const size_t filled = record.count - kDataOffset;
    if (address % kPageSize != filled || data.size() > kPageSize - filled) return kEdcRecordInvalid;
    support::MutableByteView(record.bytes).writeBytes(record.count, data);
    record.count += data.size();
    if (record.count == kChecksumOffset) Close(record);
    return kSuccess;
}

void display(ByteView record) {
    constexpr size_t kBytesPerLine = 16;
    for (size_t at = 0; at < record.size(); at += kBytesPerLine) {
        tcfxDiagnosticsPrint("    %s\n", support::HexText(record.clamp(at, kBytesPerLine), " ").c_str());
    }
}

bool writebin(FILE* out, ByteView record) {
    if (std::fwrite(record.data(), record.size(), 1, out) == 1) return true;
    tcfxDiagnosticsPrint("Failed to write record to file\n");
    return false;
}

}  // namespace

int parseline(std::string_view line, Record& record, bool& reparse) {
    reparse = false;
    const support::Bytes bytes = LineBytes(line);
    const auto head = ByteView(bytes).read<LineHead>();
    const bool allDigits = line.size() == 2 * bytes.size() + std::string_view(":\n").size() && line.ends_with('\n');
    if (!head || !allDigits || bytes.size() != sizeof(LineHead) + head->count + 1) return kEdcRecordInvalid;
    if (support::Sum8(bytes) != 0) {
        TcliDebug("parseline: Invalid checksum!\n");
        return kEdcChecksumWrong;
    }

    const ByteView data = ByteView(bytes).clamp(sizeof(LineHead), head->count);
    // The type is examined: only data lines carry page bytes. Taken for data, an address or start line would become
    // a record for page 0 and be written to the chip; here it only closes the open record, and an address line that
    // would move the image away from the start is refused.
    if (head->type == kData) return AddData(record, head->address, data, reparse);
    const bool setsBase = head->type == kSegmentAddress || head->type == kLinearAddress;
    if (setsBase && !support::AllBytesAre(data, 0)) return kEdcRecordInvalid;
    if (record.count != 0) Close(record);
    return kSuccess;
}

int ParseLines(std::span<const std::string> lines, support::Bytes& image) {
    Record record;
    for (const std::string& line : lines) {
        for (bool reparse = true; reparse;) {
            if (const int status = parseline(line, record, reparse); status != kSuccess) return status;
            if (record.count != kRecordSize) continue;
            image.insert(image.end(), record.bytes.begin(), record.bytes.end());
            record = {};
        }
    }
    // A record still open at the end lacks its closing line (the end-of-file line, or any line that does not continue
    // it), so the file stopped short. Dropping the record would lose its data and report a success.
    return record.count == 0 ? kSuccess : kEdcRecordInvalid;
}

int ValidateSFPBuffer(ByteView image) {
    const auto size = static_cast<int>(image.size());
    TcliDebug("ValidateSFPBuffer: Buffer size=%d\n", size);
    if (image.empty() || image.size() % kRecordSize != 0) {
        TcliDebug("ValidateSFPBuffer: Invalid buffer size (%u bytes).\n", size);
        return kEdcImageSizeWrong;
    }
    for (size_t at = 0; at < image.size(); at += kRecordSize) {
        const ByteView record = image.clamp(at, kRecordSize);
        if (ChecksumOf(record) == record[kChecksumOffset]) continue;
        TcliDebug("ValidateSFPBuffer: Checksum failed at byte %d .\n", static_cast<int>(at + kChecksumOffset));
        TcliDebug("ValidateSFPBuffer: sum=%d pSfpBuffer[i]=%d\n", ChecksumOf(record), record[kChecksumOffset]);
        return kEdcChecksumWrong;
    }
    return kSuccess;
}

int checkVitessEdcHexFile(const std::string& path) {
    const auto text = support::ReadTextFile(path);
    if (!text) return kFileOpenFailed;
    if (text->empty()) return kSuccess;
    const support::Bytes bytes = LineBytes(*text);
    const LineHead head = ByteView(bytes).read<LineHead>().value_or(LineHead{});
    TcliDebug("+%02x.%04x.%02x\n", head.count, head.address.value(), head.type);
    if (head.address != 0) return kSuccess;
    TcliDebug("checkVitessEdcHexFile: Incorrect Vitesse edc firmware file!");
    return kEdcAddressZero;
}

int parsefile(FILE* out, FILE* in) {
    const auto lines = ReadLines(in, kLongestLine);
    if (!lines) return kFileReadFailed;
    support::Bytes image;
    const int status = ParseLines(*lines, image);
    for (size_t at = 0; at < image.size(); at += kRecordSize) {
        const ByteView record = ByteView(image).clamp(at, kRecordSize);
        display(record);
        if (!writebin(out, record)) return kFileWriteFailed;
    }
    tcfxDiagnosticsPrint("-\n");
    return status;
}

}  // namespace mgapi::edc
