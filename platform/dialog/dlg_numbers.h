// The text <-> 16-bit number rules of SetDlgItemInt and GetDlgItemInt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zt::dialog {

// Leading and trailing blanks are allowed, then an optional "-" (signed only) and digits.
// Anything else, an empty text or a value outside the 16-bit range gives no value.
std::optional<std::uint16_t> ParseDlgInt(const std::string& text, bool isSigned);
// Signed: the value read as a signed 16-bit number.
std::string FormatDlgInt(std::uint16_t value, bool isSigned);

}  // namespace zt::dialog
