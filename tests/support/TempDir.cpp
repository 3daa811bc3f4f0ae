/*
 * Makes a uniquely named directory under the system's temporary path, handles files in it by name,
 * and deletes the whole tree on destruction.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace quovarn::test {

TempDir::TempDir() : owner_(static_cast<int>(::getpid()))
{
    // mkdtemp overwrites the six X characters in place, so the pattern holds the real path
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "quovarn-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    if (static_cast<int>(::getpid()) != owner_)
        return;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const
{
    std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
    f << content;
}

std::string TempDir::read(const std::string& name) const
{
    std::ifstream f(file(name), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool TempDir::exists(const std::string& name) const
{
    // symlink_status does not follow links, so a dangling link counts as existing.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(file(name), ec));
}

} // namespace quovarn::test
