// Which numbers may name another controller than in a run in which nothing
// fails, over every combination of the places the unsettled devices may
// take: a table of small numberings, the numbers each leaves in doubt with
// their causes, and the numbers past the last one listed.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "transport/controller/Controller.h"
#include "transport/controller/NumberingDoubt.h"

namespace {

class TestId : public ControllerId {};

using G = NumberingPlace::Group;

// One device of a row: where it stands and the other places it may take;
// listed ones have an id, and a cause named by the letter.
struct Dev {
    bool listed;
    G group;
    uint64_t key;
    std::vector<NumberingPlace> others;
    bool countUnknown = false;
    const char* cause = "";
};

NumberingPlace at(G g, uint64_t key) { return NumberingPlace::at(g, key); }
const NumberingPlace kOut = NumberingPlace::out();

struct Row {
    const char* name;
    std::vector<Dev> devices;
    // The causes of each listed number ("" for a certain one), in order.
    std::vector<std::string> listedCauses;
    // Those of the numbers after the last listed one, from the first.
    std::vector<std::string> pastCauses;
    bool unbounded;
    // The id types of the controllers each listed number in doubt may name
    // in a run in which nothing fails (H and S the Corvane hardware- and
    // software-RAID drivers', I and R the IT and IR3 flavours'; "-" for a
    // certain number), and which listed devices are unsettled themselves.
    std::vector<std::string> mayName;
    std::string unsettled;
};

std::string typesText(const ControllerId& id)
{
    if (!id.isNumberInDoubt())
        return "-";
    std::string out;
    const std::pair<uint32_t, char> letters[] = {
        {CTRL_ID_HWR_NODE, 'H'}, {CTRL_ID_SWR_NODE, 'S'}, {CTRL_ID_HX_IT, 'I'}, {CTRL_ID_HX_IR3, 'R'}};
    for (const auto& [type, letter] : letters)
        if ((id.getMayName() & idTypeBit(type)) != 0)
            out += letter;
    return out;
}

std::string causesText(const std::vector<NumberDoubtCause>& causes)
{
    std::string out;
    for (const NumberDoubtCause& c : causes)
        out += (out.empty() ? "" : "+") + c.subject;
    return out;
}

// The subjects of an id's doubt, as the causes text gives them.
std::string idCauses(const ControllerId& id)
{
    std::string out = id.getDoubtSubject();
    for (std::size_t at = out.find(" and "); at != std::string::npos; at = out.find(" and "))
        out.replace(at, 5, "+");
    return out;
}

TEST(NumberingDoubts, EveryCombinationOfTheUnsettledDevicesPlaces)
{
    const Row rows[] = {
        {"all settled",
         {{true, G::CorvaneHw, 1, {}}, {true, G::HbaIt, 0, {}}, {true, G::HbaIr3, 1, {}}},
         {"", "", ""},
         {},
         false,
         {"-", "-", "-"},
         "..."},
        // IT iocs 0, 1 (unknown: also among IR3 or out), 2; IR3 ioc 3.
        {"an HBA of unknown flavour",
         {{true, G::HbaIt, 0, {}},
          {true, G::HbaIt, 1, {at(G::HbaIr3, 1), kOut}, false, "A"},
          {true, G::HbaIt, 2, {}},
          {true, G::HbaIr3, 3, {}}},
         {"", "A", "A", "A"},
         {},
         false,
         {"-", "I", "IR", "R"},
         ".U.."},
        // Among the IR3 HBAs before ioc 3 or among the IT HBAs, it counts
        // before ioc 3 either way: only out of the numbering moves it.
        {"a place that moves no later number",
         {{true, G::HbaIt, 0, {}}, {true, G::HbaIr3, 1, {at(G::HbaIt, 1), kOut}, false, "A"}, {true, G::HbaIr3, 3, {}}},
         {"", "A", "A"},
         {},
         false,
         {"-", "IR", "R"},
         ".U."},
        {"an HBA that may be a switch, last",
         {{true, G::HbaIt, 0, {}}, {true, G::HbaIt, 4, {kOut}, false, "A"}},
         {"", "A"},
         {},
         false,
         {"-", "I"},
         ".U"},
        // A host left out that may be a controller between the two: one more
        // number may stand after the last.
        {"a host left out that may belong in",
         {{true, G::CorvaneHw, 10, {}},
          {true, G::CorvaneHw, 30, {}},
          {true, G::HbaIt, 0, {}},
          {false, G::Out, 0, {at(G::CorvaneHw, 20), at(G::CorvaneSw, 20)}, false, "H"}},
         {"", "H", "H"},
         {"H"},
         false,
         {"-", "H", "HSI"},
         "..."},
        // Any number of HBAs before ioc 0: every HBA number and all after.
        {"a count that is not known",
         {{true, G::CorvaneHw, 0, {}}, {true, G::HbaIt, 0, {}}, {false, G::HbaIt, 0, {}, true, "W"}},
         {"", "W"},
         {"W", "W", "W"},
         true,
         {"-", "IR"},
         ".."},
        // A controller of unknown PCI place sorts last among its driver's,
        // and may be first: every number of its driver's, not the other's.
        {"a place not known among its driver's",
         {{true, G::CorvaneHw, 0, {}},
          {true, G::CorvaneHw, 0xFFFF000000000000u, {NumberingPlace::first(G::CorvaneHw)}, false, "P"},
          {true, G::CorvaneSw, 5, {}}},
         {"P", "P", ""},
         {},
         false,
         {"H", "H", "-"},
         ".U."},
        // Each number names what moves it: ioc 1 moves every number after
        // its own, ioc 3 only the last ones.
        {"two unknown HBAs",
         {{true, G::HbaIt, 0, {}},
          {true, G::HbaIt, 1, {at(G::HbaIr3, 1), kOut}, false, "A"},
          {true, G::HbaIt, 2, {}},
          {true, G::HbaIt, 3, {at(G::HbaIr3, 3), kOut}, false, "B"},
          {true, G::HbaIt, 4, {}}},
         {"", "A", "A", "A+B", "A+B"},
         {},
         false,
         {"-", "I", "I", "IR", "IR"},
         ".U.U."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::unique_ptr<TestId>> ids;
        std::vector<NumberingDevice> devices;
        for (const Dev& d : row.devices) {
            NumberingDevice n;
            if (d.listed) {
                ids.push_back(std::make_unique<TestId>());
                n.id = ids.back().get();
            }
            n.chosen = !d.listed && !d.countUnknown ? kOut
                       : d.countUnknown         ? NumberingPlace::first(d.group)
                                                : at(d.group, d.key);
            n.others = d.others;
            n.countUnknown = d.countUnknown;
            n.subject = d.cause;
            n.reason = std::string(d.cause) + " is unsettled";
            devices.push_back(n);
        }
        NumberingDoubts doubts;
        doubts.compute(devices);
        std::vector<std::string> listed;
        std::vector<std::string> mayName;
        std::string unsettled;
        for (const auto& id : ids) {
            listed.push_back(idCauses(*id));
            mayName.push_back(typesText(*id));
            unsettled += id->isUnsettled() ? 'U' : '.';
        }
        EXPECT_EQ(listed, row.listedCauses);
        EXPECT_EQ(mayName, row.mayName);
        EXPECT_EQ(unsettled, row.unsettled);
        std::vector<std::string> past;
        for (std::size_t k = 0; k < row.pastCauses.size(); ++k)
            past.push_back(causesText(doubts.pastList(k)));
        EXPECT_EQ(past, row.pastCauses);
        EXPECT_EQ(doubts.pastListUnbounded(), row.unbounded);
        // Past the kept ones, a count that is known leaves nothing open.
        if (!row.unbounded) {
            EXPECT_TRUE(doubts.pastList(row.pastCauses.size()).empty());
        }
    }
}

// More combinations than are compared: every number from the first one an
// unsettled device may take or move is in doubt, up to the largest count,
// with every cause; the numbers before it stay certain.
TEST(NumberingDoubts, TooManyCombinationsLeaveEveryLaterNumberInDoubt)
{
    std::vector<std::unique_ptr<TestId>> ids;
    std::vector<NumberingDevice> devices;
    auto add = [&](G group, uint64_t key, std::vector<NumberingPlace> others, const std::string& subject) {
        ids.push_back(std::make_unique<TestId>());
        NumberingDevice d;
        d.id = ids.back().get();
        d.chosen = at(group, key);
        d.others = std::move(others);
        d.subject = subject;
        d.reason = subject + " is unsettled";
        devices.push_back(d);
    };
    add(G::HbaIt, 0, {}, "");
    add(G::HbaIt, 1, {}, "");
    // Thirteen HBAs that may be out: 8192 combinations.
    for (uint64_t ioc = 10; ioc < 23; ++ioc)
        add(G::HbaIt, ioc, {kOut}, "ioc " + std::to_string(ioc));
    // One left out that may join after them.
    NumberingDevice joins;
    joins.others = {at(G::HbaIr3, 200)};
    joins.subject = "ioc 200";
    joins.reason = "ioc 200 is unsettled";
    devices.push_back(joins);
    ASSERT_GT(std::size_t(1) << 14, NumberingDoubts::kMaxCombinations);
    NumberingDoubts doubts;
    doubts.compute(devices);
    EXPECT_FALSE(ids[0]->isNumberInDoubt());
    EXPECT_FALSE(ids[1]->isNumberInDoubt());
    for (std::size_t i = 2; i < ids.size(); ++i) {
        EXPECT_TRUE(ids[i]->isNumberInDoubt()) << i;
        // Any of the IT HBAs, or the one that may join after them.
        EXPECT_EQ(typesText(*ids[i]), "IR") << i;
        EXPECT_TRUE(ids[i]->isUnsettled()) << i;
        EXPECT_NE(ids[i]->getDoubtReason().find("ioc 200 is unsettled"), std::string::npos);
        EXPECT_NE(ids[i]->getDoubtReason().find("ioc 10 is unsettled"), std::string::npos);
    }
    EXPECT_EQ(doubts.pastList(0).size(), 14u);
    EXPECT_TRUE(doubts.pastList(1).empty());
    EXPECT_FALSE(doubts.pastListUnbounded());
}

// The bound counts the combinations themselves: two unsettled devices whose
// other places all lie between them and the next device move no number, so
// with 16 x 256 = 4096 combinations, every one compared, every number is
// certain; with 17 x 241 = 4097 every number from the first one they may
// take is in doubt, the one before them still certain.
TEST(NumberingDoubts, ExactlyTheMostCombinationsAreComparedOneMoreFallsBack)
{
    const struct {
        std::size_t placesA, placesB;
        bool compared;
    } rows[] = {{16, 256, true}, {256, 16, true}, {17, 241, false}, {241, 17, false}};
    static_assert(16 * 256 == NumberingDoubts::kMaxCombinations, "the bound");
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.placesA) + " x " + std::to_string(row.placesB));
        std::vector<std::unique_ptr<TestId>> ids;
        std::vector<NumberingDevice> devices;
        // At its key, with places-1 others just after it.
        auto add = [&](uint64_t key, std::size_t places, const std::string& subject) {
            ids.push_back(std::make_unique<TestId>());
            NumberingDevice d;
            d.id = ids.back().get();
            d.chosen = at(G::HbaIt, key);
            for (std::size_t k = 1; k < places; ++k)
                d.others.push_back(at(G::HbaIt, key + k));
            d.subject = subject;
            d.reason = subject + " is unsettled";
            devices.push_back(d);
        };
        add(0, 1, "");
        add(1000, row.placesA, "A");
        add(2000, row.placesB, "B");
        add(3000, 1, "");
        NumberingDoubts doubts;
        doubts.compute(devices);
        std::vector<std::string> listed;
        for (const auto& id : ids)
            listed.push_back(idCauses(*id));
        EXPECT_EQ(listed, row.compared ? (std::vector<std::string>{"", "", "", ""})
                                       : (std::vector<std::string>{"", "A+B", "A+B", "A+B"}));
        EXPECT_TRUE(doubts.pastList(0).empty());
        EXPECT_FALSE(doubts.pastListUnbounded());
    }
}

} // namespace
