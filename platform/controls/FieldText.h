#pragma once

#include <string>

namespace tambrix {

// What each platform's TEdit shares: the bytes that the program wrote, kept beside what the field
// shows of them, and the change event once for every real change (docs/controls.md, TEdit). The
// platform gives the type of the field's own text (`Shown`), the conversions, and the write to
// the native field.
template <typename Shown> class FieldText {
public:
    FieldText(std::string text, Shown shown)
        : raw_(std::move(text)), shown_(std::move(shown)), last_(shown_) {}

    const Shown& ShownText() const { return shown_; }

    // The text, from what the field shows now: the bytes written while it still shows them.
    template <typename ToUtf8> std::string Text(const Shown& current, ToUtf8 toUtf8) const {
        return current == shown_ ? raw_ : toUtf8(current);
    }

    // A write by the program of `text` over `current`; `show` puts it on the native field, whose
    // change reports meanwhile are not the user's. Returns whether the text changed: the caller
    // then runs the change event.
    template <typename ToShown, typename ToUtf8, typename Show>
    bool Write(const std::string& text, const Shown& current, ToShown toShown, ToUtf8 toUtf8,
               Show show) {
        if (Text(current, toUtf8) == text)
            return false;
        raw_ = text;
        shown_ = toShown(text);
        writing_ = true;
        show(shown_);
        writing_ = false;
        last_ = shown_;
        return true;
    }

    // A change that the field reports: whether it is the user's and really changed the text.
    bool Edited(const Shown& current) {
        if (writing_ || current == last_)
            return false;
        last_ = current;
        return true;
    }

private:
    std::string raw_; // the bytes last written by the program
    Shown shown_;     // what they look like in the field
    Shown last_;      // the text at the last change event
    bool writing_ = false;
};

} // namespace tambrix
