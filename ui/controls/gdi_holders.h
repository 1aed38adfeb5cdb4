// Scoped holders for GDI resources, so that every error path of a drawing routine is one return.
#pragma once

#include <windows.h>

// A memory DC, deleted when the holder goes (after its selections are undone).
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith) : dc(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDC()
    {
        if (dc)
            DeleteDC(dc);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    explicit operator bool() const { return dc != 0; }
    operator HDC() const { return dc; }

private:
    HDC dc;
};

// An object selected into a DC, the previous object put back when the holder goes.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc(dc), previous(object ? SelectObject(dc, object) : 0) {}
    ~Selection()
    {
        if (previous)
            SelectObject(dc, previous);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc;
    HGDIOBJ previous;
};

// A GDI object (bitmap, region, brush) owned by the holder. Declare it before the Selection
// that selects it, so that it is deselected before it is deleted.
class OwnedObject {
public:
    explicit OwnedObject(HGDIOBJ object = 0) : object(object) {}
    ~OwnedObject()
    {
        if (object)
            DeleteObject(object);
    }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
    operator HGDIOBJ() const { return object; }
    explicit operator bool() const { return object != 0; }

private:
    HGDIOBJ object;
};
