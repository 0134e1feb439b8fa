#pragma once

// Hands the device link the device model's reply decoder and its clean-up after the last
// device, and the effect catalogue the requests of a knob's change. Start-up calls it once,
// before the first device can connect.
void installDeviceModel();
