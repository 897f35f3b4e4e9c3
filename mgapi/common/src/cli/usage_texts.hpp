// The help texts of the older front end. Only usage.cpp includes them.
#pragma once

namespace mgapi::usage {

// The raw string keeps every line break and indent as written. Text starts right after the opening
// parenthesis, to avoid a blank first line, and ends with a line break, so texts can be printed
// back to back. A closing parenthesis directly followed by a double quote would end the string
// early. Commands are indented by six spaces and notes by ten.
inline constexpr char SysInfoUsage[] = R"(Host information
USAGE:
      vexcli -g
)";

// Both parts are optional, so -i alone is a complete command. The second bracket narrows the
// output to one kind of information.
inline constexpr char HBAInfoUsage[] = R"(Port information
USAGE:
      vexcli -i [<hba> | all] [vpd | pci | flash | sfp]
)";

// A target can be given by port name, which has sixteen hexadecimal digits, or by port id, which
// has six, so the two differ in length.
inline constexpr char TargetInfoUsage[] = R"(Targets
USAGE:
      vexcli -t [all]
      vexcli -t <hba> [<target wwpn> | <port id>]
)";

// The brackets are nested: a LUN can be given only after a target, and a target only after the
// adapter.
inline constexpr char LunInfoUsage[] = R"(LUNs
USAGE:
      vexcli -l <hba> [(<target wwpn> | <port id>) [<lun>]]
)";

inline constexpr char HBANVRAMInfoUsage[] = R"(Show the HBA parameters
USAGE:
      vexcli -c [<hba> | all]
)";

// The names, aliases and ranges for the first form are in NVRAMTable, which
// DisplaySetHBAParametersUsage prints below this. For example, "-n 0 FrameSize 2048" and "-n 0 FR
// 2048" mean the same.
inline constexpr char NVRAMConfigUsage[] = R"(Set HBA parameters, or restore the factory or OEM defaults
USAGE:
      vexcli -n (<hba> | all) {<name> <value>}
      vexcli -n (<hba> | all) default
      vexcli -n (<hba> | all) (EMC | HP | HPQ | IBM | CVGC | SUN)
)";

// The braces repeat the whole group of four, so binding two targets takes eight words after the
// adapter. Binding by hand needs one adapter, while bind all also accepts all of them.
inline constexpr char PersistentBindingUsage[] = R"(Persistent binding of targets
USAGE:
      vexcli -p (<hba> | all) (view | info)
      vexcli -p <hba> {<target wwnn> <target wwpn> <port id> <target id>}
      vexcli -p (<hba> | all) bind all
      vexcli -p (<hba> | all) (remove | unbind) (<target wwnn> | all)
)";

// The third form repeats groups of four words, the last of which is the new state. There, 1,
// enable and select are synonyms, and so are 0, disable and unselect. The fourth form works on a
// whole target or on all, so it takes no LUN.
inline constexpr char SelLunUsage[] = R"(Selective LUNs
USAGE:
      vexcli -m <hba> (view | info)
      vexcli -m <hba> <target wwnn> <target wwpn> <lun> (view | info)
      vexcli -m <hba> {<target wwnn> <target wwpn> <lun> (1 | enable | select | 0 | disable | unselect)}
      vexcli -m <hba> (select | unselect) (<target wwnn> <target wwpn> | all)
)";

// A form without a speed shows the current setting and a form with one changes it. The accepted
// speeds are in TargetLinkSpeedUsage2, which follows this text in its own topic.
inline constexpr char TargetLinkSpeedUsage[] = R"(Link speed per target (tsDMA)
USAGE:
      vexcli -q (<hba> | all) [-targets | -t]
      vexcli -q <hba> <target wwpn>
      vexcli -q (<hba> | all) (-targets | -t) <speed>
      vexcli -q <hba> {<target wwpn> <speed>}
)";

