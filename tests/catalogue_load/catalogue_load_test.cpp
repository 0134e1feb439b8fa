// The main window in-process against a virtual pedal when the effect catalogue cannot be used:
// cut off in the middle, a text where a number belongs, or no file at all. Either it was so
// before the editor started (no catalogue has ever been read), or it became so as a load began
// (the catalogue read before stays). Every time the load dialog closes and a warning in the
// user's language says so; the file's path and what is wrong with it go to the debug console
// only; the editor stays usable.
//
// The catalogue is one per run, so the order of the tests matters: the first runs while no
// catalogue has been read yet, and the second begins so.

#include "app/my_app.h"
#include "common/l10n/rv_translator.h"
#include "model/catalogue/rv_model_manager_center.h"
#include "pages/device_connection/connection_status_controller.h"
#include "pages/device_connection/device_connector_page.h"
#include "pages/device_connection/no_device_page.h"
#include "pages/main_window/rv_app_layout_page.h"
#include "startup/private_settings.h"
#include "support/pedal_process.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/linear_progress_dialog.h"
#include "widgets/common/warning_dialog.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <utility>

namespace {

enum class Fault { truncated, textForNumber, removed };

const QString kWarningEn =
    QStringLiteral("The effect data could not be loaded. Please reinstall the software.");
const QString kWarningZh = QStringLiteral("无法加载效果数据，请重新安装软件。");

QStringList& consoleLines() {
    static QStringList lines;
    return lines;
}

QtMessageHandler previousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    consoleLines() << text;
    if (previousHandler && type >= QtWarningMsg) previousHandler(type, context, text);
}

// What the console says about a fault of the catalogue at `path`.
bool consoleNames(const QString& path, const QString& detail) {
    for (const QString& line : consoleLines())
        if (line.contains(path) && line.contains(detail)) return true;
    return false;
}

QList<OverlayRoute*> openRoutes(MyApp& app) {
    QList<OverlayRoute*> open;
    for (OverlayRoute* route : DialogHelper::openDialogs(&app.window()))
        if (route->isOpen()) open << route;
    return open;
}

WarningDialog* openWarning(MyApp& app) {
    for (OverlayRoute* route : openRoutes(app))
        if (auto* warning = qobject_cast<WarningDialog*>(route)) return warning;
    return nullptr;
}

bool loadDialogOpen(MyApp& app) {
    for (OverlayRoute* route : openRoutes(app))
        if (qobject_cast<LinearProgressDialog*>(route)) return true;
    return false;
}

}  // namespace

Q_DECLARE_METATYPE(Fault)

class CatalogueLoadTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString path_;
    QByteArray good_;

    void writeCatalogue(const QByteArray& text) {
        QFile file(path_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text), text.size());
    }

    // Damages the catalogue file; the parser's detail that the console should then show.
    QString damage(Fault fault) {
        switch (fault) {
            case Fault::truncated:
                writeCatalogue(good_.left(good_.size() / 2));
                return QStringLiteral("not valid JSON");
            case Fault::textForNumber: {
                // The last model's number as a text: every category before it is sound.
                QByteArray text = good_;
                static const QRegularExpression fxid(QStringLiteral("\"fxid\": (\\d+)"));
                QRegularExpressionMatch last;
                for (auto it = fxid.globalMatch(QString::fromUtf8(text)); it.hasNext();)
                    last = it.next();
                if (!last.hasMatch()) return QStringLiteral("(no fxid in the catalogue)");
                const QByteArray number = last.captured(1).toUtf8();
                const qsizetype at = text.lastIndexOf("\"fxid\": " + number);
                text.replace(at, 8 + number.size(), "\"fxid\": \"" + number + "\"");
                writeCatalogue(text);
                return QStringLiteral("\"fxid\" must be a whole number");
            }
            case Fault::removed:
                QFile::remove(path_);
                return QStringLiteral("Cannot read");
        }
        return {};
    }

    // The warning is the only dialog left, in the run's language, with neither the path nor
    // the parser's detail; the console has both. "OK" closes it.
    void checkWarningThenOk(MyApp& app, const QString& locale, const QString& detail) {
        QTRY_VERIFY_WITH_TIMEOUT(openWarning(app), 20000);
        QVERIFY(!loadDialogOpen(app));
        QCOMPARE(openRoutes(app).size(), 1);
        WarningDialog* warning = openWarning(app);
        auto* message = warning->findChild<QLabel*>(QStringLiteral("message"));
        QVERIFY(message);
        QCOMPARE(message->text(), locale == QLatin1String("zh_CN") ? kWarningZh : kWarningEn);
        QVERIFY2(consoleNames(path_, detail), qPrintable(consoleLines().join(u'\n')));
        auto* ok = warning->findChild<QPushButton*>(QStringLiteral("confirm"));
        QVERIFY(ok);
        QCOMPARE(ok->text(), rvTr(QStringLiteral("OK")));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(openRoutes(app).isEmpty());
    }

    static void reconnect(PedalProcess& pedal, DeviceConnectorPage& page) {
        QVERIFY(pedal.control({"unplug"}));
        QTRY_COMPARE_WITH_TIMEOUT(page.statusController().status(), ConnectionStatus::notConnected,
                                  10000);
        QVERIFY(pedal.control({"replug"}));
    }

