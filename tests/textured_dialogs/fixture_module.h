// Helpers of the textured dialog tests: the stand-in plug-in loaded through the platform's
// loader (each copy its own module), the count of everything a test may leave behind, screen
// pixels, and goldens.
#pragma once

#include <windows.h>

#include "zt/dialog_driver.h"
#include "zt/display.h"
#include "zt/test_driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace texfix {

// The host path of a fixture module, relative to the fixture module directory.
std::string FixturePath(const std::string& relative);

// A copy of the stand-in plug-in, loaded for the holder's lifetime.
class Module {
public:
    explicit Module(const std::string& hostPath);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    template <class F> F Proc(const char* name) const
    {
        return reinterpret_cast<F>(GetProcAddress(instance, name));
    }
    int Acquire() const { return Proc<int (*)()>("FixtureAcquire")(); }
    int Release() const { return Proc<int (*)()>("FixtureRelease")(); }
    int Users() const { return Proc<int (*)()>("FixtureUsers")(); }
    HINSTANCE ResourceInstance() const { return Proc<HINSTANCE (*)()>("FixtureResourceInstance")(); }
    const void* Manager() const { return Proc<const void* (*)()>("FixtureManager")(); }
    WNDPROC ControlProc() const { return Proc<WNDPROC (*)()>("FixtureControlProc")(); }
    WNDPROC TextureProc() const { return Proc<WNDPROC (*)()>("FixtureTextureProc")(); }
    HWND OpenDialog(LPCSTR name, HWND owner = 0) const
    {
        return Proc<HWND (*)(LPCSTR, HWND)>("FixtureOpenDialog")(name, owner);
    }
    void ClearLogs() const { Proc<void (*)()>("FixtureClearLogs")(); }
    // The shadow buttons' paints: the offset each was painted with, and when.
    std::vector<int> PaintedOffsets() const;
    std::vector<DWORD> PaintTicks() const;
    struct Command {
        int id, code, paintsBefore;
    };
    std::vector<Command> Commands() const;

    HINSTANCE instance = 0;
};

// Windows, DCs, GDI objects and global blocks alive now.
struct LiveCounts {
    int windows, dcs, gdiObjects, memoryDcs, globalBlocks;
    static LiveCounts Now()
    {
        return {ZtTestLiveWindowCount(), ZtTestLiveDCCount(), ZtGdiLiveObjectCount(), ZtGdiLiveDCCount(),
                ZtLiveGlobalBlocks()};
    }
};
void ExpectSame(const LiveCounts& before, const LiveCounts& after);

// Dispatches everything queued, offering it to the dialog first.
void Pump(HWND dialog);

// A screen pixel as COLORREF.
COLORREF ScreenColour(int x, int y);

// The screen under the window compared with goldens/<name>.png (written first with
// ZT_UPDATE_GOLDEN set); the screen is also saved as <build>/<name>.png for people to look at.
// Answers the number of differing pixels, -1 when the golden cannot be read or differs in size.
int DifferenceFromGolden(HWND window, const std::string& name);

}  // namespace texfix
