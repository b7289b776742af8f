// The yardstick for the start-up of the real window: the same window built in plain Qt 6 Widgets,
// with none of the program's own layers (no controls of ours, no sound, no files read). It has
// the main window's twelve controls at the main window's places (ui/MainWindow.cpp), in its
// fonts (platform/controls: FreeSans, else Liberation Sans, at the same pixel sizes) and colours,
// with its title, its icon and what the controls show after a first start beside the shipped
// sounds. bench/startup.sh launches it alternately with the program and the bare window.
#include "resources/tambrix_icon.xpm"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace {

QFont ControlFont(int pixelHeight) {
    QFont font;
    font.setFamilies({QStringLiteral("FreeSans"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

template <typename Control>
Control* Place(Control* control, int fontHeight, int left, int top, int width, int height) {
    control->setFont(ControlFont(fontHeight));
    control->setGeometry(left, top, width, height);
    return control;
}

// A label as wide as its text.
QLabel* Label(QWidget* window, const char* text, int left, int top) {
    auto* label = Place(new QLabel(QString::fromUtf8(text), window), 13, left, top, 0, 16);
    label->resize(label->sizeHint().width(), 16);
    return label;
}

void SetBase(QWidget* control, QPalette::ColorRole role) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(role));
    control->setPalette(palette);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QPixmap(tambrix_icon_xpm)));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tambrix  -  freeware  -   www.tambrix.example"));
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.move(193, 110);
    window.resize(444, 278);

    Label(&window, "", 174, 150); // the readout, empty until a run
    Label(&window, "Hangfájlok (*.wav)", 26, 16);
    Label(&window, "Kiválasztva", 170, 16);
    Label(&window, "Tamb", 168, 86);
    Place(new QPushButton(QStringLiteral("&Start"), &window), 13, 320, 112, 92, 28);
    Place(new QPushButton(QString::fromUtf8("Á&llj"), &window), 13, 320, 152, 92, 28);
    Place(new QPushButton(QString::fromUtf8("&Kilépés"), &window), 13, 320, 192, 92, 28);
    auto* list = Place(new QListWidget(&window), 13, 24, 40, 121, 185);
    for (const char* entry : {"Alapértelmezett", "Cintanyer.wav", "Fablokk.wav", "Kolomp.wav",
                              "Perem.wav", "PC hangszóró"})
        list->addItem(QString::fromUtf8(entry));
    list->setCurrentRow(0);
    list->setToolTip(QString::fromUtf8("A program könyvárában található hangfájlok"));
    auto* name =
        Place(new QLineEdit(QString::fromUtf8("Alapértelmezett"), &window), 16, 168, 40, 129, 28);
    name->setReadOnly(true);
    SetBase(name, QPalette::Midlight);
    auto* test = Place(new QPushButton(QStringLiteral("&Teszt"), &window), 13, 320, 40, 92, 28);
    Place(new QLineEdit(QStringLiteral("90"), &window), 19, 168, 108, 49, 32);
    auto* spinner = Place(new QWidget(&window), 11, 217, 108, 24, 32);
    auto* up = new QToolButton(spinner);
    up->setArrowType(Qt::UpArrow);
    up->setGeometry(0, 0, 24, 16);
    auto* down = new QToolButton(spinner);
    down->setArrowType(Qt::DownArrow);
    down->setGeometry(0, 16, 24, 16);

    window.show();
    test->setFocus();
    return QApplication::exec();
}
