// The controller-side firmware model through DCMDs: event log, energy
// pack, controller clock and raw records.

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "simulator/Simulator.h"
#include "tests/simulator/SimMachine.h"

namespace quovarn::sim::testing {
namespace {

// Runs one DCMD on controller 0 of the current machine.
struct Answer {
    uint8_t status;
    // Cut to the capacity asked for, but not padded: a shorter record keeps its own length.
    std::vector<uint8_t> data;
    // Kept apart from the status, because a command that is known can also be refused.
    bool unsupported;
};

// Goes straight to the firmware model, with no packet or driver in between. Giving input makes the
// command a write; without it, it is a read. At most three words fit the mailbox and further ones
// are dropped.
Answer dcmd(uint32_t opcode, size_t capacity, std::vector<uint32_t> words = {}, std::vector<uint8_t> input = {})
{
    uint8_t mbox[12] = {};
    // Words go in little-endian: 0x0402 becomes the bytes 02 04 00 00, which is how tests below
    // fill single mailbox bytes.
    for (size_t i = 0; i < words.size() && i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            mbox[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
    Simulator& sim = Simulator::instance();
    // Has to be worked out before input is moved into the context on the next line.
    uint16_t flags = input.empty() ? 0x14 : 0x0C;
    DcmdContext ctx(sim, sim.machine().controllers[0], opcode, mbox, flags, std::move(input), capacity);
    bool unsupported = false;
    sim.runDcmd(ctx, nullptr, unsupported);
    std::vector<uint8_t> out = ctx.output();
    if (out.size() > capacity)
        out.resize(capacity);
    return {ctx.status(), out, unsupported};
}

uint32_t u32(const std::vector<uint8_t>& d, size_t o) { return static_cast<uint32_t>(readLe(d.data(), d.size(), o, 4)); }

// Sequences 10 to 12, with locale and class chosen so that the filters below pick different
// subsets.
Json withEvents()
{
    Json m = smallMachine();
    m["controllers"][0]["events"] = Json::array({
        {{"sequence", 10}, {"time", 1000}, {"code", 44}, {"locale", 1}, {"class", 0}, {"description", "first"}},
        {{"sequence", 11}, {"time", 1001}, {"code", 45}, {"locale", 2}, {"class", 1}, {"description", "second"}},
        {{"sequence", 12}, {"time", 1002}, {"code", 46}, {"locale", 2}, {"class", 2}, {"description", "third"},
         {"argType", 10}, {"args", "02000103"}},
    });
    m["controllers"][0]["eventRebootSeq"] = 11;
    return m;
}

TEST(EventLog, InformationCountAndList)
{
    useMachine(withEvents());
    Answer info = dcmd(0x01040100, 20);
    ASSERT_EQ(info.status, 0);
    EXPECT_EQ(u32(info.data, 0), 12u);  // newest
    EXPECT_EQ(u32(info.data, 4), 10u);  // oldest
    EXPECT_EQ(u32(info.data, 16), 11u); // reboot
    const uint32_t all = 0xFF00FFFF;    // locale all, class -1
    // Counting starts at the given sequence, inclusive: 11 and 12 remain.
    Answer n = dcmd(0x01040400, 4, {11, all});
    EXPECT_EQ(u32(n.data, 0), 2u);
    // The filter word has the locale mask in its low half and the lowest class in its top byte.
    // Events 11 and 12 both have locale 2, but only 12 reaches class 2.
    EXPECT_EQ(u32(dcmd(0x01040400, 4, {0, 0x02000002}).data, 0), 1u); // drives, critical and above
    // A start beyond the newest event, 12, is an error status and not a count of 0.
    EXPECT_EQ(dcmd(0x01040400, 4, {13, all}).status, 0x23);
    // A buffer with room for two records gets the two oldest from the start.
    Answer list = dcmd(0x01040300, 8 + 2 * 256, {10, all});
    ASSERT_EQ(list.status, 0);
    ASSERT_EQ(list.data.size(), 8u + 2 * 256);
    // The count comes first and the records follow from byte 8, 256 bytes apart.
    EXPECT_EQ(u32(list.data, 0), 2u);
    EXPECT_EQ(u32(list.data, 8), 10u);
    EXPECT_EQ(u32(list.data, 8 + 256), 11u);
    // Byte 15 of a record is its class, 1 for event 11.
    EXPECT_EQ(list.data[8 + 256 + 15], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&list.data[8 + 256 + 128]), "second");
    Answer last = dcmd(0x01040300, 8 + 256, {12, all});
    // The argument type is at byte 16 of the record, and the hex text of args starts at byte 32:
    // 02 00 01 03.
    EXPECT_EQ(last.data[8 + 16], 10);
    EXPECT_EQ(last.data[8 + 32], 0x02);
    EXPECT_EQ(last.data[8 + 35], 0x03);
}

TEST(EventLog, ClearMovesTheClearSequenceAndEventsCarryTheControllerClock)
{
    useMachine(withEvents());
    EXPECT_EQ(dcmd(0x01040200, 0).status, 0);
    // 13 is one past the newest event, so everything logged so far counts as cleared.
    EXPECT_EQ(u32(dcmd(0x01040100, 20).data, 8), 13u);
    Simulator& sim = Simulator::instance();
    uint8_t mbox[12] = {};
    // addEvent() needs a context to act in; this one is never run as a command.
    DcmdContext ctx(sim, sim.machine().controllers[0], 0, mbox, 0, {}, 0);
    Event& e = addEvent(ctx, 99, 0, 0x0001, "made");
    // Numbering goes on after a clear, and the clear itself has not used up a number.
    EXPECT_EQ(e.sequence, 13u);
    EXPECT_EQ(e.time, 1767225600u - 946684800u);
}

TEST(EnergyPack, RecordsOfAPresentPackAndNoneOfAnAbsentOne)
{
    Json m = smallMachine();
    m["controllers"][0]["energyPack"] = {{"type", "BBU"}, {"temperature", 33}, {"replacePack", true}};
    useMachine(m);
    Answer s = dcmd(0x05010000, 64);
    ASSERT_EQ(s.status, 0);
    EXPECT_EQ(s.data[0], 2);  // battery pack
    EXPECT_EQ(s.data[6], 33);
    // The status word starts at byte 8, so its bit 10 is bit 2 of byte 9.
    EXPECT_EQ(s.data[9] & 0x04, 0x04); // status bit 10: replace the pack
    // The temporary answer lives until the end of the full expression, so the pointer into it
    // holds for the comparison.
    EXPECT_STREQ(reinterpret_cast<const char*>(&dcmd(0x05030000, 64).data[26]), "SimCell");
    // Read, changed and written back, so that the other properties keep their values.
    std::vector<uint8_t> props = dcmd(0x05050100, 32).data;
    props[9] = 1; // auto-learn off
    EXPECT_EQ(dcmd(0x05050200, 0, {}, props).status, 0);
    EXPECT_EQ(dcmd(0x05050100, 32).data[9], 1);

    m["controllers"][0].erase("energyPack");
    // m is only a description; the change takes effect once it is installed again.
    useMachine(m);
    EXPECT_EQ(dcmd(0x05010000, 64).status, 0x22);
}

TEST(ControllerClock, SetAndReadBackInBothForms)
{
    useMachine(smallMachine());
    Answer t = dcmd(0x01080101, 8);
    // The first form is a little-endian year followed by single bytes for month, day, hour, minute
    // and second.
    EXPECT_EQ(t.data[0] | t.data[1] << 8, 2026);
    EXPECT_EQ(t.data[2], 1);
    EXPECT_EQ(t.data[3], 1);
    std::vector<uint8_t> set = {0xEA, 0x07, 6, 15, 12, 30, 45, 0}; // 2026-06-15 12:30:45
    EXPECT_EQ(dcmd(0x01080102, 0, {}, set).status, 0);
    Answer back = dcmd(0x01080101, 8);
    // Seven bytes carry the time; the eighth is left out of the comparison.
    EXPECT_EQ(std::vector<uint8_t>(back.data.begin(), back.data.begin() + 7),
              std::vector<uint8_t>(set.begin(), set.begin() + 7));
    // The second form counts seconds since 2000: the same moment gives 834841845, so both forms
    // read one clock.
    EXPECT_EQ(u32(dcmd(0x01080201, 4).data, 0), 1781526645u - 946684800u);
    std::vector<uint8_t> bad = {0xEA, 0x07, 13, 1, 0, 0, 0, 0};
    EXPECT_EQ(dcmd(0x01080102, 0, {}, bad).status, 0x03);
    // 0x07E7 is 2023, not a leap year: the day is checked against its month, not merely against
    // 31.
    std::vector<uint8_t> leapless = {0xE7, 0x07, 2, 29, 0, 0, 0, 0}; // 2023-02-29
    EXPECT_EQ(dcmd(0x01080102, 0, {}, leapless).status, 0x03);
    back = dcmd(0x01080101, 8);
    EXPECT_EQ(back.data[2], 6); // unchanged
}

TEST(LinkConfiguration, AChangeOfAnOfferedIdBecomesTheGroupsPendingOne)
{
    Json m = smallMachine();
    m["controllers"][0]["linkConfig"] = {{"mode", 2}, {"current", {1}}, {"entries", {{{"id", 1}}, {{"id", 4}}}}};
    useMachine(m);
    // The low byte is the group and the next one the id. 116 is no refusal here, as the read below
    // shows id 4 recorded.
    EXPECT_EQ(dcmd(0x0C030000, 0, {0x0402}).status, 116); // group 2, id 4
    Answer r = dcmd(0x0C020000, 112);
    ASSERT_EQ(r.status, 0);
    // Pending ids start at byte 31, one per group, and 0xFF stands for none, as group 0 shows.
    EXPECT_EQ(r.data[31 + 2], 4);
    EXPECT_EQ(r.data[31], 0xFF);
    EXPECT_EQ(dcmd(0x0C030000, 0, {0x0502}).status, 0x03); // not offered
    EXPECT_EQ(dcmd(0x0C030000, 0, {0x0408}).status, 0x03); // no group 8
    EXPECT_EQ(dcmd(0x0C030000, 0, {0x04FF}).status, 0x03); // a grouped controller names its group
    // With mode 0 even the offered id 1 for group 0 is refused, and with another status than a bad
    // value gets.
    m["controllers"][0]["linkConfig"]["mode"] = 0;
    useMachine(m);
    EXPECT_EQ(dcmd(0x0C030000, 0, {0x0100}).status, 0x01);
}

TEST(ControllerRecords, NamedFieldsOfPropertiesBiosAndManufacturingData)
{
    Json m = smallMachine();
    m["controllers"][0]["propertyFields"] = {{"rebuildRate", 60}, {"enableJBOD", true}, {"perst", 2},
                                             {"nvmeThermalPollInterval", 600}};
    m["controllers"][0]["biosFields"] = {{"bootDeviceId", 0xFFFF}, {"bootMode", 2}};
    m["controllers"][0]["mfcFields"] = {{"sasAddress", "0x5fffff1000a0b000"}, {"defaultWritePolicy", 1},
                                        {"disableJoinMirror", 1}};
    useMachine(m);
    Answer p = dcmd(0x01020100, 64);
    ASSERT_EQ(p.data.size(), 64u);
    EXPECT_EQ(p.data[8], 60);
    EXPECT_EQ(p.data[33] & 0x20, 0x20);
    // A three-bit field in bits 4 to 6, which leaves the rest of byte 37 to other settings.
    EXPECT_EQ((p.data[37] >> 4) & 7, 2);
    EXPECT_EQ(p.data[9], 30); // a default kept
    // A mailbox word of 1 asks for the 128-byte form; the word is absent for the plain 64 bytes.
    Answer ext = dcmd(0x01020100, 128, {1});
    ASSERT_EQ(ext.data.size(), 128u);
    // 600 is 0x0258, stored low byte first.
    EXPECT_EQ(ext.data[72] | ext.data[73] << 8, 600);
    Answer b = dcmd(0x010C0100, 64);
    EXPECT_EQ(b.data[0], 0xFF);
    EXPECT_EQ(b.data[3], 2);
    Answer f = dcmd(0x010E0201, 80);
    // The address is little-endian, so its leading 0x5F ends up in byte 7.
    EXPECT_EQ(f.data[7], 0x5F);
    EXPECT_EQ(f.data[12], 1);
    EXPECT_EQ(f.data[64], 0x10);
    // The extended write applies its newer half (bytes 64-127); the plain
    // one the first 64.
    std::vector<uint8_t> before = dcmd(0x01020100, 128, {1}).data;
    // Taken before the write, the earlier read supplies the half that must not change.
    std::vector<uint8_t> all(128, 0x5A);
    EXPECT_EQ(dcmd(0x01020200, 0, {1}, all).status, 0);
    ASSERT_EQ(before.size(), 128u);
    std::vector<uint8_t> expected = all; // bytes 64-127 written, 0-63 as before
    std::copy(before.begin(), before.begin() + 64, expected.begin());
    EXPECT_EQ(dcmd(0x01020100, 128, {1}).data, expected);
    std::vector<uint8_t> plain(64, 0x33);
    EXPECT_EQ(dcmd(0x01020200, 0, {}, plain).status, 0);
    EXPECT_EQ(dcmd(0x01020100, 64).data, plain);
    // The plain write must leave the extended half from the previous write in place.
    EXPECT_EQ(dcmd(0x01020100, 128, {1}).data[64], 0x5A);
    // Factory defaults bring back the description's settings.
    EXPECT_EQ(dcmd(0x010D0000, 0).status, 0);
    EXPECT_EQ(dcmd(0x01020100, 64).data[8], 60);
    EXPECT_EQ(dcmd(0x01020100, 128, {1}).data[64], before[64]);
    m["controllers"][0]["propertyFields"] = {{"noSuchProperty", 1}};
    // Unknown property names are rejected while the description is installed, before any command
    // runs.
    EXPECT_THROW(useMachine(m), std::invalid_argument);
}

TEST(ControllerRecords, AStoredManufacturingRecordWithoutAnAddressCarriesTheControllers)
{
    // The description's address 0x5fffff1000a0b000, little-endian.
    const std::vector<uint8_t> address = {0x00, 0xB0, 0xA0, 0x00, 0x10, 0xFF, 0xFF, 0x5F};
    Json m = smallMachine();
    m["controllers"][0]["mfcFields"] = {{"defaultWritePolicy", 1}};
    useMachine(m);
    Answer f = dcmd(0x010E0201, 80);
    ASSERT_EQ(f.status, 0);
    // Checks all eight bytes, so the fallback must supply the controller's address in the record's
    // byte order.
    EXPECT_EQ(std::vector<uint8_t>(f.data.begin(), f.data.begin() + 8), address);
    EXPECT_EQ(f.data[12], 1);

    // A record with an address of its own keeps it.
    m["controllers"][0]["mfcFields"] = {{"sasAddress", "0x5000000000000001"}};
    useMachine(m);
    f = dcmd(0x010E0201, 80);
    // The record's own address is also little-endian: 0x01 comes first and 0x50 last.
    EXPECT_EQ(f.data[0], 0x01);
    EXPECT_EQ(f.data[7], 0x50);
}

TEST(RawRecords, AnswerReadsAndTakeWrites)
{
    Json m = smallMachine();
    m["controllers"][0]["records"] = {{"0x0C020000", "0102030405"}};
    useMachine(m);
    Answer r = dcmd(0x0C020000, 80);
    EXPECT_EQ(r.status, 0);
    // Five stored bytes come back as five, although 80 were asked for.
    EXPECT_EQ(r.data, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    std::vector<uint8_t> bios(64, 7);
    bios[63] = 0x47; // 63 * 7 = 0x1B9: the checksum makes the bytes add up to 0
    EXPECT_EQ(dcmd(0x010C0200, 0, {}, bios).status, 0);
    EXPECT_EQ(dcmd(0x010C0100, 64).data, bios);
    // 64 * 7 is 448, or 0xC0 modulo 256, so the bytes do not add up to 0.
    std::vector<uint8_t> wrong(64, 7);
    EXPECT_EQ(dcmd(0x010C0200, 0, {}, wrong).status, 0x03); // a wrong checksum is refused
    // The refused write must not have replaced the record accepted before it.
    EXPECT_EQ(dcmd(0x010C0100, 64).data, bios);
    EXPECT_TRUE(dcmd(0x01FF0000, 0).unsupported);
}

TEST(RawRecords, SecurityKeysAreNeverKept)
{
    Json m = smallMachine();
    // A security-key opcode the firmware model has no handler for.
    m["controllers"][0]["records"] = {{"0x01150600", "00"}};
    useMachine(m);
    std::vector<uint8_t> key(104, 'k');
    EXPECT_EQ(dcmd(0x01150600, 0, {}, key).status, 0);
    // The write reports success, yet the record still holds what the description gave it.
    EXPECT_EQ(Simulator::instance().machine().controllers[0].records["0x01150600"], "00");
    EXPECT_FALSE(Simulator::instance().changed());
    // The lock-key model keeps a digest of a created key, never the key.
    std::vector<uint8_t> params(364, 0);
    std::memcpy(params.data(), "kkkkkkkkkkkk", 12);
    EXPECT_EQ(dcmd(0x01150100, 0, {}, params).status, 0);
    // Searches the whole model as it would be written out, so the key cannot hide in another
    // field.
    EXPECT_EQ(machineToJson(Simulator::instance().machine()).dump().find("kkkkkkkkkkkk"), std::string::npos);
    std::vector<uint8_t> auth(104, 0);
    std::memcpy(auth.data(), "kkkkkkkkkkkk", 12);
    EXPECT_EQ(dcmd(0x01150500, 0, {}, auth).status, 0);
    auth[0] = 'x';
    // One changed byte is enough to be refused, so the answer above depended on the key and was
    // not given to just any input.
    EXPECT_EQ(dcmd(0x01150500, 0, {}, auth).status, 0x03);
}

} // namespace
} // namespace quovarn::sim::testing
