/*
 * Holds the QApplication for as long as the instance lives and sets the icon that windows use by
 * default.
 */
#include "platform/controls/ApplicationInstance.h"

#include "platform/controls/qt/ProgramIcon.h"

#include <QApplication>

namespace tambrix {

struct ApplicationInstance::Impl {
    // QApplication keeps referring to argc and argv, so both must outlive this object.
    Impl(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
};

ApplicationInstance::ApplicationInstance(int& argc, char** argv)
    : impl_(std::make_unique<Impl>(argc, argv)) {
    QApplication::setWindowIcon(ProgramIcon());
}

ApplicationInstance::~ApplicationInstance() = default;

} // namespace tambrix
