/*
 * Keeps the selection of ESP and IKE algorithms as flags in two tables that live as long as the
 * program, and turns that selection into proposal text and back. Except for the reader of the
 * configuration file, the public functions wrap the first rows of a table in a short-lived
 * Algorithms object and call one method on it, so a flag set by one call is seen by the next.
 * Selecting adds to what is already flagged: a caller that wants a fresh selection clears it
 * first, then selects, and builds or queries last.
 */
#include "mgapi/common/src/edif/proposals.hpp"

#include <algorithm>
#include <span>

#include "mgapi/common/src/edif/config_file.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

struct encryptAlgo {
    const char* keyWord;
    const char* description;
    uint16_t bitLength;
    bool flag = false;
};

// The row order is part of the results: the index functions return it, rowCount cuts from its end,
// and build joins the keywords in it.
encryptAlgo esp_proposal[kEspAlgorithmCount] = {
    {"aes128gmac", "Null encryption with 128 bit AES-GMAC", 128},
    {"aes256gmac", "Null encryption with 256 bit AES-GMAC ", 256},
    {"aes128gcm16", "128 bit AES-GCM with 128 bit ICV", 128},
    {"aes256gcm16", "256 bit AES-GCM with 128 bit ICV", 256},
};

// aes128gmac is row 4 here but row 0 in the ESP table, so an index from one table means nothing in
// the other.
encryptAlgo ike_proposal[kIkeAlgorithmCount] = {
    {"aes128gcm16", "128 bit AES-GCM with 128 bit ICV", 128},
    {"aes256gcm16", "256 bit AES-GCM with 128 bit ICV", 256},
    {"aes256", "256 bit AES-CBC", 256},
    {"sha256", "SHA2_256_128 HMAC", 128},
    {"aes128gmac", "Null encryption with 128 bit AES-GMAC", 128},
    {"aes256gmac", "Null encryption with 256 bit AES-GMAC", 256},
    {"prfsha256", "SHA2_256 PRF", 256},
    {"prfaesxcbc", "AES XCBC PRF", 256},
    {"curve25519", "Modulus 256 bits", 256},
    {"modp4096", "Modulus 4096 bits", 256},
};

/// The first rows of one of the two tables.
class Algorithms {
public:
    // The count is clamped because taking more rows than the span has is undefined. For the IKE
    // table 12 becomes 10, and -1 becomes 0, a view in which no keyword is known.
    Algorithms(std::span<encryptAlgo> table, int rowCount)
        : rows_(table.first(std::clamp<int>(rowCount, 0, table.size()))) {}

    int clear() const {
        for (encryptAlgo& row : rows_) row.flag = false;
        return kSuccess;
    }

    int indexOf(std::string_view keyword) const {
        const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const encryptAlgo& candidate) {
            return support::EqualsIgnoringCase(candidate.keyWord, keyword);
        });
        return row == rows_.end() ? kUnknownAlgorithm : row - rows_.begin();
    }

    int validate(std::string_view keyword) const { return indexOf(keyword) < 0 ? kUnknownAlgorithm : kSuccess; }

    bool select(std::string_view keyword, bool selected) const {
        const int index = indexOf(keyword);
        if (index >= 0) rows_[index].flag = selected;
        return index >= 0;
    }

    bool isSelected(std::string_view keyword, std::string* spelling) const {
        const int index = indexOf(keyword);
        if (index < 0) return false;
        // Written before the flag is looked at, so a known but unselected keyword also yields its
        // spelling; an unknown one leaves the string alone.
        if (spelling != nullptr) *spelling = rows_[index].keyWord;
        return rows_[index].flag;
    }

    int selectedCount() const {
        return std::count_if(rows_.begin(), rows_.end(), [](const encryptAlgo& row) { return row.flag; });
    }

    // The keywords come out in table order, whatever order they were selected in: sha256 followed
    // by aes256 gives "aes256-sha256".
    int build(std::string& proposal) const {
        proposal.clear();
        for (const encryptAlgo& row : rows_) {
            if (row.flag) proposal.append(proposal.empty() ? "" : "-").append(row.keyWord);
        }
        return proposal.empty() ? kCoreFailure : kSuccess;
    }

    int check(std::string_view proposal) const {
        const Selection selection = selectAll(proposal);
        // Repeated words count too, so five known ESP words exceed the four rows. The flags are
        // already set by the time this is returned.
        if (selection.known > rows_.size()) return kTooManyAlgorithms;
        return selection.complete && selection.known > 0 ? kSuccess : kUnknownAlgorithm;
    }

    int selectFromFile(const char* keyName) const {
        std::string proposal;
        // A failed read, or a file without the proposal, returns here before a flag changes.
        if (const int status = GetEDifConfigAlgorithmKeyInfo(keyName, proposal); status != kSuccess) return status;
        return selectAll(proposal).complete ? kSuccess : kUnknownAlgorithm;
    }

