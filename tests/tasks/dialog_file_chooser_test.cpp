/*
 * Tests the chooser that is backed by a file dialog, driving that dialog as a user would: the test
 * finds the visible QFileDialog among the top-level widgets, then accepts or rejects it. Each test
 * installs the chooser in init and removes it again in cleanup. The tests check that the dialog
 * mode and filters follow the request, that no answer arrives while the dialog is open, and that
 * deleting a scope cancels its request exactly once.
 */
#include "widgets/files/rv_dialog_file_chooser.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

// The file dialog behind the chooser, driven as a user would: it answers when it closes.
class DialogFileChooserTest : public QObject {
    Q_OBJECT

    static QFileDialog* openDialog() {
        // Returns the first visible file dialog, or null. Callers poll it with QTRY because the
        // dialog may appear only after events are processed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    }

private slots:
    void init() { RvDialogFileChooser::install(); }
    void cleanup() { setFileChooser(nullptr); }

    void answersWithTheChosenFile() {
        QTemporaryDir dir;
        QFile file(dir.filePath("update.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        std::optional<QStringList> answer;
        fileChooser().choose({RvFileRequest::Kind::OpenFile, "Firmware", {"bin"}},
                             [&](const QStringList& paths) { answer = paths; });
        // QTRY keeps processing events for up to 5000 ms until the condition holds.
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(), 5000);
        QFileDialog* dialog = openDialog();
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        // The extension "bin" from the request becomes the name filter "*.bin".
        QCOMPARE(dialog->nameFilters(), QStringList{"*.bin"});
        QVERIFY(!answer);  // no answer while the dialog is open
        dialog->setDirectory(dir.path());
        dialog->selectFile(file.fileName());
        static_cast<QDialog*>(dialog)->accept();  // as the Open button does
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 5000);
        QCOMPARE(*answer, QStringList{file.fileName()});
    }

    void answersNothingWhenCancelled() {
        std::optional<QStringList> answer;
        fileChooser().choose({RvFileRequest::Kind::Folder, "Export", {}},
                             [&](const QStringList& paths) { answer = paths; });
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(), 5000);
        // A Folder request opens the dialog in Directory mode.
        QCOMPARE(openDialog()->fileMode(), QFileDialog::Directory);
        openDialog()->reject();
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 5000);
        // Cancelling still answers, and it answers with an empty list.
        QVERIFY(answer->isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!openDialog(), 5000);
    }

    // A request made within a scope closes, answered once as cancelled, when the scope ends;
    // a scope that ends in the answer itself gets no second answer.
    void closesWhenItsScopeEnds() {
        QStringList answers;
        // The scope is a bare QObject, deleted by hand below to end the request.
        auto* scope = new QObject;
        fileChooser().chooseWithin(scope, {RvFileRequest::Kind::OpenFiles, "Import IR", {"wav"}},
                                   [&](const QStringList& paths) { answers << paths.join(','); });
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(), 5000);
        delete scope;
        // QStringList{QString()} holds one empty entry: exactly one answer, made of no paths, and
        // it has already arrived when the delete returns.
        QCOMPARE(answers, QStringList{QString()});
        QTRY_VERIFY_WITH_TIMEOUT(!openDialog(), 5000);

        answers.clear();
        // The QPointer shows whether the answer callback really deleted the scope.
        QPointer<QObject> ending = new QObject;
        fileChooser().chooseWithin(ending, {RvFileRequest::Kind::Folder, "Export", {}},
                                   [&](const QStringList& paths) {
                                       answers << paths.join(',');
                                       // The scope ends inside its own answer, and that must not
                                       // trigger a second, cancelled answer.
                                       delete ending.data();
                                   });
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(), 5000);
        openDialog()->reject();
        QCOMPARE(answers, QStringList{QString()});
        QVERIFY(!ending);
        QTRY_VERIFY_WITH_TIMEOUT(!openDialog(), 5000);
    }
};

QTEST_MAIN(DialogFileChooserTest)
#include "dialog_file_chooser_test.moc"
