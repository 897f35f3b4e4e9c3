#include "mgapi/common/src/cli/identifiers.hpp"
#include "mgapi/common/src/cli/options/handlers.hpp"
#include "mgapi/common/src/cli/options/words.hpp"
#include "mgapi/common/src/cli/user_parameters.hpp"
#include "mgapi/common/src/nvram/boot_requests.hpp"
#include "mgapi/core/log.hpp"

namespace mgapi::options {
namespace {

constexpr uint32_t kBootSlotOff = 0;
constexpr uint32_t kBootSlotOn = 1;

// Whether the words from `first` on are one or more whole groups.
bool FormsGroups(size_t first, size_t size) { return Count() > first && (Count() - first) % size == 0; }

void RemoveBindings() {
    bRemovePersistentBinding = 1;
    RequireInput(Count() > 3);
    if (WordIs(3, "all")) {
        bAllTarget = 1;
    } else {
        RetrieveTargetWWNN(Word(3));
    }
}

void SetBindings() {
    bSetPersistentBinding = 1;
    if (bAllHBA) RefuseAdapter(kInvalidWwn);
    RequireInput(FormsGroups(2, 4));
    for (size_t at = 2; at < Count(); at += 4)
        Check(ParsePBParameters(Word(at), Word(at + 1), Word(at + 2), Word(at + 3)));
}

void ChooseSelection(int32_t& selectFlag, int32_t& unselectFlag) {
    RequireInput(WordIsOneOf(2, {"select", "unselect"}));
    (WordIs(2, "select") ? selectFlag : unselectFlag) = 1;
}

void SelectListedLuns() {
    bSelectiveLUNByList = 1;
    RequireInput(FormsGroups(2, 4));
    for (size_t at = 2; at < Count(); at += 4) {
        RequireInput(ParseSelectiveLUNParameters(Word(at), Word(at + 1), Word(at + 2), Word(at + 3)) == kSuccess);
    }
}

void QueueEmptyBootSlot(uint32_t slot, uint32_t mode) {
    Check(AddBootDeviceToDeviceList({}, {}, 0, 0, slot, mode, ADD_FROM_COMMAND_LINE));
}

// False when the words name no boot option.
bool SwitchBootOption(bool enable) {
    if (Count() == 3) {
        g_CmdOperation = enable ? kOpSelectableBootOn : kOpSelectableBootOff;
        AddUserNVRAMConfig("ES", enable ? 1 : 0);
        return true;
    }
    RequireSupported(Count() == 4, kUnknownOption);
    if (!WordIsOneOf(3, {"FabricAssignBootLun", "FB"})) return false;
    g_CmdOperation = kOpFabricAssignedBootLun;
    AddUserNVRAMConfig("FB", enable ? 1 : 0);
    return true;
}

void ClearBootSlots() {
    const bool all = WordIs(3, "all");
    const int named = FindBootSlot(Word(3));
    if (!all && named < 0) RefuseWord(3, kUnknownOption);
    g_CmdOperation = kOpBootClear;
    for (uint32_t slot = 0; slot < kBootSlots; ++slot) {
        if (all || static_cast<int>(slot) == named) QueueEmptyBootSlot(slot, kBootSlotOff);
    }
}

void QueueBootTarget(size_t at, std::string_view slot) {
    const std::string& lun = Word(at + 2);
    Check(ParseBootDeviceParameters(Word(at), Word(at + 1), lun, lun, slot, kBootSlotOn));
}

void SetBootTargets() {
    g_CmdOperation = kOpBootSet;
    if (Count() == 6) {
        QueueBootTarget(2, Word(5));
    } else if (Count() == 5 && Word(2) == "0" && Word(3) == "0" && Word(4) == "0") {
        g_CmdOperation = kOpBootFromFirstTarget;
        QueueEmptyBootSlot(0, kBootSlotOn);
    } else {
        RequireInput(FormsGroups(2, 3));
        for (size_t at = 2; at < Count(); at += 3) QueueBootTarget(at, "prim");
    }
}

bool NamesAllTargets() { return WordIs(2, "-targets") || WordIs(2, "-t"); }

void ViewLinkSpeeds() {
    if (Count() == 3 && !NamesAllTargets()) {
        if (bAllHBA) RefuseWord(2, kInvalidArgument);
        RetrieveTargetWWPN(Word(2));
    } else {
        bAllTarget = 1;
    }
    bGetTargetLinkSpeed = 1;
    // Callers have always seen this status for the spelled-out form.
    if (NamesAllTargets()) End(kUnknownOption);
}

void SetLinkSpeeds() {
    RequireInput(CountIsEven());
    bSetTargetLinkSpeed = 1;
    if (Count() == 4 && NamesAllTargets()) {
        bAllTarget = 1;
        if (AddTargetToTargetCmdList("00-00-00-00-00-00-00-00", Word(3), 2, 1) != kSuccess)
            RefuseWord(3, kInvalidArgument);
        return;
    }
    if (bAllHBA) RefuseAdapter(kInvalidWwn);
    for (size_t at = 2; at < Count(); at += 2) {
        const int status =
            AddTargetToTargetCmdList(Word(at), Word(at + 1), static_cast<int>(Count()), static_cast<int>(at));
        if (status != kSuccess) RefuseWord(status == kInvalidWwn ? at : at + 1, kInvalidArgument);
    }
}

void ListLunNames() {
    RequireSupported(!CountIsEven(), kUnknownOption);
    g_CmdOperation = Count() == 3 ? kOpUdevListAll : kOpUdevList;
    ForEachPair(3, [](const std::string& target, const std::string& lun) {
        TcliDebug("argumentList[index] = %s argumentList[index+1]=%s", target.c_str(), lun.c_str());
        Check(ParseUDevParameters(target, lun, "", kOpUdevList));
    });
}

}  // namespace

void Targets() {
    RequestDiscovery();
    if (Count() == 1) {
        bAllHBA = 1;
        return;
    }
    ReadAdapter();
    RequireSupported(!bAllHBA || Count() == 2, kInvalidArgument);
    ParseTargetId(Word(2));
}

void Luns() {
    RequestDiscovery();
    RequireInput(Count() >= 2);
    ReadSingleAdapter();
    ParseTargetId(Word(2));
    EndIfRefused();
    ParseLunId(Word(3));
}

void Topology() {
    RequestDiscovery();
    RequireSupported(Count() <= 2, kUnknownOption);
}

void PersistentBinding() {
    RequireInput(Count() >= 3);
    RequestDiscovery();
    if (!TryAdapter()) RefuseAdapter(kSuccess);
    if (AsksToView(2)) {
        bViewPersistentBinding = 1;
    } else if (WordIsOneOf(2, {"remove", "unbind"})) {
        RemoveBindings();
    } else if (WordIs(2, "bind")) {
        RequireInput(Count() >= 4);
        if (!WordIs(3, "all")) RefuseWord(3, kInvalidArgument);
        bAutoSetPersistentBinding = 1;
    } else {
        SetBindings();
    }
}

void SelectiveLuns() {
    RequestDiscovery();
    RequireInput(Count() >= 3);
    ReadSingleAdapter();
    if (AsksToView(2)) {
        bViewSelectiveAllLUN = 1;
    } else if (Count() == 4) {
        RequireInput(WordIs(3, "all"));
        ChooseSelection(bSelectiveAllLUN, bUnSelectiveAllLUN);
    } else if (Count() == 5) {
        ChooseSelection(bSelectiveTargetLUN, bUnSelectiveTargetLUN);
        Check(ParseTargetWWN(Word(3), Word(4)));
    } else if (AsksToView(5)) {
        bViewSelectiveOneLUN = 1;
        Check(ParseTargetWWNAndLunId(Word(2), Word(3), Word(4)));
    } else {
        SelectListedLuns();
    }
}

void BootDevices() {
    RequestDiscovery();
    RequireInput(Count() >= 2);
    ReadAdapterOrNameIt();
    if (AsksToView(2)) {
        g_CmdOperation = kOpBootView;
        RequireSupported(Count() == 3, kUnknownOption);
    } else if (bAllHBA) {
        RefuseWord(2, kUnknownOption);
    } else if (WordIs(2, "Enable")) {
        RequireSupported(SwitchBootOption(true), kUnknownOption);
    } else if (WordIs(2, "Disable")) {
        if (!SwitchBootOption(false)) ClearBootSlots();
    } else {
        SetBootTargets();
    }
}

void TargetLinkSpeed() {
    RequestDiscovery();
    RequireSupported(Count() >= 2, kUnknownOption);
    ReadAdapter();
    if (Count() <= 3) {
        ViewLinkSpeeds();
    } else {
        SetLinkSpeeds();
    }
}

void LunNames() {
    RequireInput(Count() >= 3);
    ReadSingleAdapter();
    if (WordIsOneOf(2, {"--info"})) return ListLunNames();
    if (!WordIsOneOf(2, {"--set", "--del"})) RefuseWord(2, kUnknownOption);
    g_CmdOperation = WordIs(2, "--set") ? kOpUdevSet : kOpUdevDelete;
    RequireSupported(FormsGroups(3, 3), kUnknownOption);
    for (size_t at = 3; at < Count(); at += 3) {
        Check(ParseUDevParameters(Word(at), Word(at + 1), Word(at + 2), g_CmdOperation));
    }
}

}  // namespace mgapi::options
