// The floor of start-up for any window that shows text: the bare Qt 6 window of bench_bare_window
// with one label on it, the first of the main window's ("Hangfájlok (*.wav)", in the control
// font's family). bench/startup.sh --floor launches it alternately with the bare window: what one
// line of text costs before a window can be on the screen.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.move(193, 110);
    window.resize(444, 278);
    auto* label = new QLabel(QString::fromUtf8("Hangfájlok (*.wav)"), &window);
    QFont font;
    font.setFamilies({QStringLiteral("FreeSans"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(13);
    label->setFont(font);
    label->move(26, 16);
    window.show();
    return QApplication::exec();
}
