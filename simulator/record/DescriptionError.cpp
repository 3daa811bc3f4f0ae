/*
 * Builds the errors that name a bad value by its key path, and lengthens that path as an exception
 * climbs through nested readers. Each level calls rethrowBelow, which puts its key in front by
 * joinPath and keeps the reason.
 */
#include "simulator/record/DescriptionError.h"

#include <nlohmann/json.hpp>

namespace quovarn::sim {
namespace {

std::string messageOf(const std::string& path, const std::string& reason)
{
    return path.empty() ? reason : path + ": " + reason;
}

// The JSON library's message without its "[json.exception.type_error.302] "
// head: "type must be string, but is number".
std::string plainJsonReason(const nlohmann::json::exception& e)
{
    std::string text = e.what();
    if (text.rfind("[json.exception.", 0) == 0) {
        const size_t end = text.find("] ");
        if (end != std::string::npos)
            text.erase(0, end + 2);
    }
    return text;
}

} // namespace

// The base is initialized before the members, so the message is built before path and reason are
// moved from.
DescriptionError::DescriptionError(std::string path, std::string reason)
    : std::invalid_argument(messageOf(path, reason)), path_(std::move(path)), reason_(std::move(reason))
{
}

std::string joinPath(const std::string& parent, const std::string& key)
{
    if (parent.empty())
        return key;
    if (key.empty())
        return parent;
    return key[0] == '[' ? parent + key : parent + "." + key;
}

std::string itemKey(size_t index) { return "[" + std::to_string(index) + "]"; }

void rethrowBelow(const std::string& key)
{
    try {
        // With no exception being handled, a bare throw ends the program.
        throw;
    } catch (const DescriptionError& e) {
        // This handler has to come before the one for std::invalid_argument, its base class, or
        // the path gathered so far would be lost.
        throw DescriptionError(joinPath(key, e.path()), e.reason());
    } catch (const nlohmann::json::exception& e) {
        throw DescriptionError(key, plainJsonReason(e));
    } catch (const std::invalid_argument& e) {
        throw DescriptionError(key, e.what());
    } catch (const std::out_of_range& e) {
        throw DescriptionError(key, e.what());
    }
}

} // namespace quovarn::sim