private slots:
    void initTestCase() {
        usePrivateSettings(dir_.path());
        QSettings().setValue(QStringLiteral("firstInstallation"), false);
        QFile shipped(QStringLiteral(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        good_ = shipped.readAll();
        path_ = dir_.filePath(QStringLiteral("alg_data.json"));
        RvModelManagerCenter::setDefaultCataloguePath(path_);
        previousHandler = qInstallMessageHandler(keepMessage);
    }

    void init() {
        consoleLines().clear();
        writeCatalogue(good_);
    }

    // Nothing has been read yet: the pedal's data loads, the dialog closes, the warning shows,
    // and the page stays the no-device page (the main layout needs the catalogue).
    void unusableBeforeTheEditorStarts_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("locale");
        QTest::newRow("cut off, English") << Fault::truncated << QStringLiteral("en_US");
        QTest::newRow("text for a number, Chinese")
            << Fault::textForNumber << QStringLiteral("zh_CN");
        QTest::newRow("removed, English") << Fault::removed << QStringLiteral("en_US");
    }
    void unusableBeforeTheEditorStarts() {
        QFETCH(Fault, fault);
        QFETCH(QString, locale);
        const QString detail = damage(fault);
        PedalProcess pedal;
        pedal.exportSocket();
        MyApp app(locale);
        DeviceConnectorPage& page = app.homePage();
        app.showWindow(QSize(1400, 740), false);

        checkWarningThenOk(app, locale, detail);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(page.loadText()(), rvTr(QStringLiteral("Load complete")));
        QVERIFY(!RvModelManagerCenter::sharedInstance().isParsed());
        QCOMPARE(page.statusController().status(), ConnectionStatus::connecting);
        QVERIFY(qobject_cast<NoDevicePage*>(page.currentPage()));
    }

    // In one running editor: a load that fails without any catalogue, then the file repaired
    // and a new connection that ends in the main layout with no warning; then, for each fault,
    // the file goes bad as the next load begins (at its first step, before the load reads the
    // file again): that load ends in the main layout on the catalogue read before, unchanged,
    // with the warning over it.
    void recoversThenKeepsTheCatalogueReadBefore() {
        damage(Fault::removed);
        PedalProcess pedal;
        pedal.exportSocket();
        MyApp app(QStringLiteral("zh_CN"));
        DeviceConnectorPage& page = app.homePage();
        app.showWindow(QSize(1400, 740), false);
        checkWarningThenOk(app, QStringLiteral("zh_CN"), QStringLiteral("Cannot read"));
        if (QTest::currentTestFailed()) return;
        QVERIFY(qobject_cast<NoDevicePage*>(page.currentPage()));

        writeCatalogue(good_);
        reconnect(pedal, page);
        QTRY_COMPARE_WITH_TIMEOUT(page.statusController().status(), ConnectionStatus::connected,
                                  20000);
        QTRY_VERIFY(openRoutes(app).isEmpty());
        QVERIFY(qobject_cast<RvAppLayoutPage*>(page.currentPage()));
        const RvCategoryList before = RvModelManagerCenter::sharedInstance().categories();
        QCOMPARE(before.size(), 15);

        // The load dialog opens and its progress goes back to 0 before the file is read.
        std::optional<Fault> damageAtLoad;
        QString detail;
        const_cast<Observable<double>&>(page.loadProgress()).listen(&page, [&](double value) {
            if (value == 0.0 && damageAtLoad) detail = damage(*std::exchange(damageAtLoad, {}));
        });
        for (const Fault fault : {Fault::truncated, Fault::textForNumber, Fault::removed}) {
            writeCatalogue(good_);
            consoleLines().clear();
            detail.clear();
            damageAtLoad = fault;
            reconnect(pedal, page);
            QTRY_VERIFY_WITH_TIMEOUT(!detail.isEmpty(), 20000);
            checkWarningThenOk(app, QStringLiteral("zh_CN"), detail);
            if (QTest::currentTestFailed()) return;
            QCOMPARE(page.statusController().status(), ConnectionStatus::connected);
            QVERIFY(qobject_cast<RvAppLayoutPage*>(page.currentPage()));
            QCOMPARE(RvModelManagerCenter::sharedInstance().categories(), before);
        }
    }
};

QTEST_MAIN(CatalogueLoadTest)
#include "catalogue_load_test.moc"
