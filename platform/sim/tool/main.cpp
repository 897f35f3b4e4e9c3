// cvsim: creates simulated hosts and works on them from outside.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "platform/sim/driver/driver.hpp"
#include "platform/sim/host.hpp"
#include "platform/sim/image/flash_image.hpp"
#include "support/text.hpp"

namespace cvsim {
namespace {

// Turns a command line into one action on a simulated host. `main` wraps the arguments in a
// `Words`, `Run` takes the first word and looks it up in `kCommands`, and the function of that row
// reads the rest. Words are consumed from left to right, so the order in which a function takes
// them is the order that its user must type. Commands for an existing host pass through `OnHost`,
// which opens and locks it before the action and keeps the lock until the action returns. Wrong
// usage travels as a `UsageError` and gets an exit status of its own, apart from other failures.
constexpr int kExitUsage = 2;

// Derives from std::runtime_error, so `main` must catch it before std::exception, or wrong usage
// would end with EXIT_FAILURE and without the pointer to --help.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The words of the command line that are still to be read.
class Words {
public:
    explicit Words(std::span<char*> words) : words_(words) {}

    bool empty() const { return words_.empty(); }
    // An argument may itself be empty, so only `empty` tells whether words are left.
    std::string_view peek() const { return empty() ? "" : words_.front(); }

    // `what` serves the error message alone. The word counts as read even if the caller then
    // rejects it.
    std::string take(const char* what) {
        if (empty()) throw UsageError(std::string(what) + " is missing");
        std::string word = words_.front();
        words_ = words_.subspan(1);
        return word;
    }

    // The number is parsed in 64 bits and compared with the range of T before it is narrowed: as a
    // uint16_t, 65536 is refused instead of turning into 0.
    template <typename T = uint32_t>
    T takeNumber(const char* what) {
        const std::optional<uint64_t> number = ParseNumber(take(what));
        if (!number || *number > std::numeric_limits<T>::max())
            throw UsageError(std::string(what) + " is not a valid number");
        return static_cast<T>(*number);
    }

    // Reads to the end of the command line, so it has to be the last thing a command takes. With
    // no words left the list is empty.
    std::vector<Setting> takeSettings() {
        std::vector<Setting> settings;
        while (!empty()) {
            const std::string word = take("POINTER=VALUE");
            // The first equals sign divides the word, so a value may contain more of them:
            // "/a=b=c" sets "/a" to "b=c".
            const size_t equals = word.find('=');
            if (equals == std::string::npos) throw UsageError(word + " is not of the form POINTER=VALUE");
            settings.push_back({word.substr(0, equals), word.substr(equals + 1)});
        }
        return settings;
    }

