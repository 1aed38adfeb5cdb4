// Host kinds: which paint program painthost plays (its main window class and menus, the
// colours it hands over), and the menu commands a plug-in posts to it.
//
//   --host-kind K        K = 0 to 6 (the kinds the filters know by their main window's class; 0 by
//                        default), "patch": a class no filter knows ("PainthostPatchFrame"), for
//                        hosts that a settings-file patch section names, or "none": no main
//                        window, so no filter finds its host and nothing can be posted
//   --host-class NAME    the main window's class, whatever the kind
//   --german-menus       kind 0 with German menus ("Datei", "Auswahl" / "Auswahl aufheben")
//   --host-32bit         kind 0 without its 16-bit program module (the 32-bit successor)
//   --menu-state ID=S    S = grey, disabled or enabled for the menu item with command id ID
//   --color-services     offer the colour-conversion procedure
//
// Menu command ids: "Select"/"None" 101, "Auswahl"/"Auswahl aufheben" 102, "Mask"/"Remove" 111,
// "Mask"/"Remove mask" 112, "Mask"/"Undo" 113, "Mask"/"Remove transparency mask" 114; the
// filter being applied 200 in its kind's "Zeltramor" submenu, and in "Plug-ins" 201.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/filter_record.h"
#include "win/types.h"

inline constexpr UINT kHostCmdSelectNone = 101;
inline constexpr UINT kHostCmdAuswahlAufheben = 102;
inline constexpr UINT kHostCmdMaskRemove = 111;
inline constexpr UINT kHostCmdMaskRemoveMask = 112;
inline constexpr UINT kHostCmdMaskUndo = 113;
inline constexpr UINT kHostCmdRemoveTransparencyMask = 114;
inline constexpr UINT kHostCmdRerun = 200;
inline constexpr UINT kHostCmdPluginsRerun = 201;

// What a posted command does.
enum class HostCommand { None, Deselect, Rerun, UndoMask };
HostCommand HostCommandOf(UINT id);
const char* HostCommandName(HostCommand command);

// Selects the host kind named on the command line (empty: kind 0); false with a message for an
// unknown one.
bool SelectHostKind(const std::string& name, std::string& error);
// The host-kind options other than --host-kind: args[i] is looked at; when it is one, the
// option (and its value) is consumed, i is left on its last argument and true returned.
// `error` is set for a malformed one.
bool ParseHostKindOption(const std::vector<std::string>& args, size_t& i, std::string& error);
// The menu name of the filter being applied, for its menu items (those of a main window that
// is already there too).
void SetHostFilterMenuName(const std::string& menuName);
// Before each run: makes the main window (once), and gives the record what the kind gives it.
void PrepareHostKind(FilterRecord& record);
// The main window, 0 for the plain host.
HWND HostMainWindow();
// The command ids posted to the main window since the last call, in order.
std::vector<UINT> TakeHostCommands();
