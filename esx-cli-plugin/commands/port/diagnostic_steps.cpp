/*
 * Holds the checks and word readers that the port's diagnostic commands share. The resolvers find
 * a port and refuse it when its link, card or family does not fit, the readers turn words into
 * typed settings, and Repeat runs a test and counts its outcomes. A step that cannot be taken
 * calls request.fail, and the lines after such a call rely on it not returning. No state is kept
 * here between calls.
 */
#include "esx-cli-plugin/commands/port/diagnostic_steps.hpp"

#include <algorithm>
#include <charconv>

#include "esx-cli-plugin/common/code_text.hpp"
#include "support/text.hpp"

namespace fcplugin {
namespace {

constexpr std::uint32_t kLargestPingCount = 65535;

/// The flag that marks a mezzanine card; the library stores 0 for any other.
constexpr MG_BOOLEAN kMezzanineCard = 1;

/// The leading digits of a word, from 1 to `largest`.
std::uint32_t ReadCount(const Request& request, std::size_t index, std::uint32_t largest) {
    const std::string_view digits = support::Trimmed(request.word(index).c_str());
    // Stays 0 when from_chars finds no digit or the number overflows 32 bits, so both cases fall
    // below 1 and fail. Text behind the digits is ignored: "12abc" reads as 12, while "-5" has no
    // leading digit and fails.
    std::uint32_t count = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (count < 1 || count > largest) request.fail(kInvalidParameter, "Invalid number %s", request.word(index).c_str());
    return count;
}

void ReadCustomPattern(const Request& request, std::span<MG_UINT8> pattern) {
    const auto option = request.option("--data-pattern", "-d");
    if (!option) return;
    std::string text = option->c_str();
    // A pattern of n bytes takes n characters with n - 1 dashes between them, so 8 bytes would
    // need 15 characters. Longer text is cut, and shorter text is padded with NULs, which the dash
    // check then meets where a dash is missing.
    text.resize(2 * pattern.size() - 1);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i > 0 && text[2 * i - 1] != '-') request.fail(kInvalidFormat, "Invalid custom data %s", option->c_str());
        // Stores the character itself, not its numeric value: '1' becomes 0x31.
        pattern[i] = text[2 * i];
    }
}

constexpr CodeText kErrorActions[] = {
    {MGAPI_ON_ERROR_IGNORE, "Ignore"}, {MGAPI_ON_ERROR_STOP, "Stop"}, {MGAPI_ON_ERROR_LOOP, "Loop"}};

// The digit words share one code, so the code alone cannot tell them apart; ReadDataPattern
// therefore copies the word as well.
constexpr CodeText kPatterns[] = {
    {MGAPI_PATTERN_RANDOM, "Random"}, {MGAPI_PATTERN_CRPAT, "CRPAT"},   {MGAPI_PATTERN_CJTPAT, "CJTPAT"},
    {MGAPI_PATTERN_CSPAT, "CSPAT"},   {MGAPI_PATTERN_HEX, "00000000"},  {MGAPI_PATTERN_HEX, "01010101"},
    {MGAPI_PATTERN_HEX, "01011010"},  {MGAPI_PATTERN_HEX, "10100101"},  {MGAPI_PATTERN_HEX, "10101010"},
    {MGAPI_PATTERN_HEX, "11111111"},  {MGAPI_PATTERN_CUSTOM, "Custom"},
};

}  // namespace

PortRef ResolveOnlinePort(const Request& request) {
    const PortRef port = ResolvePhysicalPort(request);
    RequireLinkUp(request, port);
    return port;
}

PortRef ResolveStandUpPort(const Request& request, bool (*isSupported)(const MGAPI_CHIPPROPERTY&)) {
    const PortRef port = ResolvePhysicalPort(request);
    MG_BOOLEAN isMezzanine = 0;
    request.callOrFail(kCfgReadFailed, "Mezz check", [&] { return MGAPI_IsMezzAdapter(port.device(), &isMezzanine); });
    if (isMezzanine == kMezzanineCard) request.fail(kFeatureNotSupported, "Command not supported for a mezzanine card");
    RequireFamily(request, port, isSupported);
    return port;
}

void RequireNoBootTarget(const Request& request, const PortRef& port) {
    MGAPI_HBAParameters boot{};
    request.callOrFail(kCfgReadFailed, "Get boot device info",
                       [&] { return MGAPI_GetBootDeviceInfo(port.device(), &boot, MGAPI_INITIAL_MODE); });
    for (const auto* name :
         {&boot.BootPortName, &boot.Alt1BootPortName, &boot.Alt2BootPortName, &boot.Alt3BootPortName}) {
        // One non-zero byte in any of the four names is enough to fail.
        if (!support::AllBytesAre(support::BytesOf(*name), 0)) request.fail(kBootFromSanMode, "Port boots from SAN");
    }
}

