#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "mgapi/common/src/cli/command_line.hpp"
#include "mgapi/common/src/cli/parse_error.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/console.hpp"
#include "mgapi/core/device_database.hpp"
#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/file.hpp"
#include "support/memory.hpp"

namespace mgapi {
namespace {

constexpr size_t kMostWords = 255;
constexpr size_t kLongestFileWord = 255;
constexpr size_t kLargestOptionFile = 4094;
constexpr uint8_t kOemIbm = 3;

constexpr char kSystemLog[] = "/var/adm/messages";
constexpr char kTooManyWordsText[] = "Maximum number of command line options exceeded!";
constexpr char kHelpWithXmlText[] = "Online help is not available with XML output!";

constexpr std::pair<std::string_view, int32_t*> kFlagSwitches[] = {
    {"-s", &bSilent},        {"-fc", &bOptionEnable},     {"-tnd", &bEnableTundra},
    {"-k4k", &bEnableK4K},   {"-m6", &bEnableM6},         {"-spv", &bEnableSteppe},
    {"-anv", &bEnableAnvil}, {"-vesper", &bEnableVesper}, {"--ports", &bAllPorts},
};

// With their values of g_AdapterFamilyType.
constexpr std::pair<std::string_view, uint32_t> kFamilySwitches[] = {
    {"--24xx", 4}, {"--25xx", 5}, {"--81xx", 1}, {"--82xx", 2}, {"--83xx", 3},
    {"--26xx", 3}, {"--268x", 8}, {"--27xx", 7}, {"--28xx", 9},
};

// False when the word is none of the switches that only store a value.
bool ApplyPlainSwitch(std::string_view word) {
    for (const auto& [spelling, flag] : kFlagSwitches) {
        if (!IsSwitch(word, spelling)) continue;
        *flag = 1;
        return true;
    }
    for (const auto& [spelling, family] : kFamilySwitches) {
        if (!IsSwitch(word, spelling)) continue;
        g_AdapterFamilyType = family;
        return true;
    }
    if (IsSwitch(word, "-ibm")) {
        uOEMType = kOemIbm;
    } else if (IsSwitch(word, "--force")) {
        g_ForceUpdate = 1;
    } else if (IsSwitch(word, "--fast")) {
        CoreSetTargestLUNDiscoveryOption(0);
    } else {
        return false;
    }
    return true;
}

class FirstPass {
public:
    FirstPass(std::span<char*> words, bool nested) : words_(words), nested_(nested) {}

    int run() {
        for (at_ = 1; at_ < words_.size() && !stopped_; ++at_) {
            if (word(at_).empty()) continue;
            if (applySwitch(word(at_))) {
                blank(at_);
            } else {
                collect(word(at_));
            }
        }
        return status_;
    }

private:
    std::string_view word(size_t position) const {
        return position < words_.size() && words_[position] ? words_[position] : "";
    }

    void blank(size_t position) {
        if (!word(position).empty()) words_[position][0] = '\0';
    }

    void stop(int status) {
        status_ = status;
        stopped_ = true;
    }

    bool hasOperand() {
        if (at_ + 1 >= words_.size()) stop(ParseError(kMissingArgument, kMissingInputText));
        return !stopped_;
    }

    bool applySwitch(std::string_view text) {
        if (IsSwitch(text, "-h") || IsSwitch(text, "-?")) {
            requestHelp();
        } else if (IsSwitch(text, "-f")) {
            nameOptionFile();
        } else if (IsSwitch(text, "-o")) {
            redirectOutput();
        } else if (IsSwitch(text, "-x") || IsSwitch(text, "-x2")) {
            requestXml(IsSwitch(text, "-x2"));
        } else if (IsSwitch(text, "-pr")) {
            if (IsOneOf(word(at_ + 1), {"fc"})) blank(at_ + 1);
        } else {
            return ApplyPlainSwitch(text);
        }
        return true;
    }

    void requestHelp() {
        bHelp = 1;
        bOptionEnable = 1;
        if (bXmlOutPut) {
            bXmlOutPut = 0;
            status_ = ParseError(kOptionDisabled, kHelpWithXmlText);
        } else if (bSysLog) {
            status_ = ParseError(kOptionDisabled);
        }
    }

