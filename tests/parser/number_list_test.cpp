// Number lists of every object kind and of every option that takes one:
// the forms the grammar describes (a number, a comma list, N-M, all) and
// the malformed ones it refuses before the command reaches a controller
// (a second dash, a dash or comma at either end, an empty element).

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quovarn::parser::test;

// Parses command lines that hold number lists and checks either the texts a list stored or the
// exact refusal. Each row is a ListCase; expectLists parses its command with parseLikeTheTool, and
// the row's refusal text decides which outcome is checked. For an accepted row valuesOf picks one
// option id out of the result, so the other options of the command do not matter. The tables go
// from object paths to option values and end with lists that name a number more than once.
const char* const kRange = "Invalid object range or count ";

// One row of a table. Refused rows carry id 0 and no values, because expectLists does not read
// those fields for them.
struct ListCase {
    std::string command;
    int id;                            // the option the list fills
    std::vector<std::string> values;   // its texts in order, when accepted
    // Empty text means that the command must be accepted, so a row that expects a refusal has to
    // give its message.
    std::string refusal;               // the message, when refused
};

// Collects the texts stored under one id, keeping their order and any repeats, so a wrong order or
// a lost duplicate shows up in the comparison. An id that does not occur gives an empty vector.
std::vector<std::string> valuesOf(const ParseResult& r, int id)
{
    std::vector<std::string> v;
    for (const auto& [key, text] : r.options)
        if (key == id)
            v.push_back(text);
    return v;
}

void expectLists(const std::vector<ListCase>& cases)
{
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.command);
        const ParseResult r = parseLikeTheTool(c.command);
        if (c.refusal.empty()) {
            // The checks do not stop the loop, so one failing row still lets the rest of the table
            // run.
            EXPECT_TRUE(r.accepted) << r.printed;
            EXPECT_EQ(r.printed, "");
            EXPECT_EQ(valuesOf(r, c.id), c.values) << describe(r);
        } else {
            EXPECT_FALSE(r.accepted) << describe(r);
            // The whole output is compared, including the line breaks that frame the message and
            // any trailing space in it. A second message printed after the first would therefore
            // fail the row.
            EXPECT_EQ(r.printed, "\n" + c.refusal + "\n\n");
        }
    }
}

// Option ids by the kind of object. Two pairs are easily confused: slots of a path use 443 but the
// drives of add vd use 441, and groups of a path use 483 but the dgs= list of a hot spare uses
// 446.
constexpr int kCtrl = 305, kPhy = 711, kLane = 716, kEncl = 442, kSlot = 443, kArray = 446, kPd = 441, kVd = 451,
              kMode = 306, kDg = 483, kForeign = 522, kJbod = 667;

