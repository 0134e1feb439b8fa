#pragma once

#include <QRect>
#include <QString>

#include <optional>

// The facility's own methods on a window channel. They start with "mw." and never reach the
// call handlers of the pages.
namespace multi_window_control {

inline constexpr const char* kHello = "mw.hello";    // child to main: the handler is installed
inline constexpr const char* kFrame = "mw.frame";    // "x,y,w,h": place and size the window
inline constexpr const char* kCenter = "mw.center";  // centre the window on its screen
inline constexpr const char* kShow = "mw.show";      // show, raise and activate the window
inline constexpr const char* kClose = "mw.close";    // close the window and end the run

inline bool isReserved(const QString& method) {
    return method.startsWith(QLatin1String("mw."));
}

QString frameText(const QRect& frame);
// Nothing unless the text is four integers separated by commas with a positive size.
std::optional<QRect> parseFrame(const QString& text);

}  // namespace multi_window_control
