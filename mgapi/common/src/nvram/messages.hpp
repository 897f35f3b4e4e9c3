// What the NVRAM operations tell the user, where more than one of them says it.
#pragma once

#include <string>

#include "mgapi/common/src/util/report.hpp"

namespace mgapi {

/// The port's instance, for the texts that print it with "%lu".
unsigned long LongInstance(const SDMDevice& port);

/// How an operation ended on one port.
struct NvramOutcome {
    int status = 0;
    std::string text;
    bool reboot = false;  ///< what the XML status of a success says
};

/// Both report as a whole document and return the status.
int ReportNvramFailure(int status, const std::string& text);
int ReportNvramOutcome(const NvramOutcome& outcome);

/// The same as the port's block inside a document.
int ReportPortOutcome(const SDMDevice& port, const NvramOutcome& outcome);

/// The head and foot of the document around the ports' blocks; nothing in console mode.
class PortsDocument {
public:
    PortsDocument();
    PortsDocument(const PortsDocument&) = delete;
    PortsDocument& operator=(const PortsDocument&) = delete;
    ~PortsDocument();
};

/// A success whose text and reboot flag follow the last NVRAM write.
NvramOutcome ParametersSaved(const SDMDevice& port);
std::string ParametersSavedText(const SDMDevice& port, bool reboot);

std::string ParametersUnsupportedText(const SDMDevice& port);
std::string UnsupportedHbaText(const SDMDevice& port);
std::string ParametersUnreadableText(const SDMDevice& port);
std::string UpdateFailedText(const SDMDevice& port);
std::string ProgrammingFailedText(const SDMDevice& port);
std::string LayoutUnreadableText(const SDMDevice& port);

/// The two ways of saying that a file is for another adapter: for a single port, and for one of many.
std::string IncorrectFileText(const SDMDevice& port);
std::string SkippingPortText(const SDMDevice& port);

/// The text for a failure of a definition-file reader.
std::string FileErrorText(const SDMDevice& port, int status, const std::string& fileName);

// Progress lines, in console mode only.
void AnnounceUpdate(const SDMDevice& port);
void AnnounceRestore(const SDMDevice& port, const std::string& model);

}  // namespace mgapi
