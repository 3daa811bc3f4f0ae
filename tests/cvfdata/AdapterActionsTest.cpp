// AdapterDataCvf's controller actions against the simulated firmware: the
// event log, snapdumps, NVMe errors and repair, DPM, AEC, the SSD cache and
// the self-diagnostics. Each case checks the mailbox and length the
// firmware saw and the answer the caller gets; writes are checked through a
// new data object, as the next run would see them.

#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrDiag.h"
#include "cvfdata/records/KrEvents.h"
#include "cvfdata/records/KrNvmeDpm.h"
#include "cvfdata/records/KrSscd.h"
#include "runtime/json/Elements.h"
#include "tests/cvfdata/JsonObjects.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Checks what the data object puts on the wire and what it hands back, with a firmware model in
// between. A case describes the machine in JSON, calls one or more actions and compares opcode,
// mailbox and length from the trace; a second data object on the same controller then reads back
// what was written. This helper returns the mailbox when the opcode was requested exactly once,
// and otherwise a text such as "requests: 2", so a wrong count shows in the failed comparison.
// Requests add up until clearTrace, also across data objects.
std::string only(const SimController& sim, const std::string& opcode)
{
    auto r = sim.requests(opcode);
    return r.size() == 1 ? SimController::mbox(r[0]) : "requests: " + std::to_string(r.size());
}

// One log entry whose time follows from its number, so event 7 has time 1007. Class and locale are
// the same throughout, and the filters used below let these entries through.
Json event(int seq) { return Json{{"sequence", seq}, {"time", 1000 + seq}, {"code", 44}, {"class", 0}, {"locale", 1}, {"description", "e"}}; }

// ---- event log