// The three zeros stand in the places of the node name, the port name and the LUN, so that form
// has the same shape as the one above it.
inline constexpr char BootDevUsage[] = R"(Boot devices
USAGE:
      vexcli -e (<hba> | all) (view | info)
      vexcli -e <hba> <target wwnn> <target wwpn> <lun> [prim | alt1 | alt2 | alt3]
      vexcli -e <hba> 0 0 0
          Boots from the first target found.
      vexcli -e <hba> disable (prim | alt1 | alt2 | alt3 | all)
          Clears boot entries.
      vexcli -e <hba> (enable | disable) [fb | FabricAssignBootLun]
          Switches selectable boot, or the fabric-assigned boot LUN.
)";

// The settings are listed in DriverFeatureTable. "-fs 0 BW 1" and "-fs 0 BindWWPN Enable" ask for
// the same thing.
inline constexpr char DrvFeatureUsage[] = R"(Driver settings
USAGE:
      vexcli -fg <hba> (view | info)
      vexcli -fs <hba> {<name> <value>}
)";

// Updates accept all adapters, but save takes a single one, since it writes one file.
inline constexpr char FlashUsage[] = R"(Update or save the flash
USAGE:
      vexcli -b (<hba> | all) <image> [-gnvl <file>]
      vexcli -b (<hba> | all) -rg (all | boot | fw | fw8300fc | fw8300fcoe | fw2700 | fw2800) <image>
      vexcli -b (<hba> | all) (--activate | -act) (0 | 1) <image>
      vexcli -b (<hba> | all) -op (0 | 1 | 2) [-src <version file>]
          Updates in that mode, as the flash version file says.
      vexcli -b <hba> save <file>
          Saves the boot code of an older adapter.
)";

// As with the flash, writing accepts all adapters while saving takes one.
inline constexpr char NvramFileUsage[] = R"(Write or save the NVRAM
USAGE:
      vexcli -r (<hba> | all) <file>
      vexcli -r <hba> save <file>
)";

inline constexpr char HBABeaconUsage[] = R"(Locate an adapter by its LED
USAGE:
      vexcli -a <hba> [view | info]
)";

// The braces enclose the port name alone, so several targets can share one state: "-tb 0 <first>
// <second> on".
inline constexpr char TargetBeaconUsage[] = R"(Locate disks of a JBOD
USAGE:
      vexcli -tb <hba> {<target wwpn>} (on | 0 | preset | 1)
)";

// The exclusion word is inside the braces, so it is repeated before every port name to leave out.
// The parameters are those of DiagnosticsTable.
inline constexpr char DiagUsage[] = R"(Loopback test; read/write buffer test
USAGE:
      vexcli -kl (<hba> | all) [{<name> <value>}]
      vexcli -kr (<hba> | all) [{(-ex | -exclude) <target wwpn>}] [{<name> <value>}]
)";

// --reset is an alternative to the parameters and not an addition to them. The names come from
// StatisticsTable.
inline constexpr char StatUsage[] = R"(Port statistics
USAGE:
      vexcli -gs (<hba> | all) [{<name> <value>} | --reset]
)";

inline constexpr char LinkStatUsage[] = R"(Link status
USAGE:
      vexcli -ls (<hba> | all) [{<name> <value>} | --reset]
)";

// create takes either auto, with an optional count, or one byte in hexadecimal, for example 1A,
// which becomes the second byte of the new port name.
inline constexpr char VirtualPortUsage[] = R"(Virtual ports
USAGE:
      vexcli -vp <hba> (list | delete) (<vport wwpn> | all)
      vexcli -vp <hba> create auto [<count> | max]
      vexcli -vp <hba> create <second byte of the port name, in hexadecimal>
      vexcli -vp <hba> (bind | unbind) <vport wwpn> <fabric>
)";

inline constexpr char GetExitCodesUsage[] = R"(List the return codes
USAGE:
      vexcli -ei
)";

// gen and det are short forms of general and details.
inline constexpr char DMIUsage[] = R"(Transceiver diagnostics
USAGE:
      vexcli -dm (<hba> | all) (general | gen | details | det)
)";

