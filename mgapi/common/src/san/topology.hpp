// The older front end's view of the SAN: lists of the elements that the fabric scan found, and their reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mgapi/osd/topology.hpp"

namespace mgapi {

// Types of an element, beside kTopologyTypeOther for an adapter.
inline constexpr uint8_t kElementSwitch = 1;
inline constexpr uint8_t kElementHub = 2;
inline constexpr uint8_t kElementBridge = 3;

using ElementList = std::vector<CT_INTERCONNECT_ELEMENT>;

/// A switch, a hub or a bridge.
bool IsFabricElement(const CT_INTERCONNECT_ELEMENT& element);
/// Whether the name has the organisation identifier by which the reports know an adapter.
bool HasAdapterName(const support::Wwn& name);
/// The first of the same name, or null.
const CT_INTERCONNECT_ELEMENT* FindElementInInterConnectElementList(const CT_INTERCONNECT_ELEMENT& element,
                                                                    const ElementList& list);
/// The host part of its first management address. Returns 0, or 1 when there is none.
int GetSwitchIP(const CT_INTERCONNECT_ELEMENT* element, std::string& address);

/// Scans the fabric and prints the result. Returns the scan's status; 0 also while scanning is switched off.
int ShowHostTopology();

// ---- The display list, which holds each fabric element once

extern ElementList g_ptrIEList;

/// Any other element takes the name of its last port, and becomes an adapter if a port has an adapter's name.
void AddElementToInterConnectElementList(const CT_INTERCONNECT_ELEMENT& element);
void BuildHostTopology(const CT_INTERCONNECT_ELEMENT_LIST* list);
/// Adds what the first 32 adapters see.
void CopyHostTopology();
void FreeInterConnectElementList();

// ---- The same with fabric elements alone

extern ElementList g_ptrIESwitchList;

void AddSwitchElementToInterConnectSwitchList(const CT_INTERCONNECT_ELEMENT& element);
void BuildSwitchOnlyTopology();
size_t GetNumberOfConnectSwitch();
void FreeInterConnectElementSwitchList();

// ---- The elements that are known already

struct TCLI_INTERCONNECT_ELEMENT {
    support::Wwn NodeWWN;
    support::Wwn PortWWN;
    std::string Serial;    ///< not filled
    uint8_t DomainID = 0;  ///< not filled
    uint8_t Type = 0;
};

/// Returns 0, or kOutOfMemory with the list as it was.
int InsertInterConnectElementToLocalList(const support::Wwn& wwnn, const support::Wwn& wwpn, uint8_t type);
const TCLI_INTERCONNECT_ELEMENT* FindEntryFromInterConnectElementLocalList(const support::Wwn& wwpn);
/// Returns the position that the record had, or -1.
int DeleteEntryFromInterConnectElementLocalList(const support::Wwn& wwnn, const support::Wwn& wwpn);
void FreeInterConnectElementLocalList();

// ---- A scan result of the front end's own, which nothing makes at present

extern std::optional<CT_INTERCONNECT_ELEMENT_LIST> g_ptrTopologyList;

/// Empties a list, which may be null.
void CleanupTopologyList(CT_INTERCONNECT_ELEMENT_LIST* list);
void CleanupTopology();

// ---- Reports (topology_report.cpp)

inline constexpr int kTopologyAsText = 0;
inline constexpr int kTopologyAsXml = 1;
inline constexpr int kTopologyAsXml2 = 2;

void PrintInterConnectElementList(int mode);
/// Prints fabric elements and adapters only.
void PrintElement(const CT_INTERCONNECT_ELEMENT& element);
void XML_PrintElement(const CT_INTERCONNECT_ELEMENT& element, bool withMainHeader);
/// Prints the fabric elements that are not known already, numbered among all of them.
void GetConnectedSwitch(const CT_INTERCONNECT_ELEMENT_LIST* list);

}  // namespace mgapi
