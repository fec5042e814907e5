#pragma once

#include "PortFinder.h"

#include <QDialog>
#include <functional>

class DriveLink;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

// The port-selection box with the serial ports present listed beside the typed entry, and a
// search for the ports a drive answers on. The entry is read exactly as the plain input box's
// text: a number or a path.
class PortDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PortDialog(DriveLink &link, QWidget *parent = nullptr);
    ~PortDialog() override;

    // Where the ports come from and how they are opened for the search (the system's ports and
    // QtSerialLine unless tests say otherwise).
    void setPortSource(std::function<QList<PortCandidate>()> source)
    {
        m_source = std::move(source);
    }
    void setLineFactory(PortFinder::LineFactory factory);

    // Shows the box modally, as DriveLink's port entry: the entry's text, or an empty text when
    // cancelled.
    QString ask(const QString &prompt, const QString &title, const QString &initial);

    // Fills the box without showing it (ask does this first).
    void prepare(const QString &prompt, const QString &title, const QString &initial);
    void findDrive();  // the "Find drive" button
    void tick();       // the search's 100 ms timer
    PortFinder &finder() { return *m_finder; }

    QLabel *prompt = nullptr;
    QLineEdit *entry = nullptr;
    QLabel *listHeading = nullptr;
    QTreeWidget *ports = nullptr;
    QPushButton *findButton = nullptr;
    QLabel *searchState = nullptr;
    QDialogButtonBox *buttons = nullptr;

    enum Column { Device, Description, Maker, Serial, Drive };

protected:
    void done(int result) override;

private:
    bool english() const;
    QString ownDevice() const;  // the device the link has open, if any
    void onPortDone(const PortFinder::Result &result);
    void onSearchFinished();

    DriveLink &m_link;
    std::function<QList<PortCandidate>()> m_source;
    std::unique_ptr<PortFinder> m_finder;
    QTimer *m_timer = nullptr;
    QList<PortCandidate> m_listed;
};
