#pragma once

#include <QMainWindow>
#include <QSize>
#include <QString>

class DeviceConnectorPage;

// The main window's application: the dark theme, the text tables in the run's language, the
// window titled "Velmora" with the connection page as its home page, and the navigator through
// which dialogs and toasts without a context of their own are shown.
class MyApp {
public:
    explicit MyApp(const QString& locale);
    ~MyApp();

    // Sets the stored size (kept within the screen), centres the window, shows and focuses it;
    // on a first run the window keeps that size until the tips picture is confirmed.
    void showWindow(QSize storedSize, bool firstRun);

    QMainWindow& window() { return window_; }
    DeviceConnectorPage& homePage() { return *homePage_; }

    // The main window's application-wide style sheet (its own background, its menus and text
    // fields). A settings window does without: it has neither a main window nor menus, its
    // fields take these colours from the palette, and an application-wide style sheet would
    // make Qt style every one of its many widgets through the style-sheet engine, which costs
    // megabytes of memory and a good part of the time to open the window.
    static void applyStyleSheet();

private:
    // The batch export's question and failure notice, shown as warning dialogs.
    static void installBatchDialogs();

    QMainWindow window_;
    DeviceConnectorPage* homePage_ = nullptr;
};
