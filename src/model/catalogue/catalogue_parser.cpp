/*
 * Parses the module catalogue JSON into categories, algorithm models and knobs, and deep-copies a
 * parsed catalogue. Each check made while reading throws ParseFault. parseCatalogueText catches it
 * once and puts the Location path built while descending in front of it. For example: Modules[2]
 * "Drive" > alg[0] "Fuzz" > widget[3]: "min" is missing. Each knob gets a change action bound to
 * its model and its position, both when it is parsed and when it is copied, so a copied knob acts
 * through the copied model.
 */
#include "model/catalogue/catalogue_parser.h"

#include "common/conversion/number_text.h"
#include "model/catalogue/rv_knob_change.h"

#include <nlohmann/json.hpp>

#include <QStringList>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// The one fault type the readers throw. It carries only the problem, and the location is added
// where it is caught.
struct ParseFault {
    QString problem;
};

QString quoted(const char* key) { return QLatin1Char('"') + QLatin1String(key) + QLatin1Char('"'); }

QString textOf(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

// The reader of one object: every lookup names its key in the fault it raises.
class ObjectReader {
public:
    explicit ObjectReader(const Json& object) : object_(object) {}

    bool has(const char* key) const { return object_.contains(key); }

    // The returned reference points into the parsed JSON and is valid only while that document
    // lives.
    const Json& require(const char* key) const {
        const auto it = object_.find(key);
        if (it == object_.end()) throw ParseFault{quoted(key) + QStringLiteral(" is missing")};
        return *it;
    }

    QString text(const char* key) const {
        const Json& value = require(key);
        if (!value.is_string()) throw ParseFault{quoted(key) + QStringLiteral(" must be a text")};
        return textOf(value);
    }

    int integer(const char* key) const { return integerValue(key, require(key)); }

    // Only an absent key gives the fallback; a key that is present must still be a valid integer.
    int optionalInteger(const char* key, int fallback) const {
        return has(key) ? integer(key) : fallback;
    }

    // A text holding a decimal number; `fallback` is used when the key is absent and is given.
    double decimal(const char* key, const char* fallback = nullptr) const {
        QString raw;
        // The fallback applies only to an absent key. A key that is present but not text still
        // faults: "step": 2 fails, while a missing step reads as 1.
        if (!has(key) && fallback)
            raw = QLatin1String(fallback);
        else
            raw = text(key);
        // An empty result from parseDecimalText becomes a fault that quotes the raw text.
        const auto value = parseDecimalText(raw);
        if (!value)
            throw ParseFault{quoted(key) + QStringLiteral(": \"") + raw +
                             QStringLiteral("\" is not a decimal number")};
        return *value;
    }

    // A whole number given as a number or as a text holding one.
    int integerOrIntegerText(const char* key) const {
        const Json& value = require(key);
        // A number goes through the same range check as integer(); text is parsed and
        // range-checked by integerOfText.
        if (!value.is_string()) return integerValue(key, value);
        return integerOfText(key, textOf(value));
    }

    // A text holding a whole number.
    int integerText(const char* key, const char* fallback) const {
        return integerOfText(key, has(key) ? text(key) : QLatin1String(fallback));
    }

private:
    static int integerValue(const char* key, const Json& value) {
        // Only JSON integers pass, so 3.0 is rejected. Each signedness is compared in its own
        // type, so a uint64 above INT64_MAX cannot wrap into range.
        if (value.is_number_integer()) {
            const bool isUnsigned = value.is_number_unsigned();
            if (isUnsigned ? value.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                           : (value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX))
                return isUnsigned ? int(value.get<std::uint64_t>()) : int(value.get<std::int64_t>());
            throw ParseFault{quoted(key) + QStringLiteral(" is out of range")};
        }
        throw ParseFault{quoted(key) + QStringLiteral(" must be a whole number")};
    }

    static int integerOfText(const char* key, const QString& raw) {
        const auto value = parseIntegerText(raw);
        // The parsed value is wider than int, so the bounds are checked before narrowing.
        if (!value || *value < INT_MIN || *value > INT_MAX)
            throw ParseFault{quoted(key) + QStringLiteral(": \"") + raw +
                             QStringLiteral("\" is not a whole number")};
        return int(*value);
    }

    // The reader holds only a reference, so it must not outlive the JSON it reads.
    const Json& object_;
};

const Json& requireObject(const Json& value) {
    if (!value.is_object()) throw ParseFault{QStringLiteral("must be an object")};
    return value;
}

const Json& requireArray(const ObjectReader& reader, const char* key) {
    const Json& value = reader.require(key);
    if (!value.is_array()) throw ParseFault{quoted(key) + QStringLiteral(" must be a list")};
    return value;
}

// The path to the element being read, with the names read so far, for the fault message.
class Location {
public:
    void enter(const char* list, std::size_t position) {
        // Each step reads like "alg[2]". name() later adds the element's name, so a fault raised
        // before the name is read shows only the index.
        steps_ << QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(position);
    }
    // This edits the last step, so it is only called after enter.
    void name(const QString& name) { steps_.last() += QStringLiteral(" \"%1\"").arg(name); }
    void leave() { steps_.removeLast(); }
    // A fault raised before any enter, such as a non-object root, is reported at "root".
    QString text() const { return steps_.isEmpty() ? QStringLiteral("root") : steps_.join(QStringLiteral(" > ")); }

private:
    QStringList steps_;
};

RvKnobModelPtr readKnob(const Json& json, const RvModuleCategory& category, int categoryPosition,
                        int position, Location& where) {
    const ObjectReader r(requireObject(json));
    auto knob = std::make_shared<RvKnobModel>();
    // The name goes into the path at once, so every later fault in this knob carries it.
    knob->name = r.text("name");
    where.name(knob->name);
    knob->moduleName = category.name;
    const double defaultValue = r.decimal("defaultValue");
    const double min = r.decimal("min");
    const double max = r.decimal("max");
    const QString code = r.text("codeing");
    knob->value = knob->savedValue = defaultValue;
    knob->categoryPosition = categoryPosition;
    // knobID must be whole-number text, with "-1" when absent, but its value is discarded.
    r.integerText("knobID", "-1");  // checked, not kept
    // ID is decimal text. Its magnitude must stay below INT_MAX, and NaN fails the negated test.
    // It is then truncated toward zero: "12.7" gives 12 and "-3.9" gives -3.
    const double id = r.decimal("ID");
    if (!(std::fabs(id) < double(INT_MAX))) throw ParseFault{QStringLiteral("\"ID\" is out of range")};
    knob->ID = int(std::trunc(id));
    knob->position = position;
    knob->step = knob->savedStep = r.decimal("step", "1");
    knob->min = knob->savedMin = min;
    knob->max = knob->savedMax = max;
    knob->codeing = knob->savedCodeing = code;
    knob->widgetType = r.integer("widgetType");
    // A missing Sync key gives -2.
    knob->sync = r.optionalInteger("Sync", -2);
    return knob;
}

RvAlgorithmModelPtr readModel(const Json& json, const RvModuleCategory& category,
                              int categoryPosition, Location& where) {
    const ObjectReader r(requireObject(json));
    auto model = std::make_shared<RvAlgorithmModel>();
    model->name = r.text("name");
    where.name(model->name);
    model->fxid = r.integer("fxid");
    model->type = r.text("type").trimmed();
    model->descriptionEN = r.text("descriptionEN");
    model->descriptionCN = r.text("descriptionCN");
    model->paraCN = r.text("paraCN");
    model->paraEN = r.text("paraEN");
    // Without a knob list the model simply has no knobs.
    if (r.has("widget") && r.require("widget").is_array()) {
        const Json& widgets = r.require("widget");
        for (std::size_t m = 0; m < widgets.size(); ++m) {
            where.enter("widget", m);
            RvKnobModelPtr knob = readKnob(widgets[m], category, categoryPosition, int(m), where);
            // The action is bound to this model and knob index m, the same pair that copyCatalogue
            // binds again on copies.
            knob->onChanged = makeKnobChangeAction(model, int(m));
            model->knobs << knob;
            where.leave();
        }
    }
    // Pairing runs only after every knob of the model has been added.
    model->pairSyncKnobs();
    return model;
}

}  // namespace

