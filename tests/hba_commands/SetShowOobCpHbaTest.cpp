// /cN show oob and /cN set oob on the bundled machine's HBAs, run end to
// end: manufacturing page 19's current and default copies, the NVRAM write
// with its flag rules, the one reset after it, and the pages refused.

#include "tests/hba_commands/HbaSetRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace oob_hba_test {

using hbasetrun::bytesOf;
using hbasetrun::hexOf;
using hbasetrun::le;

// These masks apply to the little-endian 32-bit word at offset 8 of the page. A page without
// kEnabled is refused by both show and set.
constexpr std::uint32_t kEnabled = 0x80000000u;
constexpr std::uint32_t kPcie = 0x1u;
constexpr std::uint32_t kSpdm = 1u << 23;
constexpr std::uint32_t kPldm = 1u << 27;

// A 24-byte page 19: the flags at 8, the sizes at 12 and 18.
std::string page19(std::uint32_t flags, std::uint16_t payload, std::uint16_t packet, std::size_t bytes = 24)
{
    // The bytes start at zero, so a field left unwritten reads as 0. The flag bytes go in
    // unguarded, so bytes must be at least 12.
    std::vector<std::uint8_t> p(bytes, 0);
    // Lowest byte first: 0x80000001 is stored as 01 00 00 80 at offsets 8 to 11.
    for (int i = 0; i < 4; ++i)
        p[8 + i] = static_cast<std::uint8_t>(flags >> (8 * i));
    // Each size is stored only when the page reaches its last byte. With bytes = 16 the payload
    // size at 12-13 is there and the packet size at 18-19 is not.
    if (bytes >= 14) {
        p[12] = static_cast<std::uint8_t>(payload);
        p[13] = static_cast<std::uint8_t>(payload >> 8);
    }
    if (bytes >= 20) {
        p[18] = static_cast<std::uint8_t>(packet);
        p[19] = static_cast<std::uint8_t>(packet >> 8);
    }
    return hexOf(p);
}

// Both sections of the show answer are tables of one row, hence the array around the object. It
// lets a test compare a whole section at once.
Json info(const char* mode, long payload, long packet, const char* spdm, const char* pldm)
{
    Json o;
    o["Mode"] = mode;
    o["MaxPayloadSize"] = payload;
    o["MaxPacketSize"] = packet;
    o["SPDM"] = spdm;
    o["PLDM"] = pldm;
    return Json::array({o});
}

// ErrCd 255 belongs to the row alone: the runs that report it here exit with 1.
Json failureRow(const std::string& text)
{
    Json row;
    row["Ctrl"] = 0; // the library id of /c2
    row["Status"] = "Failed";
    row["Ctrl_Prop"] = "OOB mode";
    row["Value"] = "-";
    row["ErrMsg"] = text;
    row["ErrCd"] = 255;
    return row;
}

// The value is taken as Json so that numbers stay numbers: prop("MaxPacketSize", 64) does not
// equal a row holding the text "64".
Json prop(const char* name, const Json& value)
{
    Json o;
    o["Ctrl_Prop"] = name;
    o["Value"] = value;
    return o;
}

class HbaOob : public hbasetrun::HbaSetRun {
protected:
    // The bundled machine with /c2's page 19 given: current and NVRAM one
    // page, default another.
    static Json withPage(const std::string& current, const std::string& defaults)
    {
        Json m = bundledMachine();
        // Current and NVRAM start equal, so after a set any difference in the NVRAM copy comes
        // from that run. The default copy is separate, to show which one a reader used.
        hba(m, 2)["configPages"].push_back({{"type", 9}, {"number", 19}, {"attribute", "persistent"},
                                             {"current", current}, {"nvram", current}, {"default", defaults}});
        return m;
    }
    std::uint32_t nvramFlags() const { return static_cast<std::uint32_t>(le(page(2, 9, 19, "nvram"), 8, 4)); }
    // Looks for the common prefix of the write actions, so a write to any copy of any page counts.
    // Call it before the next run, since it reads the trace of the last one.
    void expectNothingWritten() const
    {
        EXPECT_EQ(tracedCount({"WRITE_"}), 0u);
        EXPECT_EQ(tracedCount({"MPT3HARDRESET"}), 0u);
    }
};

