// The algorithms that an ESP or an IKE proposal may name, and which of them are selected.
// `rowCount` limits a routine to that many of its table's first rows. Keywords compare without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace mgapi {

inline constexpr int kEspAlgorithmCount = 4;
inline constexpr int kIkeAlgorithmCount = 10;

inline constexpr int kUnknownAlgorithm = -1;
inline constexpr int kTooManyAlgorithms = -2;

/// Clears the selection. Returns 0.
int InitESPAlgorithms(int rowCount);
int InitIKEAlgorithms(int rowCount);

/// 0 or kUnknownAlgorithm.
int ValidateESPAlgorithmKey(std::string_view keyword, int rowCount);
int ValidateIKEAlgorithmKey(std::string_view keyword, int rowCount);

/// The row, or kUnknownAlgorithm.
int GetESPAlgorithmKeyIndex(std::string_view keyword, int rowCount);
int GetIKEAlgorithmIndex(std::string_view keyword, int rowCount);

/// 0; for an unknown keyword kUnknownAlgorithm (ESP) or kEdifFailed (IKE).
int SetESPAlgorithmFlag(std::string_view keyword, bool selected, int rowCount);
int SetIKEAlgorithmFlag(std::string_view keyword, bool selected, int rowCount);

/// Whether the algorithm is selected. `spelling`, if given, receives a known keyword as the table writes it.
bool GetESPAlgorithmFlag(std::string_view keyword, std::string* spelling, int rowCount);
bool GetIKEAlgorithmFlag(std::string_view keyword, std::string* spelling, int rowCount);

/// How many are selected.
int GetESPAlgorithmCnt(int rowCount);
int GetIKEAlgorithmCount(int rowCount);

/// Joins the selected keywords with '-'. Returns 0, or -1 when there are none.
int BuildESPAlgorithmKey(std::string& proposal, int rowCount);
int BuildIKEAlgorithmKey(std::string& proposal, int rowCount);

/// Selects the algorithms of a proposal, up to the first unknown one.
/// Returns 0, kTooManyAlgorithms, or kUnknownAlgorithm, which is also the answer to an empty proposal.
int CheckdESPAlgorithmKey(std::string_view proposal);
int CheckIKEAlgorithmKey(std::string_view proposal);

/// Selects the algorithms that the configuration file proposes.
/// Returns 0, kUnknownAlgorithm or the failure of GetEDifConfigAlgorithmKeyInfo.
int UpdateESPProposalKeyInfo();
int UpdateIKEProposalKeyInfo();

/// Reads a proposal from the configuration file. Returns 0, 1 when it has none, or kEdifConfigUnreadable.
int GetEDifConfigAlgorithmKeyInfo(std::string_view keyName, std::string& value);

}  // namespace mgapi
