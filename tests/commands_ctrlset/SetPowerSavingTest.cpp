// /c0 set ds ...: the power-saving rows, the property bytes the one
// properties write leaves in the controller's model, and the refusal of a
// controller without power-state support.

#include "tests/commands_ctrlset/PropSetRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// Runs /c0 set ds commands against a simulated controller and checks what they print, return and
// store. A test first calls controller(), which picks the two power capabilities and the starting
// property bytes, then runs the command through setJson() or run(). Rows and failures are taken
// from the printed document, while requests() and properties() look at the controller itself. That
// order matters, since the byte checks mean something only against known starting bits.
class SetPowerSaving : public test::PropSetRun {
protected:
    // Power states on; VD power savings (1509 bit 4) as asked. The
    // properties start with unconfigured spin-down on (32 bit 7) and hot
    // spares kept spinning (33 bit 4), so both directions show.
    void controller(bool vdPowerSavings, bool powerState = true)
    {
        // Only bytes 32 and 33 get a value in the 128-byte record. The cases rely on the rest
        // being zero: byte 38 must still read 0 after a refused spin-down time.
        machine(capable(std::string("\"pdOpPowerState\": ") + (powerState ? "1" : "0") +
                            ", \"vdOpPowerSavings\": " + (vdPowerSavings ? "1" : "0"),
                        "", hexRecord(128, {{32, 0x80}, {33, 0x10}})));
    }
};

// One command and what is expected of it. A rows or failures member written as {} is a null JSON
// value, and the loop takes null rows to mean that no properties write is expected.
struct PowerSavingCase {
    std::vector<std::string> words;
    bool vdPowerSavings;
    ordered_json rows;
    ordered_json failures;
    // The -1 of a failure row reaches the shell as 255, because an exit status keeps only its low
    // eight bits.
    int exit;
    // Entries are offset, mask and value: {33, 0x10, 0} wants bit 4 of byte 33 clear and ignores
    // its other bits. An empty list checks no byte.
    std::vector<test::Byte> bytes;
};

TEST_F(SetPowerSaving, RowsAndPropertyBytesByTypeAndValue)
{
    using P = test::PropSetRun;
    const char* typeText = "Parameter type should be 1(UncDrv),2(HS),3(VD) or 4(all)";
    const char* noLdps = "LD Power savings is unsupported.";
    // The two starting bits have opposite senses: ds=on with type=2 clears bit 4 of byte 33, while
    // ds=off with type=1 clears bit 7 of byte 32. The spin-down time takes two bytes, low byte
    // first: 1440 is 0x05A0, so byte 38 holds 0xA0 and byte 39 holds 0x05. Rows do not follow the
    // typed order: in the last case spinupencdelay is typed last, yet its row comes before
    // SpinUpEncDrvCnt.
    const PowerSavingCase cases[] = {
        {{"ds=on", "type=1"}, true, {P::okRow("SpnDwnUncDrv", "Enabled")}, {}, 0, {{32, 0x80, 0x80}, {33, 0x10, 0x10}}},
        {{"ds=on", "type=2"}, true, {P::okRow("SpnDwnHS", "Enabled")}, {}, 0, {{33, 0x10, 0}}},
        {{"ds=on", "type=4"}, true, {P::okRow("SpnDwnUncDrv", "Enabled"), P::okRow("SpnDwnHS", "Enabled")}, {}, 0,
         {{32, 0x80, 0x80}, {33, 0x10, 0}}},
        {{"ds=on", "type=0"}, true, {}, {P::failRow("Type", typeText, -1)}, 255, {{33, 0x10, 0x10}}},
        {{"ds=on", "type=5"}, true, {}, {P::failRow("Type", typeText, -1)}, 255, {}},
        {{"ds=off", "type=1"}, true, {P::okRow("SpnDwnUncDrv", "Disabled")}, {}, 0, {{32, 0x80, 0}, {40, 0xFF, 0}}},
        {{"ds=off", "type=4"}, true,
         {P::okRow("SpnDwnUncDrv", "Disabled"), P::okRow("SpnDwnHS", "Disabled"), P::okRow("DfltLdPSPol", "NONE")}, {},
         0, {{32, 0x80, 0}, {33, 0x10, 0x10}, {40, 0xFF, 0xFE}}},
        {{"ds=off", "type=4"}, false, {P::okRow("SpnDwnUncDrv", "Disabled"), P::okRow("SpnDwnHS", "Disabled")},
         {P::failRow("DfltLdPSPol", noLdps, -1)}, 255, {{32, 0x80, 0}, {40, 0xFF, 0}}},
        {{"ds=off", "type=0"}, true, {}, {P::failRow("Type", typeText, -1)}, 255, {}},
        {{"ds", "spindowntime=29"}, true, {},
         {P::failRow("SpnDwnTm", "SpinDown time value should be with in 30-1440 minutes", -1)}, 255, {{38, 0xFF, 0}}},
        {{"ds", "spindowntime=1441"}, true, {},
         {P::failRow("SpnDwnTm", "SpinDown time value should be with in 30-1440 minutes", -1)}, 255, {}},
        {{"ds", "spindowntime=30"}, true, {P::okRow("SpnDwnTm", "30 minutes")}, {}, 0, {{38, 0xFF, 30}, {39, 0xFF, 0}}},
        {{"ds", "spindowntime=1440"}, true, {P::okRow("SpnDwnTm", "1440 minutes")}, {}, 0,
         {{38, 0xFF, 0xA0}, {39, 0xFF, 0x05}}},
        {{"ds", "spinupencdrvcnt=256"}, true, {},
         {P::failRow("SpnUpEncDrvCnt", "spinUpEncDrvCnt value range is from 0 to 255", -1)}, 255, {{44, 0xFF, 0}}},
        {{"ds", "spinupencdrvcnt=4"}, true, {P::okRow("SpinUpEncDrvCnt", "4")}, {}, 0, {{44, 0xFF, 4}}},
        // The delay's field is one byte: 300 is refused, never stored as 44.
        {{"ds", "spinupencdelay=300"}, true, {},
         {P::failRow("SpnUpEncDly", "spinUpEncDelay value range is from 0 to 255", -1)}, 255, {{45, 0xFF, 0}}},
        {{"ds", "spinupencdelay=200"}, true, {P::okRow("SpnUpEncDly", "200")}, {}, 0, {{45, 0xFF, 200}}},
        {{"ds", "spinupencdelay=10"}, false, {}, {P::failRow("DfltLdPSPol", noLdps, -1)}, 255, {{45, 0xFF, 0}}},
        {{"ds=on", "type=1", "spindowntime=60", "spinupencdrvcnt=2", "spinupencdelay=5"}, true,
         {P::okRow("SpnDwnUncDrv", "Enabled"), P::okRow("SpnDwnTm", "60 minutes"), P::okRow("SpnUpEncDly", "5"),
          P::okRow("SpinUpEncDrvCnt", "2")},
         {}, 0, {{38, 0xFF, 60}, {44, 0xFF, 2}, {45, 0xFF, 5}}},
    };
    for (const PowerSavingCase& c : cases) {
        std::string name;
        for (const std::string& w : c.words)
            name += w + " ";
        SCOPED_TRACE(name + (c.vdPowerSavings ? "" : "(no VD power savings)"));
        // The controller is set up anew for each case: the third clears bit 4 of byte 33 and the
        // fourth expects it set again.
        controller(c.vdPowerSavings);
        RunResult r;
        ordered_json doc = setJson(c.words, &r);
        EXPECT_EQ(r.exitStatus, c.exit);
        EXPECT_EQ(rows(doc), rowList(c.rows));
        EXPECT_EQ(failures(doc), rowList(c.failures));
        // One properties write when a setter changed the copy, none otherwise.
        EXPECT_EQ(requests("0x01020200").size(), c.rows.is_null() ? 0u : 1u);
        std::vector<std::uint8_t> p = properties();
        // The loop below indexes p by offset, so a short record must stop here. ASSERT leaves the
        // whole test, later cases included.
        ASSERT_EQ(p.size(), 128u);
        for (const test::Byte& b : c.bytes)
            EXPECT_EQ(p[b.offset] & b.mask, b.value) << "byte " << b.offset;
    }
}