private:
    struct Selection {
        size_t known;
        bool complete;
    };

    Selection selectAll(std::string_view proposal) const {
        const auto keywords = support::Tokens(proposal, ",- ");
        // Words before the first unknown one stay selected: "aes256-foo-sha256" flags aes256,
        // stops with known at 1 and does not reach sha256.
        size_t known = 0;
        while (known < keywords.size() && select(keywords[known], true)) ++known;
        return {.known = known, .complete = known == keywords.size()};
    }

    // The view does not own the rows, and its constness does not extend to them, which is why
    // const methods can change flags.
    std::span<encryptAlgo> rows_;
};

Algorithms Esp(int rowCount = kEspAlgorithmCount) { return {esp_proposal, rowCount}; }
Algorithms Ike(int rowCount = kIkeAlgorithmCount) { return {ike_proposal, rowCount}; }

}  // namespace

int InitESPAlgorithms(int rowCount) { return Esp(rowCount).clear(); }
int InitIKEAlgorithms(int rowCount) { return Ike(rowCount).clear(); }

int ValidateESPAlgorithmKey(std::string_view keyword, int rowCount) { return Esp(rowCount).validate(keyword); }
int ValidateIKEAlgorithmKey(std::string_view keyword, int rowCount) { return Ike(rowCount).validate(keyword); }

int GetESPAlgorithmKeyIndex(std::string_view keyword, int rowCount) { return Esp(rowCount).indexOf(keyword); }
int GetIKEAlgorithmIndex(std::string_view keyword, int rowCount) { return Ike(rowCount).indexOf(keyword); }

int SetESPAlgorithmFlag(std::string_view keyword, bool selected, int rowCount) {
    return Esp(rowCount).select(keyword, selected) ? kSuccess : kUnknownAlgorithm;
}
int SetIKEAlgorithmFlag(std::string_view keyword, bool selected, int rowCount) {
    return Ike(rowCount).select(keyword, selected) ? kSuccess : kEdifFailed;
}

bool GetESPAlgorithmFlag(std::string_view keyword, std::string* spelling, int rowCount) {
    return Esp(rowCount).isSelected(keyword, spelling);
}
bool GetIKEAlgorithmFlag(std::string_view keyword, std::string* spelling, int rowCount) {
    return Ike(rowCount).isSelected(keyword, spelling);
}

int GetESPAlgorithmCnt(int rowCount) { return Esp(rowCount).selectedCount(); }
int GetIKEAlgorithmCount(int rowCount) { return Ike(rowCount).selectedCount(); }

int BuildESPAlgorithmKey(std::string& proposal, int rowCount) { return Esp(rowCount).build(proposal); }
int BuildIKEAlgorithmKey(std::string& proposal, int rowCount) { return Ike(rowCount).build(proposal); }

int CheckdESPAlgorithmKey(std::string_view proposal) { return Esp().check(proposal); }
int CheckIKEAlgorithmKey(std::string_view proposal) { return Ike().check(proposal); }

int UpdateESPProposalKeyInfo() { return Esp().selectFromFile(edif::kEspProposal); }
int UpdateIKEProposalKeyInfo() { return Ike().selectFromFile(edif::kIkeProposal); }

int GetEDifConfigAlgorithmKeyInfo(std::string_view keyName, std::string& value) {
    EdifConfig config;
    const int status = LoadEdifConfig(config);
    if (status != kEdifFileDone) return kEdifConfigUnreadable;
    const EdifIndex member = configGetMemberIndex(config, keyName, EdifGroup::Proposal);
    // The status is kEdifFileDone here, not kSuccess, so a missing proposal cannot pass for one
    // that was read; value stays as it was.
    if (!member) return status;
    if (!config[*member].isMember()) return kEdifInvalidInput;
    value = config[*member].text();
    return kSuccess;
}

}  // namespace mgapi
