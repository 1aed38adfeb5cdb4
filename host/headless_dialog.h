// Without a display nobody can answer a filter's own dialogs: while one of these is alive, every
// dialog window (class "#32770") that comes up is answered with its default button (OK in a settings dialog),
// and the answer is said on standard error.
#pragma once

#include "win/types.h"

class HeadlessDialogAnswers {
public:
    explicit HeadlessDialogAnswers(HWND hostWindow);
    ~HeadlessDialogAnswers();
    HeadlessDialogAnswers(const HeadlessDialogAnswers&) = delete;
    HeadlessDialogAnswers& operator=(const HeadlessDialogAnswers&) = delete;

private:
    UINT timer = 0;
};
