/*
 * Works on names as plain text and does not touch the disk. The file box turns the caller's filter
 * into pairs, tests each directory entry against the chosen patterns, and splits and joins what
 * the user types. Splitting keeps the separator with the directory, so the two parts joined again
 * give the same path. The functions share no state and can be called in any order.
 */
#include "commdlg/file_names.h"

#include <cctype>
#include <cstring>

namespace zt::commdlg {
namespace {

// Compares without regard to case; the whole name must match, not a part of it.
bool Match(const char* p, const char* s)
{
    // Iterative wildcard match with one backtracking point.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        if (*p == '*') {
            star = p++;
            resume = s;
        } else if (*p == '?' ||
                   std::tolower(static_cast<unsigned char>(*p)) ==
                       std::tolower(static_cast<unsigned char>(*s))) {
            ++p;
            ++s;
        } else if (star) {
            // Lets the last star take one more character and tries again. For "*.txt" and
            // "a.b.txt" the first dot fails at "b", and the star grows until it covers "a.b".
            // Earlier stars need no second try.
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" accepts "a".
    while (*p == '*')
        ++p;
    return *p == 0;
}

}  // namespace

// "All\0*.*\0\0" gives one pair: the reads start at 0 and 4, and the zero at 8 ends the loop. A
// pair cut off by the limit is dropped whole.
std::vector<FilterEntry> ParseFilter(const char* filter, std::size_t limit)
{
    std::vector<FilterEntry> out;
    if (!filter)
        return out;
    std::size_t at = 0;
    auto next = [&](std::string& to) {
        std::size_t n = strnlen(filter + at, limit - at);
        to.assign(filter + at, n);
        at += n + 1;
        // False when no terminator was found within the limit.
        return at <= limit;
    };
    while (at < limit && filter[at]) {
        FilterEntry e;
        if (!next(e.description) || at >= limit)
            break;
        if (!next(e.patterns))
            break;
        out.push_back(e);
    }
    return out;
}

bool MatchesPatterns(const std::string& name, const std::string& patterns)
{
    std::size_t start = 0;
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        std::string p = patterns.substr(start, end - start);
        while (!p.empty() && p.front() == ' ')
            p.erase(p.begin());
        while (!p.empty() && p.back() == ' ')
            p.pop_back();
        if (!p.empty()) {
            // "*.*" is tested apart because Match would insist on a dot.
            if (p == "*.*" || Match(p.c_str(), name.c_str()))
                return true;
            // "name." in DOS means a name without an extension.
            if (p.size() > 2 && p.compare(p.size() - 2, 2, ".*") == 0 &&
                name.find('.') == std::string::npos && Match(p.substr(0, p.size() - 2).c_str(), name.c_str()))
                return true;
        }
        start = end + 1;
    }
    return false;
}

bool HasWildcards(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

// "C:NAME" has no separator and is cut after the colon; a bare name gives an empty directory. dir
// is written before name is read from path, so path must not be the same string as dir.
void SplitDosPath(const std::string& path, std::string& dir, std::string& name)
{
    std::size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos && path.size() >= 2 && path[1] == ':')
        cut = 1;
    if (cut == std::string::npos) {
        dir.clear();
        name = path;
        return;
    }
    dir = path.substr(0, cut + 1);
    name = path.substr(cut + 1);
}

// "C:NAME" counts as absolute too, since it names its own drive.
bool IsAbsoluteDos(const std::string& path)
{
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

std::string JoinDosPath(const std::string& dir, const std::string& name)
{
    if (IsAbsoluteDos(name) || dir.empty())
        return name;
    std::string d = dir;
    // No backslash is added after a colon: "C:" and "A" give "C:A".
    if (d.back() != '\\' && d.back() != '/' && d.back() != ':')
        d.push_back('\\');
    return d + name;
}

std::size_t ExtensionOffset(const std::string& path, std::size_t nameOffset)
{
    std::size_t dot = path.find_last_of('.');
    // In "C:\A.B\FILE" the dot at 4 lies before the name at 7 and does not count; neither does a
    // dot at the very end.
    if (dot == std::string::npos || dot < nameOffset || dot + 1 >= path.size())
        return 0;
    return dot + 1;
}

}  // namespace zt::commdlg