    // Called once a command has taken its last word and before it acts, so that a surplus word
    // stops it without effect.
    void finish() const {
        if (!empty()) throw UsageError("unexpected word " + std::string(peek()));
    }

private:
    std::span<char*> words_;
};

/// Runs an action on the locked host in the folder that the next word names.
template <void (*Action)(Host&, Words&)>
void OnHost(Words& words) {
    // The action is a template argument, not a parameter, so that each instance has the plain
    // signature that `Command::run` points to.
    const std::string folder = words.take("DIR");
    if (!Host::existsIn(folder)) throw std::runtime_error(folder + " holds no host");
    Host host(folder);
    // Declared after `host`, and so released before the host is destroyed.
    const auto lock = host.lock();
    Action(host, words);
}

void SaveImage(const std::string& path, ByteView image) {
    if (!support::WriteFile(path, image)) throw std::runtime_error("cannot write " + path);
}

Version TakeVersion(Words& words) {
    const std::string text = words.take("VERSION");
    const auto parts = support::Split(text, '.');
    // Starts at zero, so parts left out at the end stay 0: "9.1" sets the first two parts only.
    Version version{};
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::optional<uint64_t> number = support::ParseUnsigned(parts[i]);
        // The position is tested before `version[i]` is written, which keeps a text with too many
        // parts inside the array. A part of 256 is refused, as it does not fit in a byte.
        if (i >= version.size() || !number || *number > UINT8_MAX) throw UsageError(text + " is not a version");
        version[i] = static_cast<uint8_t>(*number);
    }
    return version;
}

void BuildImage(Host& host, Words& words) {
    const uint32_t index = words.takeNumber("ADAPTER");
    if (index >= host.description().adapters.size()) throw UsageError("the host has no such adapter");
    // A separate object, so the options below shape the image and leave the host's description as
    // it is.
    Adapter adapter = WithNextRelease(host.description().adapters[index]);
    const std::string path = words.take("FILE");
    bool packaged = false;
    while (!words.empty()) {
        const std::string option = words.take("option");
        if (option == "--pldm") {
            packaged = true;
        } else if (option == "--version") {
            adapter.versions.image = TakeVersion(words);
        } else if (option == "--firmware") {
            adapter.versions.firmware = TakeVersion(words);
        } else {
            throw UsageError("unknown option " + option);
        }
    }
    // Reached when every option has been understood; an unknown one throws before the file is
    // written.
    const Bytes image = BuildUpdateImage(adapter);
    SaveImage(path, packaged ? WrapInPldmPackage(image) : image);
}

void Create(Words& words) {
    const std::string folder = words.take("DIR");
    // The description may be left out, and an equals sign tells the two cases apart: in "create d
    // /x=1" the second operand is already a setting, and the description is "demo".
    const bool named = !words.empty() && words.peek().find('=') == std::string_view::npos;
    const std::string description = named ? words.take("DESCRIPTION") : "demo";
    // The settings are parsed before the call, so a malformed one throws before a host is made.
    Host::create(folder, description, words.takeSettings());

    Host host(folder);
    const auto lock = host.lock();
    const std::vector<Adapter>& adapters = host.description().adapters;
    // Listings are in the order of the serial numbers.
    const auto first = std::ranges::min_element(adapters, {}, &Adapter::serial);
    // A host without adapters gets no update image; the test also keeps the end iterator from
    // being dereferenced.
    if (first != adapters.end()) SaveImage(folder + "/update.bin", BuildUpdateImage(WithNextRelease(*first)));
}

void Set(Host& host, Words& words) { host.change(words.takeSettings()); }

cvsdm::Callback TakeCallback(Words& words) {
    const std::string name = words.take("CALLBACK");
    for (const cvsdm::CallbackInfo& row : cvsdm::kCallbacks) {
        if (support::EqualsIgnoringCase(row.name, name)) return row.callback;
    }
    throw UsageError("no callback is named " + name);
}

// `fault.callback` must be set already, because whether "corrupt" is allowed depends on it. The
// operands that belong to a kind are taken here, which leaves only options for the caller.
void TakeFaultKind(Words& words, Fault& fault) {
    const std::string kind = words.take("KIND");
    if (kind == "channel") {
        fault.kind = FaultKind::ChannelFailure;
        fault.value = VMK_FAILURE;
    } else if (kind == "status" || kind == "busy") {
        fault.kind = FaultKind::DriverStatus;
        // "busy" is a "status" with its number filled in, so it takes no further word.
        fault.value = kind == "busy" ? static_cast<uint32_t>(Status::Busy) : words.takeNumber("STATUS");
    } else if (kind == "kill") {
        fault.kind = FaultKind::KillProcess;
    } else if (kind == "corrupt") {
        using enum cvsdm::Callback;
        if (fault.callback != WriteFlash && fault.callback != WriteNvram && fault.callback != WriteVpd) {
            throw UsageError("only WriteFlash, WriteNvram and WriteVpd can be corrupted");
        }
        fault.kind = FaultKind::CorruptWrite;
    } else if (kind == "drop-link") {
        fault.kind = FaultKind::DropLink;
    } else if (kind == "patch") {
        fault.kind = FaultKind::PatchAnswer;
        fault.value = words.takeNumber("OFFSET");
        const std::optional<Bytes> bytes = ParseHex(words.take("HEX"));
        if (!bytes) throw UsageError("HEX is not pairs of hexadecimal digits");
        fault.setBytes(*bytes);
    } else {
        throw UsageError("no fault is named " + kind);
    }
}

void InjectFault(Host& host, Words& words) {
    Fault fault{.callback = TakeCallback(words)};
    TakeFaultKind(words, fault);
    while (!words.empty()) {
        const std::string option = words.take("option");
        // Every option has a number, which is read before the option's name is checked. The option
        // itself serves as the name in the message, as in "--call is missing".
        const uint32_t value = words.takeNumber(option.c_str());
        if (option == "--call") {
            fault.when.call = value;
        } else if (option == "--times") {
            fault.when.times = value;
        } else if (option == "--port") {
            fault.when.port = static_cast<int>(value);
        } else if (option == "--sub-code") {
            fault.when.subCode = static_cast<int>(value);
        } else if (option == "--detail") {
            fault.detail = value;
        } else {
            throw UsageError("unknown option " + option);
        }
    }
    // Nothing is injected until the whole line has been read. Of a repeated option the last value
    // counts.
    host.inject(fault);
}

// Gives a member function without arguments the shape that `OnHost` expects of an action.
template <void (Host::*Action)()>
void Plain(Host& host, Words& words) {
    words.finish();
    (host.*Action)();
}

void PrintCounts(Host& host, Words& words) {
    words.finish();
    for (const cvsdm::CallbackInfo& row : cvsdm::kCallbacks) {
        // The callback's enumerator is the index of its counter. The count is widened to the type
        // that %llu expects, which uint64_t need not be.
        const unsigned long long count = host.state().callCounts[static_cast<size_t>(row.callback)];
        if (count != 0) std::printf("%-16s %llu\n", std::string(row.name).c_str(), count);
    }
}

void RaiseEvent(Host& host, Words& words) {
    PortState& port = host.portState(words.takeNumber("PORT"));
    const uint32_t code = words.takeNumber("CODE");
    // The event stores the address in bytes: 0x010203 becomes 1, 2, 3 in `RSCNInfo` and 0 in
    // `AddrFormat`.
    const uint32_t address = words.empty() ? 0 : words.takeNumber("ADDRESS");
    words.finish();
    // Runs under the lock of `OnHost`, which the queue needs because other processes map the same
    // state.
    port.raiseEvent(code, address);
}

void PrintRegions(Host& host, Words& words) {
    const Flash& flash = host.flash(words.takeNumber("ADAPTER"));
    words.finish();
    std::printf("code   start     size\n");
    for (const Region& region : flash.layout())
        std::printf("0x%03X  0x%06X  0x%X\n", region.code, region.start, region.size);
}

void ReadRegion(Host& host, Words& words) {
    const Flash& flash = host.flash(words.takeNumber("ADAPTER"));
    const Region& region = flash.region(words.takeNumber<uint16_t>("CODE"));
    const std::string path = words.take("FILE");
    words.finish();
    // Asks for the region's full size, whatever part of it is in use.
    if (!support::WriteFile(path, flash.read(region.start, region.size)))
        throw std::runtime_error("cannot write " + path);
}

void WriteRegion(Host& host, Words& words) {
    const Flash& flash = host.flash(words.takeNumber("ADAPTER"));
    const Region& region = flash.region(words.takeNumber<uint16_t>("CODE"));
    const std::string path = words.take("FILE");
    words.finish();
    // The region's size is the limit for the file, and the file is read completely before the
    // flash is touched, so a file that is refused changes nothing.
    const std::optional<Bytes> bytes = support::ReadFile(path, region.size);
    if (!bytes) throw std::runtime_error(path + " is unreadable, or larger than the region");
    flash.write(region.start, *bytes);
}

struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    // Receives the words after the command's name.
    void (*run)(Words&);
};

