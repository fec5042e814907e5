#pragma once

#include <QString>

// Texts of the file dialogs' extra entry, the port finder and the window arrangement, in both
// languages, kept together by id until the program's texts share one table.
enum class AddedText {
    AllFilesFilter,     // extra entry of every open dialog, "Label|pattern"
    PortTriedNumber,    // after "A port number is inaccurate.": %1 number, %2 device path
    PortTriedPath,      // the same for a typed path: %1 path
    PortTriedNoDevice,  // the same for a number below 1: %1 number
    PortListHeading,    // above the list of the ports present
    PortColumnDevice,   // columns of that list
    PortColumnDescription,
    PortColumnMaker,
    PortColumnSerial,
    PortColumnDrive,
    PortNoneFound,  // the system lists no serial port
    FindDrive,      // the button that tries every listed port
    FindTrying,     // %1 device path
    FindNoDrive,    // nothing answered
    FindFound,      // %1 number of ports with a drive
    ProbeAnswered,  // %1 family, %2 version
    ProbeNoAnswer,
    ProbeOtherAnswer,  // %1 what answered instead
    ProbeInUse,
    ProbeNotOpened,
    ProbeOwnPort,  // the port this program has open
    WindowTile,    // Window menu commands
    WindowCascade,
    WindowStandardLayout,
};

QString addedText(AddedText id, bool english);
