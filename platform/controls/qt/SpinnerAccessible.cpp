#include "platform/controls/qt/SpinnerAccessible.h"

#include "platform/controls/Application.h"
#include "platform/controls/qt/TUpDown.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <climits>

namespace tambrix {
namespace {

// The spinner as one spin button: its arrows are its actions, not children of their own (they
// have no text to be named by). Its value is the number a step starts from, its range and step
// the spinner's.
class SpinnerAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpinnerAccessible(TUpDown* spinner)
        : QAccessibleWidget(spinner, QAccessible::SpinBox), spinner_(spinner) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QVariant currentValue() const override { return spinner_->ShownValue(); }
    // A value set by a screen reader is a position, as a program's SetPosition gives one.
    void setCurrentValue(const QVariant& value) override {
        bool isNumber = false;
        const long long wanted = value.toLongLong(&isNumber);
        if (!isNumber)
            return;
        const int position = static_cast<int>(std::clamp<long long>(wanted, INT_MIN, INT_MAX));
        Application::Guard([this, position] { spinner_->SetPosition(position); });
    }
    QVariant maximumValue() const override { return std::max(spinner_->Min(), spinner_->Max()); }
    QVariant minimumValue() const override { return std::min(spinner_->Min(), spinner_->Max()); }
    QVariant minimumStepSize() const override { return spinner_->Increment(); }

    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& action) override {
        const int direction = action == increaseAction() ? +1 : action == decreaseAction() ? -1 : 0;
        if (direction != 0)
            Application::Guard([this, direction] { spinner_->Step(direction); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TUpDown* spinner_;
};

QAccessibleInterface* SpinnerFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(TUpDown::staticMetaObject.className()))
        return nullptr;
    auto* spinner = qobject_cast<TUpDown*>(object);
    return spinner ? new SpinnerAccessible(spinner) : nullptr;
}

} // namespace

void InstallSpinnerAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&SpinnerFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tambrix
