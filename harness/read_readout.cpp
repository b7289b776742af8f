// Reads the tempo readout off a screenshot of the main window: renders the captions a readout
// can show ("120.0", "119.9", ...) as the window renders its readout, on the same display, and
// prints the first one that matches the screenshot pixel for pixel at the readout's place.
// An empty readout is told at once, without trying every caption.
// Usage: harness_read_readout <screenshot.png> <left> <top>. Exit code 1 when nothing matches.
#include "platform/controls/qt/Control.h"
#include "platform/controls/qt/TLabel.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Pixel for pixel; QImage's own comparison also looks at the colour space, which a screenshot
// carries and a rendering does not.
bool SamePixels(const QImage& screen, int left, int top, const QImage& rendered) {
    if (left + rendered.width() > screen.width() || top + rendered.height() > screen.height())
        return false;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x)
            if (screen.pixel(left + x, top + y) != rendered.pixel(x, y))
                return false;
    return true;
}

// Whether the area of `size` at left, top holds only the colour of its first pixel.
bool Blank(const QImage& screen, int left, int top, QSize size) {
    const QRgb background = screen.pixel(left, top);
    for (int y = top; y < std::min(top + size.height(), screen.height()); ++y)
        for (int x = left; x < std::min(left + size.width(), screen.width()); ++x)
            if (screen.pixel(x, y) != background)
                return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: harness_read_readout <screenshot.png> <left> <top>\n");
        return 2;
    }
    const QImage screen =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const int left = std::atoi(argv[2]);
    const int top = std::atoi(argv[3]);
    if (screen.isNull() || left < 0 || top < 0 || left >= screen.width() || top >= screen.height())
        return 2;

    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(200, 40);
    auto* label = new tambrix::TLabel(&window);
    label->setFont(tambrix::ControlFont(13));
    label->SetBounds(0, 0, 0, 16);
    window.show();
    label->SetCaption("400.0");
    if (Blank(screen, left, top, label->size()))
        return 1;

    // Tenths from 120.0 downwards first (a run reads at or just below its tempo), then upwards.
    std::vector<int> tenths;
    for (int t = 1200; t >= 0; --t)
        tenths.push_back(t);
    for (int t = 1201; t <= 4000; ++t)
        tenths.push_back(t);
    for (const int t : tenths) {
        for (const char separator : {'.', ','}) {
            const std::string caption = std::to_string(t / 10) + separator + std::to_string(t % 10);
            label->SetCaption(caption);
            const QImage rendered = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (SamePixels(screen, left, top, rendered)) {
                std::printf("%s\n", caption.c_str());
                return 0;
            }
        }
    }
    return 1;
}
