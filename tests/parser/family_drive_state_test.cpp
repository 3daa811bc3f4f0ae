// Drive state, missing-drive replacement, spin, firmware download and secure
// erase.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::Options;

// Starts each expected list with the entries of /c0/e252/s3 and adds the caller's after them. The
// unnamed namespace gives it internal linkage, so it cannot clash with the function of the same
// name and signature in the drive show tests.
Options drive(Options more)
{
    Options o{{305, "0"}, {442, "252"}, {443, "3"}};
    o.insert(o.end(), more.begin(), more.end());
    return o;
}

// Most states add a single entry after the path. bootdrive adds two, first 428 for on or 429 for
// off and then 468. security=on instead stores "428" as the value of 549, so the same number
// appears there as text and not as an option.
TEST(DriveStateFamily, States)
{
    // For taskmgmt the action comes first and 296 closes it; stop and abort both give 146.
    // Deleting the JBOD state keeps verb 147 and processor 33 like the set commands, and a force
    // goes before 151 just as it goes before 400 when the state is set.
    expectParses({
        {"/c0/e252/s3 set online", 147, 33, 1, 2, 0, drive({{505, ""}})},
        {"/c0/e252/s3 set offline", 147, 33, 1, 2, 0, drive({{508, ""}})},
        {"/c0/e252/s3 set missing", 147, 33, 1, 2, 0, drive({{506, ""}})},
        {"/c0/e252/s3 set good", 147, 33, 1, 2, 0, drive({{507, ""}})},
        // The force of good follows the state; the force of jbod comes first.
        {"/c0/e252/s3 set good force", 147, 33, 1, 2, 0, drive({{507, ""}, {265, ""}})},
        {"/c0/e252/s3 set jbod", 147, 33, 1, 2, 0, drive({{400, ""}})},
        {"/c0/e252/s3 set jbod force", 147, 33, 1, 2, 0, drive({{265, ""}, {400, ""}})},
        {"/c0/e252/s3 set bootdrive=on", 147, 33, 1, 2, 0, drive({{428, ""}, {468, ""}})},
        {"/c0/e252/s3 set bootdrive=off", 147, 33, 1, 2, 0, drive({{429, ""}, {468, ""}})},
        {"/c0/e252/s3 set security=on", 147, 33, 1, 2, 0, drive({{549, "428"}})},
        {"/c0/e252/s3 set taskmgmt stop", 147, 33, 1, 2, 0, drive({{146, ""}, {296, ""}})},
        {"/c0/e252/s3 set taskmgmt abort", 147, 33, 1, 2, 0, drive({{146, ""}, {296, ""}})},
        {"/c0/e252/s3 set taskmgmt reset", 147, 33, 1, 2, 0, drive({{161, ""}, {296, ""}})},
        {"/c0/e252/s3 set taskmgmt lunreset", 147, 33, 1, 2, 0, drive({{295, ""}, {296, ""}})},
        // Leaving the JBOD state is a set command marked by 151.
        {"/c0/s5 del jbod", 147, 33, 1, 2, 0, {{305, "0"}, {443, "5"}, {442, "65535"}, {151, ""}}},
        {"/c0/e252/s3 delete jbod force", 147, 33, 1, 2, 0, drive({{265, ""}, {151, ""}})},
    });
}

// Neither verb nor processor alone identifies these commands. Spinup and spindown pair verb 147
// with processor 19, while secureerase reaches the same processor with verb 145.
TEST(DriveStateFamily, ReplaceSpinAndSecureErase)
{
    // dg and dgs are the same word here, and the group number is the value of 445. In the hot
    // spare commands the group sits in 446 and 445 just closes the list, so the two must not be
    // read alike. A force is stored ahead of 118.
    expectParses({
        {"/c0/e252/s3 insert dg=1 array=2 row=3", 158, 34, 1, 2, 0,
         drive({{445, "1"}, {188, "2"}, {211, "3"}})},
        {"/c0/e252/s3 insert dgs=0 array=0 row=1", 158, 34, 1, 2, 0,
         drive({{445, "0"}, {188, "0"}, {211, "1"}})},
        {"/c0/sall spinup", 147, 19, 1, 2, 0, {{305, "0"}, {442, "65535"}, {443, "500"}, {511, ""}}},
        {"/c0/e252/s3 spindown", 147, 19, 1, 2, 0, drive({{512, ""}})},
        {"/c0/e252/s3 secureerase", 145, 19, 1, 2, 0, drive({{118, ""}})},
        {"/c0/e252/s3 secureerase force", 145, 19, 1, 2, 0, drive({{265, ""}, {118, ""}})},
    });
}

