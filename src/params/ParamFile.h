#pragma once

#include "EditorAccess.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Parameter files: a bare array of signed 32-bit little-endian values, parameter 0 first, no
// header. The length alone tells the layout: 80 values (DV410), 90 (DV730) or 70 (older).
namespace params {

constexpr qsizetype kOldFileLength = 280;

// The value count a save writes for the current family: 90 for DV730, else 80.
int fileValueCount(const AppGlobals &g);

QByteArray encodeValues(const QList<qint32> &values);
QList<qint32> decodeValues(const QByteArray &bytes);

// CmdFile(1): asks for a name, writes the boxes, and asks the drive for its status.
void saveParamFile(const EditorAccess &e, const QString &folder, const QString &filter);
// CmdFile(0): asks for a file and fills the boxes from it; a file of another length is refused
// and the dialog shown again. Ends with a status request, whatever happened. True when a file's
// values were put into the boxes.
bool loadParamFile(const EditorAccess &e, const QString &folder, const QString &filter);

}  // namespace params
