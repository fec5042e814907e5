#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which parameters the user has changed since the last read or file load, and which of them a
// write has put into the drive's EEPROM. The boxes stay the truth for the values: the model is
// told every change of a box text and keeps only the marks and the reference texts.
namespace params {

// One parameter whose value a write changed on the drive.
struct ParamChange
{
    int block = 0;  // 0: parameters 0..49, 1: 50 and up
    int number = 0;
    QString oldText;  // as last read from (or written to) the drive; "?" when unknown
    QString newText;  // as written
};

class EditState
{
public:
    enum class Mark { Clean, Edited, Written };

    // Before any read the family is unknown ("H----") and every box holds "0".
    explicit EditState(const QString &family = QStringLiteral("H----"));

    // A complete read put texts (parameter 0 first) into the boxes: all clean, and texts are
    // what the drive holds.
    void onRead(const QStringList &texts);
    // A file load put texts into the boxes: all clean; the drive is unchanged.
    void onLoad(const QStringList &texts);
    // Box n now holds text (typed, copied, reset to default, reverted). It is edited when its
    // value differs from the last read, load or write; back at that value it loses the mark.
    void onEdit(int n, const QString &text);
    // The drive acknowledged block (0 or 1) written from texts (parameter 0 first). Returns the
    // parameters whose value changed on the drive, for the journal; they and the block's edited
    // ones are marked written.
    QList<ParamChange> onWritten(int block, const QStringList &texts);
    // The family changed and the boxes took its defaults (texts): all clean, drive unknown.
    void onFamilyChange(const QString &family, const QStringList &texts);

    // Which boxes the counter and the questions count: those the editor shows and a write can
    // send (50 and up only in maintenance mode). All at first.
    void setCountable(const QList<bool> &countable);

    QString family() const { return m_family; }
    Mark mark(int n) const;
    // What the drive holds as far as known from the last read or write (null: unknown).
    QString driveText(int n) const { return m_drive.value(n); }
    int editedCount() const;  // edited and not written since, of the countable boxes
    bool hasUnwritten() const { return editedCount() > 0; }
    // "3 edited, not written" in the program's language; empty when nothing is edited.
    QString counterText(bool english) const;

    // Parameters of a block for the family: 0..49, and 50..79 (DV410) or 50..89 (DV730).
    static QList<int> blockNumbers(const QString &family, int block);

private:
    void reset(const QStringList &reference);

    QString m_family;
    QStringList m_reference;  // value texts the marks compare with
    QStringList m_drive;      // what the drive holds, as far as known (null: unknown)
    QList<Mark> m_marks;
    QList<bool> m_written;
    QList<bool> m_countable;  // empty: all
};

}  // namespace params