inline constexpr char TopologyUsage[] = R"(SAN topology of the host
USAGE:
      vexcli (-tp | -topology)
)";

// The words view, info and delete stand in the same place as the alias itself. The port alias
// below has the same form.
inline constexpr char SetHBAAliasUsage[] = R"(Adapter alias
USAGE:
      vexcli -ha <hba> (<alias> | view | info | delete)
)";

inline constexpr char SetHBAPortAliasUsage[] = R"(Port alias
USAGE:
      vexcli -pa <hba> (<alias> | view | info | delete)
)";

// The ranges are written out here because they differ from StatisticsTable: AutoPoll has the same
// limit of 256, but SetRate goes up to 300 seconds instead of 30.
inline constexpr char GetThermalTemperatureUsage[] = R"(Monitor the temperature
USAGE:
      vexcli -tm (<hba> | all) [AutoPoll 0-256] [SetRate 5-300] [LowAlarm 0-5] [HiAlarm 1-100] [LogToFile <file>]
)";

inline constexpr char AllInfoUsage[] = R"(All information
USAGE:
      vexcli -z [<hba> | all]
)";

// The serdes and PEP topics use the same three forms with their own option letters, so a change of
// form here usually concerns them too.
inline constexpr char FirmwarePreloadTableUsage[] = R"(Firmware preload table
USAGE:
      vexcli -u (<hba> | all) (<DAT file> | /version)
      vexcli -u <hba> save <DAT file>
)";

inline constexpr char FirmwareSerdesTableUsage[] = R"(Board configuration and serdes table
USAGE:
      vexcli -sp (<hba> | all) (<DAT file> | /version)
      vexcli -sp <hba> save <DAT file>
)";

// The numbers are synonyms of the words: 0 is raw and 1 is txt.
inline constexpr char GetFirmwareDumpUsage[] = R"(Save a firmware dump
USAGE:
      vexcli -fwdump <hba> <file> [--type (raw | 0 | txt | 1)]
)";

// --info takes pairs of target id and LUN, while --set and --del take groups of three, with the
// name last. Naming two LUNs therefore takes six words.
inline constexpr char PersistentDeviceNamingUsage[] = R"(Persistent (udev) names of LUNs
USAGE:
      vexcli -pl <hba> --info [{<target id> <lun>}]
      vexcli -pl <hba> (--set | --del) {<target id> <lun> <name>}
)";

inline constexpr char DriverUpdateUsage[] = R"(Driver update
USAGE:
          This feature is not available on current OS platform.
)";

inline constexpr char DriverOpUsage[] = R"(Have the driver rescan for targets and LUNs
USAGE:
      vexcli -do (<hba> | all) rescan
          Not available on this platform.
)";

// The file leaves out the program name, so it starts directly with an option.
inline constexpr char CmdFileUsage[] = R"(Run a command from a file
USAGE:
      vexcli -f <file>
          The file holds one command line, without the name of the program.
)";

// system is a reserved word in the place of the file name.
inline constexpr char OutputToFileUsage[] = R"(Write the output to a file
USAGE:
      vexcli <command> -o (<file> | system)
          With system it goes to the operating system's messages file.
)";

inline constexpr char QuietModeUsage[] = R"(Suppress the standard output
USAGE:
      vexcli <command> -s
)";

// Both fields are optional and have a long and a short name. The serial number has a fixed length
// of 13 characters.
inline constexpr char ProgramNVRAMUsage[] = R"(Program the serial number and the multi-port flag
USAGE:
      vexcli -pn <hba> [(SerialNo | SN) <13 characters>] [(MultiPort | MP) (0 | 1)]
)";