TEST_F(HbaOob, ShowReadsTheCurrentAndTheDefaultCopy)
{
    // Every member differs between the two copies, so reading one copy twice or swapping them
    // fails the comparisons below.
    const Json machine =
        withPage(page19(kEnabled | kPcie | kSpdm | kPldm, 256, 1024), page19(kEnabled, 32, 64));
    test::RunResult r = run({"/c2", "show", "oob", "J"}, machine);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(keysOf(doc["Response Data"]), (std::vector<std::string>{"Current OOB Info", "Default OOB Info"}));
    EXPECT_EQ(doc["Response Data"]["Current OOB Info"], info("PCIE", 256, 1024, "On", "On"));
    // A current "On" never leaks into the defaults.
    EXPECT_EQ(doc["Response Data"]["Default OOB Info"], info("I2C", 32, 64, "Off", "Off"));
    EXPECT_EQ(tracedCount({"READ_CURRENT type=0x09 number=19 "}), 1u);
    EXPECT_EQ(tracedCount({"READ_DEFAULT type=0x09 number=19 "}), 1u);
    expectNothingWritten();

    // The bundled HBA has a page of its own.
    r = run({"/c2", "show", "oob", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // Only the number of members is checked, as the test does not set this page's values.
    EXPECT_EQ(document(r)["Response Data"]["Current OOB Info"][0].size(), 5u);
}

TEST_F(HbaOob, SetWritesNvramResetsOnceAndTheNextRunShowsIt)
{
    // A page in I2C mode with both protocol bits: PCIe starts them cleared,
    // spdm=on sets its own.
    const Json machine = withPage(page19(kEnabled | kSpdm | kPldm | 0x100, 32, 32), page19(kEnabled, 32, 32));
    test::RunResult r =
        run({"/c2", "set", "oob", "mode=pcie", "maxpayloadsize=64", "maxpacketsize=64", "spdm=on", "J"}, machine);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Description"], "Please reboot the system for the changes to take effect");
    // The answer lists the options that were given. PLDM was not named, so it has no row although
    // the change of mode cleared its bit.
    EXPECT_EQ(doc["Response Data"]["Controller Properties"],
              Json::array({prop("Mode", "PCIE"), prop("MaxPayloadSize", 64), prop("MaxPacketSize", 64),
                           prop("SPDM", "On")}));
    ASSERT_EQ(tracedCount({"WRITE_NVRAM type=0x09 number=19 ", "length=24", "iocstatus=0x0000"}), 1u);
    EXPECT_EQ(tracedCount({"WRITE_"}), 1u);
    EXPECT_EQ(tracedCount({"MPT3HARDRESET", "rc=0"}), 1u);
    // A missing text gives npos, the largest position, and a missing reset would pass the order
    // check. The count of resets above rules that out.
    const std::string trace = dir.read("trace");
    EXPECT_LT(trace.find("WRITE_NVRAM"), trace.find("MPT3HARDRESET"));
    const std::vector<std::uint8_t> nvram = page(2, 9, 19, "nvram");
    // 0x88800100 becomes 0x80800101: PCIe and SPDM set, PLDM cleared, and the unrelated bit 0x100
    // carried over from the old page.
    EXPECT_EQ(le(nvram, 8, 4), kEnabled | kPcie | kSpdm | 0x100);
    EXPECT_EQ(le(nvram, 12, 2), 64u);
    EXPECT_EQ(le(nvram, 18, 2), 64u);

    // The set wrote only NVRAM, yet show reads the current copy, so these values also prove that
    // the reset brought the written page into use.
    r = next({"/c2", "show", "oob", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Current OOB Info"], info("PCIE", 64, 64, "On", "Off"));
}

TEST_F(HbaOob, ModeChangesClearTheProtocolBitsAndKeepThemOtherwise)
{
    // The first option must be the mode, because the loop puts it ahead of the sizes. The third
    // case goes from I2C to PCIe: both protocol bits are cleared, then pldm=on sets its own again.
    // The last names the mode already in use, so both bits stay.
    const struct {
        std::uint32_t flags;
        std::vector<std::string> options;
        std::uint32_t expected;
    } cases[] = {
        {kEnabled | kPcie | kSpdm | kPldm, {"mode=pcie"}, kEnabled | kPcie | kSpdm | kPldm},
        {kEnabled | kPcie | kSpdm | kPldm, {"mode=pcie", "spdm=off", "pldm=ON"}, kEnabled | kPcie | kPldm},
        {kEnabled | kSpdm | kPldm, {"mode=pcie", "pldm=on"}, kEnabled | kPcie | kPldm},
        {kEnabled | kPcie | kSpdm | kPldm, {"mode=i2c"}, kEnabled},
        {kEnabled | kSpdm | kPldm, {"mode=I2C"}, kEnabled | kSpdm | kPldm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.size());
        std::vector<std::string> args = {"/c2", "set", "oob", c.options[0], "maxpayloadsize=70", "maxpacketsize=80"};
        args.insert(args.end(), c.options.begin() + 1, c.options.end());
        args.push_back("J");
        // The old sizes 1 and 2 differ from the requested 70 and 80, and those from each other, so
        // a size left alone or stored at the other's offset is noticed.
        test::RunResult r = run(args, withPage(page19(c.flags, 1, 2), page19(kEnabled, 1, 2)));
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        EXPECT_EQ(nvramFlags(), c.expected);
        EXPECT_EQ(le(page(2, 9, 19, "nvram"), 12, 2), 70u);
        EXPECT_EQ(le(page(2, 9, 19, "nvram"), 18, 2), 80u);
    }
}

TEST_F(HbaOob, PagesThatCannotBeUsedAreRefusedBeforeAnyWrite)
{
    // The second and third cases differ only in bit 0, so a page with bit 1 set is refused
    // whatever the PCIe bit says. The space ending some descriptions is part of the expected text.
    const struct {
        std::string page;
        const char* description;
    } cases[] = {
        {page19(kPcie, 64, 64), "OOB management interface not enabled."},
        {page19(kEnabled | 2, 64, 64), "Invalid OOB mode settings. "},
        {page19(kEnabled | 3, 64, 64), "Invalid OOB mode settings. "},
        // Too short for the sizes a set writes.
        {page19(kEnabled | kPcie, 64, 64, 16), "Invalid OOB mode settings. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The bad page serves as both copies, so show reports a failure row for each.
        const Json machine = withPage(c.page, c.page);
        test::RunResult r = run({"/c2", "show", "oob", "J"}, machine);
        EXPECT_EQ(r.exitStatus, 1) << r.out;
        Json doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], c.description);
        EXPECT_EQ(doc["Command Status"]["Detailed Status"],
                  Json::array({failureRow("Failed to read Current OOB Info"), failureRow("Failed to read Default OOB Info")}));
        EXPECT_FALSE(doc.contains("Response Data"));

        r = run({"/c2", "set", "oob", "mode=pcie", "maxpayloadsize=64", "maxpacketsize=64", "J"}, machine);
        EXPECT_EQ(r.exitStatus, 1) << r.out;
        doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Description"], c.description);
        EXPECT_EQ(doc["Command Status"]["Detailed Status"], Json::array({failureRow("Failed to program OOB mode to PCIE")}));
        expectNothingWritten();
        // (the page's own header bytes aside)
        EXPECT_EQ(hexOf(page(2, 9, 19, "nvram")).substr(8), c.page.substr(8));
    }
}

TEST_F(HbaOob, FailedWriteOrResetIsReported)
{
    Json refused = bundledMachine();
    hba(refused, 2)["faults"].push_back({{"pageType", 9}, {"pageNumber", 19}, {"action", 4}, {"iocStatus", "0x0020"}});
    test::RunResult r = run({"/c2", "set", "oob", "mode=i2c", "maxpayloadsize=64", "maxpacketsize=64", "J"}, refused);
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Description"], "Unable to set OOB mode.");
    // at(0) throws when there is no row, where [0] on a missing value would quietly create one.
    const Json row = doc["Command Status"]["Detailed Status"].at(0);
    EXPECT_EQ(row["ErrMsg"], "Failed to program OOB mode to I2C");
    // The code is only required to be non-zero, so the row is checked by member and not against
    // failureRow, which fixes 255.
    EXPECT_NE(row["ErrCd"], 0);
    // A refused write ends the command: resetting would serve nothing with the page unchanged.
    EXPECT_EQ(tracedCount({"MPT3HARDRESET"}), 0u);

    Json noReset = bundledMachine();
    // Here the write succeeds and only the reset fails, which gives a description of its own but
    // the same row text.
    hba(noReset, 2)["faults"].push_back({{"ioctl", "MPT3HARDRESET"}, {"errno", "EIO"}});
    r = run({"/c2", "set", "oob", "mode=i2c", "maxpayloadsize=64", "maxpacketsize=64", "J"}, noReset);
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Description"], "Reset Controller failed. ");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"], Json::array({failureRow("Failed to program OOB mode to I2C")}));
    // The write came before the reset and stays.
    EXPECT_EQ(nvramFlags() & kPcie, 0u);
}

TEST_F(HbaOob, Ir3IsRefusedWithNothingSent)
{
    // The element type is spelled out because a range-for over nested braces alone could not
    // deduce it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/c3", "show", "oob", "J"},
          std::vector<std::string>{"/c3", "set", "oob", "mode=pcie", "maxpayloadsize=64", "maxpacketsize=64", "J"}}) {
        test::RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Un-supported Command");
        // Neither page type nor action is named, so even a read of page 19 would fail this.
        EXPECT_EQ(tracedCount({"number=19 "}), 0u);
    }
}

} // namespace oob_hba_test
} // namespace quovarn::hbacmd

#endif
