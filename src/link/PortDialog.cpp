/*
 * Shows a modal port chooser: a typed entry, a list of the present serial ports from a replaceable
 * source, and a search run by a PortFinder. ask calls prepare to fill the texts and the list, then
 * runs the dialog and returns the entry's text. findDrive starts the finder on the listed ports
 * other than the one the link has open. A 100 ms timer then drives the finder through tick until
 * its finished signal stops the timer. The finder's signals fill the Drive column and the search
 * state, and done aborts any search before the box closes.
 */
#include "PortDialog.h"

#include "DriveLink.h"
#include "QtSerialLine.h"
#include "Texts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

PortDialog::PortDialog(DriveLink &link, QWidget *parent)
    : QDialog(parent), m_link(link), m_source(presentPorts), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("PortDialog"));
    // This creates m_finder from the start, since tick, findDrive, done and finder() all
    // dereference it.
    setLineFactory([] { return std::make_unique<QtSerialLine>(); });
    prompt = new QLabel(this);
    entry = new QLineEdit(this);
    entry->setObjectName(QStringLiteral("entry"));
    listHeading = new QLabel(this);
    ports = new QTreeWidget(this);
    ports->setObjectName(QStringLiteral("ports"));
    ports->setRootIsDecorated(false);
    ports->setColumnCount(5);
    ports->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ports->setMinimumSize(560, 140);
    findButton = new QPushButton(this);
    findButton->setObjectName(QStringLiteral("findButton"));
    // Keeps Enter in the entry from starting a search.
    findButton->setAutoDefault(false);
    searchState = new QLabel(this);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(entry);
    layout->addSpacing(8);
    layout->addWidget(listHeading);
    layout->addWidget(ports);
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(findButton);
    findRow->addWidget(searchState, 1);
    layout->addLayout(findRow);
    layout->addWidget(buttons);

    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &PortDialog::tick);
    connect(findButton, &QPushButton::clicked, this, &PortDialog::findDrive);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Choosing a listed port types its path; the entry stays the one thing that is read.
    connect(ports, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            entry->setText(item->text(Device));
    });
    // A double-click both types the path and accepts, so ask returns that path.
    connect(ports, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        entry->setText(item->text(Device));
        accept();
    });
}

PortDialog::~PortDialog() = default;

void PortDialog::setLineFactory(PortFinder::LineFactory factory)
{
    // Replacing the finder destroys the previous one, and with it that finder's connections to
    // this dialog.
    m_finder = std::make_unique<PortFinder>(std::move(factory));
    connect(m_finder.get(), &PortFinder::trying, this, [this](const QString &path) {
        searchState->setText(textFor(TextId::FindTrying, english()).arg(path));
    });
    connect(m_finder.get(), &PortFinder::portDone, this, &PortDialog::onPortDone);
    connect(m_finder.get(), &PortFinder::finished, this, &PortDialog::onSearchFinished);
}

bool PortDialog::english() const
{
    return m_link.globals().english();
}

QString PortDialog::ownDevice() const
{
    // A closed line has no own device. A configured path takes precedence over the device of the
    // port number.
    if (!m_link.line().isOpen())
        return {};
    return m_link.portPath().isEmpty() ? portDevice(m_link.portNumber()) : m_link.portPath();
}

void PortDialog::prepare(const QString &promptText, const QString &title, const QString &initial)
{
    const bool en = english();
    setWindowTitle(title);
    prompt->setText(promptText);
    entry->setText(initial);
    entry->selectAll();
    entry->setFocus();
    listHeading->setText(textFor(TextId::PortListHeading, en));
    ports->setHeaderLabels(
        {textFor(TextId::PortColumnDevice, en), textFor(TextId::PortColumnDescription, en),
         textFor(TextId::PortColumnMaker, en), textFor(TextId::PortColumnSerial, en),
         textFor(TextId::PortColumnDrive, en)});
    findButton->setText(textFor(TextId::FindDrive, en));

    // Without a source the list is empty, so Find drive is disabled and the no-port text is shown.
    m_listed = m_source ? m_source() : QList<PortCandidate>();
    ports->clear();
    const QString own = ownDevice();
    for (const PortCandidate &p : std::as_const(m_listed)) {
        // The Drive column marks the port this program already holds.
        auto *item = new QTreeWidgetItem(
            ports, {p.path, p.description, p.manufacturer, p.serialNumber,
                    p.path == own ? textFor(TextId::ProbeOwnPort, en) : QString()});
        item->setToolTip(Device, p.path);
    }
    // No row starts selected, so the entry holds only the initial text until the user picks one.
    ports->setCurrentItem(nullptr);
    entry->setText(initial);  // listing selected nothing, but keep the entry as it was given
    findButton->setEnabled(!m_listed.isEmpty());
    searchState->setText(m_listed.isEmpty() ? textFor(TextId::PortNoneFound, en) : QString());
}

QString PortDialog::ask(const QString &promptText, const QString &title, const QString &initial)
{
    prepare(promptText, title, initial);
    adjustSize();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    // Cancel gives an empty text, as does accepting an empty entry.
    return exec() == QDialog::Accepted ? entry->text() : QString();
}

void PortDialog::findDrive()
{
    // The port this program has open cannot be opened a second time; it is not asked.
    const QString own = ownDevice();
    QList<PortCandidate> tried;
    for (const PortCandidate &p : std::as_const(m_listed))
        if (p.path != own)
            tried << p;
    // Old search results are cleared, but the own port's mark stays.
    for (int i = 0; i < ports->topLevelItemCount(); ++i)
        if (ports->topLevelItem(i)->text(Device) != own)
            ports->topLevelItem(i)->setText(Drive, QString());
    findButton->setEnabled(false);
    m_finder->start(tried);
    // The timer runs only if the finder reports a search under way after start.
    if (m_finder->running())
        m_timer->start();
}

void PortDialog::tick()
{
    m_finder->tick();
}

void PortDialog::onPortDone(const PortFinder::Result &result)
{
    for (int i = 0; i < ports->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ports->topLevelItem(i);
        // Rows are matched by path, and every row with the result's path is updated.
        if (item->text(Device) == result.port.path)
            item->setText(Drive, outcomeText(result, english()));
    }
}

void PortDialog::onSearchFinished()
{
    m_timer->stop();
    findButton->setEnabled(true);
    const QList<PortFinder::Result> found = m_finder->answered();
    const bool en = english();
    // FindFound takes the number of ports that answered.
    searchState->setText(found.isEmpty() ? textFor(TextId::FindNoDrive, en)
                                         : textFor(TextId::FindFound, en).arg(found.size()));
    // Offer the first port that answered.
    if (!found.isEmpty())
        for (int i = 0; i < ports->topLevelItemCount(); ++i)
            if (ports->topLevelItem(i)->text(Device) == found.first().port.path) {
                // Selecting the row fires currentItemChanged, which types its path into the entry,
                // so OK would open it.
                ports->setCurrentItem(ports->topLevelItem(i));
                break;
            }
}

// accept and reject both end here, so either way of leaving stops the search.
void PortDialog::done(int result)
{
    // Leaving the box ends a search under way and frees its port.
    m_timer->stop();
    m_finder->abort();
    findButton->setEnabled(true);
    QDialog::done(result);
}
