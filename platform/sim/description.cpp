#include "platform/sim/description.hpp"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/sim/family.hpp"
#include "platform/sim/json_document.hpp"
#include "support/file.hpp"
#include "support/text.hpp"

namespace cvsim {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::array kStockDescriptions{
#include "stock_descriptions.inc"
};

constexpr auto kCounterKeys = std::to_array<const char*>(
    {"link_failures",   "loss_of_sync",      "loss_of_signal",    "protocol_errors",   "invalid_words",
     "invalid_crc",     "controller_errors", "device_errors",     "lip_resets",        "input_requests",
     "output_requests", "control_requests",  "input_megabytes",   "output_megabytes",  "tx_frames",
     "rx_frames",       "fec_corrected",     "fec_uncorrected",   "congestion_alarms", "congestion_warnings",
     "credit_stalls",   "oversubscriptions", "delivery_timeouts", "throttled_down",    "throttled_up"});
static_assert(kCounterKeys.size() == static_cast<size_t>(Counter::Count));

constexpr uint8_t kNodeNamePrefix = 0x20;
constexpr uint16_t kFirstBus = 0x10;
constexpr size_t kMaxAdapterPorts = 4;

/// One byte per character, so that "\u00ff" puts the byte 0xFF into a device's text.
std::string Latin1(std::string_view utf8) {
    if (std::ranges::none_of(utf8, [](char c) { return (static_cast<uint8_t>(c) & 0x80) != 0; })) {
        return std::string(utf8);  // ASCII, as nearly every text is
    }
    std::string text;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        const bool twoBytes = (lead & 0xFE) == 0xC2 && i + 1 < utf8.size();
        text += twoBytes ? static_cast<char>(lead << 6 | (utf8[++i] & 0x3F)) : utf8[i];
    }
    return text;
}

/// Reads the members of one JSON object. An absent key leaves the value as it is; one that nobody asks for is a
/// mistake in the description.
class Reader {
public:
    /// The description as a whole.
    template <typename Visitor>
    static void visit(JsonDocument& document, Visitor&& visitor) {
        Reader(document, 0, nullptr, {}, std::nullopt).read(visitor);
    }

    [[noreturn]] void fail(std::string_view key, const std::string& problem) const {
        throw std::runtime_error(path() + "/" + std::string(key) + " " + problem);
    }

    bool has(const char* key) { return position(key) != kNone; }

    void require(const char* key) {
        if (!has(key)) fail(key, "is missing");
    }

    template <std::unsigned_integral T>
    void get(const char* key, T& value) {
        if (const JsonValue* member = this->member(key))
            value = static_cast<T>(number(key, *member, std::numeric_limits<T>::max()));
    }

    void get(const char* key, bool& value) {
        const JsonValue* member = this->member(key);
        if (member == nullptr) return;
        if (member->kind != JsonValue::Kind::Boolean) fail(key, "is neither true nor false");
        value = member->number != 0;
    }

    void get(const char* key, std::string& value) {
        const uint32_t found = find(key);
        if (found != kNone) value = text(key, found);
    }

    void get(const char* key, Wwn& value) { parse(key, value, Wwn::parse); }
    void get(const char* key, Version& value) { parse(key, value, ParseVersion); }
    void get(const char* key, Bytes& value) { parse(key, value, ParseHex); }

    void get(const char* key, std::vector<size_t>& values) {
        forEachElement(
            key, [&](uint32_t element, size_t) { values.push_back(number(key, document_[element], UINT32_MAX)); });
    }

    template <typename T>
    void choose(const char* key, T& value, std::initializer_list<std::pair<std::string_view, T>> choices) {
        parse(key, value, [&](std::string_view text) -> std::optional<T> {
            for (const auto& [word, meaning] : choices) {
                if (word == text) return meaning;
            }
            return std::nullopt;
        });
    }

    template <typename Visitor>
    void object(const char* key, Visitor&& visitor) {
        const uint32_t found = find(key);
        if (found != kNone) Reader(document_, found, this, key, std::nullopt).read(visitor);
    }

