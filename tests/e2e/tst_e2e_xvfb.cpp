#include "E2eSession.h"
#include "TestMain.h"

#include <QImage>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>

// The README's run command in a real X window: the program with its simulated drive.
class TestE2eXvfb : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowShowsUnderX();
};

void TestE2eXvfb::windowShowsUnderX()
{
    // Without the X tools the test is reported as skipped (never as passed).
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    if (xvfb.isEmpty() || import.isEmpty() || xwininfo.isEmpty())
        QSKIP("Xvfb, ImageMagick's import or xwininfo is not installed");

    // Xvfb picks a free display and tells its number on the descriptor given.
    QProcess server;
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    QVERIFY(server.waitForStarted(10000));
    QByteArray number;
    QVERIFY(QTest::qWaitFor(
        [&] {
            number += server.readAllStandardOutput();
            return number.contains('\n');
        },
        20000));
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    const auto stopServer = qScopeGuard([&] {
        server.terminate();
        server.waitForFinished(5000);
    });

    QStringList environment = {QStringLiteral("DISPLAY=") + display,
                               QStringLiteral("QT_QPA_PLATFORM=xcb")};
    // Under AddressSanitizer: the X keyboard library reads its strings with strndup past their
    // end, which strict string checking reports although nothing of ours is involved.
    if (qEnvironmentVariableIsSet("ASAN_OPTIONS")) {
        environment << QStringLiteral("ASAN_OPTIONS=") + qEnvironmentVariable("ASAN_OPTIONS") +
                           QStringLiteral(":strict_string_checks=0");
    }
    E2eSession::Options options;
    options.drive = E2eSession::Drive::BuiltIn;
    options.environment = environment;
    E2eSession session(options);
    QVERIFY2(session.start(), qPrintable(session.error()));

    const auto x11 = [&](const QString &tool, const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
        p.start(tool, args);
        p.waitForFinished(20000);
        return p.readAllStandardOutput();
    };
    // The main window appears with the caption that names the simulated drive.
    QVERIFY2(session.waitFor([&] {
        return x11(xwininfo, {QStringLiteral("-root"), QStringLiteral("-tree")})
            .contains("KTV-410 - simulated drive");
    }),
             qPrintable(session.programOutput()));

    // A screenshot of the whole screen is not one flat colour.
    const QString shot = session.workDir() + QStringLiteral("/screen.png");
    int colours = 0;
    session.waitFor([&] {
        x11(import, {QStringLiteral("-window"), QStringLiteral("root"), shot});
        const QImage image(shot);
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4)
                seen.insert(image.pixel(x, y));
        }
        colours = int(seen.size());
        return colours > 16;
    });
    QVERIFY2(colours > 16, qPrintable(QStringLiteral("%1 colours in %2").arg(colours).arg(shot)));
    QCOMPARE(session.program().state(), QProcess::Running);
}

KTV_TEST_MAIN(TestE2eXvfb)
#include "tst_e2e_xvfb.moc"
