#pragma once

#include <QString>

// The program that the tests and benchmarks have the registry start for settings windows: the
// editor's own entry point with the windows' test queries linked in (build/velmora-test-windows,
// made from tests/support/test_windows). The editor that users run answers no test query.
inline QString testWindowsProgram() {
    return QStringLiteral(VELMORA_BUILD_DIR "/velmora-test-windows");
}