    template <typename Visitor>
    void objects(const char* key, Visitor&& visitor) {
        forEachElement(
            key, [&](uint32_t element, size_t index) { Reader(document_, element, this, key, index).read(visitor); });
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    /// The reader of the value at `position`, which its parent found under `key`, as element `index` of a list if
    /// it has one.
    Reader(JsonDocument& document, uint32_t position, const Reader* parent, std::string_view key,
           std::optional<size_t> index)
        : document_(document), position_(position), parent_(parent), key_(key), index_(index) {}

    /// The path of the object, such as "/adapters/0/ports/1", made only for a mistake.
    std::string path() const {
        if (parent_ == nullptr) return "";
        std::string path = parent_->path() + "/" + std::string(key_);
        if (index_) path += "/" + std::to_string(*index_);
        return path;
    }

    template <typename Visitor>
    void read(Visitor& visitor) {
        if (document_[position_].kind != JsonValue::Kind::Object) fail("", "is not an object");
        visitor(*this);
        document_.forEachChild(position_, [&](uint32_t member) {
            if (!document_[member].asked) fail(document_[member].key, "is not a known key");
        });
    }

    /// The last member with this key, since a repeated key counts with its last value; `mark` marks every member
    /// with the key as asked for.
    uint32_t position(std::string_view key, bool mark = false) {
        uint32_t found = kNone;
        document_.forEachChild(position_, [&](uint32_t member) {
            if (document_[member].key != key) return;
            document_[member].asked |= mark;
            found = member;
        });
        return found;
    }

    uint32_t find(std::string_view key) { return position(key, true); }

    const JsonValue* member(const char* key) {
        const uint32_t found = find(key);
        return found == kNone ? nullptr : &document_[found];
    }

    /// Calls `action` with the position and index of each element of the list under `key`, if there is one.
    template <typename Action>
    void forEachElement(const char* key, Action action) {
        const uint32_t list = find(key);
        if (list == kNone) return;
        if (document_[list].kind != JsonValue::Kind::List) fail(key, "is not a list");
        size_t index = 0;
        document_.forEachChild(list, [&](uint32_t element) { action(element, index++); });
    }

    uint64_t number(const char* key, const JsonValue& member, uint64_t largest) const {
        std::optional<uint64_t> value;
        if (member.kind == JsonValue::Kind::Unsigned) value = member.number;
        if (member.kind == JsonValue::Kind::String) value = ParseNumber(member.text);
        if (!value || *value > largest) fail(key, "is not a number up to " + std::to_string(largest));
        return *value;
    }

    /// The text of the member at `found`, which has this key.
    std::string text(const char* key, uint32_t found) const {
        const JsonValue& member = document_[found];
        if (member.kind == JsonValue::Kind::String) {
            return Latin1(member.text);
        }
        // A setting such as 3.1 arrives as a number, and any other value is kept as written; one nested without end
        // must not exhaust the stack of the writer.
        constexpr uint32_t kDeepest = 100;
        if (document_.depth(found) > kDeepest) fail(key, "is nested too deeply");
        return JsonDocument::dump(member);
    }

    template <typename T, typename Parser>
    void parse(const char* key, T& value, Parser parser) {
        const uint32_t found = find(key);
        if (found == kNone) return;
        const std::string text = this->text(key, found);
        const std::optional<T> parsed = parser(text);
        if (!parsed) fail(key, "cannot be \"" + text + "\"");
        value = *parsed;
    }

    JsonDocument& document_;
    uint32_t position_;
    const Reader* parent_;
    std::string_view key_;
    std::optional<size_t> index_;
};

void ReadDriver(Reader& in, DriverSettings& driver) {
    in.get("loaded", driver.loaded);
    in.get("converged_interface", driver.convergedInterface);
    in.get("version", driver.version);
    in.get("attributes", driver.attributes);
    in.get("luns_per_target", driver.lunsPerTarget);
}

void ReadFabric(Reader& in, Fabric& fabric) {
    in.get("congestion_management", fabric.congestionManagement);
    in.objects("switches", [&](Reader& item) {
        Switch& element = fabric.switches.emplace_back();
        item.require("name");
        item.get("name", element.name);
        item.get("domain", element.domain);
        item.get("address", element.address);
    });
}

void ReadNPort(Reader& in, NPort& port) {
    in.require("wwpn");
    in.get("wwpn", port.wwpn);
    port.wwnn = port.wwpn;
    port.wwnn.bytes[0] = kNodeNamePrefix;
    in.get("wwnn", port.wwnn);
    in.get("port_id", port.portId);
    in.get("congested", port.congested);
    in.object("counters", [&](Reader& counters) {
        for (size_t i = 0; i < kCounterKeys.size(); ++i) counters.get(kCounterKeys[i], port.counters.values[i]);
    });
}

void ReadLunRange(Reader& in, Target& target) {
    const uint32_t firstFree = target.luns.empty() ? 0 : target.luns.back().first + target.luns.back().count;
    LunRange& range = target.luns.emplace_back();
    range.first = std::max(firstFree, target.nvme ? 1U : 0U);
    in.get("id", range.first);
    in.get("count", range.count);
    in.get("blocks", range.blocks);
    in.get("block_size", range.blockSize);
    in.get("type", range.deviceType);
    in.object("sense", [&](Reader& sense) {
        range.notReady.emplace();
        sense.get("key", range.notReady->key);
        sense.get("asc", range.notReady->code);
        sense.get("ascq", range.notReady->qualifier);
    });
    if (range.first < firstFree) in.fail("id", "is not above the LUNs before it");
    if (range.count > kMaxLuns || (!target.nvme && uint64_t{range.first} + range.count > kMaxLuns)) {
        in.fail("count", "reaches past the last LUN");
    }
}

void ReadTarget(Reader& in, Target& target) {
    ReadNPort(in, target);
    in.choose("protocol", target.nvme, {{"fcp", false}, {"nvme", true}});
    in.get("online", target.online);
    in.get("secured", target.secured);
    in.get("report_luns", target.reportsLuns);
    in.get("data_buffer", target.hasDataBuffer);
    in.get("scsi_status", target.scsiStatus);
    if (in.has("target_id")) in.get("target_id", target.targetId.emplace());
    in.get("vendor", target.vendor);
    in.get("product", target.product);
    in.get("revision", target.revision);
    in.get("serial", target.serial);
    in.objects("luns", [&](Reader& item) { ReadLunRange(item, target); });
}

void ReadVersions(Reader& in, Versions& versions) {
    in.get("image", versions.image);
    in.get("family", versions.family);
    in.get("firmware", versions.firmware);
    in.get("bios", versions.bios);
    in.get("fcode", versions.fcode);
    in.get("efi", versions.efi);
    in.get("mpi", versions.mpi);
    in.get("pep", versions.pep);
    in.get("configuration", versions.configuration);
    in.get("nic", versions.nic);
    in.get("build_date", versions.buildDate);
    in.get("firmware_attributes", versions.firmwareAttributes);
}

void ReadTransceiver(Reader& in, Transceiver& transceiver) {
    in.get("present", transceiver.present);
    in.get("vendor", transceiver.vendor);
    in.get("part_number", transceiver.partNumber);
    in.get("serial", transceiver.serial);
    in.get("pages", transceiver.pages);
}

/// Also for a virtual port, which the host numbers as an adapter of its own.
void ReadLogin(Reader& in, const Description& host, Port& port) {
    ReadNPort(in, port);
    port.hostAdapter = static_cast<uint32_t>(host.ports.size());
    in.get("vmhba", port.hostAdapter);
    in.get("targets", port.targets);
    if (std::ranges::any_of(port.targets, [&](size_t target) { return target >= host.targets.size(); })) {
        in.fail("targets", "names a target that is not described");
    }
}

void ReadVirtualPort(Reader& in, Description& host, size_t physical) {
    Port port = host.ports[physical];
    port.virtualId = static_cast<uint16_t>(host.ports.size() - physical);
    port.counters = {};
    port.targets.clear();
    ReadLogin(in, host, port);
    host.ports.push_back(std::move(port));
}

void ReadPhysicalPort(Reader& in, Description& host) {
    Adapter& adapter = host.adapters.back();
    Port port;
    port.adapter = host.adapters.size() - 1;
    port.physical = host.ports.size();
    port.function = static_cast<uint8_t>(adapter.ports.size());
    port.number = port.function + 1;
    port.speed = adapter.maxSpeed;
    ReadLogin(in, host, port);
    in.get("function", port.function);
    in.get("speed", port.speed);
    in.get("dump_size", port.dumpSize);
    in.choose("link", port.linkUp, {{"up", true}, {"down", false}});
    in.choose("topology", port.topology,
              {{"fabric", Topology::Fabric},
               {"fabric-loop", Topology::FabricLoop},
               {"point-to-point", Topology::PointToPoint},
               {"loop", Topology::Loop}});
    port.transceiver.partNumber = support::Format("LM-%uFC-SW", adapter.maxSpeed);
    port.transceiver.serial = "LM" + port.wwpn.text("").substr(10);
    in.object("transceiver", [&](Reader& item) { ReadTransceiver(item, port.transceiver); });

    const size_t index = port.physical;
    adapter.ports.push_back(index);
    host.ports.push_back(std::move(port));
    in.objects("virtual_ports", [&](Reader& item) { ReadVirtualPort(item, host, index); });
}

void ReadAdapter(Reader& in, Description& host) {
    Adapter& adapter = host.adapters.emplace_back();
    in.require("device_id");
    in.get("device_id", adapter.deviceId);
    const Family& family = FamilyOf(adapter.deviceId);
    adapter.subsystemId = family.subsystemId;
    adapter.model = family.model;
    adapter.maxSpeed = family.maxSpeed;
    adapter.bus = static_cast<uint16_t>(kFirstBus + host.adapters.size());
    in.get("vendor_id", adapter.vendorId);
    in.get("subsystem_vendor_id", adapter.subsystemVendorId);
    in.get("subsystem_id", adapter.subsystemId);
    in.get("chip_revision", adapter.chipRevision);
    in.get("bus", adapter.bus);
    in.get("max_speed", adapter.maxSpeed);
    in.get("temperature", adapter.temperature);
    in.get("model", adapter.model);
    in.get("serial", adapter.serial);
    in.get("omit_regions", adapter.omittedRegions);
    in.object("versions", [&](Reader& item) { ReadVersions(item, adapter.versions); });
    in.object("lockdown", [&](Reader& item) {
        item.get("configuration", adapter.lockdown.configuration);
        item.get("firmware_update", adapter.lockdown.firmwareUpdate);
        item.get("management", adapter.lockdown.management);
    });
    in.objects("ports", [&](Reader& item) { ReadPhysicalPort(item, host); });
    if (adapter.ports.size() > kMaxAdapterPorts) in.fail("ports", "are more than an adapter has");
}

void Apply(Json& document, const Setting& setting) {
    const Json::json_pointer pointer(setting.pointer);
    Json value = Json::parse(setting.value, nullptr, false);
    // As a number, the version 3.10 would lose its last digit.
    if (value.is_discarded() || value.is_number_float()) value = setting.value;
    if (value.is_null()) {
        document.patch_inplace({{{"op", "remove"}, {"path", setting.pointer}}});
    } else {
        document[pointer] = std::move(value);
    }
}

}  // namespace

