#include "mgapi/common/src/cli/options/handlers.hpp"
#include "mgapi/common/src/cli/options/words.hpp"
#include "mgapi/common/src/edif/option_parser.hpp"
#include "mgapi/common/src/edif/option_words.hpp"
#include "mgapi/common/src/edif/requests.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi::options {
namespace {

// A line that lacks a word, or has one too many, must not give a secret away either: whatever follows a word that
// speaks of one is masked, but for the switch "-secretkey" itself.
void LogWords() {
    std::string_view secretWord;
    for (size_t at = 0; at < Count(); ++at) {
        const std::string shown = WordIs(at, "-secretkey") ? Word(at) : ShownEdifValue("", secretWord, Word(at));
        TcliDebug("Cmd line option: argumentList[%d]=%s", static_cast<int>(at), shown.c_str());
        if (IsEdifSecretWord(Word(at))) secretWord = Word(at);
    }
}

void CheckQueued(int status) {
    if (status != kSuccess) End(ParseError(status, "Unsupported config option!"));
}

void QueuePair(const std::string& name, const std::string& value) {
    const std::string& command = Word(1);
    TcliDebug("SecondPassParseArg: %s %s %s", command.c_str(), name.c_str(), ShownEdifValue("", name, value).c_str());
    Check(ParseEConfigParameters(command, name, value, g_statusMsg));
    CheckQueued(AddEConfigParametersList(command, name, value));
}

void QueuePairOfSection(const std::string& name, const std::string& value) {
    const std::string& command = Word(1);
    const std::string& section = Word(2);
    TcliDebug("SecondPassParseArg: %s %s %s %s", command.c_str(), section.c_str(), name.c_str(),
              ShownEdifValue(section, name, value).c_str());
    Check(ParseEConfigParametersEx(command, section, name, value, g_statusMsg));
    CheckQueued(AddEConfigParametersListEx(command, section, name, value));
}

}  // namespace

void Encryption() {
    RequestDiscovery();
    LogWords();
    RequireInput(Count() >= 4);
    if (CountIsEven()) {
        ForEachPair(2, QueuePair);
    } else {
        ForEachPair(3, QueuePairOfSection);
    }
}

}  // namespace mgapi::options
