/*
 * Holds the run's catalogue. It reads the file on a zero-delay timer, parses or copies the text
 * into fresh records, swaps them into `categories_`, and then announces the change by signal and
 * by the event bus. Each read raises `readsPending_` when it is queued and lowers it when it runs,
 * which is how `readState` reports a read in flight. The text that parsed last and its untouched
 * records are kept apart from the handed-out copies, so a repeated text is copied instead of
 * re-parsed. IR names come from two places: overrides kept across reloads, and user IR slots
 * mapped onto the IR models by index in `getModels`.
 */
#include "model/catalogue/rv_model_manager_center.h"

#include "common/event_bus/global_event_bus.h"
#include "model/catalogue/catalogue_parser.h"
#include "model/catalogue/rv_knob_change.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// The IR category: renamed by position, its user entries found by index.
constexpr int kIRCategory = 6;
// Names longer than the pedal can hold show as an error.
constexpr qsizetype kMaxUserIRName = 17;

// A function-local static, so a path set before `sharedInstance` is first called reaches that
// instance's constructor.
QString& defaultPathOverride() {
    static QString path;
    return path;
}

}  // namespace

RvModelManagerCenter& RvModelManagerCenter::sharedInstance() {
    // Built once under the language's rule for local statics; `onInit` runs here, so the first
    // caller already gets a center with a queued read.
    static RvModelManagerCenter* instance = [] {
        // Lives to the end of the run, past the application object.
        auto* center = new RvModelManagerCenter;
        center->onInit();
        return center;
    }();
    return *instance;
}

void RvModelManagerCenter::setDefaultCataloguePath(const QString& path) { defaultPathOverride() = path; }

QString RvModelManagerCenter::defaultCataloguePath() {
    if (!defaultPathOverride().isEmpty()) return defaultPathOverride();
    // Relative to the executable's directory, not the working directory.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/assets/alg/alg_data.json");
}

// The path is fixed at construction, so a later `setDefaultCataloguePath` does not affect an
// existing instance; `setCataloguePath` changes it for the next `onInit`.
RvModelManagerCenter::RvModelManagerCenter(QObject* parent) : QObject(parent), path_(defaultCataloguePath()) {}

void RvModelManagerCenter::onInit() {
    // The read completes later, on this thread: callers see the catalogue change only after
    // they have returned to the event loop.
    ++readsPending_;
    // The path is captured by value, so changing it afterwards affects only later reads. With this
    // object as the context, the read is dropped if the center is destroyed first.
    QTimer::singleShot(0, this, [this, path = path_] { readAndParse(path); });
}

void RvModelManagerCenter::readAndParse(const QString& path) {
    // Readings end in the order they were started, so the last one to end sets the outcome.
    --readsPending_;
    QFile file(path);
    // A file that cannot be opened goes the same way as a bad parse and leaves the old catalogue
    // in place.
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Cannot read the effect catalogue %1: %2").arg(path, file.errorString()));
        return;
    }
    // The absolute path is what any error message names.
    loadCatalogueText(file.readAll(), QFileInfo(path).absoluteFilePath());
}

bool RvModelManagerCenter::loadCatalogueText(const QByteArray& text, const QString& source) {
    // Each connection reads the file again; the same text is not parsed again, and its
    // first reading's untouched records are copied instead.
    if (!parsed_ || text != parsedText_) {
        CatalogueParseResult result = parseCatalogueText(text);
        // On a fault, `parsedText_` and `parsedCategories_` still hold the last good text, so a
        // later read of that text is still copied.
        if (!result.ok) {
            // The trailing space keeps the message well spaced whether or not a source is given.
            const QString file = source.isEmpty() ? QString() : source + QLatin1Char(' ');
            fail(QStringLiteral("The effect catalogue %1cannot be used: %2")
                     .arg(file, result.error));
            return false;
        }
        parsedCategories_ = std::move(result.categories);
        parsedText_ = text;
    }
    // Every load hands out a copy, parsed or not, so changes made to `categories_` (IR names, sync
    // ranges, values) never reach `parsedCategories_`.
    categories_ = copyCatalogue(parsedCategories_);
    parsed_ = true;
    lastOutcome_ = ReadState::parsed;
    lastError_.clear();
    // Re-applied after each swap, because the copied records carry the file's names.
    applyIRNameOverrides();
    // The signal and event fire only after the swap and the IR renaming, so listeners see the
    // final names.
    emit catalogueChanged();
    GlobalEventBus::instance().fire(RvloadJsonFinishEvent{});
    return true;
}

