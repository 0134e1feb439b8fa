// The main layout of the connected main window: where the top bar, the accent line, the preset
// column, the separator and the right column with its three pieces sit, at the first-run size
// and after a resize; and after a reconnection, the layout made while the probes wait shows the
// pedal as it is then.

#include "top_bar/connected_app.h"

#include "pages/main_window/effect_chain/effect.h"
#include "pages/main_window/effect_chain/effect_item.h"
#include "pages/main_window/effect_chain/rv_effect_chain_widget.h"
#include "pages/main_window/preset_list/preset_list_controller.h"
#include "pages/main_window/preset_list/preset_list_widget.h"
#include "pages/main_window/preset_settings/preset_settings_widget.h"
#include "widgets/common/linear_progress_dialog.h"
#include "widgets/controls/filtered_line_edit.h"
#include "widgets/sliders/rv_slider.h"

#include <QPointer>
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

    // Unplugged, the pedal is put on another preset (another chain, volume and tempo). At the
    // load dialog the layout is already made, off screen; the load then shows that one, with
    // the new preset and nothing of the old.
    void builtWhileTheProbesWaitItShowsThePedalAsItIsNow() {
        PedalProcess& pedal = app_->pedal();
        auto status = [this] { return app_->app().homePage().statusController().status(); };
        QVERIFY(pedal.control({"unplug"}));
        QTRY_VERIFY(status() == ConnectionStatus::notConnected);
        QVERIFY(pedal.control({"footswitch", "3"}));

        class AtTheLoadDialog : public QObject {
        public:
            explicit AtTheLoadDialog(ConnectedApp& app) : app_(app) {}
            bool seen = false;
            QPointer<RvAppLayoutPage> layout;
            bool layoutOnScreen = false;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Show && !seen &&
                    qobject_cast<LinearProgressDialog*>(watched)) {
                    seen = true;
                    layout = app_.layout();
                    layoutOnScreen = layout && layout->isVisible();
                }
                return false;
            }

        private:
            ConnectedApp& app_;
        } watch(*app_);
        qApp->installEventFilter(&watch);
        QVERIFY(pedal.control({"replug"}));
        QVERIFY(app_->waitForLayout());
        qApp->removeEventFilter(&watch);
        QVERIFY(watch.seen);
        QVERIFY(watch.layout);
        QVERIFY(!watch.layoutOnScreen);
        QCOMPARE(app_->layout(), watch.layout.data());
        QTRY_VERIFY(app_->layout()->isVisible());

        const nlohmann::json state = app_->pedalState();
        QCOMPARE(state.value("current", -1), 3);
        QVERIFY(state.contains("edit") && state["edit"].contains("sequence") &&
                state["edit"].contains("slots"));
        const nlohmann::json& edit = state["edit"];
        auto* column = app_->find<RvPresetListWidget>();
        QVERIFY(column && column->source());
        QTRY_COMPARE(column->source()->selectedIndex(), 3);
        auto* bar = app_->find<RvPresetSettingWidget>();
        QVERIFY(bar);
        QTRY_COMPARE(bar->volumeSlider()->valueField()->text(),
                     QString::number(edit.value("volume", -1)));
        QCOMPARE(bar->tempoSlider()->valueField()->text(),
                 QString::number(edit.value("tempo", -1)));

        // The chain: the modules of the new preset, in its order, with their models.
        QList<std::pair<int, int>> pedalChain, shownChain;
        for (int slot : edit["sequence"].get<std::vector<int>>())
            if (slot >= 0 && slot < int(edit["slots"].size()))
                pedalChain.append({slot, edit["slots"][std::size_t(slot)].value("fxid", -1)});
        auto* chain = app_->find<RvEffectChainWidget>();
        QVERIFY(chain);
        QTRY_COMPARE(chain->items().size(), pedalChain.size());
        for (EffectItem* item : chain->items())
            shownChain.append({item->effect().slotId, item->effect().algroNumber.value_or(-1)});
        QCOMPARE(shownChain, pedalChain);
    }

    void cleanupTestCase() { app_.reset(); }
};

QTEST_MAIN(MainLayoutTest)
#include "main_layout_test.moc"
