// Messages to the user by string id, from the resource library (else the module's own string
// table, else "Bad error (id)"), in the Alert box, or in the Question box when the text begins
// with "*". Defined by the dialog library (ui/dialog/show_message.cpp).
#pragma once

#include <cstdint>

// Box answers.
inline constexpr int16_t kAnswerOk = 1;
inline constexpr int16_t kAnswerCancel = 2;
inline constexpr int16_t kAnswerYes = 6;
inline constexpr int16_t kAnswerNo = 7;
inline constexpr int16_t kAnswerNoBox = -1;  // the box could not be made

// Shows message `id`; answers the button pressed. Anything but kAnswerYes counts as No.
int16_t ShowMessage(int16_t id);
