// The labelled rows of the settings pages, driven with the mouse: the switch row and its shared
// controller, the drop-down row's shown items, selection and reported positions, the slider
// row's fixed range, and updates in place that never report.

#include "widgets/global_widgets/global_widgets.h"
#include "common/l10n/rv_translator.h"
#include "widgets/controls/animation_scale.h"
#include "widgets/dropdown_search/dropdown_popup.h"
#include "widgets/dropdown_search/dropdown_search.h"
#include "widgets/dropdown_search/selection_widget.h"
#include "widgets/global_widgets/rv_border_text_widget.h"
#include "widgets/global_widgets/rv_switch_controller.h"
#include "widgets/sliders/rv_slider.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// One report from a drop-down row's callback, holding the position and the name it was given;
// tests collect these in arrival order.
struct Choice {
    int index;
    QString valuename;
};

}  // namespace

// Each test function gets a fresh 700x600 window from init and loses it in cleanup, so rows placed
// in one test never reach the next.
class GlobalWidgetsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window_;
    // Created in init with window_ as its parent, so window_.reset() in cleanup deletes it; it is
    // usable only between init and cleanup.
    QVBoxLayout* layout_ = nullptr;

    // Adding the row to the layout reparents it into the window, which then owns and deletes it.
    // Processing events lets layout and show events finish before the caller reads geometry or
    // clicks. Returning the same pointer lets a factory call be wrapped directly.
    template <class Row>
    Row* place(Row* row) {
        layout_->addWidget(row);
        row->show();
        QCoreApplication::processEvents();
        return row;
    }
    // Reads the plate's "shownText" property rather than painted pixels, so the comparison works
    // under any style.
    static QString plateText(GlobalSwitchRow* row) {
        return row->plate()->property("shownText").toString();
    }
    // A null point means the widget's centre. QPoint(0, 0) is also null, so an explicit top-left
    // click lands in the centre instead.
    static void click(QWidget* w, QPoint at = {}) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    }
    // Opens the popup by clicking the field, then requires exactly one list item whose text equals
    // `shown` before clicking that item's centre in the viewport. A failed check here returns only
    // from this helper; the calling test still records the failure.
    static void choose(GlobalDownboxRow* row, const QString& shown) {
        click(row->field());
        QVERIFY(row->field()->isPopupOpen());
        QListWidget* list = row->field()->popup()->list()->list();
        const auto found = list->findItems(shown, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        click(list->viewport(), list->visualItemRect(found.front()).center());
    }

private slots:
    void initTestCase() { AnimationScale::setFactor(0); }
    void init() {
        // The translator is a process-wide instance and some tests switch it to Chinese, so each
        // test starts again from English.
        RvTranslator::instance().setLocale(RvLocalizations::englishLocale);
        window_ = std::make_unique<QWidget>();
        window_->resize(700, 600);
        layout_ = new QVBoxLayout(window_.get());
        window_->show();
        // Waits until the window is mapped, so the mouse events sent later reach a visible widget.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    // Deleting the window also deletes every row that place() put into it.
    void cleanup() { window_.reset(); }

    void switchRowFlipsAtOnceAndTheOwnerSetsItBack() {
        QList<bool> reports;
        auto* row = place(
            GlobalWidgets::getSwitchBtn("AUX to USB", false, [&](bool on) { reports << on; }));
        // Checks that the label exists before reading it, so a missing title fails the test
        // instead of dereferencing null.
        QVERIFY(row->findChild<QLabel*>("rowTitle"));
        QCOMPARE(row->findChild<QLabel*>("rowTitle")->text(), QString("AUX to USB"));
        QCOMPARE(plateText(row), QString("OFF"));
        // Starting from OFF, one click reports true exactly once and flips the plate at once,
        // without waiting for the owner.
        click(row->plate());
        QCOMPARE(reports, QList<bool>{true});
        QCOMPARE(plateText(row), QString("ON"));
        // The owner's next update shows its record again, and reports nothing.
        row->apply(false);
        QCOMPARE(plateText(row), QString("OFF"));
        QCOMPARE(reports.size(), 1);
        // A press that leaves the plate before the release is no click.
        QTest::mousePress(row->plate(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(row->plate(), Qt::LeftButton, {}, QPoint(200, 5));
        QCOMPARE(reports.size(), 1);

        // A second row with the same title shares the value; the title is the untranslated
        // tag, so the Chinese row finds the same controller.
        RvTranslator::instance().setLocale(RvLocalizations::chineseLocale);
        auto* twin = place(GlobalWidgets::getSwitchBtn("AUX to USB", true, {}));
        // Compared by address: both rows refer to one controller object, not two copies.
        QCOMPARE(&twin->controller(), &row->controller());
        QVERIFY(twin->findChild<QLabel*>("rowTitle"));
        QCOMPARE(twin->findChild<QLabel*>("rowTitle")->text(), rvTr("AUX to USB"));
        QVERIFY(twin->findChild<QLabel*>("rowTitle")->text() != QString("AUX to USB"));
        // The first row was set back to OFF, yet both now show ON. Creating the twin with true
        // therefore set the shared value, and both plates show the Chinese text.
        QCOMPARE(plateText(row), rvTr("ON"));
        QCOMPARE(plateText(twin), rvTr("ON"));
        // The controller is registered under the untranslated tag, not the Chinese title.
        QVERIFY(RvSwitchController::isRegistered("AUX to USB"));
    }

    // Columns are: source items, requested index, a forced name (empty meaning none), the items
    // the field lists, and the text shown. For example, {"A","","C"} with index 1 lists {"A","C"}
    // and shows "C", because the index counts listed items. Index 5 or -1 falls back to the first
    // listed item, "A". A forced "X" is shown even though no item has that text.
    void downboxShows_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("selectName");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("selected");
        const QStringList aEmptyC{"A", "", "C"};
        QTest::newRow("empty entries left out")
            << aEmptyC << 0 << "" << QStringList{"A", "C"} << "A";
        QTest::newRow("index counts the shown items")
            << aEmptyC << 1 << "" << QStringList{"A", "C"} << "C";
        QTest::newRow("index past the end") << aEmptyC << 5 << "" << QStringList{"A", "C"} << "A";
        QTest::newRow("negative index") << aEmptyC << -1 << "" << QStringList{"A", "C"} << "A";
        QTest::newRow("selectName wins") << aEmptyC << 1 << "X" << QStringList{"A", "C"} << "X";
        QTest::newRow("translated")
            << QStringList{"Dry", "Wet"} << 1 << "" << QStringList{"Dry", "Wet"} << "Wet";
        // When every entry is empty the list is empty and nothing is shown.
        QTest::newRow("nothing to show") << QStringList{""} << 0 << "" << QStringList{} << "";
    }
    void downboxShows() {
        QFETCH(QStringList, items);
        QFETCH(int, index);
        QFETCH(QString, selectName);
        QFETCH(QStringList, shown);
        QFETCH(QString, selected);
        // An empty selectName becomes nullopt, so this table cannot pass a name that is present
        // but empty.
        const std::optional<QString> name =
            selectName.isEmpty() ? std::nullopt : std::optional<QString>(selectName);
        // The static calculation and a real row built from the same inputs must agree on both the
        // list and the shown text.
        const auto result = GlobalDownboxRow::shownFor(items, index, name);
        QCOMPARE(result.items, shown);
        QCOMPARE(result.selected, selected);
        auto* row = place(GlobalWidgets::getDownbox("Title", items, index, {}, name));
        QCOMPARE(row->shownText(), selected);
        QCOMPARE(row->field()->config().items, shown);
    }

    void downboxReportsThePositionAmongAllItems() {
        QList<Choice> choices;
        auto* row = place(
            GlobalWidgets::getDownbox("Title", {"A", "", "C"}, 0, [&](int i, const QString& name) {
                choices << Choice{i, name};
            }));
        choose(row, "C");
        QCOMPARE(choices.size(), 1);
        // "C" is the second listed item but is reported as 2, its position in the source list,
        // which includes the empty entry.
        QCOMPARE(choices[0].index, 2);
        QCOMPARE(choices[0].valuename, QString("C"));
        QCOMPARE(row->shownText(), QString("C"));

        // In Chinese the translated entry reports the untranslated name.
        RvTranslator::instance().setLocale(RvLocalizations::chineseLocale);
        auto* rec = place(GlobalWidgets::getDownbox(rvTr("Rec Mode(L)"), {"Dry", "Wet"}, 0,
                                                    [&](int i, const QString& name) {
                                                        choices << Choice{i, name};
                                                    }));
        // Without a translation for "Wet" this part would prove nothing, so the test first
        // requires that one exists.
        QVERIFY(rvTr("Wet") != QString("Wet"));
        choose(rec, rvTr("Wet"));
        QCOMPARE(choices.size(), 2);
        QCOMPARE(choices[1].index, 1);
        QCOMPARE(choices[1].valuename, QString("Wet"));
    }

    void downboxUpdateWaitsWhileItsListIsOpen() {
        QList<Choice> choices;
        auto* row = place(GlobalWidgets::getDownbox("Mode", {"EXP", "Single FS", "Dual FS"}, 0,
                                                    [&](int i, const QString& name) {
                                                        choices << Choice{i, name};
                                                    }));
        // While the list is closed, an update takes effect at once: index 2 shows "Dual FS".
        row->apply("Mode", {"EXP", "Single FS", "Dual FS"}, 2);
        QCOMPARE(row->shownText(), QString("Dual FS"));
        click(row->field());
        QVERIFY(row->field()->isPopupOpen());
        // A refresh while the list is open leaves the field, and takes effect when it closes.
        row->apply("Mode", {"EXP", "Single FS", "Dual FS"}, 1);
        QCOMPARE(row->shownText(), QString("Dual FS"));
        // Escape closes the list without a choice. QTRY_VERIFY polls because the close may finish
        // on a later event-loop turn.
        QTest::keyClick(row->field()->popup(), Qt::Key_Escape);
        QTRY_VERIFY(!row->field()->isPopupOpen());
        QCOMPARE(row->shownText(), QString("Single FS"));
        // Neither update nor the close fired the callback; only a user choice reports.
        QVERIFY(choices.isEmpty());
    }

    void sliderRowIsAlwaysMinus20To20InDecibels() {
        QList<double> reports;
        auto* row = place(
            GlobalWidgets::getParameSlider("Input Level", 3, [&](double v) { reports << v; }));
        RvSlider* slider = row->slider();
        QCOMPARE(slider->config().min, -20.0);
        QCOMPARE(slider->config().max, 20.0);
        QCOMPARE(slider->config().conversionCode, QString("ValToStr_140"));
        QCOMPARE(slider->value(), 3.0);
        // The slider width is fixed at 400 regardless of the 700-pixel window.
        QCOMPARE(slider->width(), 400);
        // An update from the owner moves the slider but reports nothing.
        row->apply("Input Level", -7);
        QCOMPARE(slider->value(), -7.0);
        QVERIFY(reports.isEmpty());
        // A press at the right end of the track reports the maximum.
        QWidget* track = slider->slider();
        // The last pixel column of the track, at mid-height, reports exactly the maximum, 20.
        QTest::mouseClick(track, Qt::LeftButton, {},
                          QPoint(track->width() - 1, track->height() / 2));
        QVERIFY(!reports.isEmpty());
        QCOMPARE(reports.last(), 20.0);
    }

    void groupBoxHoldsItsRowsUnderItsTitle() {
        auto* inner = new QLabel("row");
        auto* box = place(new RvBorderTextWidget("USB Audio", inner));
        QCOMPARE(box->title(), QString("USB Audio"));
        QCOMPARE(inner->parentWidget(), box);
        // The inner widget sits below the frame's top offset, under the title band.
        QVERIFY(inner->geometry().top() > RvBorderTextWidget::kFrameTop);
        box->setTitle("MIDI");
        QCOMPARE(box->title(), QString("MIDI"));
    }
};

// Creates the application object and runs every private slot, each data row separately, with init
// and cleanup around each.
QTEST_MAIN(GlobalWidgetsTest)
#include "global_widgets_test.moc"