// The columns give the name, the alias and the values. Commands that depend on a preference key
// are not here but in kCobaltExtras. An alias belongs to its own table: FN is FCoEConfigMin here
// and EnableFabricAssignWWN in NVRAMTable.
inline constexpr char CobaltUsage[] = R"(FCoE engine
USAGE:
      vexcli -fcoe <hba> --info
      vexcli -fcoe <hba> --getparam (--port0 | --port1)
      vexcli -fcoe <hba> --setparam (--port0 | --port1) {<name> <value>}
          PortType           AT  0 access, 1 trunk
          PauseType          PT  1 standard pause, 2 priority flow control
          COS                CS  0-7
          PriorityPauseMask  PM  a list of the priorities 0-7
          FCoEConfigMin      FN  0, 1
          FCoEConfigMax      FX  0, 1
          FCoEConfigEnable   FE  0, 1
      vexcli -fcoe <hba> --loadfw <file>
      vexcli -fcoe <hba> --mon --eth (--port0 | --port1 | --lif0 | --lif1)
      vexcli -fcoe <hba> --mon --nsl (--port0 | --port1)
      vexcli -fcoe <hba> --log (--list | --id <log id>)
)";

// --devaddr accepts just the two addresses shown and may be left out.
inline constexpr char SFPFirmwareUpdateUsage[] = R"(EDC firmware
USAGE:
      vexcli -sfp (<hba> | all) --load <file> [--devaddr (0xA0 | 0xA2)]
      vexcli -sfp (<hba> | all) --info (version | status | config)
)";

inline constexpr char DriverExtendedLoggingUsage[] = R"(The driver's extended error logging
USAGE:
      vexcli -el <control device> (enable | disable)
          Not available on this platform.
)";

// Each entry of the --dcb list is a name, its alias and its range, so "DE 1" sets DCBXEnable. PN
// is PortAccessNo here but PersistentPlusNew among the driver settings. SetRate ends at 30
// seconds, as in StatisticsTable.
inline constexpr char CNAUsage[] = R"(Converged adapters
USAGE:
      vexcli -cna (<hba> | all) --geninfo [--port0 | --port1 | --port2 | --port3]
      vexcli -cna (<hba> | all) --dcb (--info | --set {<name> <value>})
          DCBXEnable DE 0-1, SANPriorityCoS SC 0-7, FCPriorityCoS FC 0-7, PortPauseType PT 0-2,
          PriorityTxtMode PM 0-1, SANBandwidthPerc SP 0-100, SANUnusedBwToLAN SU 0-1,
          LANUnusedBwToSAN LU 0-1, PortAccessNo PN 0-1
      vexcli -cna (<hba> | all) --tlv (--detail | --raw)
      vexcli -cna (<hba> | all) (--updatecfg | --savecfg) <MPI configuration file>
      vexcli -cna (<hba> | all) --fcf (--info | --set [SelectionEnable (0 | 1)] [VlanID <id>])
      vexcli -cna (<hba> | all) --mon --dce [AutoPoll 0-256] [SetRate 5-30] [LogToFile <file>]
)";

inline constexpr char HBAReadThermalTempUsage[] = R"(Read the temperature
USAGE:
      vexcli -tr (<hba> | all) --info
)";

// fc and 0 are the same choice, as are cna and 1.
inline constexpr char PersonalityChangeUsage[] = R"(Personality of a dual-mode adapter
USAGE:
      vexcli -pc (<hba> | all) (--info | --type (fc | 0 | cna | 1))
)";

inline constexpr char GetFCTraceUsage[] = R"(Save the FCE trace
USAGE:
      vexcli (-trace | -fcetrace) <hba> <file>
)";