const LunRange* Target::findLun(uint32_t lun) const {
    const auto next = std::ranges::upper_bound(luns, lun, {}, &LunRange::first);
    if (next == luns.begin()) return nullptr;
    const LunRange& range = *(next - 1);
    return lun - range.first < range.count ? &range : nullptr;
}

uint32_t Target::lunCount() const {
    uint32_t count = 0;
    for (const LunRange& range : luns) count += range.count;
    return count;
}

std::span<const StockDescription> StockDescriptions() { return kStockDescriptions; }

std::string LoadDescriptionText(const std::string& nameOrPath) {
    const auto stock = std::ranges::find(kStockDescriptions, nameOrPath, &StockDescription::name);
    if (stock != kStockDescriptions.end()) return std::string(stock->json);
    std::optional<std::string> text = support::ReadTextFile(nameOrPath);
    if (!text) throw std::runtime_error(nameOrPath + " is neither a stock description nor a readable file");
    return *text;
}

std::string EditDescriptionText(std::string_view json, const std::vector<Setting>& settings) {
    Json document = Json::parse(json);
    if (document.contains("extends")) {
        const std::string name = document["extends"].get<std::string>();
        const auto stock = std::ranges::find(kStockDescriptions, name, &StockDescription::name);
        if (stock == kStockDescriptions.end()) throw std::runtime_error("/extends does not name a stock description");
        Json base = Json::parse(EditDescriptionText(stock->json, {}));
        document.erase("extends");
        base.merge_patch(document);
        document = std::move(base);
    }
    for (const Setting& setting : settings) Apply(document, setting);
    return document.dump(1, '\t') + "\n";
}

