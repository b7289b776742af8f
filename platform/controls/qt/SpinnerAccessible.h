#pragma once

namespace tambrix {

// Makes every TUpDown a spin button for screen readers (AT-SPI's "spin button": Qt's SpinBox
// role with a value and the increase and decrease actions) instead of a plain widget holding two
// unnamed arrow buttons. Called by each TUpDown; the first call installs it.
void InstallSpinnerAccessible();

} // namespace tambrix