// The step decides whether a subsystem id follows the data file: --cfl takes one, --cfs does not.
// A new step has to go into the matching list. The family switch is added to the rest of the
// command.
inline constexpr char XMFGOEMModeUsage[] = R"(Flash update for manufacturing
USAGE:
      vexcli -xmfgoem (<hba> | all) (--dre | --ifc | --brc)
      vexcli -xmfgoem (<hba> | all) <step> <data file> [<subsystem id>]
          With an id: --cfl --nvl --nvs --fnl --fal --fjl --fcl --fbl --fll --ecl --lac --sil --rsl --uil
          --mtl --idl --ipl --dxl --lsa --fcfwl --fefwl --ffl --srl --pcl --pcld --pol --ufc
          Without: --cfs --nvfs --nvc --fns --fnc --fac --fcc --fcs --fbs --fbc --flc --ecc --ldc --cdc
          --cac --sic --rsc --uic --mtc --efd
      vexcli -xmfgoem (<hba> | all) (--cie | --pbe | --ibe | --bse) <subsystem id>
      vexcli -xmfgoem (<hba> | all) --rfe <region> [<subsystem id>]
      vexcli -xmfgoem (<hba> | all) (--rfd | --rfl) <region> <file>
          Add the family: --24xx --25xx --26xx --268x --27xx --28xx --81xx --82xx --83xx
)";

// The exclusion is repeated for each target to leave out. The parameters are in PingTable, which
// is printed after this text and after the two that follow.
inline constexpr char DiagnosticsFCPingUsage[] = R"(FC ping
USAGE:
      vexcli (-fcp | -fcping) <hba> [{-ex <target wwpn>}] [{<name> <value>}]
)";

inline constexpr char DiagnosticsCTPingUsage[] = R"(CT ping
USAGE:
      vexcli (-ctp | -ctping) <hba> [{-ex <target wwpn>}] [{<name> <value>}]
)";

inline constexpr char DiagnosticsCTFabricTracerouteUsage[] = R"(CT fabric trace route
USAGE:
      vexcli (-ftr | -ftraceroute) <hba> [{-ex <target wwpn>}] [{<name> <value>}]
)";

// The first form reads one part of the image or, given a file, looks at that file. The last form
// needs an image, since it compares it with the adapter.
inline constexpr char GetAdapterFlashRegionVersionUsage[] = R"(Versions of the multi-boot image and its regions
USAGE:
      vexcli -mbiv <hba> [--mbi | --ffv | --crbinit | --pegtune | --prim | --sec | --dup | <image>]
      vexcli -mbiv <hba> (--info | --rec)
          The active firmware and NVRAM; the flash memo block.
      vexcli -mbiv <hba> (--chk | --rpt | --sc) <image>
          Whether the image suits the adapter.
)";

inline constexpr char AdapterHostFECSupportsUsage[] = R"(Forward error correction
USAGE:
      vexcli -fec (<hba> | all) (--info | --enable | --disable | --stats | --clear)
)";

// The credit count is a number from 1 to 15 and follows the switch directly.
inline constexpr char AdapterBBCreditsUsage[] = R"(Buffer-to-buffer credit recovery
USAGE:
      vexcli -bbcr (<hba> | all) (--info | --stats [{<name> <value>}])
      vexcli -bbcr (<hba> | all) (--enable | --disable) <credits, 1-15>
)";

inline constexpr char AdapterPEPBrdCfgUsage[] = R"(PEP board configuration
USAGE:
      vexcli -pcl (<hba> | all) (<DAT file> | /version)
      vexcli -pcl <hba> save <DAT file>
)";

inline constexpr char SmartSANCmdLineUsage[] = R"(Smart SAN
USAGE:
      vexcli -ss (<hba> | all) (--info | --enable | --disable)
)";

// The test runs on one adapter; unlike most topics, this one does not accept all.
inline constexpr char AdapterDPortUsage[] = R"(Diagnostic port test
USAGE:
      vexcli -dport <hba> (--info | --enable | --disable | --show)
)";

// The target can be given by port name or by port id. The parameters are listed here, in short and
// long form, because they begin with dashes, unlike those of PingTable.
inline constexpr char DiagnosticElsEchoPingUsage[] = R"(ELS echo test
USAGE:
      vexcli -fcep <hba> [(-wwn | --PortName) <wwpn>] [(-fcid | --FCId) <port id>] [{<name> <value>}]
          -P --PayloadPattern, -L --PayloadSize, -C --Count, -I --Interval (0-60), -E --OnError
)";

