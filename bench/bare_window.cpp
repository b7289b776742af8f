// The yardstick for start-up: a bare Qt 6 window (one QWidget, shown) of the main window's size
// and place, and nothing else. bench/startup.sh launches it alternately with the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.move(193, 110);
    window.resize(444, 278);
    window.show();
    return QApplication::exec();
}
