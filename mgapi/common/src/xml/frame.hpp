// The frame of the older front end's XML documents: head, foot, status blocks and the groups around a report.
#pragma once

#include <cstdint>

#include "mgapi/common/src/util/report.hpp"

namespace mgapi {

struct SDMDevice;
struct SDMTarget;

enum class XmlSchema { One, Two };

/// The schema that the command line chose.
XmlSchema CurrentXmlSchema();

// The parts that differ between the schemas, for a report that takes its schema as an argument.
void XmlHead(XmlSchema schema);
/// The opening line, the device's line and the closing line of an HBA group, each when asked for.
void XmlHbaGroup(XmlSchema schema, const SDMDevice* device, bool open, bool close);
/// The line that names a device: `<indent><HBA ... />`.
void XmlHbaLine(XmlSchema schema, const char* indent, const SDMDevice& device);
/// Opens an HBA group in the wide form, which XML_EmitHBAFooter closes.
void XmlWideHbaHeader(XmlSchema schema, const SDMDevice* device);
void XmlStatusBlock(XmlSchema schema, int status, const char* message, int reboot, bool head, bool foot);

/// What most reports put around their body.
struct XmlReportFrame {
    XmlSchema schema;
    bool withMainHeader;
    bool withHbaHeader;

    /// The head and the opening of the HBA group, with the device's line unless it is null.
    void begin(const SDMDevice* device) const;
    /// The closing of the group, and the status with the foot: 0, or 1 with the text of a failure.
    void end(const char* failure = nullptr) const;
    /// The closing of the group and the foot; between them a status only if `withStatus`.
    void endWithOptionalStatus(bool withStatus, const char* failure = nullptr) const;

    /// `begin` and `end` with the HBA group in its wide form.
    void beginWide(const SDMDevice* device) const;
    void endWide() const;
};

/// Status 1 with a text, in the given schema.
void XmlFailure(XmlSchema schema, const char* message, bool head, bool foot);
/// The same for a device, or a list of them, that is not there; returns kAdapterNotFound.
int XmlDeviceMissing(XmlSchema schema, const char* message, bool head, bool foot);

// Each XML_Emit routine writes the current schema, its XML_2_Emit twin schema 2. Messages, devices and targets may be
// null, which leaves their lines out.

void XML_EmitMainHeader();
void XML_2_EmitMainHeader();
void XML_EmitMainFooter();
void XML_2_EmitMainFooter();

void XML_EmitStatusMessage(int status, const char* message, int reboot, bool head, bool foot);
void XML_2_EmitStatusMessage(int status, const char* message, int reboot, bool head, bool foot);
void XML_EmitStatusMessageNoRebootOption(int status, const char* message, bool head, bool foot);
void XML_2_EmitStatusMessageNoRebootOption(int status, const char* message, bool head, bool foot);
/// Has a Reboot line only for 0 and 1.
void XML_EmitStatusMessageEx(int status, const char* message, int reboot, bool head, bool foot);
void XML_2_EmitStatusMessageEx(int status, const char* message, int reboot, bool head, bool foot);

/// A whole document that reports an error for one target.
void XML_EmitErrorMessage(const SDMDevice* device, const SDMTarget* target, int status, const char* message,
                          int reboot);
void XML_2_EmitErrorMessage(const SDMDevice* device, const SDMTarget* target, int status, const char* message,
                            int reboot);

void XML_EmitHBAHeader(const SDMDevice* device);
void XML_2_EmitHBAHeader(const SDMDevice* device);
void XML_EmitHBAFooter();
void XML_2_EmitHBAFooter();
void XML_EmitHBAHeaderFooter(const SDMDevice* device, bool open, bool close);
void XML_2_EmitHBAHeaderFooter(const SDMDevice* device, bool open, bool close);

void XML_EmitTargetHeader(const SDMTarget* target);
void XML_2_EmitTargetHeader(const SDMTarget* target);
void XML_EmitTargetFooter();
void XML_2_EmitTargetFooter();

void XML_EmitVirtualFabricHeaderFooter(int32_t id, bool open, bool close);

}  // namespace mgapi