inline constexpr char AdapterRDPUsage[] = R"(Read diagnostics parameters
USAGE:
      vexcli -rdp <hba> --info
)";

// The square brackets after lunid are typed as they stand, unlike the optional brackets elsewhere.
// For example, "lunid[0-3]=2" gives medium priority to the four LUNs 0 to 3.
inline constexpr char LunQoSUsage[] = R"(Quality of service per LUN
USAGE:
      vexcli -lunqos <hba> --info <target wwpn> [{lunid[<id>] | lunid[<x>-<y>]}]
      vexcli -lunqos <hba> --configure <target wwpn> {lunid[<id>]=<level> | lunid[<x>-<y>]=<level>}
          LUN ids are 0-255; levels are 0 disable, 1 low, 2 medium, 3 high.
      vexcli -lunqos <hba> --save
)";

inline constexpr char NvmeUsage[] = R"(List NVMe targets and LUNs
USAGE:
      vexcli -nvme <hba>
          Not available on this platform.
)";

// Off is 2 and not 0, so a numeric value cannot be treated as a plain switch here. The other
// ranges do include 0, except for the flash mode.
inline constexpr char SwitchPortBeaconUsage[] = R"(Beacon of the switch port
USAGE:
      vexcli -lcb <hba> {<name> <value>}
          -BC --BeaconCmd   on, 1, off, 2
          -FM --FlashMode   1-3
          -CP --Capability  0-3
          -FQ --Frequency   0-60
          -DR --Duration    0-120
)";

// The parameters of --stats are those of StatisticsTable, which DisplayAdapterScmUsage prints
// below.
inline constexpr char AdapterScmUsage[] = R"(SAN congestion management
USAGE:
      vexcli -scm (<hba> | all) (--hba | --chk | --config | --enable | --disable | --clear)
      vexcli -scm (<hba> | all) --stats [{<name> <value>}]
)";

// The time limits depend on each other. With the defaults, a reauth time of 86400 is at least
// twice the rekey time of 28800, which is 57600, and the jitter of 1800 is below their difference,
// also 57600. With that reauth time the rekey time can rise to 43200 at most. The section names
// differ between the commands: --list reads shared_secret, while --set uses sharedsecret.
inline constexpr char EConfigUsage[] = R"(In-flight encryption (Lockwire), through the strongSwan plug-in
USAGE:
      vexcli -ec --list <group> (all | <key>)
      vexcli -ec --set [<section>] {<key> <value>}
      vexcli -ec --add [remotes] -wwpn <wwpn>
      vexcli -ec --add shared_secret <secret>
      vexcli -ec --add sharedsecret -secretkey <secret>
      vexcli -ec --del remotes -wwpn <wwpn>
      vexcli -ec --del remote_<n> <wwpn>
          Groups of --list: auth, remotes, rekey, shared_secret, encryption, or one group such as remote_2.
          Sections of --set, --add and --del: auth, remotes, rekey, sharedsecret, encryption.
          Set only with their section: -wwpn, -reauth_retry_time.
          -load               yes, no or a number; no default, only a value that the file holds is changed
          -separator          cannot be set; each remote port keeps .:-
          -wwpn               a remote port that is not authenticated; not all zero
          -secretkey          a shared secret
          -keysize            128 or 256; no default, only a key size that the file holds is changed
          -reauthtime         seconds; default and least 86400, and at least twice the rekey time; 0 never
          -rekeytime          seconds; default and least 28800, and at most half the reauth time; 0 never
          -reauth_retry_time  seconds; default 60
          -jittertime         seconds; default and least 1800, and less than reauth time less rekey time
          -ikeauth            true, false, yes or no: whether the child association is made directly; default false
          -gmac               yes or no: whether frames are only authenticated; no default, only a value that the
                              file holds is changed
          -esp                aes128gmac, aes256gmac, aes128gcm16, aes256gcm16, joined by '-'
          -ike                those, aes256, sha256, prfsha256, prfaesxcbc, curve25519, modp4096, joined by '-'
)";

