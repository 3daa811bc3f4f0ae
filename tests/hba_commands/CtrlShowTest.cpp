// /cN show and /cN show <property> on the bundled machine's HBAs, run end to
// end: the basic facts and their order, the drive and virtual-drive tables,
// the requested boot drive, the property rows, their failures and the exit
// status; and the HBA rows of the system summary.

#include "tests/hba_commands/BundledRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace {

// The order matters as much as the names: keysOf returns the keys in document order, because Json
// is ordered_json, and the tests compare whole vectors. A fact added to the summary has to be put
// here at its place in the output.
const std::vector<std::string> kBasicFacts = {
    "Product Name",  "Serial Number",   "SAS Address",      "PCI Address",         "System Time",
    "FW Package Build", "FW Version",   "BIOS Version",     "NVDATA Version",      "PSOC FW Version",
    "PSOC Part Number", "Driver Name",  "Driver Version",   "Bus Number",          "Device Number",
    "Function Number", "Domain ID",     "Vendor Id",        "Device Id",           "SubVendor Id",
    "SubDevice Id",  "Board Name",      "Board Assembly",   "Board Tracer Number", "Security Protocol",
    "Package Stamp Mismatch"};

// Searched for as one piece, line ends included, so a changed word or line break anywhere in the
// legend makes the text checks fail.
const char* const kPdLegend = "EID-Enclosure Device ID|Slt-Slot No|DID-Device ID|DG-DriveGroup\n"
                              "UGood-Unconfigured Good|UBad-Unconfigured Bad|Intf-Interface\n"
                              "Med-Media Type|SED-Self Encryptive Drive|PI-Protection Info\n"
                              "SeSz-Sector Size|Sp-Spun|U-Up|D-Down|T-Transition\n";

// Adds nothing to BundledRun but a suite name of its own. Since run() deletes the state and trace
// files before it starts the program, several runs in one test do not build on each other.
class HbaCtrlShow : public BundledRun {};

