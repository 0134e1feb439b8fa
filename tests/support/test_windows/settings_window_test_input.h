#pragma once

#include <QString>
#include <QWidget>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

// The user's side of the test queries: what a settings window shows, read from its widgets,
// and mouse clicks delivered to the widget that lies under the pointer, as a user's would be.
// Widgets are named by the path of object names from the window down, "Row/field"; a query
// names the end of a path.
namespace settings_window_test_input {

// Every named widget that shows a text: {"path", "text", "visible"}. The text is a widget's
// "shownText" property, else a field's, a label's or a button's text.
nlohmann::ordered_json widgets(QWidget* window);

// The texts of the dialogs open over the window, bottom first: [[texts of one dialog]...].
nlohmann::ordered_json dialogs(QWidget* window);

// A press and a release on the named widget, scrolled into view first. `at` is the point as a
// fraction of the widget's size (the middle by default); for a slider track `value` gives the
// point that stands for that value. An error text when there is nothing to click.
std::optional<QString> click(QWidget* window, const QString& path,
                             const nlohmann::ordered_json& options);
// A click on the entry with that text in the drop-down list that is open.
std::optional<QString> chooseItem(QWidget* window, const QString& text);
// A click on the shown button with that text (in a dialog or on the page).
std::optional<QString> clickButton(QWidget* window, const QString& text);
// Answers the open file dialog: chooses `path`, or cancels without one.
std::optional<QString> answerFileDialog(const std::optional<QString>& path);
// A drag with the left button: pressed on the named widget's middle, moved by `by` pixels in
// steps of 20 ms over `ms`, released there. `done` is called once released, with an error text
// when there was nothing to drag.
void drag(QWidget* window, const QString& path, QPointF by, int ms,
          std::function<void(std::optional<QString> error)> done);

}  // namespace settings_window_test_input