// Leaves `categories_` and `parsed_` as they are, so `isParsed` stays true after a failed reload
// of a good catalogue.
void RvModelManagerCenter::fail(const QString& message) {
    lastError_ = message;
    lastOutcome_ = ReadState::failed;
    qWarning().noquote() << message;
    GlobalEventBus::instance().fire(RvloadJsonFailedEvent{message});
}

void RvModelManagerCenter::setIrImportProgress(double percent) {
    // Equal values emit nothing, so repeated progress reports do not notify again.
    if (irImportProgress_ == percent) return;
    irImportProgress_ = percent;
    emit irImportProgressChanged(percent);
}

void RvModelManagerCenter::setIrImportProgressText(const QString& text) {
    if (irImportProgressText_ == text) return;
    irImportProgressText_ = text;
    emit irImportProgressTextChanged(text);
}

// Matches the category's `index` field, not its place in the list; when indexes repeat, the first
// one wins.
RvModuleCategoryPtr RvModelManagerCenter::categoryWithIndex(int module) const {
    for (const RvModuleCategoryPtr& category : categories_)
        if (category->index == module) return category;
    return nullptr;
}

QList<RvAlgorithmModelPtr> RvModelManagerCenter::getModels(int module, const QString& classify) const {
    const RvModuleCategoryPtr category = categoryWithIndex(module);
    if (!category) return {};
    // The IR category ignores `classify` and lists only as many models as there are user IR slots,
    // renamed after those slots.
    if (category->name == QLatin1String("IR")) {
        QList<RvAlgorithmModelPtr> list;
        AddUserIRList(list);
        return list;
    }
    // "All" gives the category's own list; any other value builds a new list of the models whose
    // type matches exactly.
    if (classify == QLatin1String("All")) return category->algorithms;
    QList<RvAlgorithmModelPtr> list;
    for (const RvAlgorithmModelPtr& model : category->algorithms)
        if (model->type == classify) list << model;
    return list;
}

void RvModelManagerCenter::AddUserIRList(QList<RvAlgorithmModelPtr>& list) const {
    const RvModuleCategoryPtr irs = categoryWithIndex(kIRCategory);
    for (qsizetype i = 0; i < userIRs_.size(); ++i) {
        // Slots beyond the IR models, or a missing category of index 6, add nothing. Example: five
        // slots over three IR models list three models, named from slots 0 to 2.
        if (!irs || irs->algorithms.size() <= i) continue;
        const RvAlgorithmModelPtr& model = irs->algorithms.at(i);
        const QString& name = userIRs_.at(i).name;
        // Renames the shared record itself, so the name shows wherever that model is used. A name
        // of 18 or more characters becomes "ERROR".
        model->name = name.size() <= kMaxUserIRName ? name : QStringLiteral("ERROR");
        list << model;
    }
}

void RvModelManagerCenter::overrideIRAlgorithmNames(const QStringList& names) {
    // Kept, so that a catalogue parsed after this call shows the names too.
    irNameOverrides_ = names;
    applyIRNameOverrides();
}

void RvModelManagerCenter::applyIRNameOverrides() {
    // Here the IR category is found by its place in the list, while `AddUserIRList` finds it by
    // index. An empty list renames nothing and leaves earlier renames in place until the next
    // load.
    if (irNameOverrides_.isEmpty() || categories_.size() <= kIRCategory) return;
    const RvModuleCategoryPtr& irs = categories_.at(kIRCategory);
    const qsizetype count = std::min(irNameOverrides_.size(), irs->algorithms.size());
    for (qsizetype i = 0; i < count; ++i) irs->algorithms.at(i)->name = irNameOverrides_.at(i);
    // Names beyond the IR models are dropped, with a warning that gives how many.
    if (count < irNameOverrides_.size())
        qWarning() << "IR names without an IR model:" << irNameOverrides_.size() - count;
}

