// Identifiers of the installer's resources, shared by its resource script and its code.
#pragma once

// Strings.
#define kStringTitle         6000
#define kStringWelcome       5500
#define kStringNoHost30      5501
#define kStringHost30        5502
#define kStringWhereIsIt     5700
#define kStringHost32Found   20000
#define kStringNoMemory      65531
#define kStringDiskFull      65532
#define kStringInternalError 65533
#define kStringCannotOpen    65535

// Controls of the dialogs.
#define kIdContinue      1
#define kIdExit          2
#define kIdCancel        2
#define kIdPathEdit      100
#define kIdAlertPicture  100
#define kIdBrowse        101
#define kIdMessageText   101
#define kIdProgress      102
#define kIdSpaceRequired 103
#define kIdSpaceFree     104
#define kIdCopyingName   106
#define kIdCopyingTo     107
