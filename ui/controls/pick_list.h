// MyPickListCtl (window class "VornellePickList"): a label, a sunken box showing the current item
// and a pointer icon. A click opens a popup menu of the items (ids kPickMenuFirstId + index); a
// double click steps to the next item. Every change of the current item made by the user or by
// kPickSelect/kPickSelectText notifies the parent with WM_COMMAND (id, MAKELONG(1, CN_CHANGE)).
//
// Template text: "label,sorted,item,item,..." ("0" for template order, anything else sorted
// without regard to ASCII case); empty items are skipped, duplicates added once.
//
// The list keeps its own copies of the texts. kPickGetText copies into the caller's buffer,
// which must hold kPickTextBufferSize bytes; longer items are cut to fit.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"

enum PickListMessage : UINT {
    kPickSelect = WM_USER,           // LOWORD(lParam) index (outside: the last); notifies; answers current
    kPickGetCurrent = WM_USER + 1,   // answers current
    kPickAddItem = WM_USER + 2,      // lParam the text; 1 added or present, 0 out of memory
    kPickDeleteIndex = WM_USER + 3,  // LOWORD(lParam) index; 1 deleted, 0 outside the list
    kPickSelectText = WM_USER + 4,   // lParam the text; notifies; 1 found, 0 not
    kPickDeleteText = WM_USER + 5,   // lParam the text; 1 deleted, 0 not found
    kPickGetText = WM_USER + 6,    // wParam index (below 0: current), lParam the buffer; the index used or -1
    kPickDeleteAll = WM_USER + 7,  // 1, or 0 when the list was already empty
    kPickFindText = WM_USER + 9,   // lParam the text; its index or -1
};

constexpr UINT kPickMenuFirstId = 5000;
constexpr UINT kPickMenuLastId = 5999;
constexpr int kPickTextBufferSize = 48;

class MyPickListCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornellePickList";

    MyPickListCtl();
    ~MyPickListCtl() override;
    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    void LButtonDown(WPARAM keys, POINT* point) override;
    void LButtonDblClk(WPARAM keys, POINT* point) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Where the text is, or where it would go (count when at the end).
    bool FindItem(LPCSTR text, int* position) const;
    BOOL AddItem(LPCSTR text);
    BOOL DeleteItem(int index);
    BOOL DeleteAll();
    int Count() const { return static_cast<int>(items.size()); }
    LPCSTR Item(int index) const { return items[static_cast<std::size_t>(index)].c_str(); }

    std::int16_t current = 0;
    std::vector<std::string> items;
    std::int16_t sorted = 0;

private:
    void KeepCurrentInside();
};

class MyPickListClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyPickListCtl::kClassName; }
};

extern MyPickListClass* pickListClass;

// <0, 0, >0 as a compares with b, ASCII letters without regard to case.
int CompareNoCase(LPCSTR a, LPCSTR b);