// A range is stored number by number in ascending order whichever way it is typed, so 3-1 gives 1,
// 2, 3. Comma elements keep their typed order: 4,0-1 gives 4, 0, 1. The word all is not expanded;
// it is stored as the single text 500.
TEST(NumberLists, ControllersPhysAndLanes)
{
    // Two different stages refuse bad lists. Digits with stray dashes, such as 0- or 0-1-2, arrive
    // as one range token and fail the range check, while a missing element, as in 0,, or a leading
    // comma, is a syntax error. A leading dash makes a negative number, which is a syntax error
    // too.
    expectLists({
        {"/c0 show", kCtrl, {"0"}, ""},
        {"/c0,2 show", kCtrl, {"0", "2"}, ""},
        {"/c1-3 show", kCtrl, {"1", "2", "3"}, ""},
        {"/c3-1 show", kCtrl, {"1", "2", "3"}, ""},
        {"/c0,2-3 show", kCtrl, {"0", "2", "3"}, ""},
        {"/call show", kCtrl, {"500"}, ""},
        {"/c0-1-2 show", 0, {}, kRange},
        {"/c2-1-0 show", 0, {}, kRange},
        {"/c0,1-2-3 show", 0, {}, kRange},
        {"/c0--2 show", 0, {}, kRange},
        {"/c0- show", 0, {}, kRange},
        {"/c0-/v1 del force", 0, {}, kRange},
        {"/c0-,1 show", 0, {}, kRange},
        {"/c0, show", 0, {}, "syntax error, unexpected TOKEN_SHOW, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
        {"/c,0 show", 0, {}, "syntax error, unexpected TOKEN_COMMA, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
        {"/c0,,1 show", 0, {}, "syntax error, unexpected TOKEN_COMMA, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
        {"/c-0 show", 0, {}, "syntax error, unexpected TOKEN_NEGATIVE_NUMBER, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},

        {"/c0/p0-2,5 show", kPhy, {"0", "1", "2", "5"}, ""},
        {"/c0/pall show", kPhy, {"500"}, ""},
        {"/c0/p0-1-2 show", 0, {}, kRange},
        {"/c0/p1-,2 show", 0, {}, kRange},
        {"/c0/p1, show", 0, {}, "syntax error, unexpected TOKEN_SHOW, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},

        {"/c0/ln0-2 show", kLane, {"0", "1", "2"}, ""},
        {"/c0/ln4,0-1 show", kLane, {"4", "0", "1"}, ""},
        {"/c0/ln0-1-2 show", 0, {}, kRange},
        {"/c0/ln3- show", 0, {}, kRange},
    });
}

// Enclosure and slot lists are checked separately, so a malformed enclosure such as e252- refuses
// the command even when the slot after it is fine. A path may also name slots without an
// enclosure.
TEST(NumberLists, EnclosuresAndSlots)
{
    expectLists({
        {"/c0/e252,253 show", kEncl, {"252", "253"}, ""},
        {"/c0/e252-253/s1 show", kEncl, {"252", "253"}, ""},
        {"/c0/eall show", kEncl, {"500"}, ""},
        {"/c0/e252-253-254 show", 0, {}, kRange},
        {"/c0/e252-/s1 show", 0, {}, kRange},
        {"/c0/e252,/s1 show", 0, {}, "syntax error, unexpected TOKEN_SLASH, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},

        {"/c0/e252/s3 set offline", kSlot, {"3"}, ""},
        {"/c0/e252/s4-3 set offline", kSlot, {"3", "4"}, ""},
        {"/c0/e252/s0-2,5 show", kSlot, {"0", "1", "2", "5"}, ""},
        {"/c0/e252/s5,0-1 show", kSlot, {"5", "0", "1"}, ""},
        {"/c0/e252/sall show", kSlot, {"500"}, ""},
        {"/c0/s1-2 show", kSlot, {"1", "2"}, ""},
        {"/c0/e252/s4-3-9 set offline", 0, {}, kRange},
        {"/c0/e252/s1,2-3-4 show", 0, {}, kRange},
        {"/c0/s1-2-3 show", 0, {}, kRange},
        {"/c0/e252/s1-,2 show", 0, {}, kRange},
        {"/c0/e252/s1-3- show", 0, {}, kRange},
        {"/c0/e252/s4- set offline", 0, {}, kRange},
        {"/c0/e252/s1--3 show", 0, {}, kRange},
        {"/c0/e252/s1,,2 show", 0, {}, "syntax error, unexpected TOKEN_COMMA, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
        {"/c0/e252/s,1 show", 0, {}, "syntax error, unexpected TOKEN_COMMA, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
        {"/c0/e252/s-3 show", 0, {}, "syntax error, unexpected TOKEN_NEGATIVE_NUMBER, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
    });
}

// The refusals matter most for del: the first two numbers of 1-0-7 form a usable range, and acting
// on them would delete drives 0 and 1 although the list as typed is malformed.
TEST(NumberLists, VirtualDrivesGroupsModesForeignAndJbods)
{
    expectLists({
        {"/c0/v1 del force", kVd, {"1"}, ""},
        {"/c0/v0,1 del force", kVd, {"0", "1"}, ""},
        {"/c0/v1-0 del force", kVd, {"0", "1"}, ""},
        {"/c0/v0-1,3 del", kVd, {"0", "1", "3"}, ""},
        {"/c0/vall del force", kVd, {"500"}, ""},
        {"/c0/v1-0-7 del force", 0, {}, kRange},
        {"/c0/v1-,2 del force", 0, {}, kRange},
        {"/c0/v1-3-,5 del", 0, {}, kRange},
        {"/c0/v1- del", 0, {}, kRange},
        {"/c0/v1--3 del", 0, {}, kRange},
        {"/c0/v1, del", 0, {}, "syntax error, unexpected TOKEN_DEL, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
        {"/c0/v,1 del", 0, {}, "syntax error, unexpected TOKEN_COMMA, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
        {"/c0/v-1 del", 0, {}, "syntax error, unexpected TOKEN_NEGATIVE_NUMBER, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},

        {"/c0/d0-1 show", kDg, {"0", "1"}, ""},
        {"/c0/d0-1-2 show", 0, {}, kRange},
        {"/c0/d0-,1 show", 0, {}, kRange},
        {"/c0/m0-1 show", kMode, {"0", "1"}, ""},
        {"/c0/m0-1-2 show", 0, {}, kRange},
        {"/c0/f0-1 import securitykey=KEY", kForeign, {"0", "1"}, ""},
        {"/c0/f1,2 delete", kForeign, {"1", "2"}, ""},
        {"/c0/f0-1-2 delete", 0, {}, kRange},
        {"/c0/f1-,2 delete", 0, {}, kRange},
        {"/c0/jbod5-7 show", kJbod, {"5", "6", "7"}, ""},
        {"/c0/jbod5-6-7 show", 0, {}, kRange},
        {"/c0/jbod5-,7 show", 0, {}, kRange},
    });
}

// The spares follow the drives under the same id, so drives=252:0-1 spares=252:5-6 gives 0, 1, 5,
// 6. Each drive also gets an enclosure entry of its own, which is why d:1-2, naming no enclosure,
// stores 65535 twice.
TEST(NumberLists, OptionValues)
{
    // The expected tokens depend on where the list breaks off. After a comma a new element may
    // start with d:, so TOKEN_OBJ_DG is among them; after a colon just a number or a range can
    // follow. In 252-253:1 the range is already a complete list of drives, so the error falls on
    // the colon.
    expectLists({
        // drives= and spares= of add vd: E:S, E:S-S, S, S-S and d:S.
        {"/c0 add vd r5 drives=252:1-3,5", kPd, {"1", "2", "3", "5"}, ""},
        {"/c0 add vd r1 drives=252:1,2", kPd, {"1", "2"}, ""},
        {"/c0 add vd r1 drives=1-2", kPd, {"1", "2"}, ""},
        {"/c0 add vd r1 drives=d:1-2", kEncl, {"65535", "65535"}, ""},
        {"/c0 add vd r1 drives=252:0-1 spares=252:5-6", kPd, {"0", "1", "5", "6"}, ""},
        {"/c0 add vd r1 drives=252:1-2-3", 0, {}, kRange},
        {"/c0 add vd r1 drives=252:1-,2", 0, {}, kRange},
        {"/c0 add vd r1 drives=252:1--2", 0, {}, kRange},
        {"/c0 add vd r1 drives=1-2-3", 0, {}, kRange},
        {"/c0 add vd r1 drives=d:1-2-3", 0, {}, kRange},
        {"/c0 add vd r0 drives=252-:1", 0, {}, kRange},
        {"/c0 add vd r1 drives=252:0-1 spares=252:5-6-7", 0, {}, kRange},
        {"/c0 add vd r1 drives=252:1,", 0, {}, "syntax error, unexpected $end, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS or TOKEN_OBJ_DG"},
        {"/c0 add vd r1 drives=252:,1", 0, {}, "syntax error, unexpected TOKEN_COMMA, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
        {"/c0 add vd r1 drives=252::1", 0, {}, "syntax error, unexpected TOKEN_COLON, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
        // A range of enclosures is no form of a drives list.
        {"/c0 add vd r1 drives=252-253:1", 0, {}, "syntax error, unexpected TOKEN_COLON, expecting $end"},
        // Lists of virtual drives after an option word.
        {"/c0 add vd lumatier r0 drives=252:4 wb assignvds=0-1", kVd, {"0", "1"}, ""},
        {"/c0 add vd lumatier r0 drives=252:4 wb assignvds=0-1-2", 0, {}, kRange},
        {"/c0 set patrolread excludevd=1-2", kVd, {"1", "2"}, ""},
        {"/c0 set patrolread excludevd=1-2-3", 0, {}, kRange},
        {"/c0 show events type=ccincon vd=0-1", kVd, {"0", "1"}, ""},
        {"/c0 show events type=ccincon vd=0-1-2", 0, {}, kRange},
        {"/c0 show events type=ccincon vd=0,", 0, {}, "syntax error, unexpected $end, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
        // Arrays of a hot spare.
        {"/c0/e252/s6 add hotsparedrive dgs=0-1", kArray, {"0", "1"}, ""},
        {"/c0/e252/s6 add hotsparedrive dgs=0-1-2", 0, {}, kRange},
        {"/c0/e252/s6 add hotsparedrive dgs=0-,1", 0, {}, kRange},
        // The source of a mirror is one number, never a range.
        {"/c0/d0 add mirror src=2", 695, {"2"}, ""},
        {"/c0/d0 add mirror src=1-2", 0, {}, "syntax error, unexpected TOKEN_RANGE_OF_NUMBERS, expecting TOKEN_ALPHANUM_CONSTANT or TOKEN_NUMBER"},
        {"/c0/d0 add mirror src=2-", 0, {}, "syntax error, unexpected TOKEN_RANGE_OF_NUMBERS, expecting TOKEN_ALPHANUM_CONSTANT or TOKEN_NUMBER"},
    });
}

// The numbers a list names again: each object acts once, in the order
// first named, and every number named counts for the list's limit. JBOD
// lists refuse a repeat; drives lists keep every pair as typed.
TEST(NumberLists, EachObjectNamedOnce)
{
    // Builds a list that names one number the given number of times: repeated("1", 3) is "1,1,1".
    // It reaches a list's limit without needing that many different objects.
    auto repeated = [](const std::string& number, int times) {
        std::string list = number;
        for (int i = 1; i < times; ++i)
            list += "," + number;
        return list;
    };
    // Repeats are matched by number, not by spelling, so in 1,0,1-2,00 the last element adds
    // nothing to 1, 0, 2. Limits differ by kind: 255 mentions of a controller pass and 256 do not,
    // while phys allow 256. A range counts with its full length, so 0,0-254 makes 256 numbers and
    // is refused. That message has no trailing space, unlike kRange, and the exact comparison
    // tells the two apart.
    expectLists({
        {"/c0,0,0,0 restart", kCtrl, {"0"}, ""},
        {"/c2,2 restart", kCtrl, {"2"}, ""},
        {"/c1,0,1-2,00 show", kCtrl, {"1", "0", "2"}, ""},
        {"/c" + repeated("0", 255) + " show", kCtrl, {"0"}, ""},
        {"/c" + repeated("0", 256) + " show", 0, {}, kRange},
        {"/c0,0-254 show", 0, {}, "Invalid object range or count"},

        {"/c0/p1,1,0-2 show", kPhy, {"1", "0", "2"}, ""},
        {"/c0/p" + repeated("1", 256) + " show", kPhy, {"1"}, ""},
        {"/c0/p" + repeated("1", 257) + " show", 0, {}, kRange},
        {"/c0/ln3,3,2-3 show", kLane, {"3", "2"}, ""},
        {"/c0/ln" + repeated("3", 257) + " show", 0, {}, kRange},

        {"/c0/e252,252/s1 show", kEncl, {"252"}, ""},
        {"/c0/e253,252,252-253/s1 show", kEncl, {"253", "252"}, ""},
        {"/c0/e252/s1,1,0-2 show", kSlot, {"1", "0", "2"}, ""},
        {"/c0/e252/s" + repeated("1", 3001) + " show", kSlot, {"1"}, ""},
        {"/c0/e252/s1," + repeated("1", 255) + ",0-1 show", 0, {}, "Invalid object range or count"},
        {"/c0/s2,2 show", kSlot, {"2"}, ""},
        {"/c0/s2,2 show", kEncl, {"65535"}, ""},

        {"/c0/e252/s6 add hotsparedrive dgs=1,1,0-1", kArray, {"1", "0"}, ""},
        {"/c0/e252/s6 add hotsparedrive dgs=" + repeated("1", 257), 0, {}, kRange},

        {"/c0/v1,1 del force", kVd, {"1"}, ""},
        {"/c0/v0-1,1,0 del", kVd, {"0", "1"}, ""},
        {"/c0 set patrolread excludevd=1,1-2", kVd, {"1", "2"}, ""},
        {"/c0/m1,1,0-1 show", kMode, {"1", "0"}, ""},
        {"/c0/m" + repeated("1", 256) + " show", 0, {}, kRange},
        {"/c0/d0,0,0-1 show", kDg, {"0", "1"}, ""},
        {"/c0/d" + repeated("0", 256) + " show", 0, {}, kRange},
        {"/c0/f1,1,1-2 delete", kForeign, {"1", "2"}, ""},

        {"/c0/jbod1,1 show", 0, {}, "Duplicate objects not accepted "},
        {"/c0/jbod1-3,2 show", 0, {}, "Duplicate objects not accepted "},
        {"/c0 add vd r1 drives=252:1,1", kPd, {"1", "1"}, ""},
        {"/c0 add vd r1 drives=252:1 spares=252:1", kPd, {"1", "1"}, ""},
    });
}

} // namespace