// `PrintHelp` lists the rows in this order, and `Run` finds them by exact name. The arguments
// column is only text for the help: a change in what a function takes must be repeated here.
constexpr auto kCommands = std::to_array<Command>({
    {"create", "DIR [DESCRIPTION] [POINTER=VALUE...]",
     "make a new host from a stock description (default: demo) or a JSON file, and DIR/update.bin for its first "
     "adapter",
     Create},
    {"set", "DIR POINTER=VALUE...", "change the description, as in /adapters/0/ports/1/link=down", OnHost<Set>},
    {"reboot", "DIR", "start every port from its active image set", OnHost<Plain<&Host::reboot>>},
    {"event", "DIR PORT CODE [ADDRESS]", "queue an asynchronous event", OnHost<RaiseEvent>},
    {"fault", "DIR CALLBACK KIND [--call N] [--times N] [--port N] [--sub-code N] [--detail N]",
     "inject a fault: channel, status STATUS, busy, kill, corrupt, drop-link, patch OFFSET HEX", OnHost<InjectFault>},
    {"clear-faults", "DIR", "remove all faults", OnHost<Plain<&Host::clearFaults>>},
    {"counts", "DIR", "show how often each callback was called", OnHost<PrintCounts>},
    {"reset-counts", "DIR", "start counting anew", OnHost<Plain<&Host::resetCounts>>},
    {"image", "DIR ADAPTER FILE [--version X.Y.Z] [--firmware X.Y.Z] [--pldm]",
     "build an update image for an adapter, by default one release newer than it was made with", OnHost<BuildImage>},
    {"regions", "DIR ADAPTER", "show an adapter's flash layout", OnHost<PrintRegions>},
    {"read-region", "DIR ADAPTER CODE FILE", "copy a flash region into a file", OnHost<ReadRegion>},
    {"write-region", "DIR ADAPTER CODE FILE", "copy a file to the start of a flash region", OnHost<WriteRegion>},
});

