// Every row of the help table, checked mechanically: its markers, keyword
// ids and serving processor are known token numbers, its text is printable
// through the writer, and the counts of rows by kind, edition and processor.

#include "commands/help/HelpTable.h"
#include "parser/TokenIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace quovarn {
namespace {

bool holds(const HelpEntry& entry, int id)
{
    for (auto it = entry.keywords.begin(); it != entry.keywords.end(); ++it)
        if (*it == id)
            return true;
    return false;
}

TEST(HelpTable, EveryRowHasKnownIdsAKnownProcessorAndAPrintableText)
{
    const HelpEntry* table = buildHelpTable(nullptr);
    for (int i = 0; i < kHelpRowCount; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const HelpEntry& row = table[i];
        ASSERT_NE(row.text, nullptr);
        const std::string text = row.text;
        EXPECT_GE(row.keywords.getCount(), 2);
        for (auto it = row.keywords.begin(); it != row.keywords.end(); ++it) {
            const char* name = parser::tokenName(static_cast<unsigned>(*it));
            EXPECT_NE(name, nullptr) << "unknown keyword id " << *it;
        }
        if (row.processor != 0) {
            const char* name = parser::tokenName(static_cast<unsigned>(row.processor));
            ASSERT_NE(name, nullptr) << row.processor;
            EXPECT_EQ(std::strncmp(name, "TOKEN_CPID_", 11), 0) << name;
        }
        EXPECT_TRUE(row.edition == 0 || row.edition == 255 || row.edition == 2 || row.edition == 3) << row.edition;
        // "%s" is the only conversion: the printer writes the rest verbatim.
        for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2))
            EXPECT_EQ(text.compare(at, 2, "%s"), 0) << text;
        EXPECT_LE(text.size(), 3200u);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');

        if (i < kHelpSyntaxRowCount) {
            EXPECT_TRUE(holds(row, parser::TOKEN_TAG_CMDSYTX));
            EXPECT_FALSE(holds(row, parser::TOKEN_TAG_DETAILED));
            EXPECT_EQ(text.compare(0, 3, "%s "), 0) << text;
        } else if (i < kHelpSyntaxRowCount + kHelpDetailedRowCount) {
            EXPECT_TRUE(holds(row, parser::TOKEN_TAG_DETAILED));
            EXPECT_FALSE(holds(row, parser::TOKEN_TAG_CMDSYTX));
            EXPECT_TRUE(text.rfind("NAME: ", 0) == 0 || text.rfind("NAME : ", 0) == 0) << text;
            EXPECT_NE(text.find("\nSYNTAX: %s "), std::string::npos) << text;
            EXPECT_NE(text.find("\nDESCRIPTION: "), std::string::npos) << text;
        }
    }
}

TEST(HelpTable, RowsByKindEditionAndProcessor)
{
    const HelpEntry* table = buildHelpTable(nullptr);
    std::map<int, int> byEdition;
    std::set<int> processors;
    int withoutProcessor = 0;
    // Processors that neither processor set registers.
    const std::set<int> neverRegistered = {22, 54, 58, 59, 61, 62, 63, 64, 65, 66, 68, 70, 71, 79,
                                           82, 83, 87, 88, 96, 97, 99, 100, 101, 106, 107, 109, 113};
    int unserved = 0;
    for (int i = 0; i < kHelpRowCount; ++i) {
        ++byEdition[table[i].edition];
        if (table[i].processor == 0)
            ++withoutProcessor;
        else
            processors.insert(table[i].processor);
        unserved += neverRegistered.count(table[i].processor) ? 1 : 0;
    }
    EXPECT_EQ(byEdition, (std::map<int, int>{{0, 807}, {2, 32}, {3, 59}, {255, 53}}));
    EXPECT_EQ(withoutProcessor, 636);
    EXPECT_EQ(processors.size(), 59u);
    EXPECT_EQ(unserved, 78);
    EXPECT_EQ(kHelpSyntaxRowCount + kHelpDetailedRowCount + 1, kHelpRowCount);
}

TEST(HelpTable, TheRowsGivenInFullAndTheClosingNote)
{
    const HelpEntry* table = buildHelpTable(nullptr);
    EXPECT_STREQ(table[0].text, "%s -v \n%s [verbose] -h| -help| ? \n");
    EXPECT_STREQ(table[23].text,
                 "%s /cx show events [ [type= <sincereboot| sinceshutdown| includedeleted|\n"
                 "latest=x| ccincon vd=<0,1,...>] [filter=<[info],[warning],[critical],[fatal]>]\n"
                 "[file=<filepath>] [logfile[=filename]] ]\n");
    EXPECT_STREQ(table[596].text, "NAME: Change Read cache setting\n"
                                  "\n"
                                  "SYNTAX: %s /cx/vx set rdcache=RA|NoRA\n"
                                  "\n"
                                  "DESCRIPTION: This command sets the read cache policy on a virtual drive to\n"
                                  "         read ahead or no read ahead.\n"
                                  "OPTIONS:\n"
                                  "    RA - Read Ahead\n"
                                  "    NoRA - No Read Ahead\n"
                                  "CONVENTION:\n"
                                  "/cx - specifies the controller where X is the controller index\n"
                                  "/vx - specifies the virtual drive where X is the vd ID\n");
    const HelpEntry& note = table[950];
    EXPECT_STREQ(note.text, "\n\nNote:\n     1. Use 'page[=x]'as the last option in all the commands to set the page "
                            "break.\n        X=lines per page. E.g. '%s help page=10'\n     2. Use 'nolog' option "
                            "to disable debug logging. E.g. '%s show nolog'\n\n");
    std::set<int> ids;
    for (auto it = note.keywords.begin(); it != note.keywords.end(); ++it)
        ids.insert(*it);
    EXPECT_EQ(ids, (std::set<int>{134, 164, 155, 560, 559}));
    // One table per process.
    EXPECT_EQ(buildHelpTable(nullptr), table);
}

} // namespace
} // namespace quovarn