// Checks the JSON form in detail first, then runs the command again without J for what the text
// form adds.
TEST_F(HbaCtrlShow, ItSummaryHasTheBasicFactsAndTheSortedDriveTable)
{
    test::RunResult r = run({"/c2", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
    // A reference into doc, so doc has to stay alive and unchanged while data is used. r may be
    // overwritten further down, because doc was parsed into its own storage.
    const Json& data = doc["Response Data"];
    std::vector<std::string> expected = kBasicFacts;
    for (const char* k : {"Physical Drives", "PD LIST", "Requested Boot Drive"})
        expected.push_back(k);
    EXPECT_EQ(keysOf(data), expected);
    EXPECT_EQ(data["Product Name"], "SIM-HBA-16i IT");
    EXPECT_EQ(data["Serial Number"], "SIMHBA2IT0001");
    // The leading blank is part of the expected value; the sasadd property is expected with the
    // same blank.
    EXPECT_EQ(data["SAS Address"], " 5fffff1000e0f000");
    EXPECT_EQ(data["PCI Address"], "00:41:00:00");
    EXPECT_EQ(data["FW Version"], "24.00.00.00");
    EXPECT_EQ(data["BIOS Version"], "10.00.00.00");
    EXPECT_EQ(data["NVDATA Version"], "05.01.02.03");
    EXPECT_EQ(data["Driver Name"], "mpt3sas");
    EXPECT_EQ(data["Driver Version"], "43.100.00.00");
    // A JSON number, not text: 0x41 is 65, the same bus that the PCI Address shows as hexadecimal
    // 41.
    EXPECT_EQ(data["Bus Number"], 0x41);
    EXPECT_EQ(data["Device Id"], 0xE6);
    EXPECT_EQ(data["Board Assembly"], "SIMASM-2416-A02");
    EXPECT_EQ(data["Security Protocol"], "None");
    EXPECT_EQ(data["Requested Boot Drive"], "Not Set");
    // The time of the machine the tool runs on (the simulated clock).
    EXPECT_EQ(data["System Time"].get<std::string>().substr(0, 14), "01/01/2026 00:") << data["System Time"];
    // The enclosure's own device gets no row and is not counted.
    ASSERT_EQ(data["PD LIST"].size(), 7u);
    EXPECT_EQ(data["Physical Drives"], 7);
    std::vector<std::string> slots;
    // Collects the slots in row order, so the comparison that follows checks the sorting as well
    // as which drives are listed.
    for (const Json& row : data["PD LIST"])
        slots.push_back(row["EID:Slt"]);
    EXPECT_EQ(slots, (std::vector<std::string>{"0:0", "0:1", "0:2", "0:3", "0:4", "0:5", "0:6"}));
    EXPECT_FALSE(data.contains("Virtual Drives"));

    // The text form carries the drive legend once.
    r = run({"/c2", "show"});
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_EQ(countOf(r.out, kPdLegend), 1u);
    EXPECT_NE(r.out.find("Requested Boot Drive = Not Set\n"), std::string::npos);
}

TEST_F(HbaCtrlShow, Ir3SummaryAddsTheVirtualDrivesAfterTheBootDrive)
{
    test::RunResult r = run({"/c3", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // Taken by value because document() returns a temporary: a reference to its Response Data
    // would dangle after this statement.
    const Json data = document(r)["Response Data"];
    // The IR3 flavour reports no option ROM, board microcontroller or
    // package stamp check.
    std::vector<std::string> expected;
    // rfind with position 0 can match only at the start of the key, so this is a prefix test.
    // "PSOC FW Version" gives 0 and is dropped, "Driver Name" gives npos and is kept. Of the 26
    // basic facts 22 remain, in their old order.
    for (const std::string& k : kBasicFacts)
        if (k != "BIOS Version" && k.rfind("PSOC", 0) != 0 && k != "Package Stamp Mismatch")
            expected.push_back(k);
    for (const char* k : {"Physical Drives", "PD LIST", "Requested Boot Drive", "Virtual Drives", "VD LIST"})
        expected.push_back(k);
    EXPECT_EQ(keysOf(data), expected);
    EXPECT_EQ(data["Serial Number"], "SIMHBA3IR0001");
    EXPECT_EQ(data["PCI Address"], "00:42:00:00");
    EXPECT_EQ(data["Virtual Drives"], 1);
    EXPECT_EQ(data["VD LIST"][0]["TYPE"], "RAID1");
    EXPECT_EQ(data["VD LIST"][0]["Name"], "SimMirror");

    // Two legends in the text: the drives' and then the virtual drives'.
    r = run({"/c3", "show"});
    ASSERT_EQ(r.exitStatus, 0);
    // Both positions are kept and checked against npos before they are compared, as npos is the
    // largest value and would pass for a very late position.
    const std::size_t drives = r.out.find(kPdLegend);
    const std::size_t vds = r.out.find("VD=Virtual Drive|OfLn=OffLine|");
    ASSERT_NE(drives, std::string::npos);
    ASSERT_NE(vds, std::string::npos);
    EXPECT_LT(r.out.find("Requested Boot Drive = Not Set"), r.out.find("Virtual Drives = 1"));
    EXPECT_LT(drives, vds);
}

// Form 5 names the drive by its address, form 6 by the enclosure's logical id and a slot. Both
// forms have a row that finds a drive and one that finds none: slot 9, for example, lies past the
// last listed drive, 0:6. A name that matches nothing is shown as no boot drive, not as an error.
TEST_F(HbaCtrlShow, RequestedBootDriveByAddressOrByEnclosureAndSlot)
{
    const struct {
        int form;
        const char* address;
        int slot;
        const char* expected;
    } cases[] = {
        {5, "0x5000c5a0aa000011", 0, "/c2/e0/s1"},
        {5, "0x5000c5a0aa0000ff", 0, "Not Set"},
        {6, "0x5fffff3000e0f0fd", 3, "/c2/e0/s3"},
        {6, "0x5fffff3000e0f0fd", 9, "Not Set"},
    };
    for (const auto& c : cases) {
        Json m = bundledMachine();
        // The requested entry starts at byte 28: the form is its first byte, the address follows
        // at 28 + 4 = 32 with 8 bytes, and the slot at 28 + 20 = 48 with 2 bytes. These must agree
        // with the offsets that the boot entry tests use for the same page.
        hba(m, 2)["configPages"].push_back(
            {{"type", 2},
             {"number", 2},
             {"set", Json::array({{{"offset", 28}, {"width", 1}, {"value", c.form}},
                                  {{"offset", 32}, {"width", 8}, {"value", c.address}},
                                  {{"offset", 48}, {"width", 2}, {"value", c.slot}}})}});
        test::RunResult r = run({"/c2", "show", "J"}, m);
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(document(r)["Response Data"]["Requested Boot Drive"], c.expected) << c.form << c.address;
        // The same machine is used again, but from a fresh state, so the property is worked out
        // anew from the page and not from what the summary left behind.
        r = run({"/c2", "show", "bootdrive", "J"}, m);
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const std::string value = document(r)["Response Data"]["Controller Properties"][0]["Value"];
        // The two displays word the same result differently: the summary says "Not Set", the
        // property "No Boot Drive". The std::string around c.expected makes this a comparison of
        // the text; two plain char pointers would be compared by address.
        EXPECT_EQ(value, std::string(c.expected) == "Not Set" ? "No Boot Drive" : c.expected);
    }
}

TEST_F(HbaCtrlShow, FaultedBiosPage2PrintsItsTextOnce)
{
    Json m = bundledMachine();
    // Assigning replaces the whole fault list of the HBA, so this is its one fault in the run.
    hba(m, 2)["faults"] = Json::parse(R"J([{"pageType": 2, "pageNumber": 2, "iocStatus": "0x0022"}])J");
    test::RunResult r = run({"/c2", "show"}, m);
    EXPECT_NE(r.exitStatus, 0);
    // The heading must appear once although the failure is found after output has begun; a second
    // heading would mean that the failure was printed as a separate document.
    EXPECT_EQ(countOf(r.out, "CLI Version = "), 1u) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Failed to retreive Config Page BIOS 2.\n"),
              std::string::npos)
        << r.out;
    // Printed after the basic facts, before any drive table.
    EXPECT_NE(r.out.find("Board Tracer Number = SIMHBA2IT0001"), std::string::npos);
    EXPECT_EQ(r.out.find("PD LIST"), std::string::npos);
}

// The rows follow the keywords as typed, not the order of the summary. A keyword may also give
// several rows: in the second run htbparams gives three and temperature two, so four keywords make
// seven rows.
TEST_F(HbaCtrlShow, PropertyRowsInCommandOrder)
{
    test::RunResult r = run({"/c2", "show", "boardname", "assemblynumber", "tracernumber", "sasadd", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(keysOf(doc["Response Data"]), (std::vector<std::string>{"Controller Properties"}));
    // Array order counts in this comparison, and so does the order of the keys in a row, because
    // both sides are ordered_json.
    EXPECT_EQ(doc["Response Data"]["Controller Properties"],
              Json::parse(R"J([{"Ctrl_Prop": "Board Name", "Value": "SIM-HBA-16i IT"},
                              {"Ctrl_Prop": "Assembly Number", "Value": "SIMASM-2416-A02"},
                              {"Ctrl_Prop": "Tracer Number", "Value": "SIMHBA2IT0001"},
                              {"Ctrl_Prop": "SAS Address", "Value": " 5fffff1000e0f000"}])J"));

    r = run({"/c2", "show", "htbparams", "refclk", "perst", "temperature", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"],
              Json::parse(R"J([{"Ctrl_Prop": "Host Trace Buffer Maximum Size", "Value": "8192 KB"},
                              {"Ctrl_Prop": "Host Trace Buffer Minimum Size", "Value": "1024 KB"},
                              {"Ctrl_Prop": "Host Trace Buffer Decrement Size", "Value": "2 KB"},
                              {"Ctrl_Prop": "Reference Clock", "Value": "Default"},
                              {"Ctrl_Prop": "PERST", "Value": "Default (No Override)"},
                              {"Ctrl_Prop": "ROC temperature(Degree Celsius)", "Value": "52"},
                              {"Ctrl_Prop": "Ctrl temperature(Degree Celsius)", "Value": "38"}])J"));
}

TEST_F(HbaCtrlShow, HostTraceBufferDisabledAndItsFailures)
{
    // A maximum size of 0: the buffer is disabled.
    Json m = bundledMachine();
    // Sets the four bytes at offset 80 to zero. The command still succeeds, but a single
    // "Disabled" row takes the place of the three size rows.
    hba(m, 2)["configPages"].push_back(
        {{"type", 9}, {"number", 11}, {"set", Json::array({{{"offset", 80}, {"width", 4}, {"value", 0}}})}});
    test::RunResult r = run({"/c2", "show", "htbparams", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Response Data"]["Controller Properties"],
              Json::parse(R"J([{"Ctrl_Prop": "Host Trace Buffer", "Value": "Disabled"}])J"));

    // No page 11 (its header cannot be read) and a page NVRAM cannot give.
    Json absent = bundledMachine();
    hba(absent, 2)["configPages"].push_back({{"type", 9}, {"number", 11}, {"absent", true}});
    Json unreadable = bundledMachine();
    // Works whether or not the HBA already has faults: operator[] creates a missing member as
    // null, and push_back turns null into an array.
    hba(unreadable, 2)["faults"].push_back({{"pageType", 9}, {"pageNumber", 11}, {"action", 6}, {"iocStatus", "0x0022"}});
    // The machines are held by pointer, so absent and unreadable must outlive the loop. In the
    // unreadable case ErrCd 16418 is 0x4022, that is 0x4000 with the IOC status 0x0022, and the
    // exit status is its low byte, 0x22. The absent page gives 255 for both.
    const struct {
        const char* what;
        const Json* machine;
        int exitStatus;
        const char* row;
    } cases[] = {
        {"absent", &absent, 255,
         R"J([{"Ctrl": 2, "Status": "Failed", "ErrCd": 255, "ErrMsg": "man page 11 is not supported."}])J"},
        {"unreadable", &unreadable, 0x22,
         R"J([{"Ctrl": 2, "Status": "Failed", "ErrCd": 16418, "ErrMsg": "Failed to get Host Trace Buffer parameters"}])J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        r = run({"/c2", "show", "htbparams", "J"}, *c.machine);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << r.out;
        doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], "None");
        // The failure row is expected twice, in the command status and in place of the property
        // rows.
        EXPECT_EQ(doc["Command Status"]["Detailed Status"], Json::parse(c.row));
        EXPECT_EQ(doc["Response Data"]["Controller Properties"], Json::parse(c.row));
    }
}

TEST_F(HbaCtrlShow, StoredControlBytesOfTheBoardTextsShowAsQuestionMarks)
{
    // An escape sequence and a bell in the name, a C1 control character in
    // the tracer number, a byte that is no UTF-8 in the assembly number.
    Json m = bundledMachine();
    // The assembly number is written as a number with its lowest byte first: 0x41FF4241 gives the
    // bytes 41 42 FF 41, or "AB", the bad byte and "A". The width of 8 fills the other four bytes
    // with zeros, which end the text, so "AB?A" is expected.
    hba(m, 2)["configPages"].push_back(
        {{"type", 9},
         {"number", 0},
         {"fields", {{"BoardName", "\u001b[2J\u0007HBA"}, {"BoardTracerNumber", "T\u009b1m\u00e9"}}},
         {"set", Json::array({{{"offset", 44}, {"width", 8}, {"value", 0x41FF4241}}})}});
    test::RunResult r = run({"/c2", "show", "boardname", "tracernumber", "assemblynumber"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // These can be searched for as single bytes: 0xFF does not occur in valid UTF-8, and the other
    // two are complete characters by themselves.
    for (char c : {'\x1b', '\x07', '\xff'})
        EXPECT_EQ(r.out.find(c), std::string::npos) << static_cast<int>(c);
    // The C1 character U+009B is the byte pair C2 9B in UTF-8. The pair is searched for because 9B
    // alone may also be the tail of a harmless character.
    EXPECT_EQ(r.out.find("\xc2\x9b"), std::string::npos);
    // One question mark stands for one replaced character and the printable rest stays, so the
    // "[2J" of the escape sequence is still there. The accented letter in the tracer number is
    // kept as well, which shows that text outside ASCII is not replaced wholesale.
    EXPECT_NE(r.out.find("Board Name      ?[2J?HBA \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Tracer Number   T?1m\xc3\xa9 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Assembly Number AB?A "), std::string::npos) << r.out;

    r = run({"/c2", "show", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json data = document(r)["Response Data"];
    // Parsing undoes JSON escapes, so these comparisons show that the characters were really
    // replaced; a value that merely had them escaped would come back with the control characters
    // in it and fail.
    EXPECT_EQ(data["Board Name"], "?[2J?HBA");
    EXPECT_EQ(data["Board Assembly"], "AB?A");
    EXPECT_EQ(data["Board Tracer Number"], "T?1m\xc3\xa9");
    EXPECT_EQ(data["Product Name"], "?[2J?HBA");
    EXPECT_EQ(data["Serial Number"], "T?1m\xc3\xa9");

    // The controller information repeats the name and the tracer number:
    // the summary, the report and the system summary show them the same way.
    const struct {
        std::vector<std::string> args;
        std::vector<const char*> lines;
    } displays[] = {
        {{"/c2", "show"}, {"\nProduct Name = ?[2J?HBA\n", "\nSerial Number = T?1m\xc3\xa9\n"}},
        {{"/c2", "show", "all"}, {"\nModel = ?[2J?HBA\n", "\nSerial Number = T?1m\xc3\xa9\n"}},
        {{"show"}, {"\n  2 ?[2J?HBA "}},
    };
    for (const auto& d : displays) {
        SCOPED_TRACE(d.args.back());
        r = run(d.args, m);
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        for (char c : {'\x1b', '\x07'})
            EXPECT_EQ(r.out.find(c), std::string::npos) << static_cast<int>(c);
        EXPECT_EQ(r.out.find("\xc2\x9b"), std::string::npos);
        for (const char* line : d.lines)
            EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    }
}

TEST_F(HbaCtrlShow, PcieIoUnitPage1FlagsGiveTheClockAndPerstTexts)
{
    // 0x3600 is 0x1200 and 0x2400 combined, so the bits of both settings are present at once. That
    // must give "Unknown" for the clock and for PERST instead of favouring one of the settings.
    const struct {
        unsigned flags;
        const char* clock;
        const char* perst;
    } cases[] = {{0x1200, "Enable", "Deasserted"}, {0x2400, "Disable", "Asserted"}, {0x3600, "Unknown", "Unknown"}};
    for (const auto& c : cases) {
        Json m = bundledMachine();
        hba(m, 2)["configPages"].push_back(
            {{"extType", "0x1B"}, {"number", 1}, {"fields", {{"ControlFlags", c.flags}}}});
        test::RunResult r = run({"/c2", "show", "refclk", "perst", "J"}, m);
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const Json rows = document(r)["Response Data"]["Controller Properties"];
        EXPECT_EQ(rows[0]["Value"], c.clock) << c.flags;
        EXPECT_EQ(rows[1]["Value"], c.perst) << c.flags;
    }
}

TEST_F(HbaCtrlShow, FailedPropertyReadsLeaveTheirStatusRow)
{
    // Builds the one-row array that a failed property leaves. The same value is used for Detailed
    // Status and for Controller Properties, so the two places cannot drift apart in the
    // expectations.
    auto failureRow = [](long code, const char* text) {
        return Json::array({{{"Ctrl", 2}, {"Status", "Failed"}, {"ErrCd", code}, {"ErrMsg", text}}});
    };
    // PCIe IO unit page 1 cannot be read: the library's code of the refused
    // page (0x4000 with the IOC status), which has no firmware text.
    Json pcie = bundledMachine();
    hba(pcie, 2)["configPages"].push_back({{"extType", "0x1B"}, {"number", 1}, {"iocStatus", "0x0022"}});
    // The drive in slot 1 is gone when its identification page is asked
    // for: the library's code of a device that is not there.
    Json drive = bundledMachine();
    // The index counts the devices of the machine description, not slots: entry 3 is the drive in
    // slot 1. Inserting a device before it in the bundled machine would move the fault to another
    // drive.
    hba(drive, 2)["sasDevices"][3]["drive"]["faults"] =
        Json::parse(R"J([{"cdb": "0x12", "page": "0x83", "iocStatus": "0x0043"}])J");
    // The machine member is a reference, so the table copies no description, and pcie and drive
    // have to live as long as cases does.
    const struct {
        const Json& machine;
        std::vector<std::string> properties;
        long code;
        const char* text;
    } cases[] = {
        {pcie, {"refclk"}, 0x4022, "Failed to get Reference Clock"},
        {pcie, {"perst"}, 0x4022, "Failed to get PERST"},
        // Each failure empties the rows before its own is added.
        {pcie, {"refclk", "perst"}, 0x4022, "Failed to get PERST"},
        {drive, {"bootdrive"}, 0x820C, "Failed to get boot device"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"/c2", "show"};
        // The properties go between the command and the J. The third case becomes /c2 show refclk
        // perst J, where the row of refclk is gone by the time perst has failed.
        args.insert(args.end(), c.properties.begin(), c.properties.end());
        args.push_back("J");
        test::RunResult r = run(args, c.machine);
        // The exit status carries the low byte of the code: 0x4022 ends with 0x22 and 0x820C with
        // 0x0C.
        EXPECT_EQ(r.exitStatus, c.code & 0xFF) << c.text << r.out;
        Json doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure") << c.text;
        EXPECT_EQ(doc["Command Status"]["Description"], "None") << c.text;
        EXPECT_EQ(doc["Command Status"]["Detailed Status"], failureRow(c.code, c.text)) << c.text;
        // Compares the whole object, so a further key beside the property rows would fail too.
        EXPECT_EQ(doc["Response Data"], Json({{"Controller Properties", failureRow(c.code, c.text)}})) << c.text;
    }
    test::RunResult r = run({"/c2", "show", "bootdrive"}, drive);
    EXPECT_EQ(r.exitStatus, 0x0C);
    // 33292 is 0x820C in decimal. The text form prints the row twice, matching the two places
    // where the JSON form holds it.
    EXPECT_EQ(countOf(r.out, "   2 Failed 33292 Failed to get boot device \n"), 2u) << r.out;
}

TEST_F(HbaCtrlShow, OnlyTheControllerSensorGivesOneRow)
{
    Json m = bundledMachine();
    // Relies on the first configPages entry of the bundled machine being the page with the
    // temperature fields. With the units at 0 the "ROC temperature" row disappears, and the other
    // sensor keeps its value of 38.
    hba(m, 2)["configPages"][0]["fields"]["IOCTemperatureUnits"] = 0;
    test::RunResult r = run({"/c2", "show", "temperature", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"],
              Json::parse(R"J([{"Ctrl_Prop": "Ctrl temperature(Degree Celsius)", "Value": "38"}])J"));

    // Without any sensor: a failure row (-1, which the writers show as
    // 255), the command marked as failed.
    hba(m, 2)["configPages"][0]["fields"]["BoardTemperatureUnits"] = 0;
    r = run({"/c2", "show", "temperature", "J"}, m);
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"J([{"Ctrl": 2, "Status": "Failed", "ErrCd": 255,
                              "ErrMsg": "Controller does not have temperature sensors"}])J"));
}

TEST_F(HbaCtrlShow, UnservedPropertiesOfTheIr3FlavourAreRefused)
{
    for (const char* property : {"htbparams", "refclk", "perst"}) {
        test::RunResult r = run({"/c3", "show", property});
        EXPECT_EQ(r.exitStatus, 255) << property;
        EXPECT_NE(r.out.find("Status = Failure\nDescription = Un-supported Command\n"), std::string::npos)
            << property << r.out;
    }
    // The first refused keyword ends the command: no row of a later one.
    test::RunResult r = run({"/c3", "show", "perst", "boardname", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_FALSE(document(r).contains("Response Data"));
}

TEST_F(HbaCtrlShow, UnreadablePage5IsAFailedSasAddressRow)
{
    // A page that could not be read says nothing of what is programmed:
    // the property fails with the library's code (0x4000 | IOCStatus).
    Json m = bundledMachine();
    // The fault is limited to action 6 on this page, and the trace check below looks for the
    // refused request itself.
    hba(m, 2)["faults"] = Json::parse(R"J([{"pageType": 9, "pageNumber": 5, "action": 6, "iocStatus": "0x0022"}])J");
    test::RunResult r = run({"/c2", "show", "sasadd", "J"}, m);
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure") << r.out;
    const Json row = Json::parse(R"J({"Ctrl": 2, "Status": "Failed", "ErrCd": 16418,
                                     "ErrMsg": "Failed to get SAS Address"})J");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"], Json::array({row}));
    EXPECT_EQ(doc["Response Data"]["Controller Properties"], Json::array({row}));
    EXPECT_EQ(r.exitStatus, 0x22);
    // Exactly one line: the page was asked for and refused once, with no second attempt. traced()
    // reads the trace of the last run, so this has to come before any other run.
    EXPECT_EQ(traced({"type=0x09 number=5", "iocstatus=0x0022"}).size(), 1u);
    // The output must not claim an unprogrammed address when the page was merely unreadable.
    EXPECT_EQ(r.out.find("not programmed"), std::string::npos);
}

TEST_F(HbaCtrlShow, SystemSummaryNamesTheHbaChipsAlikeWithTheControllerReport)
{
    // The element type is written out because a range-for over a braced list has to deduce it,
    // which it cannot do from nested braces alone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", "J"}, std::vector<std::string>{"show", "all", "J"}}) {
        test::RunResult r = run(args);
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const Json data = document(r)["Response Data"];
        EXPECT_TRUE(data.contains("Hadrix IT Version"));
        EXPECT_TRUE(data.contains("Hadrix IR3 Version"));
        const Json rows = data["IT System Overview"];
        ASSERT_EQ(rows.size(), 2u);
        // The row is compared whole, so a new column has to be added here. DevId 230 is 0xE6, the
        // Device Id that /c2 show reports.
        EXPECT_EQ(rows[0], Json::parse(R"J({"Ctl": 2, "Model": "SIM-HBA-16i IT", "AdapterType": "  HX4116(A0)",
                                          "VendId": 8028, "DevId": 230, "SubVendId": 8028, "SubDevId": 16662,
                                          "PCI Address": "00:41:00:00"})J"));
        EXPECT_EQ(rows[1]["AdapterType"], "  HX2224(A0)");
        EXPECT_EQ(rows[1]["PCI Address"], "00:42:00:00");
    }
    // The controller report's "Adapter Type" uses the same name.
    test::RunResult r = run({"/c2", "show", "all", "J"});
    // The name is the same but the padding is not: one blank in front here, two in the AdapterType
    // column of the system summary.
    EXPECT_EQ(document(r)["Response Data"]["Basics"]["Adapter Type"], " HX4116(A0)");
}

} // namespace
} // namespace quovarn::hbacmd

#endif
