// Bytes from the line reach the frame assembly, the parser and every window's answer handler.
// The whole program is built once (offscreen) and fed input after input, as a long session with
// a noisy cable would; every tick of the link runs as well, so time-outs are exercised too.
#include "Assembly.h"
#include "FuzzPrompt.h"
#include "LinkRig.h"
#include "MDItbl.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstddef>
#include <cstdint>

namespace {

struct Program : LinkRig<FakeSerialLine, FuzzPrompt>
{
    Assembly assembly{g, link, prompt};
    MDItbl &window = assembly.window();
    QList<QMdiSubWindow *> subs;

    Program()
    {
        StartupSettings settings;
        settings.language = QStringLiteral("English");
        settings.maintenance = true;
        window.show();
        assembly.startUp(settings);
        subs = window.mdiArea()->subWindowList();
    }
};

Program *program = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both live until the process ends: tearing Qt down from exit handlers, after its own
    // globals are gone, would crash in Qt rather than in anything under test.
    new QApplication(*argc, *argv);
    program = new Program;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the active window, so every window's poll and handler take part.
    const int which = data[0] % program->subs.size();
    program->window.mdiArea()->setActiveSubWindow(program->subs[which]);
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    // Feed in a few chunks with ticks between them.
    const qsizetype chunk = qMax<qsizetype>(1, bytes.size() / 4 + 1);
    for (qsizetype i = 0; i < bytes.size(); i += chunk) {
        program->line.feed(bytes.mid(i, chunk));
        program->link.tick();
    }
    for (int i = 0; i < 17; ++i)
        program->link.tick();
    program->line.written.clear();
    QCoreApplication::processEvents();
    return 0;
}
