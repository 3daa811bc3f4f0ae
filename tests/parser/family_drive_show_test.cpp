// Drive show, smart-carrier memory, hot spares and drive operations.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::Options;

// The drive path /c0/e252/s3 and what it appends.
Options drive(Options more)
{
    // Enclosure 442 comes before slot 443 here. A path without an enclosure does not fit this
    // helper: /c0/s3 stores 443 first and then 442 with "65535", so such rows write out their
    // whole list.
    Options o{{305, "0"}, {442, "252"}, {443, "3"}};
    // drive({}) leaves just the three path entries, which is what a plain show expects.
    o.insert(o.end(), more.begin(), more.end());
    return o;
}

// The view word chooses the processor. Plain show, all, securitykey, poh and jbod go to 15,
// scnvram goes to 97, and the remaining views go to 18, all under verb 131. The scnvram commands
// also repeat their verb number as an option, 131 for show and 189 for clear, ahead of 639.
TEST(DriveShowFamily, ShowViewsAndTheirProcessors)
{
    // Short and long words give the same entry: init and initialization give 509, pr and
    // patrolread give 466. For jbod the word all is not the usual 218 but turns the value of 400
    // from "0" into "1". With no enclosure in the path, 442 gets "65535": after the slot for
    // /c0/s3, but before it for /c0/sall, whose slot is "500".
    expectParses({
        {"/c0/e252/s3 show", 131, 15, 1, 2, 0, drive({})},
        {"/c0/e252/s3 show all", 131, 15, 1, 2, 0, drive({{218, ""}})},
        {"/c0/e252/s3 show rebuild", 131, 18, 1, 2, 0, drive({{447, ""}})},
        {"/c0/e252/s3 show initialization", 131, 18, 1, 2, 0, drive({{509, ""}})},
        {"/c0/e252/s3 show init", 131, 18, 1, 2, 0, drive({{509, ""}})},
        {"/c0/e252/s3 show copyback", 131, 18, 1, 2, 0, drive({{399, ""}})},
        {"/c0/e252/s3 show erase", 131, 18, 1, 2, 0, drive({{173, ""}})},
        {"/c0/e252/s3 show sanitize", 131, 18, 1, 2, 0, drive({{628, ""}})},
        {"/c0/e252/s3 show phyerrorcounters", 131, 18, 1, 2, 0, drive({{611, ""}})},
        {"/c0/e252/s3 show smart", 131, 18, 1, 2, 0, drive({{438, ""}})},
        {"/c0/e252/s3 show pr", 131, 18, 1, 2, 0, drive({{466, ""}})},
        {"/c0/e252/s3 show patrolread", 131, 18, 1, 2, 0, drive({{466, ""}})},
        {"/c0/e252/s3 show errorcounters", 131, 18, 1, 2, 0, drive({{774, ""}})},
        {"/c0/e252/s3 show securitykey keyid", 131, 15, 1, 2, 0, drive({{267, ""}})},
        {"/c0/e252/s3 show poh", 131, 15, 1, 2, 0, drive({{767, ""}})},
        {"/c0/e252/s3 show poh ignoreselftest", 131, 15, 1, 2, 0, drive({{767, ""}, {768, ""}})},
        {"/c0/e252/s3 show jbod", 131, 15, 1, 2, 0, drive({{400, "0"}})},
        {"/c0/e252/s3 show jbod all", 131, 15, 1, 2, 0, drive({{400, "1"}})},
        {"/c0/e252/s3 show scnvram", 131, 97, 1, 2, 0, drive({{131, ""}, {639, ""}})},
        {"/c0/e252/s3 clear scnvram", 189, 97, 1, 2, 0, drive({{189, ""}, {639, ""}})},
        {"/c0/s3 show", 131, 15, 1, 2, 0, {{305, "0"}, {443, "3"}, {442, "65535"}}},
        {"/c0/sall show", 131, 15, 1, 2, 0, {{305, "0"}, {442, "65535"}, {443, "500"}}},
    });
}