RvAlgorithmModelPtr RvModelManagerCenter::getAlgorithm(int module, int fxid) const {
    const RvModuleCategoryPtr category = categoryWithIndex(module);
    if (!category) return nullptr;
    for (const RvAlgorithmModelPtr& model : category->algorithms)
        if (model->fxid == fxid) return model;
    return nullptr;
}

RvAlgorithmModelPtr RvModelManagerCenter::getAlgorithmWithIndex(int module) const {
    const RvModuleCategoryPtr category = categoryWithIndex(module);
    if (!category || category->algorithms.isEmpty()) return nullptr;
    return category->algorithms.first();
}

int RvModelManagerCenter::getAlgrListIndex(int module, int fxid, const std::optional<QString>& classify) const {
    const RvModuleCategoryPtr category = categoryWithIndex(module);
    if (!category) return -1;
    // The position counts only models that pass the filter, as `getModels` lists them. Example:
    // types A, B, A with the wanted fxid third give 1 for "A" and 2 for all.
    const bool all = !classify || *classify == QLatin1String("All");
    int position = 0;
    for (const RvAlgorithmModelPtr& model : category->algorithms) {
        if (!all && model->type != *classify) continue;
        if (model->fxid == fxid) return position;
        ++position;
    }
    return -1;
}

QStringList RvModelManagerCenter::getAllClassifyName(int module) const {
    // "All" always comes first; the other types follow in first-seen order, without blanks or
    // repeats.
    QStringList names{QStringLiteral("All")};
    const RvModuleCategoryPtr category = categoryWithIndex(module);
    if (!category) return names;
    QStringList types;
    for (const RvAlgorithmModelPtr& model : category->algorithms)
        if (!model->type.isEmpty() && !types.contains(model->type)) types << model->type;
    return names + types;
}

int RvModelManagerCenter::getCatagoryIdWithName(const QString& name) const {
    QString compact;
    // Blanks are removed before the comparison, which is case-sensitive: "V OL" finds "VOL", while
    // "vol" finds nothing.
    for (QChar c : name)
        if (!c.isSpace()) compact += c;
    for (const RvModuleCategoryPtr& category : categories_)
        if (category->name == compact) return category->index;
    return -1;
}

RvModuleCategoryPtr RvModelManagerCenter::getCategortWithModel(const RvAlgorithmModel* model) const {
    // Matches by record identity, so a model from a replaced catalogue finds no category.
    for (const RvModuleCategoryPtr& category : categories_)
        for (const RvAlgorithmModelPtr& candidate : category->algorithms)
            if (candidate.get() == model) return category;
    return nullptr;
}

int RvModelManagerCenter::getKnobIndex(int module, int fxid, int knobId) const {
    const RvAlgorithmModelPtr model = getAlgorithm(module, fxid);
    if (!model) return -1;
    // Maps a parameter number to the knob's place in the list, which is the index a change sends;
    // gives -1 when the model or the number is missing.
    for (qsizetype i = 0; i < model->knobs.size(); ++i)
        if (model->knobs.at(i)->ID == knobId) return int(i);
    return -1;
}

RvKnobModelPtr RvModelManagerCenter::getKnobWithIndex(int module, int fxid, int position) const {
    const RvAlgorithmModelPtr model = getAlgorithm(module, fxid);
    return model ? model->knobAt(position) : nullptr;
}

// Forwards to the free function, which writes the partner's value through the sync hook.
void RvModelManagerCenter::changeSyncModelWithSyncIndex(const RvAlgorithmModel& algorithm, int switchPosition,
                                                        bool on) {
    ::changeSyncModelWithSyncIndex(algorithm, switchPosition, on);
}

QString RvModelManagerCenter::switchOnPicture(const RvKnobModel& knob) const {
    // Looks up the knob's `categoryPosition` as a category index. Example: "DRV" gives
    // "edit_btn_para_on_drv.png", and no match gives "edit_btn_para_on_.png".
    const RvModuleCategoryPtr category = categoryWithIndex(knob.categoryPosition);
    QString key = category ? category->name.toLower() : QString();
    for (QChar& c : key)
        if (c.isSpace()) c = QLatin1Char('_');
    return QStringLiteral("assets/image/Switch/edit_btn_para_on_") + key + QStringLiteral(".png");
}

QString RvModelManagerCenter::switchOffPicture() {
    return QStringLiteral("assets/image/Switch/edit_btn_para_off.png");
}
