#include "parser/OptionQuery.h"

namespace quovarn::parser {

namespace {
uint64_t g_listSteps = 0;
}

uint64_t OptionQuery::listSteps()
{
    return g_listSteps;
}

void OptionQuery::index() const
{
    if (options_ == nullptr || options_->getCount() == indexedCount_)
        return;
    byPosition_.clear();
    byId_.clear();
    byPosition_.reserve(static_cast<size_t>(options_->getCount()));
    for (KeyValue* option : *options_) {
        ++g_listSteps;
        byPosition_.push_back(option);
        if (option != nullptr)
            byId_[option->getKey()].push_back(option);
    }
    indexedCount_ = options_->getCount();
}

uint32_t OptionQuery::getCount() const
{
    return options_ ? static_cast<uint32_t>(options_->getCount()) : 0;
}

int OptionQuery::getTokenCount(int tokenId) const
{
    index();
    auto found = byId_.find(static_cast<uint16_t>(tokenId));
    return found == byId_.end() ? 0 : static_cast<int>(found->second.size());
}

KeyValue* OptionQuery::getKeyValue(int tokenId, int n) const
{
    if (n < 0)
        return nullptr;
    index();
    auto found = byId_.find(static_cast<uint16_t>(tokenId));
    if (found == byId_.end() || static_cast<size_t>(n) >= found->second.size())
        return nullptr;
    return found->second[static_cast<size_t>(n)];
}

KeyValue* OptionQuery::getKeyValueAt(int position) const
{
    index();
    if (position < 0 || static_cast<size_t>(position) >= byPosition_.size())
        return nullptr;
    return byPosition_[static_cast<size_t>(position)];
}

} // namespace quovarn::parser
