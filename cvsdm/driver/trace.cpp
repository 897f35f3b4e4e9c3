#include "cvsdm/driver/trace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "cvsdm/driver/ports.hpp"
#include "cvsdm/driver/semaphores.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace cvsdm {

std::atomic<std::uint32_t> cv_debug = 0;

namespace {

constexpr const char* cvlog_path = "/var/tmp/libcvsdm.log";
constexpr unsigned kHexadecimal = 16;
constexpr std::uint64_t kLargestDigit = 9;

// The line being built. A longer one goes out in pieces of this size.
std::array<char, 251> lineBuffer;
std::size_t lineLength = 0;
std::mutex lineMutex;
FILE* cvdbg_fp = nullptr;

/// Makes a trace call the only one, among the threads of this process and among all processes that trace.
class OutputTurn {
public:
    OutputTurn() {
        // A failure of the debug semaphore is itself traced, from inside the turn that ran into it.
        if (depth_++ > 0) return;
        threadLock_ = std::unique_lock(lineMutex);
        if (api_dbg_sem_id != kNoSemaphore) processLock_.emplace(api_dbg_sem_id);
    }
    ~OutputTurn() {
        if (cvdbg_fp != nullptr) std::fclose(std::exchange(cvdbg_fp, nullptr));
        processLock_.reset();
        --depth_;
        errno = callersErrno_;
    }
    OutputTurn(const OutputTurn&) = delete;
    OutputTurn& operator=(const OutputTurn&) = delete;

private:
    static inline thread_local int depth_ = 0;
    int callersErrno_ = errno;
    std::unique_lock<std::mutex> threadLock_;
    std::optional<SemaphoreLock> processLock_;
};

/// The log file, open until the turn ends; null when it is not wanted or cannot be opened.
FILE* cvfcapi_dbg_get_fptr() {
    if (cvdbg_fp == nullptr && IsTraced(kDebugLogFile)) {
        cvdbg_fp = support::ToStream(support::OpenOwnLog(cvlog_path, O_WRONLY), "a").release();
    }
    return cvdbg_fp;
}

void cvfcapi_dbg_putc(char c) {
    lineBuffer[lineLength++] = c;
    if (c != '\n' && lineLength < lineBuffer.size()) return;

    std::fwrite(lineBuffer.data(), 1, lineLength, stderr);
    if (FILE* log = cvfcapi_dbg_get_fptr()) std::fwrite(lineBuffer.data(), 1, lineLength, log);
    lineLength = 0;
}

void Put(std::string_view text) { std::ranges::for_each(text, cvfcapi_dbg_putc); }

void StampLogFile() {
    FILE* log = cvfcapi_dbg_get_fptr();
    if (log == nullptr) return;

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::array<char, 64> stamp{};
    if (localtime_r(&now, &local) != nullptr) std::strftime(stamp.data(), stamp.size(), "%b %d %T", &local);
    std::fprintf(log, "%s: ", stamp.data());
    std::fflush(log);
    sync();  // The log is for finding out what brought a host down.
}

struct DumpFormat {
    unsigned bits;
    std::size_t valuesPerRow;
    std::size_t ruleLength;
    std::string_view head;
};

constexpr std::array kDumpFormats{
    DumpFormat{8, 16, 78,
               " 0    1    2    3    4    5    6    7   "
               " 8    9    Ah   Bh   Ch   Dh   Eh   Fh\n"},
    DumpFormat{16, 8, 54,
               "   0      2      4      6      8"
               "      Ah     Ch     Eh\n"},
    DumpFormat{32, 4, 42,
               "       0          4"
               "          8          Ch\n"},
    DumpFormat{64, 2, 35,
               "               0"
               "                  4\n"},
};

void PutValues(InBytes buffer, const DumpFormat& format) {
    const std::size_t width = format.bits / 8;
    const std::size_t count = buffer.size() / width;
    for (std::size_t i = 0; i < count; ++i) {
        le64 value = 0;
        support::CopyBytes(support::MutableBytesOf(value), buffer.clamp(i * width, width));
        const std::string text = cvfcapi_dbg_output_number(value, kHexadecimal);
        const bool hasSuffix = value > kLargestDigit;
        Put(std::string(2 * width + (hasSuffix ? 1 : 0) - text.size(), ' '));
        Put(text);
        if ((i + 1) % format.valuesPerRow == 0) {
            Put("\n");
        } else {
            Put(hasSuffix ? "  " : "   ");
        }
    }
    if (count % format.valuesPerRow != 0) Put("\n");
}

}  // namespace

void cvfcapi_set_debug_level() {
    const char* mask = std::getenv("CV_FCAPI_DEBUG");
    if (mask == nullptr) return;
    cv_debug = static_cast<std::uint32_t>(std::strtol(mask, nullptr, kHexadecimal));
    if (api_dbg_sem_id == kNoSemaphore) api_dbg_sem_id = cvfcapi_sem_get(dbg_semkey);
}

std::string cvfcapi_dbg_output_number(std::uint64_t n, unsigned base) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    constexpr unsigned kSmallestBase = 2;
    if (base < kSmallestBase || base > kDigits.size()) return {};
    std::string text;
    for (std::uint64_t rest = n; text.empty() || rest != 0; rest /= base)
        text.insert(text.begin(), kDigits[rest % base]);
    if (base == kHexadecimal && n > kLargestDigit) text += 'h';
    return text;
}

void cvfcapi_dbg_print(std::string_view func_name, std::string_view string, std::uint64_t number, unsigned radix,
                       bool newline) {
    if (cv_debug == 0) return;
    const OutputTurn turn;
    if (newline) StampLogFile();
    Put(func_name);
    Put(string);
    if (radix != 0) Put(cvfcapi_dbg_output_number(number, radix));
    if (newline) Put("\n");
}

void cvfcapi_dbg_dump(std::string_view string, std::span<const std::uint8_t> buffer, unsigned wd_size) {
    const OutputTurn turn;
    if (!string.empty()) {
        Put(string);
        Put("\n");
    }
    const auto* format = std::ranges::find(kDumpFormats, wd_size, &DumpFormat::bits);
    if (format == kDumpFormats.end()) return;

    const std::string rule = std::string(format->ruleLength, '-') + '\n';
    Put(format->head);
    Put(rule);
    PutValues(buffer, *format);
    Put(rule);
}

Trace::Trace(const char* function, const cv_priv_db& port) : Trace(function, port.apihandle.load()) {}

std::string Trace::prefix() const { return handle_ ? support::Format("%s(%" PRId64, function_, *handle_) : function_; }

void Trace::write(std::initializer_list<Piece> pieces) const {
    std::string text;
    for (const Piece& piece : pieces) {
        text += piece.text;
        if (piece.radix != 0) text += cvfcapi_dbg_output_number(piece.number, piece.radix);
    }
    cvfcapi_dbg_print(text.starts_with(':') ? std::string(function_) : prefix(), text, 0, 0, true);
}

void Trace::dump(std::uint32_t bits, std::string_view title, std::span<const std::uint8_t> bytes) const {
    if (!IsTraced(bits)) return;
    cvfcapi_dbg_dump((title.starts_with(':') ? function_ : prefix()).append(title), bytes);
}

void Trace::entered(std::uint32_t bits) const { line(bits, handle_ ? "): entered." : ": entered."); }

void Trace::exiting(std::optional<std::uint32_t> status, std::uint32_t bits) const {
    if (handle_ && status) {
        line(bits, "): exiting, status=", *status);
    } else {
        line(bits, handle_ ? "): exiting." : ": exiting.");
    }
}

}  // namespace cvsdm
