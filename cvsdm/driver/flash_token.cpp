#include "cvsdm/driver/flash_token.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "cvsdm/driver/semaphores.hpp"
#include "cvsdm/driver/trace.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace cvsdm {
namespace {

constexpr unsigned long long kTokenLifeSeconds = 900;
constexpr int kDecimal = 10;

struct Token {
    unsigned long long expiry = 0;
    std::optional<long> owner;
};

unsigned long long Now() {
    return static_cast<unsigned long long>(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}

std::string TokenPath(const cv_priv_db& record) {
    // The serial number comes from the adapter and must not choose the folder.
    std::string serial = record.adapter().serial_num;
    std::ranges::replace(serial, '/', '_');
    return support::Format("/tmp/cvfu_%s", serial.c_str());
}

std::optional<Token> ReadToken(const cv_priv_db& record) {
    const auto text = support::ReadOwnTextFile(TokenPath(record));
    if (!text) return std::nullopt;

    const auto lines = support::Split(*text, '\n');
    Token token{.expiry = std::strtoull(std::string(lines[0]).c_str(), nullptr, kDecimal)};
    if (lines.size() > 1 && !lines[1].empty()) {
        token.owner = std::strtol(std::string(lines[1]).c_str(), nullptr, kDecimal);
    }
    return token;
}

bool IsTokenValid(const cv_priv_db& record) {
    const auto token = ReadToken(record);
    return token && token->expiry >= Now();
}

DriverStatus WriteToken(const cv_priv_db& record, std::int32_t& token) {
    const pid_t owner = getpid();
    const std::string text = support::Format("%llu\n%d\n", Now() + kTokenLifeSeconds, owner);
    support::UniqueFd file = support::OpenOwnFile(TokenPath(record), O_WRONLY | O_CREAT | O_TRUNC);
    if (!file || !support::WriteAll(file.get(), support::TextBytes(text)) || !file.close()) return kDriverFailed;
    token = owner;
    return kDriverOk;
}

}  // namespace

bool HasValidFlashToken(const cv_priv_db& record) {
    const SemaphoreLock lock(api_dbupdate_sem_id);
    return IsTokenValid(record);
}

DriverStatus TakeFlashToken(const cv_priv_db& record, std::int32_t& token) {
    TraceScope trace(__func__, record);
    const SemaphoreLock lock(api_dbupdate_sem_id);
    return trace.leave(IsTokenValid(record) ? kDriverBusy : WriteToken(record, token));
}

int cvfcapi_is_fut_exist(const cv_priv_db& record) { return HasValidFlashToken(record) ? 0 : 1; }

int cvfcapi_is_fut_expired(const cv_priv_db& record, std::int32_t /*token*/) {
    return HasValidFlashToken(record) ? 1 : 0;
}

DriverStatus cvfcapi_get_fut(const cv_priv_db& record, std::int32_t& token) {
    TraceScope trace(__func__, record);
    const SemaphoreLock lock(api_dbupdate_sem_id);
    return trace.leave(WriteToken(record, token));
}

DriverStatus cvfcapi_clear_fut(const cv_priv_db& record, std::int32_t token) {
    TraceScope trace(__func__, record);
    const SemaphoreLock lock(api_dbupdate_sem_id);
    const auto stored = ReadToken(record);
    const bool removed = stored && stored->owner == token && unlink(TokenPath(record).c_str()) == 0;
    return trace.leave(removed ? kDriverOk : kDriverFailed);
}

}  // namespace cvsdm