void PrintHelp() {
    std::printf("usage: cvsim COMMAND ...\nAdapters and ports count from 0.\n\n");
    for (const Command& command : kCommands)
        std::printf("  %s %s\n      %s\n", command.name, command.arguments, command.summary);
    std::printf("\nStock descriptions:");
    for (const StockDescription& stock : StockDescriptions()) std::printf(" %s", std::string(stock.name).c_str());
    std::printf("\n\nCallbacks:");
    constexpr size_t kPerLine = 7;
    for (size_t i = 0; i < cvsdm::kCallbacks.size(); ++i) {
        // Each line takes seven names: the break comes before those at 0, 7, 14 and so on.
        std::printf("%s %s", i % kPerLine == 0 ? "\n " : "", std::string(cvsdm::kCallbacks[i].name).c_str());
    }
    std::printf("\n");
}

void Run(Words words) {
    const std::string name = words.take("COMMAND");
    if (name == "--help" || name == "-h") return PrintHelp();
    // `name` is a std::string, so the comparison with the table's C strings is by content, not by
    // pointer.
    const auto command = std::ranges::find(kCommands, name, &Command::name);
    if (command == kCommands.end()) throw UsageError("unknown command " + name);
    command->run(words);
}

}  // namespace
}  // namespace cvsim

int main(int argc, char** argv) {
    try {
        // Drops the program's own name, so that the first word is the command.
        cvsim::Run(cvsim::Words(std::span(argv, static_cast<size_t>(argc)).subspan(1)));
        return EXIT_SUCCESS;
    } catch (const cvsim::UsageError& error) {
        std::fprintf(stderr, "cvsim: %s (see cvsim --help)\n", error.what());
        return cvsim::kExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cvsim: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
