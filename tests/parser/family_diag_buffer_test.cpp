// Diagnostic buffers and triggers: every form is verb db with CPID 115 and
// carries its operation as the last option (then 218 for type=all).

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

namespace {

constexpr int kDb = 822, kDiagBuffer = 115;

// The buffer type leads after the controller (293 for snapshot, 828 for trace), and size and masks
// follow as typed. The third row ends 830, 831, 833, 832 because it mirrors the command, not the
// option numbers. Mask values keep their typed form: 0xF stays "0xF" and 7 stays "7".
TEST(DiagBufferFamily, BufferForms)
{
    expectParses({
        {"/c0 db register type=snapshot size=4096 irmask=0x1", kDb, kDiagBuffer, 1, 2, 0,
         {{305, "0"}, {293, ""}, {272, "4096"}, {832, "0x1"}, {823, ""}}},
        {"/c0 db register type=trace", kDb, kDiagBuffer, 1, 2, 0, {{305, "0"}, {828, ""}, {823, ""}}},
        {"/c0 db register type=trace size=1 prodmask=0xF iopmask=7 plmask=0x2 irmask=0x3", kDb, kDiagBuffer, 1, 2, 0,
         {{305, "0"}, {828, ""}, {272, "1"}, {830, "0xF"}, {831, "7"}, {833, "0x2"}, {832, "0x3"}, {823, ""}}},
        {"/c0 db query type=trace", kDb, kDiagBuffer, 1, 2, 0, {{305, "0"}, {828, ""}, {827, ""}}},
        {"/c0 db release type=snapshot", kDb, kDiagBuffer, 1, 2, 0, {{305, "0"}, {293, ""}, {825, ""}}},
        {"/c0 db read type=trace file=t.bin", kDb, kDiagBuffer, 1, 2, 0,
         {{305, "0"}, {828, ""}, {479, "t.bin"}, {826, ""}}},
        {"/c0 db unregister type=trace", kDb, kDiagBuffer, 1, 2, 0, {{305, "0"}, {828, ""}, {824, ""}}},
    });
}

// Each condition opens with its own entry, 841 for scsi, 835 for event and 838 for mpi, and its
// values follow. Two scsi conditions give 841, 842, 843, 844 twice, so a value belongs to the
// nearest condition entry before it.
TEST(DiagBufferFamily, TriggerForms)
{
    // For get and delete the type list yields the same condition entries in list order, without
    // their values: master,event,scsi gives 834, 835, 841 and then 148. type=all adds no condition
    // entry.
    expectParses({
        {"/c0 db set master=0x12 scsi sensekey=0x3 asc=0x11 ascq=0x0 scsi sensekey=0x4 asc=0x44 ascq=0x0",
         kDb, kDiagBuffer, 1, 2, 0,
         {{305, "0"}, {834, "0x12"}, {841, ""}, {842, "0x3"}, {843, "0x11"}, {844, "0x0"}, {841, ""},
          {842, "0x4"}, {843, "0x44"}, {844, "0x0"}, {147, ""}}},
        {"/c0 db set event eventlogqualifier=1 eventvalue=0x2 mpi loginfo=0x31 iocstatus=4", kDb, kDiagBuffer, 1, 2, 0,
         {{305, "0"}, {835, ""}, {836, "1"}, {837, "0x2"}, {838, ""}, {839, "0x31"}, {840, "4"}, {147, ""}}},
        {"/c0 db set mpi loginfo=1 iocstatus=2 mpi loginfo=3 iocstatus=4", kDb, kDiagBuffer, 1, 2, 0,
         {{305, "0"}, {838, ""}, {839, "1"}, {840, "2"}, {838, ""}, {839, "3"}, {840, "4"}, {147, ""}}},
        {"/c0 db get type=master,event,scsi", kDb, kDiagBuffer, 1, 2, 0,
         {{305, "0"}, {834, ""}, {835, ""}, {841, ""}, {148, ""}}},
        {"/c0 db get type=mpi", kDb, kDiagBuffer, 1, 2, 0, {{305, "0"}, {838, ""}, {148, ""}}},
        {"/c0 db get type=all", kDb, kDiagBuffer, 1, 2, 0, {{305, "0"}, {148, ""}, {218, ""}}},
        {"/c0 db delete type=event,mpi,scsi", kDb, kDiagBuffer, 1, 2, 0,
         {{305, "0"}, {835, ""}, {838, ""}, {841, ""}, {151, ""}}},
        {"/c0 db delete type=all", kDb, kDiagBuffer, 1, 2, 0, {{305, "0"}, {151, ""}, {218, ""}}},
    });
}

TEST(DiagBufferFamily, OutOfPlaceWordsDoNotParse)
{
    // These commands are near misses of accepted forms: a part missing, two parts swapped, or one
    // given twice. The type list has a fixed order, so scsi,mpi fails although event,mpi,scsi
    // parses above.
    for (const char* command : {
             "/c0 db register", "/c0 db read type=trace", "/c0 db register type=trace irmask=1 size=4",
             "/c0 db set mpi loginfo=0x1 iocstatus=0x2 master=0x3", "/c0 db set master=1 master=2",
             "/c0 db set event eventvalue=1 eventlogqualifier=2", "/c0 db set scsi sensekey=1 asc=2",
             "/c0 db get type=scsi,mpi", "/c0 db get type=master,master", "/c0 db get type=",
             "/c0 db del type=all", "/c0 db set", "/c0 db query type=all",
         }) {
        // Names the command in the failure text of both checks below; without it a failure in the
        // loop would not say which command caused it.
        SCOPED_TRACE(command);
        auto result = parseLikeTheTool(command);
        EXPECT_FALSE(result.accepted);
        // rfind with start position 0 can match only at index 0, which makes this a prefix test.
        // The rest of the message is left open, and the whole output is shown on failure.
        EXPECT_EQ(result.printed.rfind("\nsyntax error, unexpected ", 0), 0u) << result.printed;
    }
}

// The parser's message names the word out of place.
TEST(DiagBufferFamily, SyntaxErrorMessages)
{
    // The second row shows that db knows delete but not the short form del, which the hot spare
    // and JBOD commands do accept.
    expectRejected({
        {"/c0 db set mpi loginfo=0x1 iocstatus=0x2 master=0x3", "syntax error, unexpected TOKEN_MASTER, expecting $end"},
        {"/c0 db del type=all", "syntax error, unexpected TOKEN_DEL"},
    });
}

} // namespace