bool ReadChoice(const Request& request, std::size_t index, const char* yes, const char* no) {
    const NrxStringT& word = request.word(index);
    // Case does not matter, and once this check is passed a false result can only mean `no`.
    if (!word.equalsNoCase(yes) && !word.equalsNoCase(no)) {
        request.fail(kInvalidParameter, "Invalid value %s", word.c_str());
    }
    return word.equalsNoCase(yes);
}

PingWords ReadPingWords(const Request& request, std::size_t first) {
    const NrxStringT& name = request.word(first);
    const auto destination = support::Wwn::parseTyped(name.c_str());
    // The count is read before the name is judged, so when both are bad the count is the error
    // reported. The zero name that stands in for an unparsed one never leaves this function. Any
    // third word other than OUT_TRUE means "do not stop" and is not an error.
    const PingWords words{.destination = destination.value_or(support::Wwn{}),
                          .count = static_cast<MG_INT32>(ReadCount(request, first + 1, kLargestPingCount)),
                          .stopOnError = request.word(first + 2).equalsNoCase(OUT_TRUE)};
    // A name read only as far as it fits would ping a target, or the fabric, that was not named.
    if (!destination) request.fail(kTargetNotFound, "Target %s not found", name.c_str());
    request.log("WWPN=%s count=%d stop on error=%d", words.destination.text().c_str(), words.count, words.stopOnError);
    return words;
}

void RequireTarget(const Request& request, const PortRef& port, const support::Wwn& wwpn) {
    const auto hasName = [&](const MGAPI_SDMTarget* target) { return wwpn == target->DiscTargetProperty.PortWWN; };
    // A port without discovered targets fails here too, because none_of is true for an empty list.
    if (std::ranges::none_of(TargetsOf(port), hasName)) {
        request.fail(kTargetNotFound, "Target %s not found", wwpn.text().c_str());
    }
}

RepeatedTest ReadRepeatedTest(const Request& request, std::uint32_t largestCount,
                              std::span<const std::uint32_t> sizes) {
    RepeatedTest test;
    // One word fills both the number of tests and the seconds. The cast needs a largestCount that
    // fits MG_INT32.
    test.settings.iNumberOfTest = test.settings.iSeconds = static_cast<MG_INT32>(ReadCount(request, 1, largestCount));
    test.runs = ReadCount(request, 2, largestCount);
    // The last size serves as the upper bound, so `sizes` must not be empty and must end with its
    // largest entry. With sizes 128, 256 and 512, the word 600 fails in ReadCount, while 300
    // passes it and fails the search below.
    const std::uint32_t size = ReadCount(request, 3, sizes.back());
    if (std::ranges::find(sizes, size) == sizes.end()) request.fail(kInvalidParameter, "Invalid data size %u", size);
    test.settings.iReserved = static_cast<MG_INT32>(size);
    // An unknown word is not an error here; it counts as "Ignore".
    test.settings.iStopOnError = CodeOf(kErrorActions, request.word(4).c_str(), MGAPI_ON_ERROR_IGNORE);
    return test;
}

void ReadDataPattern(const Request& request, std::size_t index, MGAPI_DiagnosticsParameter& settings) {
    const std::string_view word = request.word(index).c_str();
    // An unknown word selects the random pattern instead of failing.
    settings.iPatternType = CodeOf(kPatterns, word, MGAPI_PATTERN_RANDOM);
    // The characters of a digit word are sent, not the byte that they spell.
    if (settings.iPatternType == MGAPI_PATTERN_HEX)
        support::CopyBytes(settings.acTestPattern, support::TextBytes(word));
    if (settings.iPatternType == MGAPI_PATTERN_CUSTOM) ReadCustomPattern(request, settings.acTestPattern);
}

void RunCounts::show(Request& request) const {
    request.number("Test Iteration", done);
    request.number("Success Count", passed);
    request.number("Failure Count", failed);
}

RunCounts Repeat(const RepeatedTest& test, const std::function<bool()>& runPasses) {
    RunCounts counts;
    // A failure that stops the test leaves by `break`, which skips the increment. With 5 runs and
    // a third that fails, the result is done 2, passed 2, failed 1; without a stop, done equals
    // passed plus failed.
    for (; counts.done < test.runs; ++counts.done) {
        const bool passed = runPasses();
        ++(passed ? counts.passed : counts.failed);
        if (!passed && test.settings.iStopOnError == MGAPI_ON_ERROR_STOP) break;
    }
    return counts;
}

}  // namespace fcplugin