// --trigger takes no file; --save needs one.
inline constexpr char GetAdapterMpiFwDumpUsage[] = R"(MPI firmware dump
USAGE:
      vexcli -mpidump (<hba> | all) (--trigger | --save <file>)
)";

inline constexpr char AppUsage[] = R"(Usage: tcli [options]
)";

// Follows AppUsage at the head of the summary, before any topic.
inline constexpr char CmdOptionUsage[] = R"(Options:
      int    Starts the interactive mode.
)";

// The last two lines set the rules for combining: the output options may stand at either end of
// another command, while -f is left out of that list because the file brings the whole command.
inline constexpr char MiscCmdUsage[] = R"(Other options
      -v         Shows the version.
      -h, -?     Shows help; after an option, the help of that option.
      -o <file>  Writes the output to the file.
      -f <file>  Runs the one command that the file holds. It stands alone.
      -x         Writes the old XML format 1.
      -x2        Writes XML format 2, which follows the text output.
      -s         Suppresses the standard output.
      -x, -x2, -s and -o combine with other options, at the start or the end of the line.
      '/' may replace '-'.
)";

// Defines the placeholders and brackets used by the texts above, so a new placeholder needs an
// entry here. With dashes a port id reads 01-0A-00, without them 010A00. LUNs end at 65534, so
// 65535 is not accepted as one.
inline constexpr char LegendUsage[] = R"(Legend
      <hba>           An instance number, or a port name.
      <wwpn>, <wwnn>  A port or node name: eight pairs of hexadecimal digits, with or without '-'.
      <port id>       Three pairs of hexadecimal digits, with or without '-'.
      <target id>     0-255.
      <lun>           0-65534.
      <ip address>    Four numbers joined by '.'.
      [optional]  (one | of)  {one or more}
)";

// These are speeds and not codes: 8 is written as 8 here, whereas DataRate in NVRAMTable uses 4
// for 8Gb.
inline constexpr char TargetLinkSpeedUsage2[] = R"(Link speeds: 1, 2, 3, 4, 8, 10, 16, 32, 64, 128
)";

inline constexpr char NVRAMUsage2[] = R"(HBA parameters are given by name or by alias.
)";

// The columns are the name, the alias and the values. The first row begins inside the literal with
// the same six spaces as the others, which keeps the table aligned. DataRate codes do not follow
// the speeds evenly: 2 is automatic, so 4Gb is 3 and 64Gb is 7. Both columns must stay unique
// within the table, because either one can be typed.
inline constexpr char NVRAMTable[] =
    R"(      ConnectionOption              CO  0 loop, 1 point-to-point, 2 loop preferred, 3 point-to-point preferred
      DataRate                      DR  0 1Gb, 1 2Gb, 2 automatic, 3 4Gb, 4 8Gb, 5 16Gb, 6 32Gb, 7 64Gb
      FrameSize                     FR  512, 1024, 2048, 2112
      OperationMode                 OM  interrupt 0 on each I/O, 5 by the timer, 6 by the timer or when idle
      InterruptDelayTimer           ID  0-255
      MaximumLunsPerTarget          ML  0, 8, 16, 32, 64, 128, 256
      HardLoopID                    HD  0-125
      ResetDelay                    RD  0-255
      LoginRetryCount               LR  0-255
      LinkDownTimeout               LT  0-240
      PortDownRetryCount            PD  0-255
      ExecutionThrottle             ET  0-65535
      EnableFCTape                  EF  0, 1
      EnableHardLoopID              HL  0, 1
      EnableLipFullLogin            FL  0, 1
      EnableLipReset                LP  0, 1
      EnableTargetReset             TR  0, 1
      EnableExtendedLogging         EL  0, 1
      EnableBIOS                    EB  0, 1
      EnableReceiveOutOfOrderFrame  EO  0, 1
      DescendingLoopIDSearch        DS  0, 1
      EnableLR                      EE  0, 1
      EnableSelectableBoot          ES  0, 1
      EnableFabricAssignWWN         FN  0, 1
      EnableFabricAssignBootLun     FB  0, 1
      EnableDPort                   DP  0, 1
      EnableDistanceSupport         ED  0, 1
      EnableMinSpeed                MS  0, 1
      PreferFCP                     PF  0, 1
      EnableFCGD                    EC  0, 1
)";

