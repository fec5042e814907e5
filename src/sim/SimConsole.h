#pragma once

#include <QObject>
#include <QString>

class PtyHost;
class SimDrive;

// The operator's console of the simulated drive: one command per line.
class SimConsole : public QObject
{
    Q_OBJECT
public:
    SimConsole(SimDrive &drive, PtyHost *host, QObject *parent = nullptr);

    // Runs one command line; returns the reply to print (never empty).
    QString execute(const QString &line);

    static QString helpText();

Q_SIGNALS:
    void quitRequested();

private:
    SimDrive &m_drive;
    PtyHost *m_host;
};
