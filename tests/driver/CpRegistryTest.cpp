#include "driver/CpRegistry.h"

#include "driver/CpController.h"
#include "parser/CmdObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace quovarn {
namespace {

struct Probe : CommandProcessor {
    explicit Probe(int tag) : tag(tag) {}
    int process(CpController*, CmdObject*) override { return 0; }
    int tag;
};

int calls = 0;
CommandProcessor* declines(unsigned short) { ++calls; return nullptr; }
CommandProcessor* corvaneOnly(unsigned short kind) { ++calls; return kind == 7 ? new Probe(7) : nullptr; }
CommandProcessor* anyKind(unsigned short) { ++calls; return new Probe(1); }

ProcessorCreator creator(CommandProcessor* (*f)(unsigned short)) { return ProcessorCreator::bindFunction(f); }

// Captures what the registries print on standard output.
class Capture {
public:
    Capture() { testing::internal::CaptureStdout(); }
    std::string text() { return testing::internal::GetCapturedStdout(); }
};

TEST(CpRegistry, FirstAcceptingCreatorWinsAndLaterOnesAreNotAsked)
{
    CpSubRegistry* sub = CpSubRegistry::getInstance();
    const unsigned short cpid = 200;
    EXPECT_TRUE(sub->isEmpty(cpid));
    sub->add(cpid, creator(&declines));
    sub->add(cpid, creator(&corvaneOnly));
    sub->add(cpid, creator(&anyKind));
    EXPECT_FALSE(sub->isEmpty(cpid));

    calls = 0;
    CommandProcessor* p = sub->createFor(cpid, 7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<Probe*>(p)->tag, 7);
    EXPECT_EQ(calls, 2);
    delete p;

    calls = 0;
    p = sub->createFor(cpid, 15);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<Probe*>(p)->tag, 1);
    EXPECT_EQ(calls, 3);
    delete p;

    EXPECT_EQ(sub->createFor(201, 7), nullptr);
    EXPECT_EQ(sub->createFor(0xFFFF, 7), nullptr);
}

bool readsOnShow(const CmdObject& command) { return command.getVerb() == 1; }
bool neverReads(const CmdObject&) { return false; }

// The read question is answered by the check of the creator that builds the
// processor for the controller's kind, with the command; a creator without
// a check, a CPID without an accepting creator and one beyond the table
// answer that the command may change the controller.
TEST(CpRegistry, OnlyReadsAsksTheCheckOfTheCreatorThatAcceptsTheKind)
{
    CpSubRegistry* sub = CpSubRegistry::getInstance();
    sub->add(220, creator(&declines), &readsOnShow);
    sub->add(220, creator(&corvaneOnly), &neverReads);
    sub->add(220, creator(&anyKind), &readsOnShow);
    sub->add(221, creator(&anyKind));
    sub->add(222, creator(&declines), &readsOnShow);
    struct Case {
        unsigned short cpid;
        bool hba;
        int verb;
        bool reads;
    };
    const Case cases[] = {
        {220, false, 1, false}, // Corvane: the second creator accepts, its check refuses
        {220, true, 1, true},   // HBA: the third accepts and reads on this verb
        {220, true, 2, false},  // ... but not on another
        {221, true, 1, false},  // a creator without a check
        {222, true, 1, false},  // no creator accepts
        {223, true, 1, false},  // an empty slot
        {0xFFFF, true, 1, false},
    };
    for (const Case& c : cases) {
        auto* command = new CmdObject();
        command->setVerb(c.verb);
        command->setCpid(c.cpid);
        std::unique_ptr<CpController> controller(c.hba ? static_cast<CpController*>(new ITCpController(nullptr, command))
                                                       : new QtxSasHwrCpController(nullptr, command));
        EXPECT_EQ(sub->onlyReads(controller.get(), command), c.reads) << c.cpid << " " << c.hba << " " << c.verb;
    }
    EXPECT_FALSE(sub->onlyReads(nullptr, nullptr));
}

// Answers given before any request, by id type: the IR3 flavour's differs
// from the IT flavour's, a Corvane controller's processor may send.
const char* flavourAnswer(const CmdObject&, unsigned idType)
{
    return idType == 16 ? "Un-supported Command" : "Un-supported command";
}
CommandProcessor* hbaOnly(unsigned short kind) { return kind == 15 ? new Probe(15) : nullptr; }

