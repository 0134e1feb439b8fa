/*
 * Gives each window kind its English title and logical size from a table indexed by the kind's
 * enum value; forKey leaves windowId at -1.
 */
#include "multi_window/window_info.h"

namespace {

struct KindRow {
    const char* title;
    int width;
    int height;
};

// By WindowKey index.
constexpr KindRow kKinds[] = {
    {"Global Settings", 680, 880}, {"Global EQ", 700, 664}, {"Firmware Update", 680, 570},
    {"Preset Settings", 740, 540}, {"About", 600, 430},     {"Software History", 600, 430},
};
// Keeps one row per kind, so indexing by any key stays in range.
static_assert(std::size(kKinds) == kWindowKeys.size());

}  // namespace

void WindowInfo::_setinfo() {
    const KindRow& row = kKinds[static_cast<int>(key)];
    title = QString::fromLatin1(row.title);
    windowSize = QSize(row.width, row.height);
}

WindowInfo WindowInfo::forKey(WindowKey key) {
    WindowInfo info;
    info.key = key;
    info._setinfo();
    return info;
}