TEST_F(SetPowerSaving, ALaterShowDisplaysTheSettings)
{
    controller(true);
    RunResult r = run({"/c0", "set", "ds=on", "type=4", "spindowntime=45"});
    EXPECT_EQ(r.exitStatus, 0);
    // The padding is part of the check. The columns are as wide as "SpnDwnUncDrv" (12) and "45
    // minutes" (10), so a longer time such as "1440 minutes" would change the blanks in these
    // lines.
    for (const char* text : {"Status = Success\n", "\nController Properties :\n", "\nSpnDwnUncDrv Enabled    \n",
                             "\nSpnDwnHS     Enabled    \n", "\nSpnDwnTm     45 minutes \n"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;

    // A second run on the same controller, so show has to find what set stored. With exceptions
    // off, malformed output yields a discarded value, which the next line catches.
    ordered_json doc = nlohmann::ordered_json::parse(run({"/c0", "show", "ds", "J"}).out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    const ordered_json shown = doc["Controllers"][0]["Response Data"]["Controller Properties"];
    EXPECT_EQ(shown.at(0), test::PropSetRun::okRow("SpnDwnUncDrv", "Enabled"));
    EXPECT_EQ(shown.at(1), test::PropSetRun::okRow("SpnDwnHS", "Enabled"));
    // The two commands word the time differently: set answers "45 minutes", show "45 minute(s)".
    EXPECT_EQ(shown.at(2), test::PropSetRun::okRow("SpnDwnTm", "45 minute(s)"));
}

TEST_F(SetPowerSaving, WithoutPowerStatesTheCommandEndsWithoutRows)
{
    // VD power savings stay on, so the refusal can only be due to the cleared pdOpPowerState.
    controller(true, false);
    RunResult r;
    ordered_json doc = setJson({"ds=on", "type=1", "spindowntime=60"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "Controller does not support PowerState");
    // The command is refused as a whole: the reason stands in Description, with no row for any
    // single word.
    EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
    EXPECT_FALSE(doc.contains("Response Data"));
    EXPECT_TRUE(requests("0x01020200").empty());

    // A lone spin-up delay, with neither on/off nor a type, needs power states too.
    r = run({"/c0", "set", "ds", "spinupencdelay=5"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Controller does not support PowerState\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Controller Properties"), std::string::npos) << r.out;
}

} // namespace
} // namespace quovarn

#endif
