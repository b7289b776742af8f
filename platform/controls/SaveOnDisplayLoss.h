#pragma once

#include <functional>

namespace tambrix {

// While an instance lives, an end of the program by exit() with no granted close runs `save`
// first (its rules: docs/controls.md, SaveOnDisplayLoss).
class SaveOnDisplayLoss {
public:
    explicit SaveOnDisplayLoss(std::function<void()> save);
    ~SaveOnDisplayLoss();

    SaveOnDisplayLoss(const SaveOnDisplayLoss&) = delete;
    SaveOnDisplayLoss& operator=(const SaveOnDisplayLoss&) = delete;
};

} // namespace tambrix