// Adding a hot spare expects 6 in the field after the processor, where the other commands of this
// file expect 1.
TEST(DriveShowFamily, HotSpares)
{
    // Each drive group gets its own 446 entry, and a single 445 closes the list. Ranges are
    // expanded, so dg=2-3 gives 446 "2", 446 "3", 445, the same shape as a comma list. Without dg
    // neither number appears, and enclaffinity adds 186 after the groups.
    expectParses({
        {"/c0/s4 add hotsparedrive dgs=0,1 enclaffinity", 132, 16, 6, 2, 0,
         {{305, "0"}, {443, "4"}, {442, "65535"}, {446, "0"}, {446, "1"}, {445, ""}, {186, ""}}},
        {"/c0/e252/s3 add hotsparedrive", 132, 16, 6, 2, 0, drive({})},
        {"/c0/e252/s3 add hotsparedrive dg=2-3", 132, 16, 6, 2, 0,
         drive({{446, "2"}, {446, "3"}, {445, ""}})},
        {"/c0/e252/s3 delete hotsparedrive", 151, 17, 1, 2, 0, drive({})},
        // del is the same command: the verb is the delete verb.
        {"/c0/e252/s3 del hotsparedrive", 151, 17, 1, 2, 0, drive({})},
    });
}

// The place of the operation's own entry varies. Erase stores the kind, then the patterns, then
// 173, and a bare erase gets the same 613 as erase simple. Sanitize stores its modifiers first,
// then 628 and the method (626, 627 or 629). Copyback stores 399 first and the target after it.
TEST(DriveShowFamily, OperationsAppendTheirOptionsBeforeVerbAndProcessor)
{
    // A target without an enclosure, :7, is filled in with 65535, the same value the highest typed
    // enclosure gives; 65535:255 marks the upper end of both ranges. J is no option: it turns the
    // field after the 1 from 2 into 1, while nolog on the same row adds 228 after 173. The word
    // ause is kept as typed, in capitals or not. Stop and abort share verb 146 and processor 20,
    // so they cannot be told apart after parsing.
    expectParses({
        {"/c0/e252/s3 start rebuild", 145, 19, 1, 2, 0, drive({{447, ""}})},
        {"/c0/e252/s3 start init", 145, 19, 1, 2, 0, drive({{509, ""}})},
        {"/c0/e252/s3 start initialization", 145, 19, 1, 2, 0, drive({{509, ""}})},
        {"/c0/e252/s3 start locate", 145, 19, 1, 2, 0, drive({{510, ""}})},
        {"/c0/e252/s3 start copyback target=252:7", 145, 19, 1, 2, 0,
         drive({{399, ""}, {291, "252"}, {284, "7"}})},
        {"/c0/e252/s3 start copyback target=:7", 145, 19, 1, 2, 0,
         drive({{399, ""}, {291, "65535"}, {284, "7"}})},
        {"/c0/e252/s3 start copyback target=65535:255", 145, 19, 1, 2, 0,
         drive({{399, ""}, {291, "65535"}, {284, "255"}})},
        {"/c0/e252/s3 start erase", 145, 19, 1, 2, 0, drive({{613, ""}, {173, ""}})},
        {"/c0/e252/s3 start erase simple", 145, 19, 1, 2, 0, drive({{613, ""}, {173, ""}})},
        {"/c0/e252/s3 start erase nolog J", 145, 19, 1, 1, 0, drive({{613, ""}, {173, ""}, {228, ""}})},
        {"/c0/e252/s3 start erase simple patternb=9", 145, 19, 1, 2, 0,
         drive({{613, ""}, {551, "9"}, {173, ""}})},
        {"/c0/e252/s3 start erase normal patterna=1 patternb=2", 145, 19, 1, 2, 0,
         drive({{614, ""}, {550, "1"}, {551, "2"}, {173, ""}})},
        {"/c0/e252/s3 start erase thorough patterna=1", 145, 19, 1, 2, 0,
         drive({{615, ""}, {550, "1"}, {173, ""}})},
        {"/c0/e252/s3 start erase crypto", 145, 19, 1, 2, 0, drive({{763, ""}, {173, ""}})},
        {"/c0/e252/s3 start erase standard", 145, 19, 1, 2, 0, drive({{616, ""}, {173, ""}})},
        {"/c0/e252/s3 start erase threepass", 145, 19, 1, 2, 0, drive({{743, ""}, {173, ""}})},
        {"/c0/e252/s3 start sanitize overwrite invert overwritecount=3", 145, 19, 1, 2, 0,
         drive({{811, "invert"}, {812, "3"}, {628, ""}, {626, ""}})},
        {"/c0/e252/s3 start sanitize overwrite AUSE patterna=1 patternb=2 patternc=3 patternd=4", 145, 19, 1, 2,
         0, drive({{630, "AUSE"}, {550, "1"}, {551, "2"}, {813, "3"}, {814, "4"}, {628, ""}, {626, ""}})},
        {"/c0/e252/s3 start sanitize cryptoerase ause", 145, 19, 1, 2, 0,
         drive({{630, "ause"}, {628, ""}, {629, ""}})},
        {"/c0/e252/s3 start sanitize blockerase", 145, 19, 1, 2, 0, drive({{628, ""}, {627, ""}})},
        {"/c0/e252/s3 stop rebuild", 146, 20, 1, 2, 0, drive({{447, ""}})},
        {"/c0/e252/s3 abort rebuild", 146, 20, 1, 2, 0, drive({{447, ""}})},
        {"/c0/e252/s3 stop initialization", 146, 20, 1, 2, 0, drive({{509, ""}})},
        {"/c0/e252/s3 stop init", 146, 20, 1, 2, 0, drive({{509, ""}})},
        {"/c0/e252/s3 stop locate", 146, 20, 1, 2, 0, drive({{510, ""}})},
        {"/c0/e252/s3 stop copyback", 146, 20, 1, 2, 0, drive({{399, ""}})},
        {"/c0/e252/s3 stop erase", 146, 20, 1, 2, 0, drive({{173, ""}})},
        {"/c0/e252/s3 pause rebuild", 150, 21, 1, 2, 0, drive({{447, ""}})},
        {"/c0/e252/s3 pause copyback", 150, 21, 1, 2, 0, drive({{399, ""}})},
        {"/c0/e252/s3 resume rebuild", 149, 24, 1, 2, 0, drive({{447, ""}})},
        {"/c0/e252/s3 resume copyback", 149, 24, 1, 2, 0, drive({{399, ""}})},
        {"/c0/e252/s3 reset phyerrorcounters", 161, 51, 1, 2, 0, drive({{611, ""}})},
        {"/c0/e252/s3 reset errorcounters type=2", 161, 51, 1, 2, 0, drive({{774, ""}, {319, "2"}})},
    });
}

