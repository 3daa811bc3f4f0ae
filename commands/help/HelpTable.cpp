#include "commands/help/HelpTable.h"

#include "commands/help/HelpCp.h"
#include "commands/help/HelpRows.h"

#include <vector>

namespace quovarn {
namespace {

struct RowBlock {
    const help::HelpRowRecord* rows;
    const int* count;
};

class HelpTable {
public:
    HelpTable()
    {
        const RowBlock blocks[] = {
            {help::kSyntaxRowsA, &help::kSyntaxRowsACount},     {help::kSyntaxRowsB, &help::kSyntaxRowsBCount},
            {help::kDetailedRowsA, &help::kDetailedRowsACount}, {help::kDetailedRowsB, &help::kDetailedRowsBCount},
            {help::kDetailedRowsC, &help::kDetailedRowsCCount},
        };
        rows_.reserve(kHelpRowCount);
        for (const RowBlock& block : blocks) {
            for (int i = 0; i < *block.count; ++i) {
                const help::HelpRowRecord& record = block.rows[i];
                LinkedList<int32_t> ids;
                int count = record.idCount < help::kMaxRowIds ? record.idCount : help::kMaxRowIds;
                for (int k = 0; k < count; ++k)
                    ids.append(record.ids[k]);
                rows_.emplace_back(ids, record.text, record.cpid, record.edition);
            }
        }
    }

    const HelpEntry* first() const { return rows_.data(); }
    int count() const { return static_cast<int>(rows_.size()); }

private:
    // Destroyed at process exit, last row first.
    std::vector<HelpEntry> rows_;
};

} // namespace

const HelpEntry* buildHelpTable(HelpCp* processor)
{
    // Built under the language runtime's one-time guard; an exception while
    // building leaves the guard unset, so the next call builds again.
    static const HelpTable table;
    if (processor != nullptr)
        processor->setHelpTable(table.first(), table.count());
    return table.first();
}

} // namespace quovarn