// What a command is answered with on a controller of each id type without
// a request: the answer of the creator that accepts the type's kind, or
// "Un-supported command" with no such creator; alike on a set of types only
// when every one answers and all answers are the same text.
TEST(CpRegistry, AnswersWithoutARequestAreAlikeOnlyWhenEveryTypeGivesTheSameText)
{
    CpSubRegistry* sub = CpSubRegistry::getInstance();
    sub->add(230, creator(&hbaOnly), &neverReads, &flavourAnswer);
    sub->add(230, creator(&corvaneOnly), &neverReads);
    sub->add(231, creator(&hbaOnly), &neverReads, &flavourAnswer);
    CmdObject command;
    const std::uint32_t hw = 1u << 0;
    const std::uint32_t it = 1u << 15;
    const std::uint32_t ir3 = 1u << 16;
    command.setCpid(230);
    EXPECT_STREQ(sub->unsentAnswer(&command, 15), "Un-supported command");
    EXPECT_STREQ(sub->unsentAnswer(&command, 16), "Un-supported Command");
    EXPECT_EQ(sub->unsentAnswer(&command, 0), nullptr);
    EXPECT_TRUE(sub->answeredAlikeUnsent(&command, it));
    EXPECT_TRUE(sub->answeredAlikeUnsent(&command, ir3));
    EXPECT_FALSE(sub->answeredAlikeUnsent(&command, it | ir3));
    EXPECT_FALSE(sub->answeredAlikeUnsent(&command, hw | it));
    EXPECT_FALSE(sub->answeredAlikeUnsent(&command, 0));
    // No Corvane processor: "Un-supported command", as the IT flavour's.
    command.setCpid(231);
    EXPECT_STREQ(sub->unsentAnswer(&command, 1), "Un-supported command");
    EXPECT_TRUE(sub->answeredAlikeUnsent(&command, hw | it));
    EXPECT_FALSE(sub->answeredAlikeUnsent(&command, hw | ir3));
    // Sending nothing on each type counts as reading for a number no
    // controller stands at in this run.
    EXPECT_TRUE(sub->onlyReadsOnEach(&command, hw | it | ir3));
    command.setCpid(230);
    EXPECT_FALSE(sub->onlyReadsOnEach(&command, hw | it));
    EXPECT_TRUE(sub->onlyReadsOnEach(&command, it | ir3));
}

TEST(CpRegistry, SubRegistryRefusesAFifthCreatorAndIdsAbove254)
{
    CpSubRegistry* sub = CpSubRegistry::getInstance();
    for (int i = 0; i < 4; ++i)
        sub->add(210, creator(&declines));
    Capture out;
    sub->add(210, creator(&anyKind));
    sub->add(255, creator(&anyKind));
    sub->add(254, creator(&anyKind));
    EXPECT_EQ(out.text(), "Count 4 exceeded for token id 210\nTokenID 255 exceeded MAX_FIRST_OPTION_TOKENS\n");
    EXPECT_EQ(sub->count(210), 4u);
    EXPECT_EQ(sub->createFor(210, 7), nullptr); // the fifth, accepting creator was dropped
    CommandProcessor* p = sub->createFor(254, 0);
    EXPECT_NE(p, nullptr);
    delete p;
}

TEST(CpRegistry, RootRegistryHoldsFiftyPerTokenAndItsLastSlot)
{
    CpRootRegistry* root = CpRootRegistry::getInstance();
    for (int i = 0; i < 50; ++i)
        root->add(700, creator(&declines));
    Capture out;
    root->add(700, creator(&anyKind));
    EXPECT_EQ(out.text(), "Count 50 exceeded for token id 700\n");
    EXPECT_EQ(root->createFor(700), nullptr);

    root->add(863, creator(&anyKind));
    root->add(863, creator(&anyKind)); // the same creator twice changes no result
    CommandProcessor* p = root->createFor(863);
    ASSERT_NE(p, nullptr);
    delete p;
    EXPECT_EQ(root->createFor(0xFFFF), nullptr);
    EXPECT_EQ(root->createFor(864), nullptr);
}

} // namespace
} // namespace quovarn
