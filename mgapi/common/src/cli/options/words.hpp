// What the handlers of the options share. Word 0 is the option, word 1 the adapter and word 2 the sub-option.
// Each step ends the pass by itself when the words do not fit, so a handler reads as the option's grammar.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "mgapi/common/src/cli/parse_error.hpp"
#include "mgapi/common/src/selections/operations.hpp"
#include "mgapi/core/status.hpp"

namespace mgapi::options {

// ---- Words

/// The option included.
inline size_t Count() { return argumentList.size(); }
inline bool CountIsEven() { return Count() % 2 == 0; }
/// Empty beyond the last.
const std::string& Word(size_t position);
/// By IsSwitch.
bool WordIs(size_t position, std::string_view spelling);
/// Without a '/' form.
bool WordIsOneOf(size_t position, std::initializer_list<std::string_view> spellings);
inline bool AsksToView(size_t position) { return WordIsOneOf(position, {"info", "view"}); }

struct SubOption {
    std::string_view word;
    int operation;
};
std::optional<int> FindOperation(std::string_view word, std::span<const SubOption> table);

// ---- Ending the pass

/// Caught by the dispatcher.
struct PassEnded {
    int status;
};

/// Ends it without refusing the line.
[[noreturn]] inline void End(int status) { throw PassEnded{status}; }
/// Refuses the line with "Unsupported command line option!", or with the same naming a word.
[[noreturn]] void RefuseOption(int status);
[[noreturn]] void RefuseWord(size_t position, int status);
[[noreturn]] void RefuseMissingInput();
/// Refuses with "Please specify the HBA instance or WWPN number!".
[[noreturn]] void RefuseAdapter(int status);

/// Refuses for missing input, or as unsupported, unless the condition holds.
void RequireInput(bool present);
void RequireSupported(bool supported, int status);
/// Refuses the line with a parser's status, unless that is 0.
void Check(int status);
/// Ends the pass, with status 0, when a parser without a status has refused.
void EndIfRefused();

// ---- The adapter

/// An instance, a port name or "all". False when it is refused.
bool TryAdapter();
void ReadAdapter();
/// The same, with a refusal that names the word; kInvalidArgument.
void ReadAdapterOrNameIt();
/// The same, where no word stands for all adapters.
void ReadOptionalAdapter();
/// Refuses "all" with the given status.
void ReadSingleAdapter(int statusForAll = kSuccess);
/// Refuses "all" by naming it; kInvalidArgument.
void ReadSingleAdapterOrNameIt();
/// A single adapter when word 2 is "save", else any.
void ReadAdapterToLoadOrSave();

// ---- Other steps

using PairHandler = std::function<void(const std::string& name, std::string& value)>;
/// Hands over the words from `first` on. A name without a value is refused before any pair is handled.
void ForEachPair(size_t first, const PairHandler& handle);

/// Has the start-up discover targets and LUNs.
void RequestDiscovery();
void SetFileName(std::string_view name);
/// With ".dat" in place of its extension.
void SetDataFileName(std::string_view name);
/// Refuses a file whose size cannot be read.
void RequireImageFile(const std::string& path);
/// Queues a flash request, whose argument is a file for most keywords, and refuses what that refuses.
void RequestFlashRegion(const std::string& keyword, const char* file);

}  // namespace mgapi::options