TEST(AdapterEventLog, InformationIsKeptInOneBufferAndRefreshed)
{
    SimController sim(machineWith({{"events", {event(7), event(8), event(9)}}, {"eventRebootSeq", 8}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    // The object lends out its own buffer, so nothing here is freed.
    KrEventLogInfo* first = nullptr;
    ASSERT_EQ(a.getEventLogInfo(&first), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->newestSeqNum, 9u);
    EXPECT_EQ(first->oldestSeqNum, 7u);
    EXPECT_EQ(first->rebootSeqNum, 8u);
    // Added behind the data object's back, so the second call can report 10 only by asking the
    // firmware again.
    sim.model().events.push_back({10, 1010, 44, 1, 0, "new", Json::object()});
    KrEventLogInfo* second = nullptr;
    ASSERT_EQ(a.getEventLogInfo(&second), 0);
    // The same address means that a caller still holding the first pointer now sees the new
    // numbers as well. Values needed from before a refresh must be copied out first.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->newestSeqNum, 10u); // fresh contents
    EXPECT_EQ(sim.count("0x01040100"), 2u);
    for (const auto& line : sim.requests("0x01040100")) {
        EXPECT_EQ(SimController::mbox(line), "000000000000000000000000");
        EXPECT_EQ(SimController::length(line), 20u);
    }
}

TEST(AdapterEventLog, AFailedReadLeavesTheOutParameterAndTriesAgain)
{
    // The fault applies once, so the second call on the same object reaches a working firmware.
    Json m = machineWith({{"events", {event(3)}}, {"faults", {{{"opcode", "0x01040100"}, {"status", 4}, {"times", 1}}}}});
    SimController sim(m);
    AdapterDataCvf a(sim.ctrl(), nullptr);
    // A made-up address that is compared and not dereferenced. It shows that a failed call leaves
    // the pointer as it was, neither null nor pointing at a half-filled buffer.
    KrEventLogInfo* info = reinterpret_cast<KrEventLogInfo*>(uintptr_t(0x10));
    EXPECT_EQ(a.getEventLogInfo(&info), 4);
    EXPECT_EQ(info, reinterpret_cast<KrEventLogInfo*>(uintptr_t(0x10)));
    ASSERT_EQ(a.getEventLogInfo(&info), 0);
    EXPECT_EQ(info->newestSeqNum, 3u);
}

TEST(AdapterEventLog, ListCountClearAndFlushSendTheirMailboxes)
{
    SimController sim(machineWith({{"events", {event(1), event(2), event(3)}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    // Room for an 8-byte head and two entries of 256 bytes, 520 bytes in all.
    uint8_t list[8 + 2 * 256] = {};
    ASSERT_EQ(a.getEventList(2, list, sizeof list, 0xFF00FFFF), 0);
    EXPECT_EQ(le32(list), 2u); // events 2 and 3
    // The array has 20 bytes although 0 is passed, because that is how much the call asks for in
    // that case.
    uint8_t small[20] = {};
    a.getEventList(5, small, 0, 0x0000FFFF);
    auto lists = sim.requests("0x01040300");
    ASSERT_EQ(lists.size(), 2u);
    // The first event number sits in bytes 0 to 3 and the filter in bytes 4 to 7, both
    // little-endian, so 0xFF00FFFF reads as ffff00ff.
    EXPECT_EQ(SimController::mbox(lists[0]), "02000000ffff00ff00000000");
    EXPECT_EQ(SimController::length(lists[0]), sizeof list);
    EXPECT_EQ(SimController::length(lists[1]), 20u); // length 0 takes 20 bytes

    uint32_t count = 0;
    ASSERT_EQ(a.getEventCnt(&count, 1, 0xFFFF), 0);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(only(sim, "0x01040400"), "01000000ffff000000000000");

    ASSERT_EQ(a.flushCache(), 0);
    EXPECT_EQ(only(sim, "0x01101000"), "030000000000000000000000");

    ASSERT_EQ(a.clearEventLog(), 0);
    EXPECT_EQ(only(sim, "0x01040200"), "000000000000000000000000");
    // The next run sees the clear.
    AdapterDataCvf next(sim.ctrl(), nullptr);
    KrEventLogInfo* info = nullptr;
    ASSERT_EQ(next.getEventLogInfo(&info), 0);
    // Three events were logged, so the clear takes number 4.
    EXPECT_EQ(info->clearSeqNum, 4u);
    // Counting from the clear onwards finds no event, and the call reports this with a nonzero
    // status, not with a count of 0.
    EXPECT_NE(next.getEventCnt(&count, info->clearSeqNum, 0xFFFF), 0); // nothing after the clear
}

// ---- snapdumps

TEST(AdapterSnapDump, SetKeepsEveryOtherByteAndBit)
{
    // bytes 1, 2 and 5-15 carry values the write must keep.
    const char* before = "02aabb0a07112233445566778899aabb";
    // Byte 0 is the number of dumps, byte 3 the seconds and byte 4 the flags. The call with 5, 30
    // and 0 therefore turns 02 into 05, 0a into 1e and 07 into 03, which clears bit 2 of the flags
    // and leaves the other two set.
    SimController sim(machineWith({{"records", {{"0x01200100", before}}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    ASSERT_EQ(a.setSnapDumpInfo(5, 30, 0), 0);
    EXPECT_EQ(sim.model().records["0x01200100"], "05aabb1e03112233445566778899aabb");
    EXPECT_EQ(only(sim, "0x01200200"), "000000000000000000000000");

    ASSERT_EQ(a.setSnapDumpInfo(1, 2, 0xFF), 0); // only bit 0 of the third argument counts
    KrSnapDumpProp prop = {};
    // A fresh object reads the record back: the flags are 07 again, as bit 2 was set and the bits
    // 0 and 1 were kept.
    AdapterDataCvf next(sim.ctrl(), nullptr);
    ASSERT_EQ(next.getSnapDumpInfo(&prop), 0);
    EXPECT_EQ(prop.snapDumpNum, 1);
    EXPECT_EQ(prop.trigSnapdumpMinNumSecBforeOcr, 2);
    EXPECT_EQ(prop.flags, 0x07);
}

TEST(AdapterSnapDump, AFailedReadWritesNothing)
{
    SimController sim(machineWith({{"records", {{"0x01200100", "0300000a07000000000000000000000f"}}},
                                   {"faults", {{{"opcode", "0x01200100"}, {"status", 3}}}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    EXPECT_EQ(a.setSnapDumpInfo(5, 30, 1), 3);
    // The write is built from the record just read. Sending it after a failed read would overwrite
    // the kept bytes with values that did not come from the controller.
    EXPECT_EQ(sim.count("0x01200200"), 0u);
    EXPECT_EQ(sim.model().records["0x01200100"], "0300000a07000000000000000000000f");
}

TEST(AdapterSnapDump, HeadersAndDataAtAnOffset)
{
    Json dumps = {{{"id", 3}, {"year", 2026}, {"month", 1}, {"day", 2}, {"hour", 3}, {"minute", 4}, {"second", 5},
                   {"type", 2}, {"size", 0x20000}},
                  {{"id", 4}, {"size", 100}}};
    SimController sim(machineWith({{"snapDumps", dumps}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    // The head and the first entry take 40 bytes, and the second entry takes the remaining 32.
    uint8_t buffer[40 + 32] = {};
    ASSERT_EQ(a.getSnapDumpHDR(buffer, sizeof buffer), 0);
    const auto* list = reinterpret_cast<const KrSnapDumpHdrList*>(buffer);
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(list->first.id, 3);
    EXPECT_EQ(list->first.year, 2026);
    EXPECT_EQ(list->first.hour, 3);
    EXPECT_EQ(list->first.type, 2);
    EXPECT_EQ(list->first.size, 0x20000u);
    EXPECT_EQ(buffer[40], 4); // the second entry's id
    // Headers and data share one opcode. Byte 0 selects between them, 01 here and 02 for the data
    // below.
    EXPECT_EQ(only(sim, "0x01200300"), "010000000000000000000000");

    // Needed because the next request has the same opcode, and only would otherwise count two.
    sim.clearTrace();
    // Room for the 12-byte head of a chunk and 16 bytes of data.
    uint8_t data[28] = {};
    ASSERT_EQ(a.getSnapDumpData(data, 3, 0x10000, sizeof data), 0);
    // Byte 1 is the id of the dump and bytes 4 to 7 the offset, so 0x10000 reads as 00000100.
    EXPECT_EQ(only(sim, "0x01200300"), "020300000000010000000000");
    EXPECT_EQ(data[8], 16); // data bytes in the chunk, after its 12-byte head
    EXPECT_EQ(data[12], 3);
    // The model's data starts at 3 here, and 3 + 15 = 18 in the last place shows that all 16 bytes
    // arrived.
    EXPECT_EQ(data[27], 18);
}

// ---- NVMe errors and repair

Json nvmeError(int slot, bool correctable, int reason = 4)
{
    return Json{{"enclosure", 252}, {"slot", slot}, {"correctable", correctable}, {"reason", reason}, {"connector", 1}};
}

const KrNvmeErrorListHead* head(const uint8_t* list) { return reinterpret_cast<const KrNvmeErrorListHead*>(list); }
// Finds entry i by arithmetic alone, with no check against the count, so the tests compare the
// count before they use it.
const KrNvmeErrorEntry* entry(const uint8_t* list, size_t i)
{
    return reinterpret_cast<const KrNvmeErrorEntry*>(list + sizeof(KrNvmeErrorListHead) + i * sizeof(KrNvmeErrorEntry));
}

TEST(AdapterNvme, ErrorListIsProbedThenReadWhole)
{
    struct Case {
        const char* name;
        Json errors;
        Json faults;
        // The probe asks for 32 bytes. The second read takes the size the first one reported, with
        // 16 bytes for the head and 16 for each entry: 16 + 3 * 16 = 64 for three entries, and 16
        // for an empty list.
        std::vector<unsigned> lengths; // of the reads
        uint16_t count;
    };
    const std::vector<Case> cases = {
        {"empty list", Json::array(), Json::array(), {32, 16}, 0},
        {"three entries", {nvmeError(1, true), nvmeError(3, false), nvmeError(5, true)}, Json::array(), {32, 64}, 3},
        // A size below the head: no second read past the buffer, an empty list.
        {"size below the head", Json::array({nvmeError(1, true)}),
         {{{"opcode", "0x0C050000"}, {"patch", {{{"offset", 0}, {"width", 2}, {"value", 8}}}}}}, {32}, 0},
        // A count beyond the size: only the entries the size holds.
        {"count beyond the size", {nvmeError(1, true), nvmeError(2, true)},
         {{{"opcode", "0x0C050000"}, {"patch", {{{"offset", 2}, {"width", 2}, {"value", 40}}}}}}, {32, 48}, 2},
    };
    // The patched answers show that the reported size is what bounds the count. A size of 48
    // leaves (48 - 16) / 16 = 2 entries, whatever the count of 40 says.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(machineWith({{"nvmeInitErrors", c.errors}, {"faults", c.faults}}));
        AdapterDataCvf a(sim.ctrl(), nullptr);
        uint8_t* list = nullptr;
        ASSERT_EQ(a.getNVMEErrorList(&list), 0);
        ASSERT_NE(list, nullptr);
        std::vector<unsigned> lengths;
        for (const auto& line : sim.requests("0x0C050000"))
            lengths.push_back(SimController::length(line));
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(head(list)->count, c.count);
        if (c.count == 3) {
            EXPECT_EQ(entry(list, 1)->enclId, 252);
            EXPECT_EQ(entry(list, 1)->slotId, 3);
            // Slot 3 is the one error described as not correctable, so its flag must be clear
            // while that of its neighbour is set.
            EXPECT_EQ(entry(list, 1)->flags & kNvmeErrCorrectable, 0);
            EXPECT_EQ(entry(list, 2)->flags & kNvmeErrCorrectable, kNvmeErrCorrectable);
            EXPECT_EQ(entry(list, 2)->reason, 4);
            EXPECT_EQ(entry(list, 2)->connectorIndex, 1);
        }
        // The list was allocated for the caller, who frees it with delete[], also when it is
        // empty.
        delete[] list;
    }
}

TEST(AdapterNvme, FailedReadsHandOutNothing)
{
    // The fault skips the probe and hits the second read, when the size is already known.
    SimController sim(machineWith({{"nvmeInitErrors", Json::array({nvmeError(1, true)})},
                                   {"faults", {{{"opcode", "0x0C050000"}, {"skip", 1}, {"status", 3}}}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint8_t* list = nullptr;
    EXPECT_EQ(a.getNVMEErrorList(&list), 3);
    // The pointer is still null after the failure, so the caller has nothing to free.
    EXPECT_EQ(list, nullptr);
}

TEST(AdapterNvme, RepairSendsTheDriveAndMarksARepairableEntry)
{
    SimController sim(machineWith({{"nvmeInitErrors", {nvmeError(3, true), nvmeError(4, false)}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    // The simulated firmware takes only enclosure 252 slot 3 in bytes 0-3 and
    // zeros after them.
    ASSERT_EQ(a.sendNVMeRepairRequest(252, 3, 1), 0);
    // The third argument travels in mailbox byte 0, while the drive itself is named in the 16
    // bytes of data.
    EXPECT_EQ(only(sim, "0x0C060000"), "010000000000000000000000");
    EXPECT_EQ(SimController::length(sim.requests("0x0C060000")[0]), 16u);
    EXPECT_EQ(a.sendNVMeRepairRequest(252, 4, 1), 3); // not repairable
    // The mark is set by the firmware, so it is read through a new object and not assumed from the
    // return value.
    AdapterDataCvf next(sim.ctrl(), nullptr);
    uint8_t* list = nullptr;
    ASSERT_EQ(next.getNVMEErrorList(&list), 0);
    ASSERT_EQ(head(list)->count, 2);
    EXPECT_EQ(entry(list, 0)->slotId, 3);
    EXPECT_EQ(entry(list, 0)->flags & kNvmeErrRepairInProgress, kNvmeErrRepairInProgress);
    // The refused repair of slot 4 must not leave a mark.
    EXPECT_EQ(entry(list, 1)->flags & kNvmeErrRepairInProgress, 0);
    delete[] list;

    // Without a controller there is nobody to ask, and the call answers -1 by itself.
    AdapterDataCvf none(nullptr, nullptr);
    EXPECT_EQ(none.sendNVMeRepairRequest(252, 3, 1), -1);
}

// ---- DPM and AEC

TEST(AdapterDpm, StateTypeAndConfiguration)
{
    // The type is sent in bytes 4 to 7 for state 2 only. With state 1 and type 5 or state 0 and
    // type 9 those bytes stay zero, so the type is dropped there.
    struct Case {
        uint8_t state, type;
        const char* mbox;
        uint8_t monitoring; // a clear (state 2) leaves the monitoring as it was
    };
    for (const Case& c : std::vector<Case>{{1, 5, "010000000000000001000000", 1}, {2, 6, "020000000600000001000000", 0},
                                           {0, 9, "000000000000000001000000", 0}}) {
        SCOPED_TRACE(int(c.state));
        SimController sim(machineWith({{"dpmState", 0}}));
        AdapterDataCvf a(sim.ctrl(), nullptr);
        ASSERT_EQ(a.setDPMState(c.state, c.type), 0);
        EXPECT_EQ(only(sim, "0x0A030000"), c.mbox);
        uint8_t state = 0xEE;
        // A null configuration is accepted when the caller wants just the state.
        ASSERT_EQ(AdapterDataCvf(sim.ctrl(), nullptr).getDPMCfg(&state, nullptr), 0);
        EXPECT_EQ(state, c.monitoring);
    }
    SimController sim(machineWith({{"dpmState", 1}, {"dpmSettings", "0a0b"}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    auto config = std::make_unique<KrDpmConfig>();
    uint8_t state = 0;
    ASSERT_EQ(a.getDPMCfg(&state, config.get()), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(config->dPMState, 1);
    // The settings of the model land directly behind the state, which shows that the record is
    // copied as a whole and not just its first field.
    EXPECT_EQ(config->reserved1[0], 0x0a);
    EXPECT_EQ(config->reserved1[1], 0x0b);
    EXPECT_EQ(only(sim, "0x0A010000"), "000000000000000001000000");
    EXPECT_EQ(SimController::length(sim.requests("0x0A010000")[0]), 864u);
}

TEST(AdapterDpm, AFailedReadGivesStateZeroAndCopiesNothing)
{
    SimController sim(machineWith({{"dpmState", 1}, {"faults", {{{"opcode", "0x0A010000"}, {"status", 3}}}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    auto config = std::make_unique<KrDpmConfig>();
    // The two outputs behave differently on failure, so each gets a value that would give a change
    // away: the state is set to 0, the configuration keeps its 0x77.
    config->dPMState = 0x77;
    uint8_t state = 0xEE;
    EXPECT_EQ(a.getDPMCfg(&state, config.get()), 3);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(config->dPMState, 0x77);
}

TEST(AdapterAec, CommandsOfTheTable)
{
    SimController sim(machineWith({}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint32_t value = 0;
    auto buffer = std::make_unique<uint8_t[]>(32768);
    uint8_t settings[40];
    // Filled with a pattern so that a byte the call leaves alone would be noticed below.
    std::memset(settings, 0xEE, sizeof settings);
    struct Case {
        const char* name;
        std::function<int()> call;
        const char* opcode;
        const char* mbox;
    };
    // Byte 0 is the action, from 0 for disable to 5 for clear. The mask of filter and clear goes
    // to bytes 8 to 11 and their second argument to bytes 4 to 7, the reverse of the order in the
    // call.
    const std::vector<Case> cases = {
        {"disable", [&] { return a.disableAEC(); }, "0x01180100", "000000000000000000000000"},
        {"stop", [&] { return a.stopAEC(); }, "0x01180100", "010000000000000000000000"},
        {"start", [&] { return a.startAEC(0x01020304); }, "0x01180100", "020000000403020100000000"},
        {"capture mode", [&] { return a.setAECCaptureMode(0x81); }, "0x01180100", "030000008100000000000000"},
        {"filter", [&] { return a.filterAECMask(0xA1B2C3D4, 6); }, "0x01180100", "0400000006000000d4c3b2a1"},
        {"clear", [&] { return a.clearAECMask(0x10, 2); }, "0x01180100", "050000000200000010000000"},
        {"read", [&] { return a.getAEC(buffer.get(), 9, &value); }, "0x01180200", "090000000000000000000000"},
        {"settings", [&] { return a.showAECSettings(settings); }, "0x01180300", "000000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Six of the cases use the same opcode, so the trace must be emptied before each call for
        // only to find one request.
        sim.clearTrace();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(only(sim, c.opcode), c.mbox);
    }
    EXPECT_EQ(SimController::length(sim.requests("0x01180300")[0]), 40u);
    EXPECT_EQ(settings[2], 0); // zeroed before the read
    // This rests on the order of the table: clear, with action 5, is the last one sent before the
    // settings are read. Moving another action behind it changes the expected value.
    EXPECT_EQ(settings[0], 5); // the last action
}

// ---- SSD cache

TEST(AdapterSscd, TargetListIsProbedThenReadWhole)
{
    {
        SimController sim(machineWith({}));
        AdapterDataCvf a(sim.ctrl(), nullptr);
        uint8_t* list = nullptr;
        ASSERT_EQ(a.getSscdTargetIds(&list, 2), 0);
        // With no associations the probe already holds the whole answer, so there is no second
        // read.
        EXPECT_EQ(sim.count("0x03100200"), 1u);
        EXPECT_EQ(reinterpret_cast<KrSscdTargetList*>(list)->count, 0u);
        EXPECT_EQ(reinterpret_cast<KrSscdTargetList*>(list)->length, 15u);
        delete[] list;
    }
    SimController sim(machineWith({{"lds", {{{"targetId", 2}, {"sscType", 1}, {"associations", {1, 5, 9}}}}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint8_t* list = nullptr;
    ASSERT_EQ(a.getSscdTargetIds(&list, 2), 0);
    auto reads = sim.requests("0x03100200");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(SimController::length(reads[0]), 16u);
    EXPECT_EQ(SimController::length(reads[1]), 48u);
    // The target given by the caller is repeated in byte 0 of the second request too.
    EXPECT_EQ(SimController::mbox(reads[1]).substr(0, 2), "02");
    auto* l = reinterpret_cast<KrSscdTargetList*>(list);
    EXPECT_EQ(l->count, 3u);
    // The ids are single bytes that start at offset 11, right behind the head, so the third one is
    // at offset 13.
    EXPECT_EQ(list[11], 1);
    EXPECT_EQ(list[13], 9);
    delete[] list;
}

TEST(AdapterSscd, SetSendsTheListsLengthAndRefusesOneThatDoesNotFit)
{
    SimController sim(machineWith({{"lds", {{{"targetId", 2}, {"sscType", 1}, {"associations", {1}}}}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint8_t list[20] = {};
    // Writes length and count little-endian and then the ids 2, 3, 4 and so on from offset 11. The
    // ids stop at the end of the array, so a count of 100 can be claimed without writing beyond
    // it.
    auto fill = [&](uint32_t length, uint32_t count) {
        std::memset(list, 0, sizeof list);
        for (int i = 0; i < 4; ++i) {
            list[i] = uint8_t(length >> (8 * i));
            list[4 + i] = uint8_t(count >> (8 * i));
        }
        for (uint32_t i = 0; i < count && 11 + i < sizeof list; ++i)
            list[11 + i] = uint8_t(2 + i);
    };
    fill(18, 3);
    ASSERT_EQ(a.setSscdTargetIds(list, sizeof list), 0);
    ASSERT_EQ(sim.count("0x03100100"), 1u);
    // The transfer is as long as the list says, 18 bytes, and not as long as the 20-byte buffer.
    EXPECT_EQ(SimController::length(sim.requests("0x03100100")[0]), 18u);
    EXPECT_EQ(SimController::mbox(sim.requests("0x03100100")[0]), "ff0000000000000000000000");
    EXPECT_EQ(sim.model().lds[0].fields["associations"], Json({2, 3, 4}));

    struct Refused {
        const char* name;
        uint32_t length, count;
    };
    // Three ids need 11 + 3 = 14 bytes, so a length of 13 is too short; 21 is more than the buffer
    // has; and 100 ids would need 111 bytes.
    for (const Refused& r : std::vector<Refused>{{"length below the ids", 13, 3}, {"length beyond the buffer", 21, 3},
                                                 {"count beyond the buffer", 20, 100}}) {
        SCOPED_TRACE(r.name);
        fill(r.length, r.count);
        EXPECT_EQ(a.setSscdTargetIds(list, sizeof list), 255);
    }
    // Still the one request from the accepted list, so the three others were refused before
    // anything was sent.
    EXPECT_EQ(sim.count("0x03100100"), 1u);

    // A firmware status arrives in 8 bits.
    SimController failing(machineWith({{"faults", {{{"opcode", "0x03100100"}, {"errno", "EBUSY"}}}}}));
    AdapterDataCvf b(failing.ctrl(), nullptr);
    // 14 is the smallest length that holds three ids. The list passes the local check, and the
    // error comes from the request itself.
    fill(14, 3);
    EXPECT_EQ(b.setSscdTargetIds(list, sizeof list), 250);
}

TEST(AdapterSscd, ConfiguredCacheSizeFlushAndStatistics)
{
    // The size does not fit in 32 bits, so a value cut short on its way would be noticed.
    SimController sim(machineWith({{"lumatierSize", "0x123456789A"}, {"sscForceFlushCount", 4}, {"sscDirtyWindows", 9}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint64_t size = 1;
    ASSERT_EQ(a.getCurrentConfigSSCSize(&size), 0);
    EXPECT_EQ(size, 0x123456789Aull);

    json::Array stats;
    ASSERT_EQ(a.showSSCDFlush(&stats), 0);
    EXPECT_EQ(objects(stats), "{ForceFlushCount=4;CurrentDirtyWindows=9;}");
    ASSERT_EQ(a.sscForceFlush(1, 0x0105), 0);
    // Byte 0 depends on the first argument, 07 for 1 and 04 for 0. Byte 1 takes the low byte of
    // the second, so 0x0105 is sent as 05.
    EXPECT_EQ(only(sim, "0x01101000"), "070500000000000000000000");
    sim.clearTrace();
    ASSERT_EQ(a.sscForceFlush(0, 0x0203), 0);
    EXPECT_EQ(only(sim, "0x01101000"), "040300000000000000000000");
    ASSERT_EQ(a.showSSCDFlush(&stats), 0);
    // The array is added to and not cleared, so the first object still shows the values from
    // before the flushes and the second those after them.
    EXPECT_EQ(objects(stats), "{ForceFlushCount=4;CurrentDirtyWindows=9;}{ForceFlushCount=5;CurrentDirtyWindows=0;}");
    EXPECT_EQ(SimController::length(sim.requests("0x01102000")[0]), 24u);

    SimController failing(machineWith({{"lumatierSize", 7}, {"faults", {{{"opcode", "0x04010000"}, {"status", 3}}}}}));
    AdapterDataCvf b(failing.ctrl(), nullptr);
    size = 1;
    EXPECT_EQ(b.getCurrentConfigSSCSize(&size), 3);
    // The output is set to 0 on failure, so the 1 stored before the call does not survive.
    EXPECT_EQ(size, 0u);
}

// ---- self-diagnostics and scrub patterns

Json diagResult(const char* name, int type, int result) { return Json{{"name", name}, {"type", type}, {"result", result}}; }

TEST(AdapterDiag, ResultsBecomeObjectsWhenTheControllerReportsThem)
{
    struct Case {
        const char* name;
        // Whether the controller reports diagnostic results. It decides mailbox byte 4, which is
        // 01 with the capability and 00 without it.
        int capability;
        Json results;
        // False passes a null array: the run still takes place and still asks for results, but no
        // objects are made.
        bool withArray;
        const char* mbox;
        const char* objects;
    };
    // The types 0 to 5 become DMA, XOR, DISK, Memory, NVRAM and LINK, and 7 becomes Unknown. A
    // result of 0 is Success, while both 1 and 2 come out as Failed.
    const std::vector<Case> cases = {
        {"two results", 1, {diagResult("Memory test", 3, 0), diagResult("Odd test", 7, 1)}, true,
         "1e0000000100000000000000",
         "{Type=Memory;Name=Memory test;Status=Success;}{Type=Unknown;Name=Odd test;Status=Failed;}"},
        {"every type", 1,
         {diagResult("a", 0, 0), diagResult("b", 1, 0), diagResult("c", 2, 0), diagResult("d", 4, 0), diagResult("e", 5, 2)},
         true, "1e0000000100000000000000",
         "{Type=DMA;Name=a;Status=Success;}{Type=XOR;Name=b;Status=Success;}{Type=DISK;Name=c;Status=Success;}"
         "{Type=NVRAM;Name=d;Status=Success;}{Type=LINK;Name=e;Status=Failed;}"},
        // A controller may answer more results than the area it was offered.
        {"more results than the area holds", 1,
         {diagResult("1", 0, 0), diagResult("2", 0, 0), diagResult("3", 0, 0), diagResult("4", 0, 0), diagResult("5", 0, 0),
          diagResult("6", 0, 0), diagResult("7", 0, 0), diagResult("8", 0, 0)},
         true, "1e0000000100000000000000",
         "{Type=DMA;Name=1;Status=Success;}{Type=DMA;Name=2;Status=Success;}{Type=DMA;Name=3;Status=Success;}"
         "{Type=DMA;Name=4;Status=Success;}{Type=DMA;Name=5;Status=Success;}{Type=DMA;Name=6;Status=Success;}"
         "{Type=DMA;Name=7;Status=Success;}{Type=DMA;Name=8;Status=Success;}"},
        {"without the capability", 0, Json::array({diagResult("Memory test", 3, 0)}), true, "1e0000000000000000000000", ""},
        {"without an array", 1, Json::array({diagResult("Memory test", 3, 0)}), false, "1e0000000100000000000000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(machineWith({{"info", {{"adpOp2DiagnosticResults", c.capability}}}, {"diagResults", c.results}}));
        AdapterDataCvf a(sim.ctrl(), nullptr);
        json::Array results;
        ASSERT_EQ(a.startDiag(30, c.withArray ? &results : nullptr), 0);
        EXPECT_EQ(objects(results), c.objects);
        EXPECT_EQ(only(sim, "0x01120100"), c.mbox);
        // The buffer has the same length in all cases, also when no results are expected.
        EXPECT_EQ(SimController::length(sim.requests("0x01120100")[0]), 204800u);
    }
}

TEST(AdapterDiag, AFailedRunAddsNothing)
{
    // This fault delivers the data together with the status, so a result is there to be read and
    // must still be ignored.
    SimController sim(machineWith({{"info", {{"adpOp2DiagnosticResults", 1}}}, {"diagResults", Json::array({diagResult("m", 3, 0)})},
                                   {"faults", {{{"opcode", "0x01120100"}, {"status", 3}, {"withData", true}}}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    json::Array results;
    EXPECT_EQ(a.startDiag(10, &results), 3);
    EXPECT_EQ(results.Size(), 0u);
}

TEST(AdapterDiag, ScrubPatternsListAndSelection)
{
    {
        SimController sim(machineWith({}));
        AdapterDataCvf a(sim.ctrl(), nullptr);
        uint8_t* record = nullptr;
        ASSERT_EQ(a.getMemScrubPatterns(&record), 0);
        // The first read has room for one pattern, and with none to fetch it is not repeated.
        EXPECT_EQ(sim.count("0x01120400"), 1u);
        EXPECT_EQ(reinterpret_cast<KrMemScrubPatterns*>(record)->count, 0u);
        delete[] record;
    }
    SimController sim(machineWith({{"scrubPatterns", {"aa", "bb", "cc", "dd"}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint8_t* record = nullptr;
    ASSERT_EQ(a.getMemScrubPatterns(&record), 0);
    auto reads = sim.requests("0x01120400");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(SimController::length(reads[0]), 72u);
    // The first 72 bytes are a head of 8 and one pattern of 64. Four patterns need three more,
    // which makes 264 bytes.
    EXPECT_EQ(SimController::length(reads[1]), 72u + 64u * 3);
    EXPECT_EQ(reinterpret_cast<KrMemScrubPatterns*>(record)->count, 4u);
    // The fourth pattern starts at 8 + 3 * 64 = 200, so this byte proves that the longer read
    // reached the last one.
    EXPECT_EQ(record[8 + 64 * 3], 0xdd);
    delete[] record;

    ASSERT_EQ(a.setMemScrubPattern(3, 1), 0);
    // The pattern is sent as a bit in bytes 4 to 7, so 3 becomes 1 << 3 = 8, and the second
    // argument goes to byte 0.
    EXPECT_EQ(only(sim, "0x01120500"), "010000000800000000000000");
    EXPECT_EQ(sim.model().fields["scrubPattern"], 3);
    EXPECT_EQ(a.setMemScrubPattern(32, 1), -1); // no bit for it
}

TEST(AdapterDiag, ScrubPatternCountIsBoundedByTheBytesRead)
{
    // The second answer claims more patterns than its length holds.
    SimController sim(machineWith({{"scrubPatterns", {"aa", "bb"}},
                                   {"faults", {{{"opcode", "0x01120400"}, {"skip", 1}, {"patch", {{{"offset", 4}, {"width", 4}, {"value", 50}}}}}}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint8_t* record = nullptr;
    ASSERT_EQ(a.getMemScrubPatterns(&record), 0);
    // The first answer is left unpatched and says 2, so the second read is 8 + 2 * 64 = 136 bytes
    // long. The count of 50 is cut to what those bytes hold, and a caller that loops up to the
    // count stays inside the record.
    EXPECT_EQ(reinterpret_cast<KrMemScrubPatterns*>(record)->count, 2u);
    delete[] record;
}

} // namespace
} // namespace quovarn::testing
