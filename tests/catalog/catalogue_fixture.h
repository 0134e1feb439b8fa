#pragma once

#include "model/catalogue/rv_catalogue_events.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

using Json = nlohmann::ordered_json;

// The run's application object, made on first use (timers and the event bus need one).
void ensureTestApplication();

// The catalogue file that ships with the editor.
QString shippedCataloguePath();

// A small catalogue in the file's format: "DYN" (index 0, two models, one with a sync pair),
// "FXLOOP" (index 1, given as a text) and "IR" at position and index 6 with three models,
// categories 2 to 5 holding one model each.
Json smallCatalogue();
// One knob object of the file.
Json knobJson(const char* name, const char* id, const char* code = "ValToStr_021", int widgetType = 0);

QByteArray textOf(const Json& json);

// Counts the catalogue's events on the bus; `flush` delivers what is queued.
class CatalogueEvents : public QObject {
public:
    CatalogueEvents();
    void flush();
    int finished = 0;
    int failed = 0;
    QStringList failures;
};
