// One handler for each option, which reads the words after it. The dispatcher's table says which serves which.
#pragma once

namespace mgapi::options {

inline constexpr char kProgramNvramKey[] = "node.hba.nvram.program.enable";

// adapter.cpp
void HostInfo();
void Version();
void ExitCodes();
void AllInformation();
void AdapterInfo();
void ShowParameters();
void ShowSerdesSettings();
void SetParameters();
void RawNvram();
void GlobalNvram();
void ProgramNvram();
void ShowDriverSettings();
void SetDriverSettings();
void AdapterAlias();
void PortAlias();
void Personality();
void ForwardErrorCorrection();
void SmartSan();
void DiagnosticPort();

// targets.cpp
void Targets();
void Luns();
void Topology();
void PersistentBinding();
void SelectiveLuns();
void BootDevices();
void TargetLinkSpeed();
void LunNames();

// virtual_ports.cpp
void VirtualPorts();
void Qos();
void LunQos();

// diagnostics.cpp
void LoopbackTest();
void BufferTest();
void PingTest();
void EchoTest();
void ReadDiagnosticParameters();
void AdapterBeacon();
void TargetBeacon();
void CableBeacon();

// monitors.cpp
void Statistics();
void LinkStatus();
void ReadTemperature();
void MonitorTemperature();
void Transceiver();
void CreditRecovery();
void Congestion();
void FirmwareDump();
void EventTrace();
void MpiDump();

// flash.cpp
void Flash();
void PreloadTable();
void SerdesTable();
void PepConfiguration();
void EdcFirmware();
void ImageVersions();

// manufacturing.cpp
void Manufacturing();

// converged.cpp
void ConvergedAdapter();
void FcoeEngine();

// encryption.cpp
void Encryption();

}  // namespace mgapi::options
