#include "parser/OptionQuery.h"

namespace quovarn::parser {

uint32_t OptionQuery::getCount() const
{
    return options_ ? static_cast<uint32_t>(options_->getCount()) : 0;
}

int OptionQuery::getTokenCount(int tokenId) const
{
    if (!options_)
        return 0;
    const uint16_t id = static_cast<uint16_t>(tokenId);
    int count = 0;
    for (KeyValue* option : *options_)
        if (option && option->getKey() == id)
            ++count;
    return count;
}

KeyValue* OptionQuery::getKeyValue(int tokenId, int n) const
{
    if (!options_ || n < 0)
        return nullptr;
    const uint16_t id = static_cast<uint16_t>(tokenId);
    for (KeyValue* option : *options_) {
        if (option && option->getKey() == id) {
            if (n == 0)
                return option;
            --n;
        }
    }
    return nullptr;
}

KeyValue* OptionQuery::getKeyValueAt(int position) const
{
    if (!options_ || position < 0 || position >= options_->getCount())
        return nullptr;
    for (KeyValue* option : *options_) {
        if (position == 0)
            return option;
        --position;
    }
    return nullptr;
}

} // namespace quovarn::parser
