// How long the shipped catalogue takes to parse, and how many value texts the conversions
// produce per second (a knob panel converts every value of every drop-down on each rebuild).
#include "common/conversion/value_conversion.h"
#include "common/conversion/value_precision.h"
#include "model/catalogue/catalogue_parser.h"

#include <benchmark/benchmark.h>

#include <QFile>

namespace {

QByteArray shippedCatalogue() {
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/assets/alg/alg_data.json"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void ParseShippedCatalogue(benchmark::State& state) {
    // The catalogue is read once, before timing starts, so only the parse itself is measured and
    // disk reads stay out of the figure.
    const QByteArray text = shippedCatalogue();
    for (auto _ : state) {
        CatalogueParseResult result = parseCatalogueText(text);
        // DoNotOptimize on the categories keeps the compiler from dropping a parse whose result is
        // never used.
        benchmark::DoNotOptimize(result.categories);
    }
    // Throughput is iterations times the file's size, so the report reads as bytes parsed per
    // second.
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(ParseShippedCatalogue)->Unit(benchmark::kMillisecond);

const char* const kCodes[] = {"ValToStr_021", "ValToStr_025", "ValToStr_030", "ValToStr_022",
                              "ValToStr_116", "ValToStr_117", "ValToStr_090", "0x99999999"};

void ValueToText(benchmark::State& state) {
    // state.range(0) indexes kCodes; DenseRange(0, 7) below runs one benchmark for each of the
    // eight codes.
    const QString code = QString::fromLatin1(kCodes[state.range(0)]);
    double value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(getControlsConversionValue(code, value, 1));
        // The value cycles through 0 to 10 and then back to 0 (10 gives 0), so each code converts
        // eleven values in turn.
        value = value >= 10 ? 0 : value + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(code.toStdString());
}
BENCHMARK(ValueToText)->DenseRange(0, 7);

void TextToValue(benchmark::State& state) {
    const QString code = QString::fromLatin1(kCodes[state.range(0)]);
    // The text comes from converting the value 7 once, outside the loop, so only the
    // text-to-number direction is timed.
    const QString text = getControlsConversionValue(code, 7, 1);
    for (auto _ : state) benchmark::DoNotOptimize(getControlsConversionValueNumber(code, text));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(code.toStdString());
}
BENCHMARK(TextToValue)->DenseRange(0, 7);

void SetValuePrecision(benchmark::State& state) {
    double value = 0.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(setValuePrecision(value, 2));
        // The value steps by 0.37 each call (0.125, 0.495, 0.865, ...), so the rounding sees a new
        // fraction each time.
        value += 0.37;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SetValuePrecision);

}  // namespace

BENCHMARK_MAIN();
