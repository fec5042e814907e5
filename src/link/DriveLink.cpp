#include "DriveLink.h"

#include "Prompt.h"
#include "Requests.h"

// Placeholder bodies until the link lands.
DriveLink::DriveLink(AppGlobals &g, SerialLine &line, Prompt &prompt, QObject *parent)
    : QObject(parent), m_g(g), m_line(line), m_prompt(prompt)
{
}

QString DriveLink::portLabel() const
{
    return m_portPath.isEmpty() ? QString::number(m_portNumber) : m_portPath;
}

void DriveLink::CommStart() {}
void DriveLink::PortSelect() {}
void DriveLink::Send() {}
QByteArray DriveLink::DtMk(const QByteArray &) { return {}; }
void DriveLink::receiveBytes(const QByteArray &) {}
void DriveLink::receiveChar(char) {}
void DriveLink::RecvParse() {}
void DriveLink::setHandler(const QString &kind, Handler handler) { m_handlers[kind] = std::move(handler); }
void DriveLink::setPollBuilder(const QString &tag, Handler builder) { m_pollBuilders[tag] = std::move(builder); }
void DriveLink::PollNext() {}
void DriveLink::tick() {}
void DriveLink::ResTimeout() {}
void DriveLink::addFamilyStep(std::function<void(const QString &)> step) { m_familySteps.push_back(std::move(step)); }
void DriveLink::FamilyAdapt(const QString &) {}
void DriveLink::onReceived(const QByteArray &) {}
void DriveLink::endOfFrame() {}
bool DriveLink::openPort(QString *) { return false; }
