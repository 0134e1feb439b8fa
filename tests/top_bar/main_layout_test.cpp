// The main layout of the connected main window: where the top bar, the accent line, the preset
// column, the separator and the right column with its three pieces sit, at the first-run size
// and after a resize.

#include "top_bar/connected_app.h"

#include <QtTest>

using namespace top_bar_test;

class MainLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ConnectedApp> app_;

    // A piece's rectangle in the layout page's coordinates.
    QRect in(const char* name) const {
        auto* page = app_->layout();
        auto* piece = page->findChild<QWidget*>(QLatin1String(name));
        if (!piece) return {};
        return QRect(piece->mapTo(page, QPoint(0, 0)), piece->size());
    }

    void checkGeometry() {
        const QSize page = app_->layout()->size();
        QCOMPARE(in("RvAppBar"), QRect(0, 0, page.width(), 70));
        QCOMPARE(in("accentLine"), QRect(0, 70, page.width(), 1));
        const int rowTop = 71, rowHeight = page.height() - rowTop;
        QCOMPARE(in("presetColumn"), QRect(0, rowTop, 300, rowHeight));
        QCOMPARE(in("RvPresetListWidget"), QRect(10, rowTop + 10, 280, rowHeight - 20));
        QCOMPARE(in("layoutSeparator"), QRect(300, rowTop + 10, 2, rowHeight - 20));
        const QRect right = in("rightColumn");
        QCOMPARE(right, QRect(302, rowTop, page.width() - 302, rowHeight));
        const QRect bar = in("RvPresetSettingWidget");
        const QRect chain = in("RvEffectChainWidget");
        const QRect editor = in("RvAlgorithmModelEdit");
        QCOMPARE(bar.left(), 310);
        QCOMPARE(bar.top(), rowTop + 8);
        QCOMPARE(bar.width(), right.width() - 16);
        QCOMPARE(chain.top(), bar.bottom() + 1);
        QCOMPARE(chain.height(), 250);
        QCOMPARE(chain.width(), right.width() - 16);
        QCOMPARE(editor.top(), chain.bottom() + 1);
        QCOMPARE(editor.bottom(), right.bottom() - 8);
        // The logo at the left of the bar, the menu at its right with 10 px to spare.
        QCOMPARE(in("appLogo").topLeft(), QPoint(5, 15));
        QCOMPARE(in("RvMenuButton"), QRect(page.width() - 50, 15, 40, 40));
        QCOMPARE(in("RvDrumWidget").right(), page.width() - 61);
    }

private slots:
    void initTestCase() {
        app_ = std::make_unique<ConnectedApp>();
        QVERIFY(app_->start());
    }

    void atTheFirstRunSize() {
        QCOMPARE(app_->app().window().size(), QSize(1400, 740));
        QTRY_COMPARE(app_->layout()->size(), app_->app().window().size());
        checkGeometry();
    }

    void afterAResize() {
        app_->app().window().resize(1720, 900);
        QTRY_COMPARE(app_->layout()->size(), QSize(1720, 900));
        checkGeometry();
    }

    void cleanupTestCase() { app_.reset(); }
};

QTEST_MAIN(MainLayoutTest)
#include "main_layout_test.moc"
