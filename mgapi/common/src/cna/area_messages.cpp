#include "mgapi/common/src/cna/area_messages.hpp"

#include <array>

#include "mgapi/common/src/device/adapter_ids.hpp"
#include "mgapi/common/src/util/device_text.hpp"
#include "mgapi/common/src/util/report.hpp"
#include "mgapi/core/device.hpp"
#include "mgapi/core/status.hpp"
#include "support/text.hpp"

namespace mgapi {
namespace {

using support::Format;

struct Subject {
    const SDMDevice& port;
    const std::string& path;

    const char* file() const { return path.c_str(); }
    unsigned long instance() const { return port.DeviceNumber; }
    std::string model() const { return DisplayModel(port); }
};

using Text = std::string (*)(const Subject&);
constexpr size_t kAreas = 3;

/// One or two statuses that share their messages, which keep the status as the result.
struct Statuses {
    int first;
    int second = -1;

    bool has(int status) const { return status == first || status == second; }
};

struct Row {
    Statuses statuses;
    std::array<Text, kAreas> texts;  ///< by ConvergedArea; null where the area has no row of its own
};

std::string OpenFailed(const Subject& s) { return Format(kCannotReadFileText, s.file()); }
std::string ReadFailed(const Subject& s) { return Format("Unable to read file %s (Read error) !", s.file()); }
std::string WrongSize(const Subject& s) { return Format("Input file (%s) has incorrect size!", s.file()); }
std::string Unsupported(const Subject& s) { return FeatureUnsupportedText(s.port); }
std::string WrongIds(const Subject& s) {
    return Format("Incorrect file for HBA instance %lu - %s (ssvid or ssvid)!", s.instance(), s.model().c_str());
}
std::string Corrupted(const Subject& s) { return Format(kCorruptedFileText, s.file()); }
std::string BadChecksum(const Subject& s) { return Format("Selected file has incorrect checksum (%s)!", s.file()); }
std::string BadData(const Subject& s) { return Format("Selected file has invalid data (%s)!", s.file()); }
std::string BadSerial(const Subject& s) {
    return Format("Specified HBA serial number is invalid (HBA instance %lu)!", s.instance());
}
std::string NoMemory(const Subject&) { return kNoMemoryText; }
std::string Unreadable(const Subject& s) { return RegionUnreadableText(s.port); }

std::string WrongParametersFile(const Subject& s) {
    return Format("Incorrect ISCSI Parameters Defaults file for HBA instance %lu - %s!", s.instance(),
                  s.model().c_str());
}
std::string WrongDefaultsFile(const Subject& s) {
    return Format("Incorrect ISCSI Factory Defaults file for HBA instance %lu - %s!", s.instance(), s.model().c_str());
}
std::string WrongDcbxFile(const Subject& s) {
    return Format("Incorrect data file (HBA Instance %lu - %s)!", s.instance(), s.model().c_str());
}
std::string WrongDcbxInput(const Subject& s) {
    return Format("Incorrect input data file for HBA instance %lu - %s !", s.instance(), s.model().c_str());
}
std::string NoParametersTemplate(const Subject& s) {
    return Format("Unable to find iSCSI Paramters template file for HBA instance %lu - %s!", s.instance(),
                  s.model().c_str());
}
std::string NoDefaultsTemplate(const Subject& s) {
    return Format("Unable to find iSCSI Factory Defaults template file for HBA instance %lu - %s!", s.instance(),
                  s.model().c_str());
}
std::string NoDcbxTemplate(const Subject& s) {
    return Format("Unable to find template file for HBA instance %lu - %s!", s.instance(), s.model().c_str());
}
std::string NoTemplateFile(const Subject&) { return "Cannot open default/template file!"; }

const Row kRows[] = {
    {{kFileOpenFailed}, {NoTemplateFile, NoTemplateFile, OpenFailed}},
    {{kFileReadFailed}, {ReadFailed, ReadFailed, ReadFailed}},
    {{kWrongDataFile}, {WrongParametersFile, WrongDefaultsFile, WrongDcbxFile}},
    {{kSignatureInvalid, kWrongInputDataFile}, {WrongParametersFile, WrongDefaultsFile, WrongDcbxInput}},
    {{kWrongFileSize}, {WrongSize, WrongSize, WrongSize}},
    {{kFeatureUnsupported}, {Unsupported, Unsupported, Unsupported}},
    {{kSubsystemIdMismatch}, {WrongIds, WrongIds, WrongIds}},
    {{kFileCorrupted}, {Corrupted, Corrupted, Corrupted}},
    {{kFileChecksumWrong}, {BadChecksum, BadChecksum, BadChecksum}},
    {{kInvalidData}, {BadData, BadData, BadData}},
    {{kRegionUnreadable}, {nullptr, Unreadable, nullptr}},
    {{kSerialNumberInvalid}, {BadSerial, BadSerial, BadSerial}},
    {{kOutOfMemory}, {NoMemory, NoMemory, NoMemory}},
    {{kTemplateNotFound}, {NoParametersTemplate, NoDefaultsTemplate, NoDcbxTemplate}},
};

/// What a status that no row names gives.
AreaOutcome OtherStatus(ConvergedArea area, int status, const Subject& subject) {
    if (area == ConvergedArea::Dcbx) {
        return {kEportConfigUpdateFailed,
                Format("Unable to update EPort config data of HBA instance %d", subject.port.DeviceNumber)};
    }
    return {status, ReadFailed(subject)};
}

}  // namespace

AreaOutcome AreaStatusMessage(ConvergedArea area, int status, const SDMDevice& port, const std::string& path) {
    const Subject subject{port, path};
    if (area == ConvergedArea::Dcbx && status == kSuccess) return {kSuccess, "Success"};
    for (const Row& row : kRows) {
        const Text text = row.texts[static_cast<size_t>(area)];
        if (text && row.statuses.has(status)) return {status, text(subject)};
    }
    return OtherStatus(area, status, subject);
}

std::string RegionUnreadableText(const SDMDevice& port) {
    return Format("Unable to retrieve specified flash region area of this HBA (Instance %lu - %s)!",
                  static_cast<unsigned long>(port.DeviceNumber), DisplayModel(port).c_str());
}

int CheckAreaPort(const SDMDevice* device, ChipSet chips) {
    if (!device) return ReportAdapterNotFound();
    if (isVirtualPortHBA(device)) return ReportUnavailableOnVirtualPort(*device);
    if (!chips.has(*device)) return ReportAdapterUnsupported(*device);
    return kSuccess;
}

}  // namespace mgapi
