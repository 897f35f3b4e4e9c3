// The option string from which the driver takes its target bindings and LUN masks when it loads:
//
//     scsi-cva0-adapter-port=2100...\;scsi-cva0-tgt-3-di-0-node=2000...\;...-port=...\;...-control=00\;
#pragma once

#include <cvsdm/sd_types.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mgapi/foapi/records.hpp"
#include "support/wwn.hpp"

namespace mgapi {

inline constexpr std::string_view kItemSeparator = "\\;";
/// The module option that holds the string in the older store.
inline constexpr std::string_view kOlderStoreKey = "cv2xopts=";

/// All that is stored of one target. The API shows it as an entry of each of two lists; holding it as one record
/// is what keeps a target from getting another's LUN masks.
struct StoredTarget {
    support::Wwn NodeName;
    support::Wwn PortName;  ///< zero in a free slot
    std::array<uint8_t, 3> PortId{};
    uint8_t TargetId = 0;
    uint8_t PathId = 0;
    uint8_t MultipathControl = 0;
    std::array<uint8_t, kFoMaxLuns> Data{};
};

struct FOHBADATAENTRY {
    support::Wwn PortName;  ///< zero in a free entry
    std::vector<StoredTarget> targets;
};

/// By the driver's number of the adapter.
using FOHBADATALIST = std::array<FOHBADATAENTRY, kFoMaxAdapters>;

enum class StoreKind { Newer, Older };

/// A target whose LUNs are as a string without masks leaves them.
StoredTarget NewStoredTarget(StoreKind store);

/// Whether the string has anything for the parsers to read.
bool HasOptionItems(std::string_view line);

// An options line of the older store. Its key is a word of its own that starts with kOlderStoreKey, at the start of
// the line or after white space, outside the quotes of another option; the driver takes the value of the last.

bool HasOlderKey(std::string_view line);
/// Whether the line holds an item that the readers take.
bool HasOlderItems(std::string_view line);
/// Whether a key of the line holds its value in the numeric form that we must not touch.
bool HasNumericOlderValue(std::string_view line);
/// "\n", "\r\n", or nothing for a line that has no end.
std::string_view LineEndOf(std::string_view line);

// The parsers replace the entries of the adapters that the line names. They return SD_OK,
// SD_ERR_INVALID_REGISTRY_SETTING for the numeric form, or SD_ERR_NO_DATA for a malformed item or for a string
// without items (which a caller tells apart by HasOptionItems).
SD_UINT32 cvapi_get_data_from_line(std::string_view line, FOHBADATALIST& adapters);
SD_UINT32 cvapi_get_data_from_line_for_wwpn(std::string_view line, FOHBADATAENTRY& adapter, const support::Wwn& wwpn);
SD_UINT32 cvapi_get_data_from_old_line(std::string_view line, FOHBADATALIST& adapters);

/// The string of the newer store.
std::string cvapi_set_data_to_line(const FOHBADATALIST& adapters);
/// An options line of the older store with its items replaced, wherever they stood, by those of `adapters`, which go
/// into the driver's value (inside its quotes when it has them). Every other word of the line stays as it was.
std::string cvapi_set_data_to_old_line(std::string_view line, const FOHBADATALIST& adapters);
/// Takes every key out of an options line, with its value, and every item of the line, and leaves the other words.
/// Returns whether it took anything out.
bool EraseOlderValue(std::string& line);

// For the items that others keep in the same string.

/// The decimal number right after the first `marker`, if there are both.
std::optional<uint32_t> NumberAfter(std::string_view item, std::string_view marker);
/// Reads pairs of hexadecimal digits after the item's '='. Returns whether there were enough of them.
bool ReadItemValue(std::string_view item, support::MutableByteView value);
/// `key`, '=', the bytes in lower-case digits, and the separator.
std::string OptionItem(const std::string& key, support::ByteView value);

}  // namespace mgapi
