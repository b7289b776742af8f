/*
 * Lets one close query run at a time and turns a granted one into the quit request.
 */
#include "platform/controls/CloseQueryGate.h"

#include "platform/controls/Application.h"

namespace tambrix {

bool CloseQueryGate::Ask(const Query& query) {
    if (underWay_)
        return false;
    underWay_ = true;
    bool granted = false;
    Application::Guard([&query, &granted] {
        bool canClose = true;
        if (query)
            query(canClose);
        // Reached only when the query returns normally; one that throws leaves `granted` false.
        granted = canClose;
    });
    underWay_ = false;
    return granted;
}

bool CloseQueryGate::Close(const Query& query) {
    const bool granted = Ask(query);
    if (granted)
        Application::Terminate();
    return granted;
}

} // namespace tambrix
