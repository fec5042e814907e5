#pragma once

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

// Test main shared by every test executable: offscreen windows and isolated per-user settings.
#define KTV_TEST_MAIN(TestObject)                                              \
    int main(int argc, char *argv[])                                           \
    {                                                                          \
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));            \
        QStandardPaths::setTestModeEnabled(true);                              \
        QApplication app(argc, argv);                                          \
        QCoreApplication::setOrganizationName(QStringLiteral("KTV-410-test")); \
        QCoreApplication::setApplicationName(QStringLiteral(#TestObject));     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                               \
        TestObject tc;                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                             \
        return QTest::qExec(&tc, argc, argv);                                  \
    }
