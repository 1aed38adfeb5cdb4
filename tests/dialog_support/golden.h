// A dialog's picture on the screen against its golden file.
#pragma once

#include <windows.h>

#include <string>

// Saves the screen's `area` to `shot` (with ZT_UPDATE_GOLDEN set, to `golden` too) and answers
// how many of its pixels differ from the golden's, leaving out those inside `ignore` (screen
// coordinates; null: none). -1 when there is no RGB golden of the area's size.
int ScreenAreaAgainstGolden(const RECT& area, const std::string& shot, const std::string& golden,
                            const RECT* ignore = nullptr);
