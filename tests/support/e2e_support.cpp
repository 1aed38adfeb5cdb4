/*
 * Builds shell commands that run the painthost binary named at compile time, and keeps the files
 * of a run in one folder made on first use. RunPainthost sends standard error to one fixed file
 * there, so each run overwrites the last and LastStderr must be read before the next run. A global
 * gtest environment deletes the folder after the last test.
 */
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string kPainthost = ZT_PAINTHOST;

// Removes the program's files when the tests are done. Registered beside TempDir, so every
// program that uses the folder cleans it up.
class TempDirCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(TempDir(), ignored);
    }
};
// Set up during static initialisation, before gtest runs the tests. gtest takes ownership of the
// environment, so nothing deletes it here.
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new TempDirCleanup);

std::string Quote(const std::string& s)
{
    std::string q = "'";
    // Nothing is special inside single quotes except the quote itself, which closes the string,
    // adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

std::string TempDir()
{
    // Named after the program, so the folders of test programs run side by side stay apart.
    static const std::string dir = [] {
        std::string pattern = ::testing::TempDir() + program_invocation_short_name + "_XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable copy with its own
        // terminator.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const char* made = mkdtemp(buf.data());
        return std::string(made ? made : ::testing::TempDir().c_str()) + "/";
    }();
    return dir;
}

int RunPainthost(const std::vector<std::string>& args, const std::string& stdoutFile)
{
    std::string command = Quote(kPainthost);
    for (const std::string& a : args)
        command += " " + Quote(a);
    if (!stdoutFile.empty())
        command += " >" + Quote(stdoutFile);
    command += " 2>" + Quote(TempDir() + "stderr.txt");
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code, so a program that exits with 3 must be
    // unpacked to give 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> AsSixteenBitHost(const std::vector<std::string>& args)
{
    std::vector<std::string> out;
    for (const std::string& a : args) {
        out.push_back(a);
        if (a == "apply")
            out.insert(out.end(), {"--host-kind", "0"});
    }
    return out;
}

std::string LastStderr()
{
    return FileText(TempDir() + "stderr.txt");
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const void* bytes, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}
