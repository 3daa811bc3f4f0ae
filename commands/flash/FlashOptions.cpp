/*
 * Looks up the first file-path option and rejects it when absent or empty, so a null return means
 * path holds text.
 */
#include "commands/flash/FlashOptions.h"

#include "parser/TokenIds.h"

namespace quovarn {

const char* imageFileOption(const parser::OptionQuery& query, std::string& path)
{
    const parser::KeyValue* file = query.getKeyValue(parser::TOKEN_FILEPATH, 0);
    if (file == nullptr)
        return "File option is missing";
    path = file->getValue();
    return path.empty() ? "source file name is missing" : nullptr;
}

} // namespace quovarn
