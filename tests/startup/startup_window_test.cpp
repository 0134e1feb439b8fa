// The main window in-process, with no pedal: the stored size after a burst of resizes, the
// first-run fixed size, and the orderly close.

#include "app/app_settings.h"
#include "app/my_app.h"
#include "pages/device_connection/device_connector_page.h"
#include "pages/device_connection/no_device_page.h"
#include "startup/private_settings.h"

#include "common/l10n/rv_translator.h"
#include "common/task/batch/rv_batch_dialogs.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/overlay_route.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/toast.h"
#include "widgets/common/toast_widget.h"
#include "widgets/files/rv_dialog_file_chooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

QStringList& printed() {
    static QStringList lines;
    return lines;
}

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    printed() << text;
}

int count(const QString& text) {
    return static_cast<int>(printed().count(text));
}

// The pixels of `editor`'s caret column (and the columns beside it) in `colour`.
int pixelsAtCaret(QWidget* editor, QWidget* surface, QColor colour) {
    QRect caret = editor->inputMethodQuery(Qt::ImCursorRectangle)
                      .toRect()
                      .translated(-surface->mapTo(editor, QPoint(0, 0)));
    if (qobject_cast<QLineEdit*>(editor)) caret.moveLeft(caret.left() + 5);
    const QImage image = surface->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    int hits = 0;
    for (int x = caret.left() - 1; x <= caret.left() + 1; ++x)
        for (int y = caret.top(); y <= caret.bottom(); ++y) {
            const QPoint at(int(x * ratio), int(y * ratio));
            if (image.rect().contains(at) && image.pixelColor(at) == colour) ++hits;
        }
    return hits;
}

int accentPixelsAtCaret(QWidget* editor, QWidget* surface) {
    return pixelsAtCaret(editor, surface, QColor(0xF4, 0xB7, 0x55));
}

}  // namespace

class StartupWindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        usePrivateSettings(dir_.path());
        qInstallMessageHandler(keepMessage);
    }

    void firstRunBurstOfResizesStoresOnceAndCloseWaits() {
        MyApp app(QStringLiteral("en_US"));
        QCOMPARE(app.window().windowTitle(), QStringLiteral("Velmora"));
        QVERIFY(qobject_cast<NoDevicePage*>(app.homePage().currentPage()));
        QVERIFY(app.homePage().isFirstRun());
        // Files are chosen through the system's dialog.
        QVERIFY(dynamic_cast<RvDialogFileChooser*>(&fileChooser()));

        app.showWindow(QSize(1400, 740), true);
        QCOMPARE(app.window().size(), QSize(1400, 740));
        QCOMPARE(app.window().minimumSize(), app.window().maximumSize());

        // Settle the resize of showing the window first.
        QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("窗口大小发生变化，执行操作")), 1, 2000);
        app.window().setMinimumSize(1400, 740);
        app.window().setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        for (int i = 0; i < 10; ++i) app.window().resize(1410 + 10 * i, 750 + i);
        QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("窗口大小发生变化，执行操作")), 2, 2000);
        QCOMPARE(count(QStringLiteral("窗口大小发生变化,重复执行")), 9);
        QSettings settings;
        QCOMPARE(app_settings::readStartupSettings(settings).windowSize, QSize(1500, 759));

        app.window().close();
        QCOMPARE(count(QStringLiteral("应用退出")), 1);
        QVERIFY(app.window().isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!app.window().isVisible(), 3000);
    }

    // The pictures that the dialogs, toasts and "OK" plates name are in the bundle, drawn at
    // twice the size they are shown at.
    void bundlePicturesHaveTheirSizes() {
        const std::pair<const char*, QSize> pictures[] = {
            {"assets/image/common/btn_close.png", {24, 24}},
            {"assets/image/common/pop_icon_warnings.png", {30, 30}},
            {"assets/image/common/window_bg_ok.png", {80, 40}},
            {"assets/image/common/notice bar_icon_success.png", {24, 24}},
            {"assets/image/common/dropdown_icon_delete.png", {24, 24}},
            {"assets/image/common/notice bar_icon_notification.png", {24, 24}},
            {"assets/image/Connect/img_device_connected.png", {240, 240}},
        };
        for (const auto& [path, shown] : pictures) {
            const QPixmap picture = assetPixmap(QString::fromUtf8(path));
            QVERIFY2(!picture.isNull(), path);
            QCOMPARE(picture.size(), shown * 2);
        }
    }

    // The batch export asks and tells through warning dialogs of the main window; each way of
    // closing the question gives exactly one answer.
    void batchExportQuestionAnswersOnce_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("continued");
        QTest::newRow("Continue") << "confirm" << true;
        QTest::newRow("Cancel") << "cancel" << false;
        QTest::newRow("close picture") << "close" << false;
    }
    void batchExportQuestionAnswersOnce() {
        QFETCH(QString, button);
        QFETCH(bool, continued);
        MyApp app(QStringLiteral("en_US"));
        app.window().resize(1400, 740);
        app.window().show();
        QList<bool> answers;
        RvBatchDialogs::ask(QStringLiteral("Export Preset"), QStringLiteral("question"),
                            [&answers](bool go) { answers << go; });
        QList<OverlayRoute*> open = DialogHelper::openDialogs(&app.window());
        QCOMPARE(open.size(), 1);
        auto* pressed = open.front()->findChild<QAbstractButton*>(button);
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);
        QTRY_VERIFY(DialogHelper::openDialogs(&app.window()).isEmpty());
        QCOMPARE(answers, QList<bool>{continued});

        RvBatchDialogs::tell(QStringLiteral("Export Preset"), QStringLiteral("failed"));
        open = DialogHelper::openDialogs(&app.window());
        QCOMPARE(open.size(), 1);
        QVERIFY(!open.front()->findChild<QAbstractButton*>(QStringLiteral("cancel")));
    }

    // With the program's fonts, whose widths are fractional, a toast's pill leaves room for the
    // whole text in both languages.
    void toastShowsItsWholeText() {
        MyApp app(QStringLiteral("zh_CN"));
        app.window().resize(1400, 740);
        app.window().show();
        for (const QString& english :
             {QStringLiteral("System Overload"), QStringLiteral("Added Success"),
              QStringLiteral("Paste Success")}) {
            for (const QString& text : {english, rvTr(english)}) {
                Toast::showToast(text, ToastMessageType::warning);
                ToastWidget* toast = Toast::current();
                QVERIFY(toast);
                const double room = toast->pillRect().width() - 2 * 16 - 24 - 8;
                QVERIFY2(QFontMetricsF(toast->font()).horizontalAdvance(text) <= room,
                         qPrintable(text));
            }
        }
    }

    // The caret is drawn in the accent colour, in line and text editors alike, only while the
    // editor has the focus, and it blinks; also in editors added to a window already shown,
    // and in one with a style sheet of its own.
    void caretIsAccentColouredWhileFocused() {
        MyApp app(QStringLiteral("en_US"));
        QWidget window;
        auto* line = new QLineEdit(&window);
        auto* plain = new QPlainTextEdit(&window);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(line);
        column->addWidget(plain);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* text = new QTextEdit(&window);
        auto* styled = new QLineEdit(&window);
        styled->setStyleSheet(QStringLiteral("QLineEdit { background: #1D1E1F; }"));
        column->addWidget(text);
        column->addWidget(styled);
        text->show();
        styled->show();

        for (auto [editor, surface] : {std::pair<QWidget*, QWidget*>{line, line},
                                       std::pair<QWidget*, QWidget*>{plain, plain->viewport()},
                                       std::pair<QWidget*, QWidget*>{text, text->viewport()},
                                       std::pair<QWidget*, QWidget*>{styled, styled}}) {
            editor->setFocus();
            QTRY_VERIFY(editor->hasFocus());
            QVERIFY2(accentPixelsAtCaret(editor, surface) > 0, editor->metaObject()->className());
            QTRY_COMPARE_WITH_TIMEOUT(accentPixelsAtCaret(editor, surface), 0, 2000);  // blink
            // Qt's own caret, in the text colour, is not drawn beneath.
            QCOMPARE(pixelsAtCaret(editor, surface, QColor(0xCC, 0xCC, 0xCC)), 0);
            QTRY_VERIFY_WITH_TIMEOUT(accentPixelsAtCaret(editor, surface) > 0, 2000);
        }
        plain->clearFocus();
        line->setReadOnly(true);
        line->setFocus();
        QTRY_VERIFY(line->hasFocus());
        QCOMPARE(accentPixelsAtCaret(line, line), 0);
        QCOMPARE(accentPixelsAtCaret(plain, plain->viewport()), 0);
    }
};

QTEST_MAIN(StartupWindowTest)
#include "startup_window_test.moc"
