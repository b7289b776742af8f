#include "platform/controls/qt/TLabel.h"

#include "platform/controls/qt/QtText.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

namespace tambrix {

TLabel::TLabel(QWidget* parent, const std::string& caption) : QtControl(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setMargin(0);
    setIndent(0);
    setWordWrap(false);
    setFocusPolicy(Qt::NoFocus);
    caption_ = caption;
    setText(ToQString(caption));
    AutoSize();
}

void TLabel::SetCaption(const std::string& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    setText(ToQString(caption));
    AutoSize();
    for (const QPointer<QWidget>& control : named_) {
        if (control)
            control->setAccessibleName(text());
    }
}

void TLabel::Names(QWidget* control) {
    named_.emplace_back(control);
    control->setAccessibleName(text());
}

void TLabel::SetBounds(int left, int top, int width, int height) {
    // Stored before AutoSize, which uses it as the least height. The width does not last: bounds
    // of 200 x 20 around a text of 60 x 13 end as 60 x 20.
    layoutHeight_ = height;
    setGeometry(left, top, width, height);
    AutoSize();
}

QSize TLabel::TextSize(const QString& caption) const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(caption), metrics.height()};
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // The base class has handled the change by now, and TextSize measures with the label's current
    // font.
    if (event->type() == QEvent::FontChange)
        AutoSize();
}

void TLabel::AutoSize() {
    const QSize size = TextSize(text());
    resize(size.width(), std::max(size.height(), layoutHeight_));
}

} // namespace tambrix