Description ParseDescription(std::string_view json) {
    Description host;
    JsonDocument document(json);
    Reader::visit(document, [&](Reader& in) {
        in.object("driver", [&](Reader& item) { ReadDriver(item, host.driver); });
        in.object("fabric", [&](Reader& item) { ReadFabric(item, host.fabric); });
        in.objects("targets", [&](Reader& item) { ReadTarget(item, host.targets.emplace_back()); });
        in.objects("adapters", [&](Reader& item) { ReadAdapter(item, host); });
        if (host.targets.size() > kMaxTargets) in.fail("targets", "are too many");
        if (host.ports.size() > kMaxPorts) in.fail("adapters", "have too many ports");
    });
    return host;
}

std::optional<uint64_t> ParseNumber(std::string_view text) {
    return text.starts_with("0x") ? support::ParseUnsigned(text.substr(2), 16) : support::ParseUnsigned(text);
}

std::optional<Version> ParseVersion(std::string_view text) {
    const std::vector<std::string_view> pieces = support::Split(text, '.');
    Version version{};
    if (pieces.size() > version.size()) return std::nullopt;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::optional<uint64_t> number = support::ParseUnsigned(pieces[i]);
        if (!number || *number > UINT8_MAX) return std::nullopt;
        version[i] = static_cast<uint8_t>(*number);
    }
    return version;
}

std::optional<Bytes> ParseHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    Bytes bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const std::optional<uint64_t> byte = support::ParseUnsigned(text.substr(i, 2), 16);
        if (!byte) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(*byte));
    }
    return bytes;
}

}  // namespace cvsim
