#pragma once

#include "model/catalogue/rv_catalogue_events.h"
#include "model/catalogue/rv_module_category.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The effect catalogue of this window's run: the module categories, their models and knobs
// read from "assets/alg/alg_data.json", the names of the pedal's user IR slots and the
// progress of an IR import. One instance per run (`sharedInstance`); it survives disconnects.
//
// Each reading gives new records and swaps them in whole, so a view that holds a record
// (shared ownership) keeps a consistent one, and a faulty file leaves the catalogue that was
// loaded before in place. The records are the catalogue's to change (IR names, sync ranges,
// knob values); a text read before is not parsed again, its first reading is copied.
class RvModelManagerCenter : public QObject {
    Q_OBJECT
public:
    // Creates the run's catalogue on first use and starts reading the file.
    static RvModelManagerCenter& sharedInstance();
    // The file read by instances created after the call (tests; by default beside the
    // executable).
    static void setDefaultCataloguePath(const QString& path);
    static QString defaultCataloguePath();

    explicit RvModelManagerCenter(QObject* parent = nullptr);

    QString cataloguePath() const { return path_; }
    void setCataloguePath(const QString& path) { path_ = path; }

    // Starts reading the catalogue file and returns at once; the text is parsed on this
    // thread once the read completes, then `RvloadJsonFinishEvent` (or, on a fault,
    // `RvloadJsonFailedEvent`) is fired.
    void onInit();

    // Where the reading that `onInit` started last stands: still reading, or how it ended.
    // A failure is kept like a completed parse, so that whoever waits for the reading after
    // its event has passed still learns how it ended. `none` until a reading or a text has
    // been parsed or refused.
    enum class ReadState { none, reading, parsed, failed };
    ReadState readState() const { return readsPending_ > 0 ? ReadState::reading : lastOutcome_; }
    // Reads `text` now and, when it is sound, replaces the catalogue with new records of it
    // (parsed, or copied when it is the text that parsed last). Gives false (and keeps the
    // catalogue) on a fault, which `lastError` then describes.
    bool loadCatalogueText(const QByteArray& text, const QString& source = QString());

    // True once a parse has completed; the catalogue then holds its categories.
    bool isParsed() const { return parsed_; }
    QString lastError() const { return lastError_; }
    const RvCategoryList& categories() const { return categories_; }

    // User IR slots, as the pedal last reported them.
    const QList<RvUserIR>& userIRs() const { return userIRs_; }
    void setUserIRs(const QList<RvUserIR>& irs) { userIRs_ = irs; }

    double irImportProgress() const { return irImportProgress_; }
    void setIrImportProgress(double percent);
    QString irImportProgressText() const { return irImportProgressText_; }
    void setIrImportProgressText(const QString& text);

    // Lookups by module number (a category's `index`; the first category with it).
    QList<RvAlgorithmModelPtr> getModels(int module, const QString& classify) const;
    void AddUserIRList(QList<RvAlgorithmModelPtr>& list) const;
    void overrideIRAlgorithmNames(const QStringList& names);
    RvAlgorithmModelPtr getAlgorithm(int module, int fxid) const;
    RvAlgorithmModelPtr getAlgorithmWithIndex(int module) const;
    int getAlgrListIndex(int module, int fxid, const std::optional<QString>& classify = std::nullopt) const;
    QStringList getAllClassifyName(int module) const;
    int getCatagoryIdWithName(const QString& name) const;
    RvModuleCategoryPtr getCategortWithModel(const RvAlgorithmModel* model) const;
    int getKnobIndex(int module, int fxid, int knobId) const;
    RvKnobModelPtr getKnobWithIndex(int module, int fxid, int position) const;
    RvModuleCategoryPtr categoryWithIndex(int module) const;

    // Re-ranges the partner of the sync switch at `switchPosition` of `algorithm` and writes
    // the partner's value into the slot at the selected chain position.
    void changeSyncModelWithSyncIndex(const RvAlgorithmModel& algorithm, int switchPosition, bool on);

    // The switch knob's "on" picture: named after the category whose index equals the knob's
    // category position, lower case, blanks as "_".
    QString switchOnPicture(const RvKnobModel& knob) const;
    static QString switchOffPicture();

signals:
    void catalogueChanged();
    void irImportProgressChanged(double percent);
    void irImportProgressTextChanged(const QString& text);

private:
    void readAndParse(const QString& path);
    void fail(const QString& message);
    void applyIRNameOverrides();

    QString path_;
    RvCategoryList categories_;
    // The last text that parsed and its records as read, never handed out.
    QByteArray parsedText_;
    RvCategoryList parsedCategories_;
    bool parsed_ = false;
    QString lastError_;
    int readsPending_ = 0;
    ReadState lastOutcome_ = ReadState::none;
    QList<RvUserIR> userIRs_;
    QStringList irNameOverrides_;
    double irImportProgress_ = 0.0;
    QString irImportProgressText_;
};