CatalogueParseResult parseCatalogueText(const QByteArray& text) {
    CatalogueParseResult result;
    Json root;
    try {
        // ordered_json keeps each object's keys in document order.
        root = Json::parse(text.constBegin(), text.constEnd());
    } catch (const Json::parse_error& e) {
        // Drop the library's "[json.exception...] " prefix; the rest says line and column.
        QString message = QString::fromUtf8(e.what());
        // If a leading '[' has no "] " after it, the message is kept whole.
        const qsizetype close = message.indexOf(QLatin1String("] "));
        if (message.startsWith(QLatin1Char('[')) && close > 0) message.remove(0, close + 2);
        result.error = QStringLiteral("not valid JSON: ") + message;
        return result;
    }

    Location where;
    // The steps entered are not left when a fault is thrown, so the path still points at the
    // failing element when the catch reads it.
    try {
        const ObjectReader rootReader(requireObject(root));
        const Json& modules = requireArray(rootReader, "Modules");
        for (std::size_t i = 0; i < modules.size(); ++i) {
            where.enter("Modules", i);
            const ObjectReader r(requireObject(modules[i]));
            auto category = std::make_shared<RvModuleCategory>();
            category->name = r.text("name");
            where.name(category->name);
            // index may be a JSON integer or a text holding one.
            category->index = r.integerOrIntegerText("index");
            const Json& models = requireArray(r, "alg");
            for (std::size_t a = 0; a < models.size(); ++a) {
                where.enter("alg", a);
                // The categoryPosition each knob receives is the category's place in "Modules",
                // not its "index" field.
                category->algorithms << readModel(models[a], *category, int(i), where);
                where.leave();
            }
            result.categories << category;
            where.leave();
        }
    } catch (const ParseFault& fault) {
        result.error = where.text() + QStringLiteral(": ") + fault.problem;
        return result;
    } catch (const Json::exception& e) {
        result.error = where.text() + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return result;
    }
    // ok is set only here. On an error, categories still holds the categories completed before the
    // fault.
    result.ok = true;
    return result;
}

// Copies every level: new categories, models and knobs. Each knob's action is made again so that
// it refers to its copied model.
RvCategoryList copyCatalogue(const RvCategoryList& categories) {
    RvCategoryList copies;
    copies.reserve(categories.size());
    for (const RvModuleCategoryPtr& category : categories) {
        auto copy = std::make_shared<RvModuleCategory>(*category);
        for (RvAlgorithmModelPtr& model : copy->algorithms) {
            // Assigning through the reference replaces the pointer in the copied category, which
            // until now still shared the source model.
            model = std::make_shared<RvAlgorithmModel>(*model);
            for (qsizetype m = 0; m < model->knobs.size(); ++m) {
                auto knob = std::make_shared<RvKnobModel>(*model->knobs.at(m));
                // The copied knob's action still referred to the source model, so it is made again
                // for this model.
                knob->onChanged = makeKnobChangeAction(model, int(m));
                model->knobs[m] = std::move(knob);
            }
        }
        copies << std::move(copy);
    }
    return copies;
}
