#pragma once

#include "ConsoleFormat.h"
#include "ParamCompare.h"
#include "WaveRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

class DriveLink;

// A service snapshot: everything a technician takes away from one drive, in one folder, with a
// report a person can read in any browser.
namespace console {

struct SnapshotData
{
    QDateTime time;
    QString port;             // as given on the command line
    DriveState drive;         // identity, status, I/O and alarm histories
    params::ParamSet params;  // both blocks as read from the drive
    std::optional<wave::WaveImage> capture;
    bool captureCsv = false;
    bool english = true;
    bool maintenance = false;  // names of maintenance-only parameters
};

// The parameter file of a set, as the editor's Save File writes it (80 or 90 values by family).
QByteArray paramFileBytes(const params::ParamSet &set);
// "parameters.pq73" for DV730, else "parameters.pqk".
QString paramFileName(const QString &family);

// SHA-256 (lower-case hex) over the family text, a line feed and the parameter file bytes of the
// set: equal sets of one family give equal fingerprints, on any machine.
QByteArray paramFingerprint(const params::ParamSet &set);
// The first 16 hex digits in groups of four ("3fa2 91c0 7d1e 55b0"), for reading at a glance.
QString shortFingerprint(const QByteArray &fingerprint);

QString htmlEscape(const QString &text);

// The record as inline SVG: speed and torque in physical units, the selected status bit, the
// trigger position; each trace one polyline.
QString captureSvg(const wave::WaveImage &image, qint16 speedFullScale, qint16 torqueFullScale,
                   bool english);

// report.html: self-contained (no scripts, no external files). Every text that comes from the
// drive or a file is escaped.
QString reportHtml(const SnapshotData &data);

struct SnapshotResult
{
    QString folder;  // the folder made (also when a file in it failed)
    QString error;   // one line, empty on success
    bool ok() const { return error.isEmpty(); }
};

// Makes a new folder inside parent (made when missing), named after the time and the family
// ("20250304-101112-DV730", "-2", "-3" ... when that name is taken), so that no call ever
// writes into an earlier snapshot. Writes the parameter file, status.txt, io.txt, alarms.txt,
// the capture (capture.wva or capture.csv) when there is one and report.html, each atomically.
SnapshotResult writeSnapshot(const QString &parent, const SnapshotData &data);

// The drive's state from a running program's link: "S", "ALM", "IO" (and "MALARM" for DV730)
// asked one after another as the next request, each answer read as it passes (the windows'
// handlers see it too). An answer that does not come within timeoutMs leaves its part empty.
DriveState collectDriveState(DriveLink &link, int timeoutMs = 3000);

// The folder name writeSnapshot starts from; characters other than letters, digits and "-" in
// the family text become "_".
QString snapshotFolderName(const QDateTime &time, const QString &family);

}  // namespace console