inline constexpr char DiagUsage2[] = R"(Diagnostics parameters are given by name or by alias.
)";

// A test count of 10 with an increment of 5 makes two rounds. With a count of 0 the test runs
// until a signal stops it, which is the case that AbortRunningTest in startup.cpp handles. A
// custom pattern is eight bytes, that is sixteen hexadecimal digits.
inline constexpr char DiagnosticsTable[] =
    R"(      DataPattern    DP  random, CRPAT, CJTPAT, CSPAT, 00, 55, 5A, A5, AA, FF, or eight bytes in hexadecimal
      DataSize       DS  bytes per frame; at most 128 for the buffer test
      TestCount      TC  the number of tests; 0 runs until interrupted
      TestIncrement  TI  tests per round, at most the test count
      OnError        OE  0 ignore, 1 stop, 2 loop on the error
      LoopbackType   LT  0 internal 10-bit, 1 internal 1-bit, 2 external
)";

// Repeats three rows of DiagnosticsTable word for word, so a change to one belongs in the other.
inline constexpr char PingTable[] = R"(      TestCount      TC  the number of tests; 0 runs until interrupted
      TestIncrement  TI  tests per round, at most the test count
      OnError        OE  0 ignore, 1 stop, 2 loop on the error
)";

inline constexpr char DrvFeatureUsage2[] =
    R"(Driver settings are given by name or by alias, as 1 or Enable, 0 or Disable.
)";

// The first three rows choose which targets are presented, and the last two choose what a binding
// goes by.
inline constexpr char DriverFeatureTable[] = R"(      PersistentOnly     PO  present only bound targets
      PersistentPlusNew  PN  present bound and new targets
      NewOnly            NO  present only new targets
      BindWWPN           BW  bind by port name
      BindPortID         BP  bind by port id
)";

// With AutoPoll 12 and SetRate 5, twelve samples are taken with eleven gaps of 5 seconds, so the
// last comes about 55 seconds after the first.
inline constexpr char StatisticsTable[] = R"(      AutoPoll   AP  1-256 samples; 0 runs until interrupted
      SetRate    SR  5-30 seconds between samples
      LogToFile  LF  a file for the samples
)";

// <share> is a placeholder explained in the note, where exactly one of the three kinds is chosen.
// For example, "--vp <vport wwpn> --bwper 40" gives that port 40 percent. The whole group repeats
// for further ports.
inline constexpr char VirtualPortQoSUsage[] = R"(Quality of Service (QoS) of virtual ports
USAGE:
      vexcli -qos <hba> info --vp (<vport wwpn> | all) [--per | --spd]
      vexcli -qos <hba> {--vp <vport wwpn> <share> [--lock (0 | 1)] [--enable (0 | 1)]}
          <share> is --pri (low | medium | high), --bwper 0-100 or --bwspd <speed> [Gbps | Mbps].
)";

// Shown after the virtual port text when the key for virtual fabrics is on. The priority here is a
// number from 0 to 7, not one of the words that virtual ports use.
inline constexpr char VirtualFabricQoSUsage[] = R"(Quality of Service (QoS) of virtual fabrics
USAGE:
      vexcli -qos <hba> info --vf (<fabric> | all)
      vexcli -qos <hba> {--vf <fabric, 0-127> --pri <priority, 0-7>}
)";

}  // namespace mgapi::usage
