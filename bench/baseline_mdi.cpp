// Baseline for the start-up and memory figures: the least a Qt Widgets program with an MDI area
// and eight empty child windows needs to open the port and keep polling "S".
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSerialPort>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QMainWindow window;
    auto *mdi = new QMdiArea(&window);
    window.setCentralWidget(mdi);
    for (int i = 0; i < 8; ++i)
        mdi->addSubWindow(new QWidget)->show();
    window.show();

    QSerialPort port(QString::fromLocal8Bit(argv[1]));
    if (!port.open(QIODevice::ReadWrite))
        return 1;
    const QByteArray frame(
        "\x02"
        "99;S\x04");
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        const QByteArray in = port.readAll();
        if (in.contains('\x03') || in.contains('\x04'))
            port.write(frame);
    });
    port.write(frame);
    return app.exec();
}