// There are three forms: a source with an optional numeric mode, a source with mode=e, and mode=f
// with no source. A numeric mode is the value of 274, while the letters are told apart by the
// entry after 274, 310 for e and 311 for f. With a letter, offline, delay and activatenow are
// stored before 274 although they are typed after the mode.
TEST(DriveStateFamily, FirmwareDownload)
{
    // Two rows do not keep the typed order. parallel force gives 265 and then 765, and offline
    // activatenow delay=10 gives 508, 480, 309, with the delay ahead of the activation. chunksize
    // stays last wherever it appears.
    expectParses({
        {"/c0/e252/s3 download src=fw.bin satabridge mode=7 parallel force chunksize=32", 153, 45, 1, 2, 0,
         drive({{695, "fw.bin"}, {612, ""}, {274, "7"}, {265, ""}, {765, ""}, {815, "32"}})},
        {"/c0/e252/s3 download src=fw.bin", 153, 45, 1, 2, 0, drive({{695, "fw.bin"}})},
        {"/c0/e252/s3 download src=fw.bin satabridge", 153, 45, 1, 2, 0, drive({{695, "fw.bin"}, {612, ""}})},
        {"/c0/e252/s3 download src=fw.bin parallel", 153, 45, 1, 2, 0, drive({{695, "fw.bin"}, {765, ""}})},
        {"/c0/e252/s3 download src=fw.bin mode=5 chunksize=8", 153, 45, 1, 2, 0,
         drive({{695, "fw.bin"}, {274, "5"}, {815, "8"}})},
        {"/c0/e252/s3 download src=fw.bin mode=e offline activatenow delay=10", 153, 45, 1, 2, 0,
         drive({{695, "fw.bin"}, {508, ""}, {480, "10"}, {309, ""}, {274, ""}, {310, ""}})},
        {"/c0/e252/s3 download src=fw.bin mode=e chunksize=4", 153, 45, 1, 2, 0,
         drive({{695, "fw.bin"}, {274, ""}, {310, ""}, {815, "4"}})},
        {"/c0/e252/s3 download src=fw.bin mode=e activatenow", 153, 45, 1, 2, 0,
         drive({{695, "fw.bin"}, {309, ""}, {274, ""}, {310, ""}})},
        {"/c0/e252/s3 download mode=f offline delay=2", 153, 45, 1, 2, 0,
         drive({{508, ""}, {480, "2"}, {274, ""}, {311, ""}})},
        {"/c0/e252/s3 download status", 153, 45, 1, 2, 0, drive({{312, ""}})},
    });
}

// A force is taken once after good but not after online or offline. In a download it parses after
// parallel, as the first download row above shows, but not straight after the source.
TEST(DriveStateFamily, RefusedForms)
{
    // The mode=f row shows how the letters reach the grammar: f arrives as TOKEN_FOREIGN, and e is
    // listed as TOKEN_OBJ_ENCLOSURE. They are shared keywords and not tokens of the download
    // command, so a change to either keyword also touches the modes.
    expectRejected({
        {"/c0/e252/s3 set security=off", "syntax error, unexpected TOKEN_OFF, expecting TOKEN_ON"},
        {"/c0/e252/s3 set online force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0/e252/s3 set offline force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0/e252/s3 set good force force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0/e252/s3 download src=x mode=5 satabridge", "syntax error, unexpected TOKEN_SATA_BRIDGE, expecting $end"},
        {"/c0/e252/s3 download src=x force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0/e252/s3 download src=x mode=e delay=3", "syntax error, unexpected TOKEN_DELAY, expecting $end"},
        {"/c0/e252/s3 download src=x mode=f", "syntax error, unexpected TOKEN_FOREIGN, expecting TOKEN_NUMBER or TOKEN_OBJ_ENCLOSURE"},
        {"/c0/e252/s3 download mode=f chunksize=4", "syntax error, unexpected TOKEN_CHUNK_SIZE, expecting $end"},
        {"/c0/e252/s3 download status force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0/e252/s3 insert dg=1 array=2", "syntax error, unexpected $end, expecting TOKEN_ROWNUM"},
    });
}

} // namespace
