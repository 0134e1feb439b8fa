#pragma once

// The main window's page controllers are added to the registry's list once per run, before
// the first pedal connects; each page's folder adds its own.
void addEffectControllerType();       // effect_chain
void addAlgorithmControllerType();    // algorithm_model_edit
void addPresetListControllerTypes();  // preset_list: the list and the tab controllers

// Adds all of them; later calls do nothing.
void addPageControllerTypes();
