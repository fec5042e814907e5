#pragma once

#include "EditorAccess.h"
#include "ParamTable.h"
#include "ParamTransfer.h"
#include "WorkWindow.h"

#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
struct AppGlobals;
class DriveLink;
class Prompt;

// The parameter editor: 90 value boxes on nine pages, their labels and restart marks, the help
// area, and the read/write and file buttons. The boxes are the truth for the current values.
class Prm_Writ : public WorkWindow
{
    Q_OBJECT
public:
    Prm_Writ(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent = nullptr);

    // Parameters 50..89 are shown only in maintenance mode.
    void setMaintenanceView(bool on) override;
    // The editor's part of the family adaptation (labels, defaults, marks, tags, file filter).
    // Registered with the link in the constructor; public so the shell and tests can run it.
    void adaptFamily(const QString &family) override;
    void applyCaptions(bool english) override;
    // Whether the boxes hold a complete read from the drive on the line; until then the editor
    // says that nothing has been read from it (every family adaptation starts afresh).
    void setReadFromDrive(bool read);
    bool readFromDrive() const;

    // --- what the transfer reads and writes -------------------------------------------------
    QString boxText(int n) const;
    void setBoxText(int n, const QString &t);
    QString boxTag(int n) const;
    void setReadEnabled(bool on);
    void setWriteEnabled(bool on);
    bool readEnabled() const;
    bool writeEnabled() const;
    // The boxes and buttons as the parameter transfer reaches them.
    ParamEditorAccess transferAccess();

    // --- file commands (CmdFile(0) / CmdFile(1)) ---------------------------------------------
    void loadFile();
    void saveFile();
    QString fileFilter() const { return m_fileFilter; }
    QString fileFolder() const { return m_fileFolder; }
    // The boxes as the checks and file commands reach them.
    params::EditorAccess access();

    // Controls; each object name is its member's name, so tests and lookups find it.
    QTabWidget *SSTabPrm = nullptr;
    std::array<QLineEdit *, 90> TxtPrm{};
    std::array<QLabel *, 90> LblMaxMin{};
    std::array<QLabel *, 90> LblASK{};
    QLabel *Label_setumei = nullptr;
    std::array<QPushButton *, 2> CmdRW{};
    std::array<QPushButton *, 2> CmdFile{};
    // Above the buttons until a complete read: "Not read from this drive yet".
    QLabel *LblNotRead = nullptr;

Q_SIGNALS:
    void readRequested();   // CmdRW(0) or F4 while enabled
    void writeRequested();  // CmdRW(1) or F5 while enabled
    void fileLoaded();      // a load from file put its values into the boxes
    // Around the editor's part of the family adaptation (DriveFamily is still the old family).
    void familyChanging(const QString &family);
    void familyChanged(const QString &family);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void applyLayout(bool english);
    QString designedLabel(int n) const;
    QString labelFor(params::Family f, bool english, int n) const;
    int boxIndex(const QObject *o) const;
    void boxFocused(int n);
    void boxLeft(int n);
    void checkBox(int n);
    void navigate(int n, int key);
    void functionKey(int n);  // F4 or F5
    void sendStatus();

    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
    QString m_fileFilter;
    QString m_fileFolder;
    // The table and language the name labels show, so the maintenance view can redo 14 and 29.
    params::Family m_labelFamily = params::Family::DV410;
    bool m_labelEnglish = false;
    // The family whose values the boxes hold; empty before the first family adaptation.
    QString m_valuesFamily;
    bool m_navigating = false;  // focus events are handled by the navigation itself
    bool m_checking = false;    // a check (and its message) is running
};
