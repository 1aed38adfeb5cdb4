// The name rules of the file boxes: filter strings, wildcard patterns, DOS path pieces.
#pragma once

#include <string>
#include <vector>

namespace zt::commdlg {

struct FilterEntry {
    std::string description;
    std::string patterns;  // "*.8bf" or "*.png;*.bmp"
};

// Reads "description\0pattern\0...\0\0" (stops at the empty description or after `limit` bytes).
std::vector<FilterEntry> ParseFilter(const char* filter, std::size_t limit = 4096);
// Matches `name` against patterns separated by ";" with "*" and "?", without regard to case.
// "*.*" matches every name, also one without a dot.
bool MatchesPatterns(const std::string& name, const std::string& patterns);
bool HasWildcards(const std::string& text);
// Splits "C:\DIR\NAME" into "C:\DIR\" and "NAME" (either separator).
void SplitDosPath(const std::string& path, std::string& dir, std::string& name);
// "C:\DIR" + "NAME" gives "C:\DIR\NAME"; an absolute name ("X:..." or "\...") stands alone.
std::string JoinDosPath(const std::string& dir, const std::string& name);
bool IsAbsoluteDos(const std::string& path);
// The offset of the extension (after the last "." of the file name), or 0 when it has none.
std::size_t ExtensionOffset(const std::string& path, std::size_t nameOffset);

}  // namespace zt::commdlg