    void requestXml(bool secondSchema) {
        if (bHelp) {
            status_ = ParseError(kOptionDisabled, kHelpWithXmlText);
            return;
        }
        bXmlOutPut = 1;
        if (secondSchema) {
            bXmlOutPut2 = 1;
        } else {
            TcliDebug("FirstPassParseArg: Output in XML format");
        }
    }

    // The name stays on the line, where "-h" then asks for help.
    void nameOptionFile() {
        if (nested_) {
            status_ = ParseError(kMissingArgument, kUnsupportedOptionText);
            return;
        }
        bCmdFile = 1;
        if (!hasOperand()) return;
        if (IsSwitch(word(at_ + 1), "-h")) {
            bHelp = 1;
            bParseErr = 1;
        } else {
            FileName = word(at_ + 1).substr(0, kLongestFileName);
        }
    }

    void redirectOutput() {
        if (!hasOperand()) {
            bOptionEnable = 1;
            return;
        }
        const std::string target(word(at_ + 1));
        blank(at_ + 1);
        if (IsSwitch(target, "-h")) {
            status_ = ParseError(kOptionDisabled, "Error: This option must be combined with other command!");
        } else if (!IsOneOf(target, {"system"})) {
            openLogFile(target);
        } else if (bXmlOutPut) {
            status_ = ParseError(kOptionDisabled, "Error: Cannot generate xml output format to the system log file");
        } else if (openLogFile(kSystemLog)) {
            bSysLog = 1;
        }
    }

    // Appending truncates nothing, so a file opened for a line that is refused later keeps what it held.
    bool openLogFile(const std::string& path) {
        SetLogFileName(path.c_str());
        const int status = TCLIInitializeLogFile("a+");
        if (status != kSuccess) status_ = ParseError(status, kCannotWriteFileText, path.c_str());
        return status == kSuccess;
    }

    void collect(std::string_view text) {
        if (argumentList.size() == kMostWords) return stop(ParseError(kInvalidArgument, kTooManyWordsText));
        if (!support::TryAllocate([&] { argumentList.emplace_back(text); })) {
            stop(ParseError(kOutOfMemory, kNoMemoryText));
        }
    }

    std::span<char*> words_;
    bool nested_;
    size_t at_ = 0;
    int status_ = kSuccess;
    bool stopped_ = false;
};

int RefuseOptionFile(int status, const char* reason) {
    tcfxPrint("%s", reason);
    return ParseError(status);
}

// Appends the file's words. Tabs separate nothing.
int ReadOptionWords(FILE* file, std::vector<std::string>& words) {
    std::string word;
    for (size_t length = 0; length <= kLargestOptionFile; ++length) {
        const int character = std::fgetc(file);
        if (character != ' ' && character != '\n' && character != '\r' && character != EOF) {
            word += static_cast<char>(character);
            if (word.size() <= kLongestFileWord) continue;
            return RefuseOptionFile(kInvalidData, "Command line options exceeded maximum length limit!");
        }
        if (!word.empty() && !support::TryAllocate([&] { words.push_back(word); })) {
            return RefuseOptionFile(kOutOfMemory, kNoMemoryText);
        }
        word.clear();
        if (words.size() > kMostWords) return RefuseOptionFile(kInvalidArgument, kTooManyWordsText);
        if (character == EOF) return kSuccess;
    }
    return RefuseOptionFile(kInvalidData, "Maximum file size exceeded!");
}

}  // namespace

int FirstPassParseArg(int argc, char** argv, bool nested) {
    TcliDebug("FirstPassParseArg: Enter...");
    CleanUpArgumentList();
    const size_t count = argv && argc > 0 ? static_cast<size_t>(argc) : 0;
    const int status = FirstPass({argv, count}, nested).run();
    if (bParseErr && !g_statusMsg.empty()) ReportError("%s", g_statusMsg.c_str());
    TcliDebug("FirstPassParseArg: Exit %d", status);
    return status;
}

int ParseArgumentsFromFile() {
    const support::UniqueStream file(support::OpenStream(FileName, "re"));
    if (!file) {
        tcfxPrint(kCannotReadFileText, FileName.c_str());
        return ParseError(kFileOpenFailed);
    }
    std::vector<std::string> words(1);  // the first stands for the program's name
    if (const int status = ReadOptionWords(file.get(), words)) return status;
    std::vector<char*> argv;
    argv.reserve(words.size());
    for (std::string& word : words) argv.push_back(word.data());
    return FirstPassParseArg(static_cast<int>(argv.size()), argv.data(), true);
}

}  // namespace mgapi
