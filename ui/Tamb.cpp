#include <QApplication>
#include <QWidget>

// Program entry. Until the main window lands this shows an empty window.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Tambrix");
    window.resize(444, 278);
    window.show();
    return app.exec();
}
