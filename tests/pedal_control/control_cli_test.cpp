// `velmora-pedal control`, the command that tests and people use to act on a running virtual
// pedal: what it prints, its exit status, and that the pedal's memory (its state file) changed
// exactly when it said so.

#include "support/pedal_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

using nlohmann::json;

int run(const PedalProcess& pedal, std::vector<std::string> words, std::string& output) {
    std::vector<std::string> args{PedalProcess::program(), "control", "--socket",
                                  pedal.socketPath()};
    args.insert(args.end(), words.begin(), words.end());
    return PedalProcess::runProgram(std::move(args), output);
}

// The switch state of the module at chain position 0 of the preset being edited.
int firstModuleState(const json& state) {
    const auto& edit = state["edit"];
    return edit["slots"][edit["sequence"][0].get<int>()]["state"].get<int>();
}

}  // namespace

TEST(PedalControlCommand, SaysWhatItDidAndFailsLoudly) {
    PedalProcess pedal;
    std::string output;
    // Something to act on: a preset with a module at chain position 0.
    ASSERT_EQ(run(pedal, {"footswitch", "3"}, output), 0) << output;
    ASSERT_GE(pedal.memory()["edit"]["sequence"][0].get<int>(), 0);

    struct Case {
        std::vector<std::string> words;
        int status;
        std::string output;
        std::function<bool(const json&)> memory;  // holds afterwards; null: memory unchanged
    } cases[] = {
        {{"footswitch", "5"},
         0,
         "preset 5 selected\n",
         [](const json& s) { return s["current"] == 5; }},
        {{"overload", "2"},
         0,
         "overload 2 reported\n",
         [](const json& s) { return s["overload"] == 2; }},
        {{"overload", "2"}, 0, "overload already 2, nothing pushed\n", nullptr},
        {{"state"}, 0, "memory written to " + pedal.statePath() + "\n", nullptr},
        {{"module-switch", "0", "0"},
         0,
         "module at chain position 0 switched off\n",
         [](const json& s) { return firstModuleState(s) == 0 && s["modified"] == true; }},
        {{"module-switch", "0", "1"},
         0,
         "module at chain position 0 switched on\n",
         [](const json& s) { return firstModuleState(s) == 1; }},
        {{"factory-reset"},
         0,
         "memory reset to the factory set, preset 0 current\n",
         [](const json& s) {
             return s["current"] == 0 && s["overload"] == 0 && s["modified"] == false;
         }},
        {{"footswitch", "240"},
         1,
         "velmora-pedal: footswitch: expected a preset index 0..239\n",
         nullptr},
        {{"module-switch", "0", "2"},
         1,
         "velmora-pedal: module-switch: expected a chain position with a module and 0 or 1\n",
         nullptr},
        {{"factory-reset", "now"},
         1,
         "velmora-pedal: factory-reset: expected no arguments\n",
         nullptr},
        {{"no-such-control"}, 1, "velmora-pedal: unknown control: no-such-control\n", nullptr},
        {{},
         1,
         "velmora-pedal: usage: velmora-pedal control [--socket PATH] <name> [args]\n",
         nullptr},
    };
    for (const auto& c : cases) {
        const std::string shown = c.words.empty() ? std::string("(nothing)") : c.words.front();
        SCOPED_TRACE(shown);
        const json before = pedal.memory();
        EXPECT_EQ(run(pedal, c.words, output), c.status);
        EXPECT_EQ(output, c.output);
        const json after = pedal.memory();
        if (c.memory)
            EXPECT_TRUE(c.memory(after)) << after.dump();
        else
            EXPECT_EQ(after, before);
    }

    // No pedal: the path it tried and why.
    pedal.stop();
    EXPECT_EQ(run(pedal, {"footswitch", "1"}, output), 1);
    EXPECT_EQ(output, "velmora-pedal: no pedal answers on " + pedal.socketPath() +
                          ": No such file or directory\n");
}