// The last three rows have the right shape and fail on their numbers: 65536 is one above the
// highest enclosure, and 256 and 300 lie above the highest slot, 255. They get the range message,
// whose trailing space belongs to the expected text, and not a syntax error.
TEST(DriveShowFamily, RefusedForms)
{
    // The erase kinds differ in the patterns they take: simple stops after one, normal accepts a
    // and b, standard takes none. A sanitize overwrite that starts on patterns needs all four, so
    // stopping after b asks for c. A bare start names no expected tokens because Bison's message
    // format drops that list when more than four would fit.
    expectRejected({
        {"/c0/e252/s3 show rebuild all", "syntax error, unexpected TOKEN_ALL, expecting $end"},
        {"/c0/e252/s3 start erase simple patterna=1 patternb=2", "syntax error, unexpected TOKEN_ERASEPATTERN_B, expecting $end"},
        {"/c0/e252/s3 start erase standard patterna=1", "syntax error, unexpected TOKEN_ERASEPATTERN_A, expecting $end"},
        {"/c0/e252/s3 start copyback", "syntax error, unexpected $end, expecting TOKEN_TARGET"},
        {"/c0/e252/s3 start sanitize overwrite patterna=1 patternb=2", "syntax error, unexpected $end, expecting TOKEN_ERASEPATTERN_C"},
        {"/c0/e252/s3 start sanitize overwrite overwritecount=3 invert", "syntax error, unexpected TOKEN_INVERT, expecting $end"},
        {"/c0/e252/s3 pause locate", "syntax error, unexpected TOKEN_LOCATE, expecting TOKEN_COPYBACK or TOKEN_REBUILD"},
        {"/c0/e252/s3 add hotsparedrive enclaffinity dg=1", "syntax error, unexpected TOKEN_DG, expecting $end"},
        {"/c0/e252/s3 reset errorcounters", "syntax error, unexpected $end, expecting TOKEN_RAID_TYPE"},
        {"/c0/e252/s3 start", "syntax error, unexpected $end"},
        // A copyback target outside the enclosure and slot ranges.
        {"/c0/e252/s3 start copyback target=65536:1", "Invalid object range or count "},
        {"/c0/e252/s3 start copyback target=252:256", "Invalid object range or count "},
        {"/c0/e252/s3 start copyback target=:300", "Invalid object range or count "},
    });
}

} // namespace
